// The game's sound effects and the sponsor spots: short tones, each at a pitch of its own so that a
// listener (or a capture) can tell which one played.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/GameDataTables.h"
#include "game/data/SoundEffectBank.h"
#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

constexpr int kRate = 22050;

std::string DataPath(const std::string& gamePath) {
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A short tone that fades out, so effects end without a click.
std::vector<uint8_t> Effect(double frequency, double seconds) {
    std::vector<int16_t> samples = WavWriter::Tone(frequency, seconds, 0.5, kRate);
    size_t fade = std::min(samples.size(), size_t(kRate / 50));
    for (size_t i = 0; i < fade; ++i) {
        size_t at = samples.size() - 1 - i;
        samples[at] = int16_t(samples[at] * double(i) / double(fade));
    }
    return WavWriter::Pcm16(samples, 1, kRate);
}

class SoundEffectsPiece : public DataPiece {
public:
    const char* GetName() const override { return "sound-effects"; }
    bool Write(const DataContext& context) override {
        for (int row = 0; row < SoundEffectBank::ROW_COUNT; ++row)
            if (!context.WriteFile(DataPath(SoundEffectBank::kTable[row]), Effect(300.0 + 40.0 * row, 0.3)))
                return false;
        for (int row = 0; row < kSponsorSpotCount; ++row) {
            std::string path = "Data/Sounds/music/" + std::string(kSponsorSpotTable[row]);
            if (!context.WriteFile(path, Effect(220.0 + 55.0 * row, 2.0))) return false;
        }
        return true;
    }
};

REVARAZA_DATA_PIECE(SoundEffectsPiece);

}  // namespace
