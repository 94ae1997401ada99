// The application's game operations, music and volumes, on the application started in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/match/session/GameSession.h"
#include "platform/NiA3dSoundSystem.h"
#include "shell/app/ScreenTable.h"
#include "tests/support/FileText.h"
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

namespace {

std::vector<RefPtr<TeamRecord>> TwoTeams(RevarazaApp& app) {
    std::vector<RefPtr<TeamRecord>> slots(RevarazaApp::TEAM_SLOTS);
    TeamList* teams = app.GetTeamList();
    int found = 0;
    for (int i = 0; i < teams->Count() && found < 2; ++i)
        if (teams->At(i)->mLeague == LEAGUE_WOMENS && !teams->At(i)->mGeneric) slots[size_t(found++)] = teams->At(i);
    return slots;
}

}  // namespace

TEST_F(GameOperations, AStartedGameWaitsForTheGameWindowAndEndsWithItsObjects) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    float progress = 0.0f;
    auto onProgress = [](float increment, void* data) { *static_cast<float*>(data) += increment; };
    ASSERT_TRUE(app.StartGame(2, slots.data(), 0, 0, onProgress, &progress));
    ASSERT_TRUE(app.HasGame());
    EXPECT_TRUE(app.GetGame()->IsPaused()) << "the match waits for the game window";
    EXPECT_GT(progress, 0.0f);
    EXPECT_NE(app.GetShadowManager(), nullptr);
    EXPECT_NE(app.GetCrowd(), nullptr);
    EXPECT_NE(app.GetSoundEffects(), nullptr);
    app.EndCurrentGame();
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(app.GetShadowManager(), nullptr);
    EXPECT_EQ(app.GetCrowd(), nullptr);
    EXPECT_EQ(app.GetSoundEffects(), nullptr);
    // A second game starts afresh.
    ASSERT_TRUE(app.StartGame(2, slots.data(), 1, 2, nullptr, nullptr));
    EXPECT_TRUE(app.HasGame());
}

TEST_F(GameOperations, AFailedStartReleasesWhatItMade) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    slots[1] = nullptr;  // the away side has no team: the play manager's set-up fails
    EXPECT_FALSE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(app.GetShadowManager(), nullptr);
    EXPECT_EQ(app.GetCrowd(), nullptr);
    EXPECT_EQ(app.GetSoundEffects(), nullptr);
    slots = TwoTeams(app);
    EXPECT_TRUE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr)) << "and a later start succeeds";
}

// Saved under a name, the game's file lands in the install folder and loads back; names that do
// not fit or would leave the folder write nothing anywhere; a damaged file starts no game.
TEST_F(GameOperations, SavesLandInTheInstallFolderUnderTheirNameAndLoadBack) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    ASSERT_TRUE(app.StartGame(2, slots.data(), 2, 1, nullptr, nullptr));
    ASSERT_TRUE(app.SaveGame("Round Trip.sav")) << app.GetSavedGameError();
    const fs::path file = game.Folder() / "Round Trip.sav";
    ASSERT_TRUE(fs::exists(file));
    for (const char* bad : {"../Outside.sav", "sub/Inside.sav", ".sav", "NoExtension", "..\\Up.sav"}) {
        EXPECT_FALSE(app.SaveGame(bad)) << bad;
        EXPECT_FALSE(app.GetSavedGameError().empty()) << bad;
    }
    EXPECT_FALSE(app.SaveGame((std::string(252, 'n') + ".sav").c_str()));
    EXPECT_FALSE(fs::exists(game.Folder().parent_path() / "Outside.sav"));
    EXPECT_FALSE(fs::exists(game.Folder() / "sub"));
    app.EndCurrentGame();

    float progress = 0.0f;
    auto onProgress = [](float increment, void* data) { *static_cast<float*>(data) += increment; };
    ASSERT_TRUE(app.LoadGame("Round Trip.sav", onProgress, &progress));
    ASSERT_TRUE(app.HasGame());
    EXPECT_TRUE(app.GetGame()->IsPaused());
    EXPECT_GT(progress, 0.0f);
    EXPECT_EQ(app.GetGame()->GetFieldChoice(), 2);
    EXPECT_EQ(app.GetGame()->GetLevelOrRound(), 1);
    app.EndCurrentGame();

    // A file cut short: no game, nothing of it left made, the file as it was.
    const std::string bytes = ReadFileText(file.string());
    {
        std::ofstream out(game.Folder() / "Short.sav", std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size() / 2));
    }
    EXPECT_FALSE(app.LoadGame("Short.sav", nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(app.GetSoundEffects(), nullptr);
    EXPECT_FALSE(app.GetSavedGameError().empty());
    EXPECT_EQ(fs::file_size(game.Folder() / "Short.sav"), bytes.size() / 2);
    EXPECT_EQ(ReadFileText(file.string()), bytes);
    // The installed folder serves every test of the program.
    fs::remove(file);
    fs::remove(game.Folder() / "Short.sav");
}

// A program that ends while a game whose statistics are in the season still runs writes the team
// file on its way out, through a team database that is still there.
TEST_F(GameOperations, EndingTheProgramDuringACommittedGameWritesTheTeamFileFirst) {
    const fs::path teamFile = game.Folder() / RevarazaApp::TEAM_FILE;
    {
        RevarazaApp app;
        ASSERT_TRUE(app.Init());
        std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
        ASSERT_TRUE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr));
        app.GetGame()->CommitGameStats();
        ASSERT_TRUE(fs::remove(teamFile));
    }
    EXPECT_TRUE(fs::exists(teamFile));
}
