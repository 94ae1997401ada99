// The intro and credits videos: full-screen, two seconds each, moving colour bars over a tone, so
// that a look and a listen tell which one plays and that it plays smoothly.

#include <cmath>
#include <cstdio>

#include "tools/common/VideoWriter.h"
#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480, FPS = 10, FRAMES = 20, RATE = 22050;

// Bars of the palette that slide right by 'shift' pixels, with a light band that walks down the
// picture as the video runs. The colours stay off pure black.
std::vector<uint8_t> BarsFrame(const uint8_t (*palette)[3], int colours, int shift, int band) {
    std::vector<uint8_t> rgb(size_t(WIDTH) * HEIGHT * 3);
    int barWidth = WIDTH / colours;
    for (int y = 0; y < HEIGHT; ++y) {
        bool lit = std::abs(y - band) < 24;
        for (int x = 0; x < WIDTH; ++x) {
            const uint8_t* c = palette[((x + shift) / barWidth) % colours];
            uint8_t* p = &rgb[(size_t(y) * WIDTH + x) * 3];
            for (int k = 0; k < 3; ++k) p[k] = lit ? uint8_t(255 - (255 - c[k]) / 3) : c[k];
        }
    }
    return rgb;
}

bool WriteVideo(const DataContext& context, const char* path, const uint8_t (*palette)[3], int colours,
                double lowTone, double highTone) {
    VideoWriter::Video video;
    video.width = WIDTH;
    video.height = HEIGHT;
    video.framesPerSecond = FPS;
    video.quality = 8;
    for (int i = 0; i < FRAMES; ++i)
        video.frames.push_back(BarsFrame(palette, colours, i * 16, (i * HEIGHT) / FRAMES));
    double half = double(FRAMES) / FPS / 2.0;
    video.sound = WavWriter::Tone(lowTone, half, 0.3, RATE);
    WavWriter::Append(video.sound, WavWriter::Tone(highTone, half, 0.3, RATE));
    video.soundRate = RATE;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!VideoWriter::Encode(video, bytes, &error)) {
        std::fprintf(stderr, "revaraza-data: %s: %s\n", path, error.c_str());
        return false;
    }
    return context.WriteFile(path, bytes);
}

class VideoPiece : public DataPiece {
public:
    const char* GetName() const override { return "videos"; }
    bool Write(const DataContext& context) override {
        static const uint8_t intro[][3] = {{200, 40, 40}, {230, 160, 30}, {240, 230, 60}, {40, 160, 70}, {40, 90, 200}};
        static const uint8_t credits[][3] = {{30, 30, 90}, {70, 40, 120}, {20, 100, 120}, {110, 110, 130}};
        return WriteVideo(context, "Intro/softb640.avi", intro, 5, 392.0, 523.25) &&
               WriteVideo(context, "Intro/credit.avi", credits, 4, 523.25, 392.0);
    }
};

REVARAZA_DATA_PIECE(VideoPiece);

}  // namespace
