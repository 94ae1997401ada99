#pragma once
// Stand-in sound files: 16-bit PCM WAV bytes, written byte for byte, and simple clips to fill them.

#include <cstdint>
#include <string>
#include <vector>

namespace WavWriter {

// The bytes of a canonical 44-byte-header PCM WAV file holding the interleaved samples.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples, int channels, int sampleRate);

// A sine tone of the given length (mono); amplitude 0-1 of full scale.
std::vector<int16_t> Tone(double frequency, double seconds, double amplitude, int sampleRate);

// Appends one clip to another (same channel count).
void Append(std::vector<int16_t>& to, const std::vector<int16_t>& clip);

// Writes the bytes to a file; false when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace WavWriter
