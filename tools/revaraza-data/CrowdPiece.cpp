#include "tools/revaraza-data/CrowdPiece.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/match/presentation/CrowdAmbience.h"
#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace CrowdData {

namespace {

constexpr double PI = 3.14159265358979323846;

// A small generator of our own, so that the files are the same on every machine and run.
class Noise {
public:
    explicit Noise(uint32_t seed) : mState(seed) {}
    double White() {
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / 8388608.0 - 1.0;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (White() + 1.0) * 0.5; }

private:
    uint32_t mState;
};

// A two-pole band-pass filter (constant peak gain).
class BandPass {
public:
    BandPass(double centre, double q) {
        double w = 2.0 * PI * centre / RATE, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        mB0 = alpha / a0;
        mB2 = -alpha / a0;
        mA1 = -2.0 * std::cos(w) / a0;
        mA2 = (1.0 - alpha) / a0;
    }
    double Step(double x) {
        double y = mB0 * x + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        mX2 = mX1, mX1 = x, mY2 = mY1, mY1 = y;
        return y;
    }

private:
    double mB0, mB2, mA1, mA2;
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

size_t Samples(double seconds) { return size_t(seconds * RATE + 0.5); }

// Crowd babble: white noise through the bands of voices. With 'circular' the noise is filtered
// twice round, and the second lap kept, so the result repeats seamlessly.
std::vector<double> Babble(size_t n, uint32_t seed, double brightness, bool circular) {
    Noise noise(seed);
    std::vector<double> white(n);
    for (double& w : white) w = noise.White();
    BandPass low(320.0 * brightness, 0.8), mid(850.0 * brightness, 1.2), high(2000.0 * brightness, 1.6);
    std::vector<double> out(n);
    // A gentle low-pass takes the hiss off: a crowd far off in the stands sounds dull.
    double dull = 0.0;
    for (int lap = circular ? 0 : 1; lap < 2; ++lap)
        for (size_t i = 0; i < n; ++i) {
            double voices = low.Step(white[i]) + 0.6 * mid.Step(white[i]) + 0.15 * high.Step(white[i]);
            dull += 0.25 * (voices - dull);
            out[i] = dull;
        }
    return out;
}

// One hand clap: a burst of bright noise that dies in a few hundredths of a second.
void AddClap(std::vector<double>& to, double at, double gain, Noise& noise) {
    BandPass body(1500.0 + 600.0 * noise.White(), 1.4);
    size_t start = Samples(at), length = Samples(0.06);
    for (size_t i = 0; i < length && start + i < to.size(); ++i) {
        double t = double(i) / RATE;
        double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.011);
        to[start + i] += gain * env * body.Step(noise.White()) * 3.0;
    }
}

// A whistle from f0 gliding to f1 over its length, with a touch of vibrato and breath.
void AddWhistle(std::vector<double>& to, double at, double seconds, double f0, double f1, double gain, Noise& noise) {
    size_t start = Samples(at), length = Samples(seconds);
    double phase = 0.0;
    BandPass breath(3000.0, 2.0);
    for (size_t i = 0; i < length && start + i < to.size(); ++i) {
        double u = double(i) / double(length), t = double(i) / RATE;
        double glide = f0 + (f1 - f0) * (u < 0.5 ? 2.0 * u * u : 1.0 - 2.0 * (1.0 - u) * (1.0 - u));
        double f = glide + 35.0 * std::sin(2.0 * PI * 6.0 * t);
        phase += 2.0 * PI * f / RATE;
        double env = std::min({1.0, t / 0.03, (seconds - t) / 0.06});
        to[start + i] += gain * env * (std::sin(phase) + 0.12 * breath.Step(noise.White()));
    }
}

// Scales to the peak and fades both ends, so that a clip starts and ends without a click.
std::vector<int16_t> Finish(std::vector<double> samples, double peak, bool fadeEnds) {
    double top = 0.0;
    for (double s : samples) top = std::max(top, std::fabs(s));
    double scale = top > 0.0 ? peak / top : 0.0;
    std::vector<int16_t> out(samples.size());
    const size_t fade = Samples(0.02);
    for (size_t i = 0; i < samples.size(); ++i) {
        double g = scale;
        if (fadeEnds) g *= std::min({1.0, double(i) / double(fade), double(samples.size() - 1 - i) / double(fade)});
        out[i] = int16_t(std::lround(std::clamp(samples[i] * g, -1.0, 1.0) * 32767.0));
    }
    return out;
}

// The loudness over a clip: rises over 'attack', holds, falls over 'release'.
double Swell(double t, double length, double attack, double release) {
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1.0;
}

}  // namespace

std::vector<int16_t> Murmur() {
    const size_t n = Samples(LOOP_SECONDS);
    std::vector<double> a = Babble(n, 11u, 1.0, true), b = Babble(n, 23u, 1.3, true);
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Whole cycles in the loop's span only: 3 and 7 slow swells, 17 and 21 syllable beats.
        double x = 2.0 * PI * double(i) / double(n);
        double swell = 1.0 + 0.2 * std::sin(3.0 * x) + 0.12 * std::sin(7.0 * x + 1.0);
        double talkA = 0.75 + 0.25 * std::sin(17.0 * x), talkB = 0.75 + 0.25 * std::sin(21.0 * x + 2.0);
        out[i] = swell * (talkA * a[i] + 0.6 * talkB * b[i]);
    }
    return Finish(out, 0.35, false);
}

std::vector<int16_t> UnisonClap() {
    // Eight beats of a whole stand clapping together, each beat many hands a little apart.
    const double beat = 0.45, length = 8 * beat + 0.3;
    std::vector<double> out(Samples(length));
    Noise noise(101u);
    for (int k = 0; k < 8; ++k)
        for (int hand = 0; hand < 24; ++hand)
            AddClap(out, 0.05 + k * beat + noise.Uniform(0.0, 0.03), noise.Uniform(0.5, 1.0), noise);
    std::vector<double> bed = Babble(out.size(), 103u, 1.0, false);
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.15 * bed[i];
    return Finish(out, 0.7, true);
}

std::vector<int16_t> Cheer(int variant) {
    // A roar that swells and dies away, with scattered applause; each variant has its own length,
    // brightness and amount of clapping.
    const double lengths[3] = {2.6, 3.2, 2.2}, brightness[3] = {1.2, 1.0, 1.45};
    const int claps[3] = {40, 70, 25};
    const double length = lengths[variant];
    std::vector<double> out = Babble(Samples(length), 200u + uint32_t(variant), brightness[variant], false);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        out[i] *= 2.5 * Swell(t, length, 0.25, length * 0.55) * (1.0 + 0.15 * std::sin(2.0 * PI * 5.0 * t));
    }
    Noise noise(300u + uint32_t(variant));
    for (int k = 0; k < claps[variant]; ++k) AddClap(out, noise.Uniform(0.1, length * 0.8), noise.Uniform(0.2, 0.6), noise);
    return Finish(out, 0.75, true);
}

std::vector<int16_t> Surge() {
    // The home run: the murmur grows to a roar over a second and a half, with applause and whistles.
    const double length = 5.0;
    std::vector<double> low = Babble(Samples(length), 401u, 0.9, false), high = Babble(Samples(length), 402u, 1.5, false);
    std::vector<double> out(low.size());
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        double rise = 0.15 + 0.85 * Swell(t, length, 1.5, 1.6);
        out[i] = 2.5 * rise * (low[i] + rise * high[i]);
    }
    Noise noise(403u);
    for (int k = 0; k < 160; ++k) AddClap(out, noise.Uniform(0.8, 4.2), noise.Uniform(0.2, 0.7), noise);
    AddWhistle(out, 1.4, 0.9, 2200.0, 2800.0, 0.5, noise);
    AddWhistle(out, 2.6, 0.5, 2600.0, 2300.0, 0.4, noise);
    return Finish(out, 0.85, true);
}

std::vector<int16_t> Whistle(bool longOne) {
    Noise noise(longOne ? 501u : 502u);
    std::vector<double> out(Samples(longOne ? 1.6 : 0.9));
    if (longOne) {
        AddWhistle(out, 0.05, 1.45, 2300.0, 2700.0, 1.0, noise);
    } else {
        // A two-note wolf whistle: up, then down.
        AddWhistle(out, 0.03, 0.25, 1700.0, 2900.0, 1.0, noise);
        AddWhistle(out, 0.4, 0.45, 2900.0, 1600.0, 1.0, noise);
    }
    std::vector<double> bed = Babble(out.size(), 503u, 1.0, false);
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.08 * bed[i];
    return Finish(out, 0.6, true);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
    const std::vector<int16_t> clips[CrowdAmbience::ROW_COUNT] = {
        Murmur(), UnisonClap(), Cheer(0), Cheer(1), Cheer(2), Surge(), Whistle(true), Whistle(false),
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (int row = 0; row < CrowdAmbience::ROW_COUNT; ++row)
        files.emplace_back(std::string("Data/Sounds/sfx/crowd/") + CrowdAmbience::kCrowdSoundTable[row],
                           WavWriter::Pcm16(clips[row], 1, RATE));
    return files;
}

}  // namespace CrowdData

namespace {

class CrowdPiece : public DataPiece {
public:
    const char* GetName() const override { return "crowd"; }
    bool Write(const DataContext& context) override { return context.WriteFiles("crowd", CrowdData::Files()); }
};

REVARAZA_DATA_PIECE(CrowdPiece);

}  // namespace
