/*
 * Builds WAV files in memory and saves bytes to disk. Tone and Append prepare samples, Pcm16 puts
 * a header before them using the little-endian Put helpers, and WriteFile stores the result.
 */
#include "tools/common/WavWriter.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Low byte first, dropping anything above 16 bits: 22050 (0x5622) becomes 22 56.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

namespace WavWriter {

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    uint32_t blockAlign = uint32_t(channels) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes: 100 mono samples give 200 data
    // bytes, 236 here and a 244-byte file.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, uint32_t(channels));
    PutU32(out, uint32_t(sampleRate));
    PutU32(out, uint32_t(sampleRate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, uint16_t(s));
    return out;
}

std::vector<int16_t> Tone(double frequency, double seconds, double amplitude, int sampleRate) {
    size_t n = size_t(std::lround(seconds * sampleRate));
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate)));
    return out;
}

void Append(std::vector<int16_t>& to, const std::vector<int16_t>& clip) { to.insert(to.end(), clip.begin(), clip.end()); }

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it happens even after a short write; it can also report buffered
    // data that failed to reach the disk.
    return std::fclose(f) == 0 && ok;
}

}  // namespace WavWriter
