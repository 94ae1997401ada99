// The sponsor-spot player on OpenAL Soft's null device.

#include <gtest/gtest.h>

#include <string>

#include "framework/nixRandom.h"
#include "framework/nixRegistry.h"
#include "game/data/GameDataTables.h"
#include "game/data/GameSettings.h"
#include "game/data/SponsorSpotPlayer.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"

namespace {

// Each test gets a loaded player whose files come from memory, with both levels at 10. The level
// settings live in scratch storage, so tests can change them freely.
class SponsorSpotPlayerTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        mOldReader = nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
            static const std::vector<uint8_t> tone = ToneWav(2.0);
            // Names are matched with the music folder in front, so a player asking for the bare
            // row name would get no sound.
            for (const auto& row : kSponsorSpotTable)
                if (std::string(name) == GameSettings::MusicPath(row)) return use(tone.data(), uint32_t(tone.size())), true;
            return false;
        });
        SetLevels(10, 10);
        ASSERT_TRUE(mPlayer.Load());
    }
    void TearDown() override {
        // The reader is shared by all sound sets, so the former one goes back before the device is
        // torn down.
        nix3DSoundSet::SetFileReader(mOldReader);
        SoundDeviceTest::TearDown();
    }
    static void SetLevels(int music, int sound) {
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "MusicLevel", music));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", sound));
    }

    // Declared before the player, so the scratch settings exist before it and outlive it.
    ScratchSettings mSettings;
    nix3DSoundSet::FileReader mOldReader;
    SponsorSpotPlayer mPlayer;
};

TEST_F(SponsorSpotPlayerTest, PlaysTheRowFromTheMusicFolderAtTheMusicGain) {
    struct Case { int music, sound; bool plays; float gain; };
    // The gain is the music level over ten, so 7 gives 0.7. The Sound level only switches: 3 does
    // not lower that gain, but 0 silences it.
    for (const Case& c : {Case{0, 10, false, 0}, Case{10, 0, false, 0}, Case{1, 1, true, 0.1f}, Case{7, 3, true, 0.7f}}) {
        SCOPED_TRACE(testing::Message() << "MusicLevel " << c.music << " Sound " << c.sound);
        SetLevels(c.music, c.sound);
        // A two-second tone left from the case before would still count as playing.
        mPlayer.GetChannel()->Stop();
        mPlayer.Play(3);
        EXPECT_EQ(mPlayer.IsPlaying(), c.plays);
        if (!c.plays) continue;
        EXPECT_EQ(mPlayer.GetChannel()->GetCurrentSound(), "Data\\Sounds\\music\\GRIVEL.wav");
        EXPECT_FLOAT_EQ(mPlayer.GetChannel()->NiA3dSource::GetGain(), c.gain);
    }
}

TEST_F(SponsorSpotPlayerTest, RowsOutsideTheTablePlayNothing) {
    mPlayer.Play(5);
    mPlayer.Play(-1);
    EXPECT_FALSE(mPlayer.IsPlaying());
    EXPECT_TRUE(mPlayer.GetChannel()->GetSounds().empty());
}

TEST_F(SponsorSpotPlayerTest, StopSilencesAndPlayRandomSwitchesBackOn) {
    mPlayer.GetRandom().Seed(77);
    // The copy foretells the next draw without advancing the player's own generator; one draw
    // modulo the table size picks the row.
    nixRandom copy = mPlayer.GetRandom();
    int row = copy.Next() % kSponsorSpotCount;
    mPlayer.PlayRandom();
    EXPECT_TRUE(mPlayer.IsPlaying());
    EXPECT_EQ(mPlayer.GetChannel()->GetCurrentSound(), GameSettings::MusicPath(kSponsorSpotTable[row]));

    // Stop also disables the channel, so the next PlayRandom has to enable it again to be heard.
    mPlayer.Stop();
    EXPECT_FALSE(mPlayer.IsPlaying());
    EXPECT_FALSE(mPlayer.GetChannel()->IsEnabled());

    mPlayer.PlayRandom();
    EXPECT_TRUE(mPlayer.GetChannel()->IsEnabled());
    EXPECT_TRUE(mPlayer.IsPlaying());
}

// How often a spot is asked for hangs on the sound device's clock and the music volume, so the
// spots leave the game-wide generator alone: a seeded game plays the same with the music off. The
// player's own generator is seeded from the game-wide one when it loads, so a seeded game still
// hears the same spots.
TEST_F(SponsorSpotPlayerTest, SpotsLeaveTheGameWideGeneratorAlone) {
    gRandom.Seed(31);
    SponsorSpotPlayer first, second;
    ASSERT_TRUE(first.Load());
    // Taken after Load, which itself draws the player's seed from the game-wide generator.
    const uint32_t after = gRandom.GetState();
    // Copied before the sixteen plays below, so it still stands at the start of the seeded
    // sequence when the second player is compared with it.
    nixRandom spots = first.GetRandom();
    // Level 10 plays and level 0 stays silent; the game-wide state must be the same after both.
    for (int music : {10, 0}) {
        SetLevels(music, 10);
        for (int i = 0; i < 8; ++i) first.PlayRandom();
    }
    EXPECT_EQ(gRandom.GetState(), after);
    gRandom.Seed(31);
    ASSERT_TRUE(second.Load());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(second.GetRandom().Next(), spots.Next()) << i;
}

TEST(SponsorSpotPlayerUnloaded, IsSilentWithoutAChannel) {
    ScratchSettings settings;
    SponsorSpotPlayer player;
    // Load was not called, so there is no channel, and each call has to cope with that.
    player.PlayRandom();
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetChannel(), nullptr);
}

}  // namespace
