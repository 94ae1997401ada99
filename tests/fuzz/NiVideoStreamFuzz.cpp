// libFuzzer target: any bytes as a video file, played with its sound track on the null sound
// device as the game plays one. Opening must refuse them or give frames until the end, inside the
// frame size it reported, while the sound is fed and given back. Seeds: the generator's videos.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/NiA3dSoundSystem.h"
#include "platform/NiVideoStream.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    // Without a device the sound track is never decoded: that would leave it unfuzzed.
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = fuzz::Scratch() / "clip.avi";
    if (!fuzz::WriteFile(path, data, size)) return 0;
    NiVideoStream video;
    if (!video.Open(path.string())) return 0;
    int w = video.GetWidth(), h = video.GetHeight();
    if (w <= 0 || h <= 0 || w > NiVideoStream::MAX_SIDE || h > NiVideoStream::MAX_SIDE) __builtin_trap();
    video.StartSound();
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    double seconds = 0.0;
    for (int frame = 0; frame < 64 && video.NextFrame(rgb.data(), w * 3, &seconds); ++frame) {
        if (frame == 32) {
            // Stopped and started again in the middle, as a skipped video ends its sound.
            video.StopSound();
            video.StartSound();
        }
        NiA3dSoundSystem::GetSoundSystem()->Update();
    }
    video.StopSound();
    return 0;
}
