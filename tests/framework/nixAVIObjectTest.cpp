// The video player on real generated AVI files: decoded for real, paced by an injected clock,
// drawn through the headless renderer, its sound on OpenAL Soft's silent device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "framework/nixAVIObject.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/NiA3dSource.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformClock.h"
#include "tests/support/SoundDevice.h"
#include "tests/support/TestVideos.h"

namespace fs = std::filesystem;

namespace {

// The fake time in milliseconds. It and the records below are file-wide because the clock, the
// wait and the end callback are plain functions without an object.
uint64_t gNow = 0;
std::vector<uint64_t> gWaits;
int gEnds = 0;
uint32_t gEndUser = 0;

uint64_t FakeClock() { return gNow; }
// Waiting jumps the clock to the requested time instead of sleeping. A time already past is
// recorded but never turns the clock back.
void FakeWait(uint64_t until) {
    gWaits.push_back(until);
    if (until > gNow) gNow = until;
}
void CountEnd(uint32_t user) {
    ++gEnds;
    gEndUser = user;
}

// Compares three colour channels, each allowed to be off by the tolerance: with 12, a wanted 200
// accepts 188 to 212. A tolerance of 0 asks for the exact colour.
bool Near(const uint8_t* got, const uint8_t* want, int tolerance = 12) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(got[k]) - int(want[k])) > tolerance) return false;
    return true;
}

std::string Rgb(const uint8_t* p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ")";
}

// Gives each test a headless renderer, a clock that moves only when the player waits or the test
// sets it, and a folder with one good video. The tests count on that video being 320 by 240 with
// 50 ms a frame.
class VideoTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        mRenderer = new NiHeadlessRenderer;
        nixScratchImage::SetRenderer(mRenderer);
        // Starting away from zero shows up a player that measures frame times from zero instead of
        // from the call to Play.
        gNow = 100000;
        gWaits.clear();
        gEnds = 0;
        gEndUser = 0;
        PlatformSetClockSource(FakeClock);
        nixAVIObject::SetWaitFunction(FakeWait);
        // The process id keeps test programs running side by side out of each other's folder.
        // Anything left under the same id is removed first.
        mDir = fs::temp_directory_path() / ("revaraza-video-" + std::to_string(getpid()));
        fs::remove_all(mDir);
        WriteTestFile(mDir / "Intro" / "test.avi", TestVideoBytes(mVideo));
    }
    void TearDown() override {
        // The wait and clock hooks go first, then the shared image while the fixture still holds
        // its renderer, and the renderer after that.
        nixAVIObject::SetWaitFunction(nullptr);
        PlatformSetClockSource(nullptr);
        nixScratchImage::ReleaseSurface();
        mRenderer = nullptr;
        fs::remove_all(mDir);
        SoundDeviceTest::TearDown();
    }

    // The game spells its paths the Windows way and in any letter case.
    std::string GamePath(const char* name) const { return mDir.string() + "/INTRO\\" + name; }

    // Copies the whole back buffer into mBack on each call, so a returned pointer is good only
    // until the next one. At three bytes a pixel and a width of 640, pixel (5, 5) starts at (5 *
    // 640 + 5) * 3 = 9615.
    const uint8_t* BackBufferPixel(int x, int y) {
        mRenderer->ReadBackBuffer(mBack);
        return &mBack[(size_t(y) * NiRenderer::BACK_BUFFER_WIDTH + size_t(x)) * 3];
    }
    // Reads the shared image that the player decodes into, not the screen. The row length comes
    // from the image itself rather than from the video.
    static const uint8_t* ImagePixel(int x, int y) {
        NiRawImageData* raw = nixScratchImage::GetImage()->GetRawData();
        return raw->GetPixels() + (size_t(y) * size_t(raw->GetWidth()) + size_t(x)) * 3;
    }

    TestVideo mVideo;
    RefPtr<NiHeadlessRenderer> mRenderer;
    fs::path mDir;
    std::vector<uint8_t> mBack;
};

TEST_F(VideoTest, TheVideoChecksPass) { EXPECT_EQ(nixAVIObject::IsVideoAvailable(), nixAVIObject::RESULT_OK); }

TEST_F(VideoTest, EveryFrameLandsInOrderAtItsTimeAndTheEndIsReportedOnce) {
    nixAVIObject video;
    video.SetEndCallback(CountEnd, 77);
    uint64_t start = gNow;
    // The file was written as Intro/test.avi; the path differs in letter case and in one
    // separator, and Play must still find it.
    ASSERT_EQ(video.Play(GamePath("Test.AVI").c_str(), 0, 0), nixAVIObject::RESULT_OK);
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_EQ(video.GetRight(), 320);
    EXPECT_EQ(video.GetBottom(), 240);

    for (int i = 0; i < mVideo.frames; ++i) {
        // Emptied before each update, so the single call found below belongs to this frame.
        mRenderer->ClearCalls();
        ASSERT_TRUE(video.OnIdle(0.0, 0.0));
        ASSERT_TRUE(video.IsPlaying()) << "frame " << i;
        // Frame i is due i * 50 ms after Play: frame 0 at once, frame 3 at 150 ms. Only FakeWait
        // moves the clock here, so gNow is exactly the time the player asked for.
        EXPECT_EQ(gNow, start + uint64_t(i) * 50) << "frame " << i << " shown at the wrong time";
        uint8_t want[3];
        TestVideoColour(i, want);
        EXPECT_TRUE(Near(ImagePixel(160, 120), want)) << "frame " << i << ": " << Rgb(ImagePixel(160, 120));
        // The far corner shows that the picture was decoded down to its last row and column.
        EXPECT_TRUE(Near(ImagePixel(319, 239), want)) << "frame " << i << ": " << Rgb(ImagePixel(319, 239));
        EXPECT_TRUE(Near(BackBufferPixel(5, 5), want)) << "frame " << i << ": " << Rgb(BackBufferPixel(5, 5));
        ASSERT_EQ(mRenderer->GetCalls().size(), 1u);
        const NiHeadlessRenderer::Call& blit = mRenderer->GetCalls()[0];
        EXPECT_EQ(blit.what, "blit");
        EXPECT_EQ(blit.object, nixScratchImage::GetImage());
        EXPECT_EQ(blit.w, 320);
        EXPECT_EQ(blit.h, 240);
        EXPECT_EQ(blit.flag, 0);
        EXPECT_EQ(gEnds, 0);
    }
    // The last frame keeps its whole time before the end is seen.
    video.OnIdle(0.0, 0.0);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(gNow, start + uint64_t(mVideo.frames) * 50);
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(gEndUser, 77u);
    // Ended: later updates draw nothing and report nothing again.
    mRenderer->ClearCalls();
    for (int i = 0; i < 3; ++i) video.OnIdle(0.0, 0.0);
    EXPECT_TRUE(mRenderer->GetCalls().empty());
    EXPECT_EQ(gEnds, 1);
    // Stop lets everything go and, as always, reports.
    video.Stop();
    // Stop reports even for a video that has already reported its end, hence the second call.
    EXPECT_EQ(gEnds, 2);
    EXPECT_FALSE(video.IsPlaying());
}

TEST_F(VideoTest, FramesAreDrawnAtThePlayersPositionAndClippedToTheScreen) {
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {100, 50}, {500, 400}};
    // The last position leaves only 140 by 80 pixels of the picture on a 640 by 480 screen.
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // A known colour everywhere, so that a pixel drawn outside the picture can be told from
        // one left alone.
        mRenderer->FillRect(0, 0, 640, 480, 1, 2, 3);
        nixAVIObject video;
        ASSERT_EQ(video.Play(GamePath("test.avi").c_str(), c.x, c.y), nixAVIObject::RESULT_OK);
        // Right and bottom are not clipped: the last case gives 820 and 640.
        EXPECT_EQ(video.GetRight(), c.x + 320);
        EXPECT_EQ(video.GetBottom(), c.y + 240);
        video.OnIdle(0.0, 0.0);
        uint8_t first[3], background[3] = {1, 2, 3};
        TestVideoColour(0, first);
        EXPECT_TRUE(Near(BackBufferPixel(c.x, c.y), first)) << Rgb(BackBufferPixel(c.x, c.y));
        // The last visible pixel of the picture. For (500, 400) the limits win and it is (639,
        // 479); for (100, 50) it is (419, 289).
        int lastX = std::min(c.x + 319, 639), lastY = std::min(c.y + 239, 479);
        EXPECT_TRUE(Near(BackBufferPixel(lastX, lastY), first)) << Rgb(BackBufferPixel(lastX, lastY));
        if (c.x > 0) {
            // Tolerance 0: the neighbours of the picture must keep the background exactly.
            EXPECT_TRUE(Near(BackBufferPixel(c.x - 1, c.y), background, 0));
        }
        if (c.y > 0) {
            EXPECT_TRUE(Near(BackBufferPixel(c.x, c.y - 1), background, 0));
        }
        // Skipped when the picture reaches or passes the right edge, where no neighbour exists to
        // look at.
        if (c.x + 320 < 640) {
            EXPECT_TRUE(Near(BackBufferPixel(c.x + 320, c.y), background, 0));
        }
        if (c.y + 240 < 480) {
            EXPECT_TRUE(Near(BackBufferPixel(c.x, c.y + 240), background, 0));
        }
    }
}

TEST_F(VideoTest, ALoopThatFallsBehindSkipsToTheFrameOfTheMoment) {
    nixAVIObject video;
    uint64_t start = gNow;
    ASSERT_EQ(video.Play(GamePath("test.avi").c_str(), 0, 0), nixAVIObject::RESULT_OK);
    video.OnIdle(0.0, 0.0);
    // 175 ms in: frame 3 (150-200 ms) is on screen now; frames 1 and 2 are over.
    gNow = start + 175;
    // Forgets the first frame's waits, so the check below sees only what this update asked for.
    gWaits.clear();
    video.OnIdle(0.0, 0.0);
    uint8_t want[3];
    TestVideoColour(3, want);
    EXPECT_TRUE(Near(ImagePixel(10, 10), want)) << Rgb(ImagePixel(10, 10));
    // Both ways of not waiting are accepted: no call at all, or a call for a time that is already
    // past.
    EXPECT_TRUE(gWaits.empty() || gWaits.back() <= gNow) << "a due frame must not wait";
    EXPECT_EQ(gNow, start + 175);
    // The next update waits for frame 4 and shows it.
    video.OnIdle(0.0, 0.0);
    TestVideoColour(4, want);
    EXPECT_TRUE(Near(ImagePixel(10, 10), want)) << Rgb(ImagePixel(10, 10));
    // Frame 4 is due at 4 * 50 = 200 ms after the start, so the wait covers the remaining 25 ms.
    // Being late once does not shift the frames that follow.
    EXPECT_EQ(gNow, start + 200);
}

TEST_F(VideoTest, StopWithoutPlayOnlyReportsAndADestroyedPlayerStopsItsVideo) {
    {
        nixAVIObject idle;
        idle.SetEndCallback(CountEnd, 5);
        idle.Stop();
        // Stop reports without regard to whether anything was playing.
        EXPECT_EQ(gEnds, 1);
        EXPECT_FALSE(idle.IsPlaying());
        idle.OnIdle(0.0, 0.0);  // nothing to show
    }
    EXPECT_EQ(gEnds, 1) << "a player that is not playing is not stopped again when destroyed";
    {
        nixAVIObject playing;
        playing.SetEndCallback(CountEnd, 6);
        ASSERT_EQ(playing.Play(GamePath("test.avi").c_str(), 0, 0), nixAVIObject::RESULT_OK);
        playing.OnIdle(0.0, 0.0);
    }
    // One report from the idle player's Stop and one from the destruction of the playing one,
    // which carries its own user value, 6.
    EXPECT_EQ(gEnds, 2);
    EXPECT_EQ(gEndUser, 6u);
}

TEST_F(VideoTest, AVideoWithoutSoundPlaysAndSoDoesOneWithoutASoundDevice) {
    TestVideo silent = mVideo;
    silent.toneAmplitude = 0.0;
    WriteTestFile(mDir / "Intro" / "silent.avi", TestVideoBytes(silent));
    // The round with a device must come first, because the Shutdown in the second round is not
    // undone within the test.
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "with device" : "without device");
        if (!device) NiA3dSoundSystem::GetSoundSystem()->Shutdown();
        for (const char* name : {"silent.avi", "test.avi"}) {
            nixAVIObject video;
            video.SetEndCallback(CountEnd, 0);
            gEnds = 0;
            ASSERT_EQ(video.Play(GamePath(name).c_str(), 0, 0), nixAVIObject::RESULT_OK) << name;
            int shown = 0;
            // The limit of 50 keeps a video that never ends from hanging the test.
            while (video.IsPlaying() && shown < 50) {
                video.OnIdle(0.0, 0.0);
                ++shown;
            }
            // One update for each frame, and one more in which the end is seen.
            EXPECT_EQ(shown, mVideo.frames + 1) << name;
            EXPECT_EQ(gEnds, 1) << name;
        }
    }
}

TEST_F(VideoTest, ThePlayersSoundVoiceSurvivesTheSoundSystemGoingAway) {
    nixAVIObject video;
    ASSERT_EQ(video.Play(GamePath("test.avi").c_str(), 0, 0), nixAVIObject::RESULT_OK);
    video.OnIdle(0.0, 0.0);
    // Pulls the device away while the player still holds a voice for its sound track.
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    // A started device hands out the same voice and buffer names again: they now belong to another
    // sound, which the player must leave alone.
    ASSERT_TRUE(NiA3dSoundSystem::GetSoundSystem()->Startup());
    RefPtr<NiA3dSource> other = new NiA3dSource(1);
    other->SetSoundObject(NiA3dSoundSystem::GetSoundSystem()->NewSource(1));
    std::vector<uint8_t> clip = ToneWav(0.2);
    ASSERT_TRUE(other->LoadWaveData(clip.data(), clip.size()));
    // Looped, since the 0.2 s clip would otherwise end by itself and the last check could not tell
    // that from being stopped by the player.
    other->SetLoop(true);
    other->Play();
    ASSERT_EQ(other->GetState(), NiA3dSource::PLAYING_LOOPED);
    int updates = 0;
    while (video.IsPlaying() && updates++ < 50) video.OnIdle(0.0, 0.0);
    // Ending and stopping are the moments when the player lets its voice go, and so when it could
    // touch the other sound.
    video.Stop();
    EXPECT_EQ(other->GetState(), NiA3dSource::PLAYING_LOOPED) << "the player stopped a sound that is not its own";
}

TEST_F(VideoTest, AMissingOrDamagedVideoCountsAsEndedAtOnce) {
    std::vector<uint8_t> good = TestVideoBytes(mVideo);
    ASSERT_GT(good.size(), 2000u);
    std::vector<uint8_t> random(4096);
    uint32_t seed = 12345;
    // A fixed seed gives the same bytes in each run; the top byte of each step is used.
    for (uint8_t& b : random) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> scrambled = good;  // header intact, picture data overwritten
    // Overwrites the middle third and leaves the start and the end as they were.
    for (size_t i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i) scrambled[i] = uint8_t(i * 131);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 200);
    std::vector<uint8_t> wav = ToneWav(0.2);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // When false, no file is created, so Play meets a name that does not exist.
        bool write;
        bool opens;  // the header can be read: the failure shows while playing
    } cases[] = {
        {"missing.avi", {}, false, false},
        {"empty.avi", {}, true, false},
        {"random.avi", random, true, false},
        {"header.avi", headerOnly, true, false},
        {"sound.avi", wav, true, false},
        {"truncated.avi", truncated, true, true},
        {"scrambled.avi", scrambled, true, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write) WriteTestFile(mDir / "Intro" / c.name, c.bytes);
        nixAVIObject video;
        video.SetEndCallback(CountEnd, 0);
        gEnds = 0;
        int32_t result = video.Play(GamePath(c.name).c_str(), 0, 0);
        if (!c.opens) {
            // A failed Play is told by its result alone: neither it nor a later update calls the
            // end callback.
            EXPECT_EQ(result, nixAVIObject::RESULT_FAIL);
            EXPECT_FALSE(video.IsPlaying());
            video.OnIdle(0.0, 0.0);
            EXPECT_EQ(gEnds, 0);
            continue;
        }
        // What plays of it is at most what the file holds; then it ends, reported once.
        int updates = 0;
        // Twice the frame count bounds the loop, so damaged data that never ends shows as a
        // failure below rather than as a hang.
        while (video.IsPlaying() && updates < 2 * mVideo.frames) {
            video.OnIdle(0.0, 0.0);
            ++updates;
        }
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_LE(updates, mVideo.frames + 1);
        // Play's result is not fixed for these files. If it succeeded, the end is reported once;
        // if it refused the file, there is no report.
        EXPECT_EQ(gEnds, result == nixAVIObject::RESULT_OK ? 1 : 0);
    }
}

TEST_F(VideoTest, ADamagedFrameRateNeverHoldsTheGameLongerThanASecond) {
    // The video stream's header given a frame of a day and more: every frame is due far ahead.
    std::vector<uint8_t> bytes = TestVideoBytes(mVideo);
    const uint8_t vids[8] = {'s', 't', 'r', 'h', 0, 0, 0, 0};
    size_t at = 0;
    // Looks for the first "strh" chunk whose data begins with "vids". The data starts 8 bytes
    // after the chunk's name, past the name and a 4-byte size, and at points there. A hit is at
    // least 8, so 0 can mean that none was found.
    for (size_t i = 0; i + 32 < bytes.size() && !at; ++i)
        if (std::memcmp(&bytes[i], vids, 4) == 0 && std::memcmp(&bytes[i + 8], "vids", 4) == 0) at = i + 8;
    ASSERT_NE(at, 0u) << "no video stream header";
    const uint32_t scale = 100000, rate = 1;  // 100,000 s a frame
    // In an AVI stream header the scale lies 20 bytes in and the rate 24. A frame lasts scale /
    // rate seconds, here 100000 / 1.
    std::memcpy(&bytes[at + 20], &scale, 4);
    std::memcpy(&bytes[at + 24], &rate, 4);
    WriteTestFile(mDir / "Intro" / "slow.avi", bytes);

    nixAVIObject video;
    video.SetEndCallback(CountEnd, 0);
    ASSERT_EQ(video.Play(GamePath("slow.avi").c_str(), 0, 0), nixAVIObject::RESULT_OK);
    int updates = 0;
    while (video.IsPlaying() && updates < 3 * mVideo.frames) {
        // The limit counts from the time at which the update began, so several waits in one update
        // together still stay within the one second.
        const uint64_t before = gNow;
        gWaits.clear();
        video.OnIdle(0.0, 0.0);
        ++updates;
        for (uint64_t until : gWaits) EXPECT_LE(until, before + 1000) << "update " << updates;
    }
    EXPECT_FALSE(video.IsPlaying()) << "the video never ended";
    EXPECT_EQ(gEnds, 1);
}

TEST_F(VideoTest, WithoutTheSharedImageNothingPlays) {
    // The video file itself is good, so the failure comes from the released image alone. TearDown
    // then releases it a second time.
    nixScratchImage::ReleaseSurface();
    nixAVIObject video;
    EXPECT_EQ(video.Play(GamePath("test.avi").c_str(), 0, 0), nixAVIObject::RESULT_FAIL);
    EXPECT_FALSE(video.IsPlaying());
}

}  // namespace
