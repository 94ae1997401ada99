// Plays sound sets for real on OpenAL Soft's wave-file writer and reads the written file back.
// The device's driver and output file are fixed when OpenAL first starts in a process, so each
// scenario runs in a fresh copy of this test program (the scenario tests below exist only there).

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "framework/nix3DSoundSet.h"
#include "platform/NiA3dSoundSystem.h"
#include "tools/common/WavWriter.h"

namespace fs = std::filesystem;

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

class ScenarioTest : public testing::Test {
public:
    explicit ScenarioTest(void (*body)()) : mBody(body) {}
    void TestBody() override { mBody(); }

private:
    void (*mBody)();
};

[[maybe_unused]] const bool gScenariosRegistered = [] {
    if (!std::getenv("REVARAZA_SOUND_SCENARIO")) return false;
    const std::pair<const char*, void (*)()> scenarios[] = {
        {"Volume", ScenarioVolume}, {"RestartAndStop", ScenarioRestartAndStop}, {"Loop", ScenarioLoop}, {"Start", ScenarioStart}};
    for (auto [name, body] : scenarios)
        testing::RegisterTest("SoundScenario", name, nullptr, nullptr, __FILE__, __LINE__,
                              [body = body]() -> testing::Test* { return new ScenarioTest(body); });
    return true;
}();

// --- the parent side -----------------------------------------------------------------------

struct Capture {
    int exitCode = -1;
    std::string stderrText;
    std::vector<float> mono;  // the capture, channels averaged
    int rate = 0;
};

class SoundCapture : public testing::Test {
protected:
    void SetUp() override {
        mDir = fs::temp_directory_path() / ("revaraza-sound-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    // Runs a scenario in a child process. 'drivers' empty: the wave writer, else ALSOFT_DRIVERS.
    Capture RunScenario(const std::string& scenario, std::vector<std::pair<std::string, std::string>> env,
                    const std::string& drivers = "") {
        ++mRuns;
        fs::path out = mDir / ("out" + std::to_string(mRuns) + ".wav");
        fs::path conf = mDir / ("alsoft" + std::to_string(mRuns) + ".conf");
        fs::path err = mDir / ("stderr" + std::to_string(mRuns) + ".txt");
        std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
        std::string filter = "--gtest_filter=SoundScenario." + scenario;
        pid_t pid = fork();
        if (pid == 0) {
            setenv("REVARAZA_SOUND_SCENARIO", "1", 1);
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            if (drivers.empty()) unsetenv("ALSOFT_DRIVERS");
            else setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
            for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            FILE* e = std::freopen(err.c_str(), "w", stderr);
            FILE* o = std::freopen("/dev/null", "w", stdout);
            if (!e || !o) std::_Exit(120);
            execl("/proc/self/exe", "revaraza_tests", filter.c_str(), static_cast<char*>(nullptr));
            std::_Exit(121);
        }
        Capture run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        run.stderrText = text.str();
        if (fs::exists(out)) Read(out, run);
        return run;
    }

    static void Read(const fs::path& path, Capture& run) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f) return;
        std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
        sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
        sf_close(f);
        run.rate = info.samplerate;
        run.mono.resize(size_t(got));
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c) sum += frames[size_t(i) * info.channels + c];
            run.mono[size_t(i)] = sum / float(info.channels);
        }
    }

    // RMS of the capture between two times (seconds), clipped to what was written.
    static double Rms(const Capture& run, double from, double to) {
        size_t a = size_t(std::max(0.0, from) * run.rate), b = std::min(run.mono.size(), size_t(to * run.rate));
        if (b <= a) return 0.0;
        double sum = 0.0;
        for (size_t i = a; i < b; ++i) sum += double(run.mono[i]) * run.mono[i];
        return std::sqrt(sum / double(b - a));
    }

    // The first time (seconds) at which the signal passes the threshold; -1 when it never does.
    static double Onset(const Capture& run, float threshold) {
        for (size_t i = 0; i < run.mono.size(); ++i)
            if (std::fabs(run.mono[i]) > threshold) return double(i) / run.rate;
        return -1.0;
    }

    // RMS over 20 ms windows from 'from' on.
    static std::vector<double> Envelope(const Capture& run, double from) {
        std::vector<double> env;
        for (double t = from; t + 0.02 <= double(run.mono.size()) / run.rate; t += 0.02) env.push_back(Rms(run, t, t + 0.02));
        return env;
    }

    fs::path mDir;
    int mRuns = 0;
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

    double onset = Onset(loud, 0.01f);
    ASSERT_GE(onset, 0.0);
    double loudRms = Rms(loud, onset + 0.05, onset + 0.4);
    EXPECT_GT(loudRms, 0.05);
    EXPECT_NEAR(loudRms / Rms(soft, Onset(soft, 0.003f) + 0.05, Onset(soft, 0.003f) + 0.4), 3.0, 0.15);
    EXPECT_NEAR(loudRms / Rms(halfMaster, Onset(halfMaster, 0.005f) + 0.05, Onset(halfMaster, 0.005f) + 0.4), 2.0, 0.1);
    double faintOnset = Onset(faint, 0.0002f);
    ASSERT_GE(faintOnset, 0.0) << "levels 1 and 1 must still be heard";
    EXPECT_NEAR(Rms(faint, faintOnset + 0.05, faintOnset + 0.4) / loudRms, 0.01 / 0.9, 0.002);
    for (const Capture* run : {&zeroLevel, &zeroMaster}) {
        EXPECT_GT(run->mono.size(), size_t(0.3 * run->rate));
        EXPECT_EQ(Onset(*run, 0.0f), -1.0) << "a zero volume must start nothing";
    }
}

TEST_F(SoundCapture, PlayingTheSameClipAgainStartsItOverAndStopSilencesIt) {
    Capture run = RunScenario("RestartAndStop", {});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    double onset = Onset(run, 0.05f);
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
    double playing = Rms(run, onset + stopAt - 0.15, onset + stopAt - 0.1);
    EXPECT_GT(playing, 0.02);
    EXPECT_LT(Rms(run, onset + stopAt, onset + stopAt + 0.2), 1e-4) << "the sound went on after Stop";
}

TEST_F(SoundCapture, ALoopingSetPlaysOnAndAOnceOnlySetEndsWithItsClip) {
    Capture looping = RunScenario("Loop", {{"SCENARIO_LOOP", "1"}});
    Capture once = RunScenario("Loop", {{"SCENARIO_LOOP", "0"}});
    ASSERT_EQ(looping.exitCode, 0) << looping.stderrText;
    ASSERT_EQ(once.exitCode, 0) << once.stderrText;
    double lo = Onset(looping, 0.01f), oo = Onset(once, 0.01f);
    ASSERT_GE(lo, 0.0);
    ASSERT_GE(oo, 0.0);
    EXPECT_GT(Rms(once, oo + 0.02, oo + 0.08), 0.2);
    EXPECT_LT(Rms(once, oo + 0.15, oo + 0.45), 1e-4);
    for (double t = lo + 0.02; t < lo + 0.45; t += 0.05)
        EXPECT_GT(Rms(looping, t, t + 0.05), 0.2) << "silent at " << t - lo << " s";
}

TEST_F(SoundCapture, TheNullDeviceStartsAndAMissingDeviceFailsWithTheReason) {
    Capture null = RunScenario("Start", {}, "null");
    EXPECT_EQ(null.exitCode, 0) << null.stderrText;
    Capture none = RunScenario("Start", {}, "nosuchbackend");
    EXPECT_EQ(none.exitCode, 5) << none.stderrText;
    EXPECT_NE(none.stderrText.find("no sound device could be opened"), std::string::npos) << none.stderrText;
}
