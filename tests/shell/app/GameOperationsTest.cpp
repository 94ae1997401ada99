// The application's game operations, music and volumes, on the application started in this process.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/field/AnimationLibrary.h"
#include "platform/NiA3dSoundSystem.h"
#include "shell/app/ScreenTable.h"
#include "tests/support/InstalledGame.h"

namespace fs = std::filesystem;

namespace {

class GameOperations : public ::testing::Test {
protected:
    void TearDown() override { ClearAnimationLibrary(); }
    InstalledGame game;
};

}  // namespace

TEST_F(GameOperations, VolumesFollowTheInstallValues) {
    struct Row {
        int32_t ambient, sound;
        float musicGain, masterGain;
    };
    const Row rows[] = {{0, 10, 0.0f, 1.0f}, {10, 0, 1.0f, 0.0f}, {3, 7, 0.3f, 0.7f}, {25, -4, 1.0f, 0.0f}};
    for (const Row& row : rows) {
        game.SetInstallValue("AmbientLevel", row.ambient);
        game.SetInstallValue("Sound", row.sound);
        RevarazaApp app;
        ASSERT_TRUE(app.Init());
        SCOPED_TRACE(std::to_string(row.ambient) + ", " + std::to_string(row.sound));
        ASSERT_NE(app.GetMenuMusic(), nullptr);
        EXPECT_FLOAT_EQ(app.GetMenuMusic()->GetGain(), row.musicGain);
        EXPECT_FLOAT_EQ(app.GetClickSounds()->GetGain(), row.musicGain) << "the clicks follow the music";
        EXPECT_FLOAT_EQ(NiA3dSoundSystem::GetSoundSystem()->GetMasterGain(), row.masterGain);
    }
}

TEST_F(GameOperations, MusicOnTwiceDoesNotRestartAndOffStopsIt) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    nix3DSoundSet* music = app.GetMenuMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsEnabled()) << "off until a menu asks for it";
    app.PlayMusic(true);
    ASSERT_TRUE(music->IsEnabled());
    ASSERT_EQ(music->GetState(), NiA3dSource::PLAYING_LOOPED);
    // A second "on" leaves the sound as it is: a restart would give it a new sound object.
    const void* playing = music->GetSoundObject();
    app.PlayMusic(true);
    EXPECT_EQ(music->GetSoundObject(), playing);
    EXPECT_EQ(music->GetState(), NiA3dSource::PLAYING_LOOPED);
    app.PlayMusic(false);
    EXPECT_FALSE(music->IsEnabled());
    EXPECT_EQ(music->GetState(), NiA3dSource::STOPPED);
}

TEST_F(GameOperations, EndingWithoutAGameAndSavingOrLoadingNothingChangeNothing) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    app.EndCurrentGame();
    EXPECT_FALSE(app.HasGame());
    EXPECT_FALSE(app.SaveGame("nothing.sav"));
    EXPECT_FALSE(fs::exists(game.Folder() / "nothing.sav"));
    EXPECT_FALSE(app.LoadGame("missing.sav", nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(app.GetShadowManager(), nullptr);
    EXPECT_EQ(app.GetSoundEffects(), nullptr);
}
