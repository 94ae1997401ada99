// libFuzzer target: any bytes as a wave file. The decoder must refuse them or give a clip whose
// length matches its samples, and never hang. Seeds: the generator's sounds.
#include <cstdint>

#include "platform/NiA3dWaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NiA3dWaveData clip;
    std::string error;
    if (NiA3dWaveData::Decode(data, size, clip, &error)) {
        if (clip.channels < 1 || clip.channels > 2 || clip.samples.empty() || clip.samples.size() % size_t(clip.channels))
            __builtin_trap();
    }
    return 0;
}
