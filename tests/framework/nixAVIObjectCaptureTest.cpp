// Plays generated videos for real, on the real clock, with the sound captured by OpenAL Soft's
// wave-file writer and read back. The writer's file is fixed when OpenAL first starts in a process,
// so each scenario runs in a fresh copy of this test program (the scenarios exist only there).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "framework/nixAVIObject.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformClock.h"
#include "tests/support/TestVideos.h"
#include "tests/support/WaveCapture.h"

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

[[maybe_unused]] const bool gScenarioRegistered = RegisterCaptureScenarios("VideoScenario", {{"Play", ScenarioPlay}});

// --- the parent side -----------------------------------------------------------------------

// The last time the signal passes the threshold; -1 when it never does.
double Offset(const CapturedRun& run, float threshold) {
    for (size_t i = run.mono.size(); i-- > 0;)
        if (std::fabs(run.mono[i]) > threshold) return double(i) / run.rate;
    return -1.0;
}

// Rising zero crossings a second between two times.
double Frequency(const CapturedRun& run, double from, double to) {
    size_t a = size_t(from * run.rate), b = std::min(run.mono.size(), size_t(to * run.rate));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (run.mono[i - 1] < 0.0f && run.mono[i] >= 0.0f) ++crossings;
    return b > a ? crossings / (double(b - a) / run.rate) : 0.0;
}

class VideoCapture : public testing::Test {
protected:
    void SetUp() override { WriteTestFile(mCapture.Dir() / "Intro" / "tone.avi", TestVideoBytes(CaptureVideo())); }

    CapturedRun Run(WaveCapture::Env env) {
        env.insert(env.begin(), {"VIDEO_FILE", mCapture.Dir().string() + "/intro\\TONE.avi"});
        return mCapture.Run("VideoScenario", "Play", env);
    }

    WaveCapture mCapture{"revaraza-video-capture"};
};

}  // namespace

TEST_F(VideoCapture, TheSoundTrackPlaysWholeAndUnbrokenWithThePictures) {
    CapturedRun run = Run({});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
    double onset = run.Onset(0.02f), offset = Offset(run, 0.02f);
    ASSERT_GE(onset, 0.0) << "the video's sound was not heard";
    EXPECT_NEAR(offset - onset, 1.0, 0.02) << "the whole second of sound, no more and no less";
    EXPECT_NEAR(Frequency(run, onset + 0.05, offset - 0.05), 440.0, 6.0);
    // Steady throughout: a voice that ran dry between two frames would leave a hole.
    double whole = run.Rms(onset + 0.02, offset - 0.02);
    EXPECT_GT(whole, 0.1);
    for (double t = onset + 0.02; t + 0.04 < offset - 0.02; t += 0.02)
        EXPECT_NEAR(run.Rms(t, t + 0.02), whole, 0.15 * whole) << "at " << t - onset << " s";
}

TEST_F(VideoCapture, StopSilencesTheSoundTrack) {
    CapturedRun run = Run({{"VIDEO_STOP_MS", "400"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    double onset = run.Onset(0.02f), offset = Offset(run, 0.02f);
    ASSERT_GE(onset, 0.0) << run.stderrText;
    EXPECT_GT(offset - onset, 0.3);
    EXPECT_LT(offset - onset, 0.55) << "the sound went on after Stop";
}
