// The sky bitmaps: disc pictures of the sky seen from below (the dome maps its zenith to the centre
// and the horizon to the edge circle), one per look of the weather.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/SkyPiece.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

struct SkyLook {
    const char* file;
    uint8_t zenith[3], horizon[3], cloud[3];
    float cloudCover;  // 0 clear, 1 covered
};

constexpr int kSize = 256;

// A cheap, fixed pattern of soft cloud blobs in [0, 1].
float Clouds(float u, float v) {
    float s = std::sin(u * 11.0f + std::sin(v * 7.0f)) * std::cos(v * 9.0f - std::sin(u * 5.0f));
    float t = std::sin((u + v) * 17.0f) * 0.35f;
    return std::clamp(0.5f + 0.5f * (s + t), 0.0f, 1.0f);
}

std::vector<uint8_t> Paint(const SkyLook& look) {
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (x + 0.5f) / kSize * 2.0f - 1.0f, v = (y + 0.5f) / kSize * 2.0f - 1.0f;
            float r = std::min(1.0f, std::sqrt(u * u + v * v));
            float c = std::clamp((Clouds(u, v) - (1.0f - look.cloudCover)) * 2.5f, 0.0f, 1.0f);
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            for (int k = 0; k < 3; ++k) {
                float sky = look.zenith[k] + (look.horizon[k] - look.zenith[k]) * r * r;
                float value = sky + (look.cloud[k] - sky) * c;
                // Never pure black: black texels count as see-through wherever a picture is keyed.
                p[k] = uint8_t(std::clamp(value, 4.0f, 255.0f));
            }
            p[3] = 255;
        }
    return rgba;
}

const SkyLook kLooks[] = {
    {"skyClearSunrise.bmp", {8, 40, 90}, {240, 150, 90}, {250, 200, 170}, 0.15f},
    {"skyClearNice2.bmp", {40, 110, 210}, {200, 225, 245}, {250, 250, 250}, 0.1f},
    {"sky_nice.bmp", {50, 120, 200}, {210, 230, 240}, {245, 245, 245}, 0.45f},
    {"skyOvercast.bmp", {110, 110, 115}, {150, 150, 155}, {90, 90, 95}, 0.9f},
};

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SkyData::Files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const SkyLook& look : kLooks) {
        std::vector<uint8_t> rgba = Paint(look);
        files.emplace_back(std::string("SupportData/") + look.file, ImageWriter::EncodeBmp(kSize, kSize, rgba.data()));
    }
    return files;
}

namespace {

class SkyPiece : public DataPiece {
public:
    const char* GetName() const override { return "sky"; }
    bool Write(const DataContext& context) override { return context.WriteAll("sky", SkyData::Files()); }
};

// A static instance rather than the registration macro's heap one, so that no allocation outlives
// the program (the leak checker runs on every start of the test binary).
SkyPiece sSkyPiece;
DataPiece::Registrar sRegisterSky(&sSkyPiece);

}  // namespace
