// The crowd on OpenAL Soft's null device, with its clips served from memory: the murmur's start
// and stop, the reactions' channel, and the volume rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"

namespace {

std::vector<std::string>* gStarted = nullptr;

class CrowdAmbienceTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        gStarted = &mStarted;
        mOldReader = nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
            static const std::vector<uint8_t> tone = ToneWav(2.0);
            std::string path = name;
            if (path.rfind("Data\\Sounds\\sfx\\crowd\\", 0) != 0) return false;
            gStarted->push_back(path.substr(22));
            use(tone.data(), uint32_t(tone.size()));
            return true;
        });
        SetLevels(5, 10);
    }
    void TearDown() override {
        nix3DSoundSet::SetFileReader(mOldReader);
        gStarted = nullptr;
        SoundDeviceTest::TearDown();
    }
    static void SetLevels(int crowd, int sound) {
        ASSERT_TRUE(GameSettings().SetCrowdVolume(crowd));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", sound));
    }
    NiA3dSource::State State(int channel) const { return mCrowd.GetChannel(channel)->GetState(); }

    ScratchSettings mSettings;
    nix3DSoundSet::FileReader mOldReader;
    std::vector<std::string> mStarted;
    CrowdAmbience mCrowd;
};

TEST_F(CrowdAmbienceTest, InitMakesTwoChannelsAndStartsTheLoopingMurmur) {
    ASSERT_TRUE(mCrowd.Init());
    for (int c = 0; c < 2; ++c) {
        ASSERT_NE(mCrowd.GetChannel(c), nullptr);
        EXPECT_EQ(mCrowd.GetChannel(c)->GetType(), 1);
        EXPECT_TRUE(mCrowd.GetChannel(c)->IsEnabled());
    }
    EXPECT_EQ(mCrowd.GetChannel(2), nullptr);
    EXPECT_TRUE(mCrowd.GetChannel(0)->GetLoop());
    EXPECT_FALSE(mCrowd.GetChannel(1)->GetLoop());
    EXPECT_EQ(mStarted, std::vector<std::string>{"crowdloop.wav"});
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    EXPECT_FLOAT_EQ(mCrowd.GetChannel(0)->GetGain(), 0.5f);
    EXPECT_NE(State(1), NiA3dSource::PLAYING);
}

TEST_F(CrowdAmbienceTest, StartWhileRunningKeepsTheLoopAndStopSilencesBoth) {
    ASSERT_TRUE(mCrowd.Init());
    // A second start leaves the running loop alone: it is not played again at the new volume.
    SetLevels(8, 10);
    mCrowd.Start();
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    EXPECT_FLOAT_EQ(mCrowd.GetChannel(0)->GetGain(), 0.5f);
    mCrowd.Play(1, CrowdAmbience::HOME_RUN_SURGE);
    EXPECT_EQ(mStarted, (std::vector<std::string>{"crowdloop.wav", "crwd_surge01.wav"}));
    mCrowd.Stop();
    EXPECT_FALSE(mCrowd.GetChannel(0)->IsEnabled());
    EXPECT_FALSE(mCrowd.GetChannel(1)->IsEnabled());
    EXPECT_EQ(State(0), NiA3dSource::STOPPED);
    EXPECT_EQ(State(1), NiA3dSource::STOPPED);
    // Back from the pause menu: the loop starts again, at the volume set now.
    mCrowd.Start();
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    EXPECT_FLOAT_EQ(mCrowd.GetChannel(0)->GetGain(), 0.8f);
    EXPECT_TRUE(mCrowd.GetChannel(1)->IsEnabled());
    EXPECT_EQ(State(1), NiA3dSource::STOPPED);
}

TEST_F(CrowdAmbienceTest, AReactionLeavesTheLoopAndCutsTheReactionBefore) {
    ASSERT_TRUE(mCrowd.Init());
    mCrowd.Play(1, 1);
    mCrowd.Play(1, 7);
    EXPECT_EQ(mCrowd.GetChannel(1)->GetCurrentSound(), "Data\\Sounds\\sfx\\crowd\\crwd_whistl_short.wav");
    EXPECT_EQ(State(1), NiA3dSource::PLAYING);
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    EXPECT_EQ(mCrowd.GetChannel(0)->GetCurrentSound(), "Data\\Sounds\\sfx\\crowd\\crowdloop.wav");
    // Rows and channels out of range do nothing.
    mCrowd.Play(1, 8);
    mCrowd.Play(1, -1);
    mCrowd.Play(2, 1);
    mCrowd.Play(-1, 1);
    EXPECT_EQ(mStarted, (std::vector<std::string>{"crowdloop.wav", "unisonclap.wav", "crwd_whistl_short.wav"}));
}

TEST_F(CrowdAmbienceTest, VolumeRuleSkipsClipsButStartStillEnablesBothChannels) {
    struct Case { int crowd, sound; bool plays; float gain; };
    const Case cases[] = {{0, 10, false, 0.0f}, {10, 0, false, 0.0f}, {1, 1, true, 0.1f}, {1, 10, true, 0.1f}, {10, 3, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CrowdVolume " << c.crowd << " Sound " << c.sound);
        SetLevels(c.crowd, c.sound);
        mStarted.clear();
        CrowdAmbience crowd;
        ASSERT_TRUE(crowd.Init());
        EXPECT_TRUE(crowd.GetChannel(0)->IsEnabled());
        EXPECT_TRUE(crowd.GetChannel(1)->IsEnabled());
        crowd.Play(1, 3);
        EXPECT_EQ(mStarted.size(), c.plays ? 2u : 0u);
        EXPECT_EQ(crowd.GetChannel(0)->GetState() == NiA3dSource::PLAYING_LOOPED, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(crowd.GetChannel(0)->GetGain(), c.gain);
            EXPECT_FLOAT_EQ(crowd.GetChannel(1)->GetGain(), c.gain);
        }
    }
}

TEST(CrowdAmbienceUninitialised, PlaysNothingWithoutChannels) {
    ScratchSettings settings;
    CrowdAmbience crowd;
    crowd.Start();
    crowd.Play(1, 5);
    crowd.Stop();
    EXPECT_EQ(crowd.GetChannel(0), nullptr);
    EXPECT_EQ(crowd.GetChannel(1), nullptr);
}

}  // namespace
