// The crowd on OpenAL Soft's null device, with its clips served from memory: the murmur's start
// and stop, the reactions' channel, the volume rule, and every clip read before the play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"

namespace {

// Runs the crowd on clips that are all replaced by one tone, and judges it by what its two
// channels have played, their state and their gain. The fixture's reader logs each clip name it
// serves; the Init helper checks that log against the clip table and empties it, and TearDown then
// fails if another name has turned up. Volume levels go through the settings, so a test sets them
// before the call that should pick them up.
constexpr size_t kFolder = sizeof "Data\\Sounds\\sfx\\crowd\\" - 1;
// The reader lambda captures nothing, so it finds the running test's list through this pointer,
// which is set before the reader goes in and cleared after the old one is back.
std::vector<std::string>* gRead = nullptr;

class CrowdAmbienceTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        gRead = &mRead;
        mOldReader = nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
            static const std::vector<uint8_t> tone = ToneWav(2.0);
            std::string path = name;
            if (path.rfind("Data\\Sounds\\sfx\\crowd\\", 0) != 0) return false;
            // Logs the bare file name: kFolder is the length of the prefix, sizeof less the
            // terminating null, so the names compare directly with the table's rows.
            gRead->push_back(path.substr(kFolder));
            use(tone.data(), uint32_t(tone.size()));
            return true;
        });
        SetLevels(5, 10);
    }
    void TearDown() override {
        // front() is evaluated only when the check fails, so it is never called on an empty list.
        EXPECT_TRUE(mRead.empty()) << "a clip was read after the crowd was made: " << mRead.front();
        nix3DSoundSet::SetFileReader(mOldReader);
        gRead = nullptr;
        SoundDeviceTest::TearDown();
    }
    static void SetLevels(int crowd, int sound) {
        ASSERT_TRUE(GameSettings().SetCrowdVolume(crowd));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", sound));
    }
    // Makes the crowd, which reads every clip of the table then and none later.
    void Init(CrowdAmbience& crowd) {
        ASSERT_TRUE(crowd.Init());
        // Compares order and repeats too: one read per row, in table order, even when the volume
        // is 0 and nothing will play.
        EXPECT_EQ(mRead, std::vector<std::string>(std::begin(CrowdAmbience::kCrowdSoundTable),
                                                  std::end(CrowdAmbience::kCrowdSoundTable)));
        // Emptied so that a name found in TearDown must come from a read after Init.
        mRead.clear();
    }
    // The clips the channel was given to play, in the order first played.
    static std::vector<std::string> Played(const CrowdAmbience& crowd, int channel) {
        std::vector<std::string> out;
        for (const std::string& s : crowd.GetChannel(channel)->GetSounds()) out.push_back(s.substr(kFolder));
        return out;
    }
    std::vector<std::string> Played(int channel) const { return Played(mCrowd, channel); }
    NiA3dSource::State State(int channel) const { return mCrowd.GetChannel(channel)->GetState(); }

    ScratchSettings mSettings;
    nix3DSoundSet::FileReader mOldReader;
    std::vector<std::string> mRead;
    CrowdAmbience mCrowd;
};

TEST_F(CrowdAmbienceTest, InitMakesTwoChannelsAndStartsTheLoopingMurmur) {
    Init(mCrowd);
    for (int c = 0; c < 2; ++c) {
        ASSERT_NE(mCrowd.GetChannel(c), nullptr);
        EXPECT_EQ(mCrowd.GetChannel(c)->GetType(), 1);
        EXPECT_TRUE(mCrowd.GetChannel(c)->IsEnabled());
    }
    EXPECT_EQ(mCrowd.GetChannel(2), nullptr);
    EXPECT_TRUE(mCrowd.GetChannel(0)->GetLoop());
    EXPECT_FALSE(mCrowd.GetChannel(1)->GetLoop());
    EXPECT_EQ(Played(0), std::vector<std::string>{"crowdloop.wav"});
    EXPECT_TRUE(Played(1).empty());
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    // CrowdVolume 5 from SetUp gives a gain of 5 / 10 = 0.5.
    EXPECT_FLOAT_EQ(mCrowd.GetChannel(0)->GetGain(), 0.5f);
    EXPECT_NE(State(1), NiA3dSource::PLAYING);
}

TEST_F(CrowdAmbienceTest, StartWhileRunningKeepsTheLoopAndStopSilencesBoth) {
    Init(mCrowd);
    // A second start leaves the running loop alone: it is not played again at the new volume.
    SetLevels(8, 10);
    mCrowd.Start();
    EXPECT_EQ(State(0), NiA3dSource::PLAYING_LOOPED);
    EXPECT_FLOAT_EQ(mCrowd.GetChannel(0)->GetGain(), 0.5f);
    mCrowd.Play(1, CrowdAmbience::HOME_RUN_SURGE);
    EXPECT_EQ(Played(0), std::vector<std::string>{"crowdloop.wav"});
    EXPECT_EQ(Played(1), std::vector<std::string>{"crwd_surge01.wav"});
    EXPECT_EQ(State(1), NiA3dSource::PLAYING);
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
    // The reaction cut off by Stop does not resume; its channel is only enabled again.
    EXPECT_EQ(State(1), NiA3dSource::STOPPED);
}

TEST_F(CrowdAmbienceTest, AReactionLeavesTheLoopAndCutsTheReactionBefore) {
    Init(mCrowd);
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
    EXPECT_EQ(Played(0), std::vector<std::string>{"crowdloop.wav"});
    // Row 1, then row 7; the four calls above added nothing. Row 7 is valid and row 8 is not,
    // which pins the end of the table.
    EXPECT_EQ(Played(1), (std::vector<std::string>{"unisonclap.wav", "crwd_whistl_short.wav"}));
    EXPECT_EQ(mCrowd.GetChannel(1)->GetCurrentSound(), "Data\\Sounds\\sfx\\crowd\\crwd_whistl_short.wav");
}

TEST_F(CrowdAmbienceTest, VolumeRuleSkipsClipsButStartStillEnablesBothChannels) {
    struct Case { int crowd, sound; bool plays; float gain; };
    // The gain is CrowdVolume / 10, and Sound acts only as an on/off gate: 10 with Sound 3 plays
    // at 1.0, not 0.3, while a zero in either setting plays nothing.
    const Case cases[] = {{0, 10, false, 0.0f}, {10, 0, false, 0.0f}, {1, 1, true, 0.1f}, {1, 10, true, 0.1f}, {10, 3, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CrowdVolume " << c.crowd << " Sound " << c.sound);
        SetLevels(c.crowd, c.sound);
        // Each case needs a new crowd, made after the levels are set, because Init starts the loop
        // and a running loop keeps its gain. Its channels also begin with no clips played.
        CrowdAmbience crowd;
        Init(crowd);
        EXPECT_TRUE(crowd.GetChannel(0)->IsEnabled());
        EXPECT_TRUE(crowd.GetChannel(1)->IsEnabled());
        crowd.Play(1, 3);
        EXPECT_EQ(Played(crowd, 0), c.plays ? std::vector<std::string>{"crowdloop.wav"} : std::vector<std::string>{});
        EXPECT_EQ(Played(crowd, 1), c.plays ? std::vector<std::string>{"crowd02.wav"} : std::vector<std::string>{});
        EXPECT_EQ(crowd.GetChannel(0)->GetState() == NiA3dSource::PLAYING_LOOPED, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(crowd.GetChannel(0)->GetGain(), c.gain);
            EXPECT_FLOAT_EQ(crowd.GetChannel(1)->GetGain(), c.gain);
        }
    }
}

// Start, Play and Stop must cope with missing channels when Init has not run, and must not create
// them.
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
