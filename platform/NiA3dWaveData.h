#pragma once
// Wave data decoded from the bytes of a WAV file, as the sound device takes it: 16-bit samples,
// interleaved, one or two channels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NiA3dWaveData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;

    size_t GetFrameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }

    // Decodes the bytes of a RIFF/WAVE file. Data that is not WAV, a damaged or truncated file, a
    // clip without frames or of a size no clip has is refused: false, with the reason in 'error'.
    static bool Decode(const uint8_t* bytes, size_t size, NiA3dWaveData& out, std::string* error = nullptr);

    // Longest clip accepted, in frames (about 25 minutes at 44.1 kHz).
    static constexpr int64_t MAX_FRAMES = int64_t(1) << 26;
};
