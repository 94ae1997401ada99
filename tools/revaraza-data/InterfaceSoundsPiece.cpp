// The interface sounds (the two button clicks and the test sounds of the sound options) and the
// menu music, a short tune that loops without a click: every note lasts a whole number of its own
// cycles, so each one, and the tune, starts and ends at a zero crossing.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

constexpr int kRate = 22050;

// A note of about 'seconds', cut to whole cycles of its frequency, with an amplitude that rises and
// falls over the note so that notes join softly.
std::vector<int16_t> Note(double frequency, double seconds, double amplitude) {
    int samples = 0;
    double cycles = std::round(frequency * seconds);
    samples = int(std::lround(cycles * kRate / frequency));
    std::vector<int16_t> out(static_cast<size_t>(samples));
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < samples; ++i) {
        double envelope = std::sin(pi * double(i) / samples);
        out[size_t(i)] = int16_t(std::lround(32767.0 * amplitude * envelope * std::sin(2.0 * pi * frequency * i / kRate)));
    }
    return out;
}

std::vector<uint8_t> Click(double frequency, double seconds) { return WavWriter::Pcm16(Note(frequency, seconds, 0.5), 1, kRate); }

std::vector<uint8_t> MenuMusic() {
    // C major and A minor arpeggios: eight bars of quavers.
    const double tune[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 261.63, 329.63,
                           220.00, 261.63, 329.63, 440.00, 329.63, 261.63, 220.00, 261.63,
                           174.61, 220.00, 261.63, 349.23, 261.63, 220.00, 174.61, 220.00,
                           196.00, 246.94, 293.66, 392.00, 293.66, 246.94, 196.00, 246.94};
    std::vector<int16_t> samples;
    for (int repeat = 0; repeat < 2; ++repeat)
        for (double f : tune) WavWriter::Append(samples, Note(f, 0.25, 0.35));
    return WavWriter::Pcm16(samples, 1, kRate);
}

class InterfaceSoundsPiece : public DataPiece {
public:
    const char* GetName() const override { return "interface-sounds"; }

    bool Write(const DataContext& context) override {
        const std::string folder = "Data/Sounds/sfx/Interface/";
        return context.WriteFile(folder + "butn01.wav", Click(880.0, 0.04)) &&
               context.WriteFile(folder + "butn04.wav", Click(660.0, 0.08)) &&
               context.WriteFile(folder + "nar_volume.wav", Click(300.0, 0.6)) &&
               context.WriteFile(folder + "whosh_hit16.wav", Click(500.0, 0.3)) &&
               context.WriteFile(folder + "crowd_volume2.wav", Click(200.0, 0.8)) &&
               context.WriteFile(folder + "music_vol.WAV", Click(440.0, 0.6)) &&
               context.WriteFile("Data/Sounds/music/LOOKBACK.wav", MenuMusic());
    }
};

REVARAZA_DATA_PIECE(InterfaceSoundsPiece);

}  // namespace
