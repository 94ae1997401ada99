#pragma once
// Stand-in videos: AVI files made with FFmpeg's own encoders (Motion JPEG or MPEG-4 part 2 pictures,
// 16-bit PCM sound). The bytes depend only on the input, so two runs write the same file.

#include <cstdint>
#include <string>
#include <vector>

namespace VideoWriter {

struct Video {
    int width = 320;
    int height = 240;
    int framesPerSecond = 20;
    // Pictures, RGB 3 bytes a pixel, top row first, width x height each.
    std::vector<std::vector<uint8_t>> frames;
    // Interleaved 16-bit samples; no samples: a video without sound.
    std::vector<int16_t> sound;
    int soundChannels = 1;
    int soundRate = 22050;
    // "mjpeg" or "mpeg4".
    std::string codec = "mjpeg";
    // Quantiser 2 (best) to 31 (smallest).
    int quality = 3;
};

// The bytes of the AVI file. False with a reason when the video cannot be encoded.
bool Encode(const Video& video, std::vector<uint8_t>& bytes, std::string* error = nullptr);

// A picture of one colour.
std::vector<uint8_t> SolidFrame(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace VideoWriter
