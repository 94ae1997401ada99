/*
 * Builds test videos in memory: one solid picture per frame index and an optional tone just as
 * long as the pictures, encoded together into bytes that a test can use directly or write to disk.
 */
#include "tests/support/TestVideos.h"

#include <fstream>
#include <string>

#include "tools/common/VideoWriter.h"
#include "tools/common/WavWriter.h"

void TestVideoColour(int frame, uint8_t rgb[3]) {
    static const uint8_t table[][3] = {{220, 30, 30}, {30, 200, 40},  {40, 60, 220},  {230, 220, 40},
                                       {200, 40, 200}, {40, 210, 210}, {240, 240, 240}, {120, 120, 40},
                                       {40, 120, 120}, {130, 50, 90}};
    // The colours repeat after ten frames, so frame 13 looks like frame 3.
    const uint8_t* c = table[frame % 10];
    rgb[0] = c[0];
    rgb[1] = c[1];
    rgb[2] = c[2];
}

std::vector<uint8_t> TestVideoBytes(const TestVideo& t) {
    VideoWriter::Video v;
    v.width = t.width;
    v.height = t.height;
    v.framesPerSecond = t.framesPerSecond;
    v.quality = 2;
    for (int i = 0; i < t.frames; ++i) {
        uint8_t c[3];
        TestVideoColour(i, c);
        v.frames.push_back(VideoWriter::SolidFrame(t.width, t.height, c[0], c[1], c[2]));
    }
    // The default 8 frames at 20 a second give 0.4 s of tone; the cast to double keeps the
    // division from giving 0.
    if (t.toneAmplitude > 0.0)
        v.sound = WavWriter::Tone(t.toneHz, double(t.frames) / t.framesPerSecond, t.toneAmplitude, t.soundRate);
    v.soundRate = t.soundRate;
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed encoding returns an empty vector, without its message.
    if (!VideoWriter::Encode(v, bytes, &error)) bytes.clear();
    return bytes;
}

void WriteTestFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
