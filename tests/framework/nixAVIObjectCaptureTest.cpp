// Plays generated videos for real, on the real clock, with the sound captured by OpenAL Soft's
// wave-file writer and read back. The writer's file is fixed when OpenAL first starts in a process,
// so each scenario runs in a fresh copy of this test program (the scenarios exist only there).

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/nixAVIObject.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformClock.h"
#include "tests/support/TestVideos.h"

namespace fs = std::filesystem;

namespace {

// One second of 440 Hz in twenty frames.
TestVideo CaptureVideo() {
    TestVideo v;
    v.frames = 20;
    v.framesPerSecond = 20;
    v.toneHz = 440.0;
    v.toneAmplitude = 0.5;
    return v;
}

// --- the scenarios, run in the child ---------------------------------------------------------

// Plays the video named by VIDEO_FILE; with VIDEO_STOP_MS set, stops it that long after the start.
// Exit codes: 3 no sound device, 4 Play failed, 5 frames out of order or too few, 6 no end seen.
void ScenarioPlay() {
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) std::_Exit(3);
    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    nixScratchImage::SetRenderer(renderer);
    const char* stopAt = std::getenv("VIDEO_STOP_MS");
    int ends = 0;
    static int* endCount = &ends;
    {
        nixAVIObject video;
        video.SetEndCallback([](uint32_t) { ++*endCount; }, 0);
        if (video.Play(std::getenv("VIDEO_FILE"), 0, 0) != nixAVIObject::RESULT_OK) std::_Exit(4);
        uint64_t start = PlatformMilliseconds();
        int last = -1, shown = 0;
        while (video.IsPlaying()) {
            if (stopAt && PlatformMilliseconds() - start >= uint64_t(std::atoi(stopAt))) {
                video.Stop();
                break;
            }
            video.OnIdle(0.0, 0.0);
            if (!video.IsPlaying()) break;
            // Which frame is on screen: the nearest colour of the table.
            const uint8_t* p = nixScratchImage::GetImage()->GetRawData()->GetPixels();
            int best = -1, bestDistance = 1 << 30;
            for (int i = 0; i < 10; ++i) {
                uint8_t c[3];
                TestVideoColour(i, c);
                int d = std::abs(p[0] - c[0]) + std::abs(p[1] - c[1]) + std::abs(p[2] - c[2]);
                if (d < bestDistance) best = i, bestDistance = d;
            }
            // Colours repeat after ten frames: the frame is the first one after the last shown.
            int frame = last + 1;
            while (frame % 10 != best) ++frame;
            last = frame;
            ++shown;
        }
        if (!stopAt && (last != CaptureVideo().frames - 1 || shown < CaptureVideo().frames / 2)) std::_Exit(5);
        if (!stopAt && ends != 1) std::_Exit(6);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    nixScratchImage::ReleaseSurface();
}

class ScenarioTest : public testing::Test {
public:
    void TestBody() override { ScenarioPlay(); }
};

[[maybe_unused]] const bool gScenarioRegistered = [] {
    if (!std::getenv("REVARAZA_VIDEO_SCENARIO")) return false;
    testing::RegisterTest("VideoScenario", "Play", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new ScenarioTest; });
    return true;
}();

// --- the parent side -----------------------------------------------------------------------

struct Capture {
    int exitCode = -1;
    std::string stderrText;
    std::vector<float> mono;  // channels averaged
    int rate = 0;

    double Rms(double from, double to) const {
        size_t a = size_t(std::max(0.0, from) * rate), b = std::min(mono.size(), size_t(std::max(0.0, to) * rate));
        if (b <= a) return 0.0;
        double sum = 0.0;
        for (size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
        return std::sqrt(sum / double(b - a));
    }
    // First and last time the signal passes the threshold; -1 when it never does.
    double Onset(float threshold) const {
        for (size_t i = 0; i < mono.size(); ++i)
            if (std::fabs(mono[i]) > threshold) return double(i) / rate;
        return -1.0;
    }
    double Offset(float threshold) const {
        for (size_t i = mono.size(); i-- > 0;)
            if (std::fabs(mono[i]) > threshold) return double(i) / rate;
        return -1.0;
    }
    // Rising zero crossings a second between two times.
    double Frequency(double from, double to) const {
        size_t a = size_t(from * rate), b = std::min(mono.size(), size_t(to * rate));
        int crossings = 0;
        for (size_t i = a + 1; i < b; ++i)
            if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) ++crossings;
        return b > a ? crossings / (double(b - a) / rate) : 0.0;
    }
};

class VideoCapture : public testing::Test {
protected:
    void SetUp() override {
        mDir = fs::temp_directory_path() / ("revaraza-video-capture-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        WriteTestFile(mDir / "Intro" / "tone.avi", TestVideoBytes(CaptureVideo()));
    }
    void TearDown() override { fs::remove_all(mDir); }

    Capture Run(std::vector<std::pair<std::string, std::string>> env) {
        fs::path out = mDir / "out.wav", conf = mDir / "alsoft.conf", err = mDir / "stderr.txt";
        fs::remove(out);
        std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
        pid_t pid = fork();
        if (pid == 0) {
            setenv("REVARAZA_VIDEO_SCENARIO", "1", 1);
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            unsetenv("ALSOFT_DRIVERS");
            setenv("VIDEO_FILE", (mDir.string() + "/intro\\TONE.avi").c_str(), 1);
            for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            FILE* e = std::freopen(err.c_str(), "w", stderr);
            FILE* o = std::freopen("/dev/null", "w", stdout);
            if (!e || !o) std::_Exit(120);
            execl("/proc/self/exe", "revaraza_tests", "--gtest_filter=VideoScenario.Play", static_cast<char*>(nullptr));
            std::_Exit(121);
        }
        Capture run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::stringstream text;
        text << std::ifstream(err).rdbuf();
        run.stderrText = text.str();
        SF_INFO info{};
        if (SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info)) {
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
        return run;
    }

    fs::path mDir;
};

}  // namespace

TEST_F(VideoCapture, TheSoundTrackPlaysWholeAndUnbrokenWithThePictures) {
    Capture run = Run({});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
    double onset = run.Onset(0.02f), offset = run.Offset(0.02f);
    ASSERT_GE(onset, 0.0) << "the video's sound was not heard";
    EXPECT_NEAR(offset - onset, 1.0, 0.02) << "the whole second of sound, no more and no less";
    EXPECT_NEAR(run.Frequency(onset + 0.05, offset - 0.05), 440.0, 6.0);
    // Steady throughout: a voice that ran dry between two frames would leave a hole.
    double whole = run.Rms(onset + 0.02, offset - 0.02);
    EXPECT_GT(whole, 0.1);
    for (double t = onset + 0.02; t + 0.04 < offset - 0.02; t += 0.02)
        EXPECT_NEAR(run.Rms(t, t + 0.02), whole, 0.15 * whole) << "at " << t - onset << " s";
}

TEST_F(VideoCapture, StopSilencesTheSoundTrack) {
    Capture run = Run({{"VIDEO_STOP_MS", "400"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    double onset = run.Onset(0.02f), offset = run.Offset(0.02f);
    ASSERT_GE(onset, 0.0) << run.stderrText;
    EXPECT_GT(offset - onset, 0.3);
    EXPECT_LT(offset - onset, 0.55) << "the sound went on after Stop";
}
