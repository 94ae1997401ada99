// Plays sound sets for real on OpenAL Soft's wave-file writer and reads the written file back.
// The device's driver and output file are fixed when OpenAL first starts in a process, so each
// scenario runs in a fresh copy of this test program (the scenario tests below exist only there).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/nix3DSoundSet.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/WaveCapture.h"
#include "tools/common/WavWriter.h"

namespace {

constexpr int RATE = 22050;
const char* const CLIP = "Data\\Sounds\\sfx\\clip.wav";

double EnvNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v ? std::atof(v) : fallback;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// --- the scenarios, run in the child ---------------------------------------------------------

// Serves the scenario's clip from memory, as the archives would.
void ServeClip(const std::vector<int16_t>& samples) {
    static std::vector<uint8_t> bytes;
    bytes = WavWriter::Pcm16(samples, 1, RATE);
    nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
        if (std::string(name) != CLIP) return false;
        use(bytes.data(), uint32_t(bytes.size()));
        return true;
    });
}

void StartOrFail() {
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) std::_Exit(3);
}

// A set plays a one-second tone at volume LEVEL under the master volume MASTER, as a channel does.
void ScenarioVolume() {
    int level = int(EnvNumber("SCENARIO_LEVEL", 10));
    int master = int(EnvNumber("SCENARIO_MASTER", 10));
    StartOrFail();
    NiA3dSoundSystem::GetSoundSystem()->SetMasterGain(nix3DSoundSet::VolumeGain(master));
    ServeClip(WavWriter::Tone(440.0, 1.0, 0.5, RATE));
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    if (nix3DSoundSet::IsAudible(level, master)) {
        set->SetGain(nix3DSoundSet::VolumeGain(level));
        set->Play(CLIP);
    }
    Sleep(0.6);
    // A zero volume must not even make a sound object.
    if ((level == 0 || master == 0) && set->GetState() != NiA3dSource::NO_SOUND_OBJECT) std::_Exit(4);
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}

// A clip that is loud for 0.1 s and quiet for 0.5 s: played, played again 0.25 s later (which
// must start it over), and stopped 0.2 s after that.
void ScenarioRestartAndStop() {
    StartOrFail();
    std::vector<int16_t> clip = WavWriter::Tone(440.0, 0.1, 0.8, RATE);
    WavWriter::Append(clip, WavWriter::Tone(440.0, 0.5, 0.1, RATE));
    ServeClip(clip);
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->Play(CLIP);
    Sleep(0.25);
    set->Play(CLIP);
    Sleep(0.2);
    set->Stop();
    Sleep(0.35);
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}

// A 0.1 s tone, looping when SCENARIO_LOOP is 1, heard for 0.6 s.
void ScenarioLoop() {
    StartOrFail();
    ServeClip(WavWriter::Tone(440.0, 0.1, 0.5, RATE));
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->SetLoop(EnvNumber("SCENARIO_LOOP", 0) == 1);
    set->Play(CLIP);
    Sleep(0.6);
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}

// Only starts the sound system; the exit code tells whether it started.
void ScenarioStart() {
    bool ok = NiA3dSoundSystem::GetSoundSystem()->Startup();
    RefPtr<nix3DSoundSet> set = new nix3DSoundSet(1);
    set->Play(CLIP);  // silent either way, and harmless
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    std::_Exit(ok ? 0 : 5);
}

[[maybe_unused]] const bool gScenariosRegistered = RegisterCaptureScenarios(
    "SoundScenario",
    {{"Volume", ScenarioVolume}, {"RestartAndStop", ScenarioRestartAndStop}, {"Loop", ScenarioLoop}, {"Start", ScenarioStart}});

// --- the parent side -----------------------------------------------------------------------

using Capture = CapturedRun;

// RMS over 20 ms windows from 'from' on.
std::vector<double> Envelope(const Capture& run, double from) {
    std::vector<double> env;
    for (double t = from; t + 0.02 <= double(run.mono.size()) / run.rate; t += 0.02) env.push_back(run.Rms(t, t + 0.02));
    return env;
}

class SoundCapture : public testing::Test {
protected:
    // Runs a scenario in a child process. 'drivers' empty: the wave writer, else ALSOFT_DRIVERS.
    Capture RunScenario(const std::string& scenario, const WaveCapture::Env& env, const std::string& drivers = "") {
        return mCapture.Run("SoundScenario", scenario, env, drivers);
    }

    WaveCapture mCapture{"revaraza-sound"};
};

}  // namespace

TEST_F(SoundCapture, TheVolumeSettingsScaleTheSignalAndAZeroVolumeStartsNothing) {
    auto play = [&](int level, int master) {
        Capture run = RunScenario("Volume", {{"SCENARIO_LEVEL", std::to_string(level)}, {"SCENARIO_MASTER", std::to_string(master)}});
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
        return run;
    };
    Capture loud = play(9, 10);
    Capture soft = play(3, 10);
    Capture halfMaster = play(9, 5);
    Capture faint = play(1, 1);
    Capture zeroLevel = play(0, 10);
    Capture zeroMaster = play(10, 0);

    double onset = loud.Onset(0.01f);
    ASSERT_GE(onset, 0.0);
    double loudRms = loud.Rms(onset + 0.05, onset + 0.4);
    EXPECT_GT(loudRms, 0.05);
    EXPECT_NEAR(loudRms / soft.Rms(soft.Onset(0.003f) + 0.05, soft.Onset(0.003f) + 0.4), 3.0, 0.15);
    EXPECT_NEAR(loudRms / halfMaster.Rms(halfMaster.Onset(0.005f) + 0.05, halfMaster.Onset(0.005f) + 0.4), 2.0, 0.1);
    double faintOnset = faint.Onset(0.0002f);
    ASSERT_GE(faintOnset, 0.0) << "levels 1 and 1 must still be heard";
    EXPECT_NEAR(faint.Rms(faintOnset + 0.05, faintOnset + 0.4) / loudRms, 0.01 / 0.9, 0.002);
    for (const Capture* run : {&zeroLevel, &zeroMaster}) {
        EXPECT_GT(run->mono.size(), size_t(0.3 * run->rate));
        EXPECT_EQ(run->Onset(0.0f), -1.0) << "a zero volume must start nothing";
    }
}

TEST_F(SoundCapture, PlayingTheSameClipAgainStartsItOverAndStopSilencesIt) {
    Capture run = RunScenario("RestartAndStop", {});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    double onset = run.Onset(0.05f);
    ASSERT_GE(onset, 0.0) << "nothing was heard";
    std::vector<double> env = Envelope(run, onset);
    ASSERT_GE(env.size(), 30u);
    // Loud first 0.1 s, then the quiet part, then loud again where the second Play started it over.
    EXPECT_GT(env[1], 0.3);
    EXPECT_LT(env[8], 0.1);
    EXPECT_GT(env[8], 0.02);
    double second = -1.0;
    for (size_t i = 7; i < env.size(); ++i)
        if (env[i] > 0.3) { second = 0.02 * double(i); break; }
    ASSERT_GE(second, 0.0) << "the second Play did not start the clip over";
    EXPECT_NEAR(second, 0.25, 0.06);
    // Stopped 0.2 s after the restart: silence from then on, where the quiet part would still run.
    double stopAt = second + 0.2 + 0.05;
    double playing = run.Rms(onset + stopAt - 0.15, onset + stopAt - 0.1);
    EXPECT_GT(playing, 0.02);
    EXPECT_LT(run.Rms(onset + stopAt, onset + stopAt + 0.2), 1e-4) << "the sound went on after Stop";
}

TEST_F(SoundCapture, ALoopingSetPlaysOnAndAOnceOnlySetEndsWithItsClip) {
    Capture looping = RunScenario("Loop", {{"SCENARIO_LOOP", "1"}});
    Capture once = RunScenario("Loop", {{"SCENARIO_LOOP", "0"}});
    ASSERT_EQ(looping.exitCode, 0) << looping.stderrText;
    ASSERT_EQ(once.exitCode, 0) << once.stderrText;
    double lo = looping.Onset(0.01f), oo = once.Onset(0.01f);
    ASSERT_GE(lo, 0.0);
    ASSERT_GE(oo, 0.0);
    EXPECT_GT(once.Rms(oo + 0.02, oo + 0.08), 0.2);
    EXPECT_LT(once.Rms(oo + 0.15, oo + 0.45), 1e-4);
    for (double t = lo + 0.02; t < lo + 0.45; t += 0.05)
        EXPECT_GT(looping.Rms(t, t + 0.05), 0.2) << "silent at " << t - lo << " s";
}

TEST_F(SoundCapture, TheNullDeviceStartsAndAMissingDeviceFailsWithTheReason) {
    Capture null = RunScenario("Start", {}, "null");
    EXPECT_EQ(null.exitCode, 0) << null.stderrText;
    Capture none = RunScenario("Start", {}, "nosuchbackend");
    EXPECT_EQ(none.exitCode, 5) << none.stderrText;
    EXPECT_NE(none.stderrText.find("no sound device could be opened (no sound system on this machine offers a playback "
                                   "device; ALSOFT_DRIVERS=nosuchbackend)"),
              std::string::npos)
        << none.stderrText;
    EXPECT_EQ(none.stderrText.find("Out of Memory"), std::string::npos) << none.stderrText;
}
