#pragma once
// Small videos with known content for the video tests: frame i is one solid colour of a table, and
// the sound is one steady tone, so a test can tell every frame apart and measure the sound.

#include <cstdint>
#include <filesystem>
#include <vector>

struct TestVideo {
    int width = 320;
    int height = 240;
    int framesPerSecond = 20;
    int frames = 8;
    double toneHz = 440.0;
    double toneAmplitude = 0.5;  // 0: no sound track at all
    int soundRate = 22050;
};

// The colour of frame i (far apart from its neighbours, never black).
void TestVideoColour(int frame, uint8_t rgb[3]);
// The AVI bytes of the video (Motion JPEG pictures, PCM sound).
std::vector<uint8_t> TestVideoBytes(const TestVideo& video);
// Writes the bytes to a file, making its folder.
void WriteTestFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
