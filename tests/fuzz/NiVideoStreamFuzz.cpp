// libFuzzer target: any bytes as a video file. Opening must refuse them or give frames until the
// end, inside the frame size it reported. Seeds: the generator's videos.
#include <cstdint>
#include <vector>

#include "platform/NiVideoStream.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = fuzz::Scratch() / "clip.avi";
    if (!fuzz::WriteFile(path, data, size)) return 0;
    NiVideoStream video;
    if (!video.Open(path.string())) return 0;
    int w = video.GetWidth(), h = video.GetHeight();
    if (w <= 0 || h <= 0 || w > NiVideoStream::MAX_SIDE || h > NiVideoStream::MAX_SIDE) __builtin_trap();
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    double seconds = 0.0;
    for (int frame = 0; frame < 64 && video.NextFrame(rgb.data(), w * 3, &seconds); ++frame) {
    }
    return 0;
}
