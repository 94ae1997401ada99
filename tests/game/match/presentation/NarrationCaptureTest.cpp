// The narrator and the crowd heard for real on OpenAL Soft's wave-file writer: a cued clip starts
// at its time and cuts off the clip before it; the crowd's generated murmur plays on across its
// seam. Each scenario runs in a fresh copy of this test program, as OpenAL fixes its output file
// once per process.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/WaveCapture.h"
#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/CrowdPiece.h"

namespace {

constexpr int RATE = 22050;
// The first clip: long and quiet. The cued one: short and loud, due 1 s after the first began.
constexpr double FIRST_SECONDS = 2.5, CUED_SECONDS = 0.4, CUE_DELAY = 1.0;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void StartOrFail(ScratchSettings&) {
    GameSettings settings;
    settings.SetNarratorVolume(10);
    settings.SetCrowdVolume(10);
    RegSetInt(GameSettings::GetRegistryKey(), "Sound", 10);
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) std::_Exit(3);
}

// --- the scenarios, run in the child ---------------------------------------------------------

void ScenarioCue() {
    ScratchSettings scratch;
    StartOrFail(scratch);
    static const std::vector<uint8_t> first = WavWriter::Pcm16(WavWriter::Tone(440.0, FIRST_SECONDS, 0.15, RATE), 1, RATE);
    static const std::vector<uint8_t> cued = WavWriter::Pcm16(WavWriter::Tone(660.0, CUED_SECONDS, 0.8, RATE), 1, RATE);
    nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
        std::string path = name;
        const std::vector<uint8_t>* clip = path == GameSettings::NarrationPath(Announcer::kBat[0]) ? &first
                                         : path == GameSettings::NarrationPath(Announcer::kBat[1]) ? &cued
                                                                                                   : nullptr;
        if (!clip) return false;
        use(clip->data(), uint32_t(clip->size()));
        return true;
    });
    {
        Announcer announcer;
        if (!announcer.Init()) std::_Exit(4);
        Clock::time_point start = Clock::now();
        announcer.CueBat(0, -1.0f);
        announcer.CueBat(1, float(CUE_DELAY));
        // The game's frames: the announcer's update on the frame time, about 200 a second.
        while (Since(start) < FIRST_SECONDS + 0.3) {
            announcer.Update(float(Since(start)), 0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!announcer.GetQueue().empty()) std::_Exit(5);
    }
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}

void ScenarioCrowdLoop() {
    ScratchSettings scratch;
    StartOrFail(scratch);
    static const std::vector<uint8_t> loop = WavWriter::Pcm16(CrowdData::Murmur(), 1, CrowdData::RATE);
    nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
        if (std::string(name) != GameSettings::CrowdSoundPath("crowdloop.wav")) return false;
        use(loop.data(), uint32_t(loop.size()));
        return true;
    });
    {
        CrowdAmbience crowd;
        if (!crowd.Init()) std::_Exit(4);
        std::this_thread::sleep_for(std::chrono::duration<double>(CrowdData::LOOP_SECONDS + 1.2));
    }
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}

[[maybe_unused]] const bool gScenariosRegistered =
    RegisterCaptureScenarios("NarrationScenario", {{"Cue", ScenarioCue}, {"CrowdLoop", ScenarioCrowdLoop}});

// --- the parent side -----------------------------------------------------------------------

class NarrationCapture : public testing::Test {
protected:
    WaveCapture mCapture{"revaraza-narration"};
};

TEST_F(NarrationCapture, ACuedClipIsHeardAtItsStartAndCutsOffTheOneBefore) {
    CapturedRun run = mCapture.Run("NarrationScenario", "Cue");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
    double onset = run.Onset(0.02f);
    ASSERT_GE(onset, 0.0) << "nothing was heard";
    // The quiet first clip, then the cued one, 0.8 / 0.15 times as loud, from 1 s after it (the
    // device's panning scales both alike).
    const double first = run.Rms(onset + 0.1, onset + 0.9);
    ASSERT_GT(first, 0.02);
    double cued = -1.0;
    for (double t = onset + 0.1; t + 0.01 < double(run.mono.size()) / run.rate; t += 0.005)
        if (run.Rms(t, t + 0.01) > 3.0 * first) { cued = t - onset; break; }
    ASSERT_GE(cued, 0.0) << "the cued clip was never heard";
    EXPECT_NEAR(cued, CUE_DELAY, 0.05);
    EXPECT_NEAR(run.Rms(onset + cued + 0.05, onset + cued + CUED_SECONDS - 0.05) / first, 0.8 / 0.15, 0.3);
    // Once the cued clip has ended all is silent, where the first clip would have gone on to 2.5 s.
    EXPECT_LT(run.Rms(onset + cued + CUED_SECONDS + 0.05, onset + FIRST_SECONDS - 0.1), 1e-4);
}

TEST_F(NarrationCapture, TheCrowdLoopPlaysOnAcrossItsSeamWithoutAGap) {
    CapturedRun run = mCapture.Run("NarrationScenario", "CrowdLoop");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
    double onset = run.Onset(0.01f);
    ASSERT_GE(onset, 0.0) << "nothing was heard";
    const double end = onset + CrowdData::LOOP_SECONDS + 0.9;
    ASSERT_GT(double(run.mono.size()) / run.rate, end);
    const double inside = run.Rms(onset + 1.0, onset + 3.0);
    ASSERT_GT(inside, 0.01);
    double quietest = 1.0;
    for (double t = onset + 0.05; t + 0.02 <= end; t += 0.01) quietest = std::min(quietest, run.Rms(t, t + 0.02));
    EXPECT_GT(quietest, 0.2 * inside) << "the murmur dropped out";
    // Across the seam it sounds as it does inside the loop.
    const double seam = onset + CrowdData::LOOP_SECONDS;
    double across = run.Rms(seam - 0.1, seam + 0.1);
    EXPECT_GT(across / inside, 0.6);
    EXPECT_LT(across / inside, 1.6);
}

}  // namespace
