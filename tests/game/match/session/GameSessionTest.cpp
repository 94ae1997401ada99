// The game session over the real play manager, squads and stand-in data, headless: whole games at
// the fixed step, the match clock, statistics committed once and the team file written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "framework/nixSkyDome.h"
#include "framework/nixSlushCamera.h"
#include "framework/nixWeather.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/presentation/SkyController.h"
#include "game/match/session/GameSession.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/MatchDataFixture.h"

namespace fs = std::filesystem;

namespace {

class GameSessionTest : public MatchDataFixture {
protected:
    // A single game of the type between the first two teams of the men's league, home team first.
    RefPtr<GameSession> Start(uint32_t type, int32_t level = 0, RefPtr<TeamRecord> home = nullptr,
                              RefPtr<TeamRecord> away = nullptr) {
        RefPtr<GameSession> session = new GameSession;
        session->SetTeamDatabase(database);
        slots[0] = home ? home : Team(LEAGUE_MENS, 0);
        slots[1] = away ? away : Team(LEAGUE_MENS, 1);
        EXPECT_EQ(session->StartGame(type, slots, 0, level), 0);
        return session;
    }
    // Frames at the given real step until the game is over or the limit of updates is reached;
    // answers the number of updates.
    static int PlayOut(GameSession& session, float realStep, int limit) {
        float t = 0.0f;
        int n = 0;
        while (!session.GetPlayManager()->IsGameOver() && n < limit) {
            t += realStep;
            session.Update(t, realStep);
            ++n;
        }
        return n;
    }
    static std::vector<int32_t> Counters(const TeamRecord& team, bool season) {
        std::vector<int32_t> out;
        for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
            if (const PlayerRecord* p = team.GetPlayer(i))
                for (int c = 0; c < COUNTER_COUNT; ++c) out.push_back(season ? p->mSeasonCounters[c] : p->mGameCounters[c]);
        return out;
    }

    RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
};

// The third out of the top of the seventh just made, the game tied 3-3: the home team bats last
// and its first run ends the game.
void SetLastHalf(MatchState& match) {
    for (int n = 1; n <= 7; ++n) {
        match.SetInningRuns(0, n, n <= 3 ? 1 : 0);
        match.SetInningRuns(1, n, n >= 4 && n <= 6 ? 1 : 0);
    }
    match.mVisitorRuns = 3;
    match.mHomeTeamRuns = 3;
    match.mInning = 7;
    match.mHalf = 0;
    match.mOuts = 3;
}

// A computer game at the fixed step plays to its end with the clock advancing 0.05 a frame
// whatever the real frame time; the committed season counters reach the team file.
TEST_F(GameSessionTest, FixedStepGamePlaysToItsEndAndItsStatsReachTheTeamFile) {
    SetSetting("PinValue", "1");
    ASSERT_EQ(gGameServices.settings->GetPinValue(), 1);
    gRandom.Seed(20261219);
    RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER);
    ASSERT_TRUE(session->IsFixedStep());
    ASSERT_TRUE(session->GetPlayManager());
    const float clockBefore = session->GetMatchClock();
    session->Update(0.0f, 0.00001f);  // the game window's entry step
    EXPECT_FLOAT_EQ(session->GetMatchClock(), clockBefore + 0.05f);
    EXPECT_FLOAT_EQ(session->GetPlayManager()->GetMatchState()->mFrameDelta, 0.05f);
    SetLastHalf(*session->GetPlayManager()->GetMatchState());
    // Ten minutes of play at most; a real frame time of 1/60 s does not change the step.
    int frames = PlayOut(*session, 1.0f / 60.0f, 600 * 20);
    MatchState* match = session->GetPlayManager()->GetMatchState();
    ASSERT_TRUE(session->GetPlayManager()->IsGameOver())
        << "after " << frames << " frames: inning " << match->GetInning() << " half " << match->GetHalf() << " outs "
        << match->GetOuts() << ", " << match->GetScore0() << "-" << match->GetScore1();
    EXPECT_NEAR(session->GetMatchClock() - clockBefore, 0.05 * (frames + 1), 0.05 * (frames + 1) * 1e-4 + 0.01);
    // A walk-off in the seventh, or extra innings.
    EXPECT_GE(match->GetInning(), 7);
    EXPECT_NE(match->GetScore1(), match->GetScore0());

    TeamRecord* home = slots[0];
    TeamRecord* away = slots[1];
    std::vector<int32_t> homeSeason = Counters(*home, true), homeGame = Counters(*home, false);
    std::vector<int32_t> awaySeason = Counters(*away, true), awayGame = Counters(*away, false);
    int32_t atBats = 0;
    for (size_t i = 2; i < homeGame.size(); i += COUNTER_COUNT) atBats += homeGame[i];
    EXPECT_GE(atBats, 1);  // the home team's at-bats of the last half were counted
    session->CommitGameStats();
    session->CommitGameStats();  // once per game
    EXPECT_TRUE(session->AreStatsCommitted());
    for (size_t i = 0; i < homeSeason.size(); ++i) homeSeason[i] += homeGame[i];
    for (size_t i = 0; i < awaySeason.size(); ++i) awaySeason[i] += awayGame[i];
    EXPECT_EQ(Counters(*home, true), homeSeason);
    EXPECT_EQ(Counters(*away, true), awaySeason);
    ASSERT_TRUE(session->FinishGame());
    EXPECT_EQ(Counters(*home, false), std::vector<int32_t>(homeGame.size(), 0));  // game counters cleared

    // The file written holds the new season counters.
    RefPtr<TeamDatabase> reread = new TeamDatabase;
    ASSERT_TRUE(reread->Open(teamFile.c_str()));
    TeamList* list = reread->GetTeamList();
    int at = list->IndexOf(home->GetName());
    ASSERT_GE(at, 0);
    EXPECT_EQ(Counters(*list->At(at), true), homeSeason);
    at = list->IndexOf(away->GetName());
    ASSERT_GE(at, 0);
    EXPECT_EQ(Counters(*list->At(at), true), awaySeason);
    reread->Close();
    session->Shutdown();
}

// Without PinValue the clock is the frame time, and the entry step at time 0 does not take it back.
TEST_F(GameSessionTest, ClockFollowsTheFrameTimeAndNeverMovesBack) {
    RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER);
    ASSERT_FALSE(session->IsFixedStep());
    const float base = session->GetMatchClock() + 10.0f;
    session->Update(base, 0.016f);
    EXPECT_FLOAT_EQ(session->GetMatchClock(), base);
    EXPECT_FLOAT_EQ(session->GetPlayManager()->GetMatchState()->mFrameDelta, 0.016f);
    session->Update(0.0f, 0.00001f);  // re-entered after a pause
    EXPECT_FLOAT_EQ(session->GetMatchClock(), base);
    EXPECT_FLOAT_EQ(session->GetPlayManager()->GetMatchState()->mTime, base);
    session->Update(base + 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(session->GetMatchClock(), base + 0.5f);
    session->Shutdown();
}

// A team on both sides has its game added to its season once.
TEST_F(GameSessionTest, ATeamPlayingItselfIsCommittedOnce) {
    RefPtr<TeamRecord> team = Team(LEAGUE_MENS, 2);
    RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER, 0, team, team);
    PlayerRecord* p = team->GetPlayer(3);
    ASSERT_TRUE(p);
    const int32_t seasonHits = p->mSeasonCounters[COUNTER_HITS];
    p->mGameCounters[COUNTER_HITS] = 2;
    session->CommitGameStats();
    EXPECT_EQ(p->mSeasonCounters[COUNTER_HITS], seasonHits + 2);
    session->Shutdown();
}

// A team that the list does not hold (a game's own copy) joins it; a copy under a name the list
// holds hands its counters to the stored team.
TEST_F(GameSessionTest, CommitFindsTheStoredTeamByName) {
    RefPtr<GameSession> session = new GameSession;
    session->SetTeamDatabase(database);
    TeamList* list = database->GetTeamList();
    TeamRecord* stored = list->At(0);
    RefPtr<TeamRecord> copy = stored->Clone();
    ASSERT_TRUE(copy);
    copy->GetPlayer(0)->mGameCounters[COUNTER_AT_BATS] = 4;
    const int32_t before = stored->GetPlayer(0)->mSeasonCounters[COUNTER_AT_BATS];
    session->CommitTeamStats(copy);
    EXPECT_EQ(stored->GetPlayer(0)->mSeasonCounters[COUNTER_AT_BATS], before + 4);
    EXPECT_EQ(list->IndexOf(stored->GetName()), 0);

    RefPtr<TeamRecord> newcomer = stored->Clone();
    newcomer->SetName("Newcomers");
    newcomer->GetPlayer(0)->mGameCounters[COUNTER_AT_BATS] = 3;
    const int count = list->Count();
    session->CommitTeamStats(newcomer);
    EXPECT_EQ(list->Count(), count + 1);
    EXPECT_EQ(list->At(list->IndexOf("Newcomers")), newcomer.Get());
    EXPECT_EQ(newcomer->GetPlayer(0)->mSeasonCounters[COUNTER_AT_BATS], before + 4 + 3);
}

// A team file that cannot be written is reported, not passed over.
TEST_F(GameSessionTest, FinishGameReportsAFailedTeamFileWrite) {
    RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER);
    fs::remove(teamFile);
    fs::create_directory(teamFile);  // a folder where the file should be
    EXPECT_FALSE(session->FinishGame());
    session->Shutdown();
}

// A start that fails leaves nothing of itself behind; a derby type is no single game.
TEST_F(GameSessionTest, AFailedStartReleasesWhatItBuilt) {
    RefPtr<GameSession> session = new GameSession;
    slots[0] = Team(LEAGUE_MENS, 0);
    slots[1] = Team(LEAGUE_MENS, 1);
    EXPECT_EQ(session->StartGame(GAME_DERBY_BOTH, slots, 0, 0), -1);
    EXPECT_FALSE(session->GetAnnouncer());
    EXPECT_FALSE(session->GetPlayManager());
    RefPtr<TeamRecord> teams[2] = {slots[0], slots[1]};
    const int32_t batters[2] = {0, 0};
    EXPECT_EQ(session->StartDerby(GAME_COMPUTER_COMPUTER, teams, batters, 2, 0), -1);
    EXPECT_FALSE(session->GetAnnouncer());
    EXPECT_FALSE(session->GetPlayManager());
}

TEST_F(GameSessionTest, ModePictureByKindOfGame) {
    struct Case {
        uint32_t type;
        int32_t level;
        const char* picture;
    } cases[] = {{GAME_HUMAN_HUMAN, 0, "SingleCity.bmp"},       {GAME_COMPUTER_COMPUTER, 1, "SingleRegional.bmp"},
                 {GAME_HUMAN_COMPUTER, 2, "SingleState.bmp"},    {GAME_COMPUTER_HUMAN, 3, "SingleNational.bmp"}};
    for (const Case& c : cases) {
        RefPtr<GameSession> session = Start(c.type, c.level);
        EXPECT_STREQ(session->GetModeBitmap(), c.picture) << c.type << "/" << c.level;
        session->Shutdown();
    }
    struct Derby {
        int32_t outsChoice;
        const char* picture;
    } derbies[] = {{0, "HRDerby10Out.bmp"}, {1, "HRDerby15Out.bmp"}, {2, "HRDerby20Out.bmp"}};
    for (const Derby& d : derbies) {
        RefPtr<GameSession> session = new GameSession;
        RefPtr<TeamRecord> teams[2] = {Team(LEAGUE_MENS, 0), Team(LEAGUE_MENS, 1)};
        const int32_t batters[2] = {1, 2};
        ASSERT_EQ(session->StartDerby(GAME_DERBY_BOTH, teams, batters, 2, d.outsChoice), 0);
        EXPECT_TRUE(session->IsDerby());
        EXPECT_STREQ(session->GetModeBitmap(), d.picture);
        for (int i = 0; i < GameSession::TEAM_SLOTS; ++i) EXPECT_FALSE(session->GetTeamSlot(i));
        session->Shutdown();
    }
}

// Only a game of a person against the computer can be lost by the person; a tie is no loss.
TEST_F(GameSessionTest, HumanTeamLostOnlyAgainstTheComputer) {
    struct Case {
        uint32_t type;
        int32_t side0Runs, side1Runs;
        bool lost;
    } cases[] = {
        {GAME_HUMAN_COMPUTER, 2, 5, true},     // side 1 is the computer's and has more runs
        {GAME_HUMAN_COMPUTER, 5, 2, false},
        {GAME_HUMAN_COMPUTER, 3, 3, false},
        {GAME_COMPUTER_HUMAN, 5, 2, true},     // side 0 is the computer's
        {GAME_COMPUTER_HUMAN, 2, 5, false},
        {GAME_HUMAN_HUMAN, 0, 9, false},
        {GAME_COMPUTER_COMPUTER, 0, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.side0Runs << "-" << c.side1Runs);
        RefPtr<GameSession> session = Start(c.type);
        MatchState* match = session->GetPlayManager()->GetMatchState();
        // Side 1 bats first: its runs are the first score.
        match->mVisitorRuns = c.side1Runs;
        match->mHomeTeamRuns = c.side0Runs;
        EXPECT_EQ(session->HumanTeamLost(), c.lost);
        session->Shutdown();
    }
}

// The session over the game scene (the headless renderer, OpenAL Soft's null device).
class GameSessionSceneTest : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(NiA3dSoundSystem::GetSoundSystem()->Startup());
        scene = new qvtRevarazaScene;
        scene->SetDisplay(new NiHeadlessRenderer);
        gGameServices.textureFilterMode = 1;
        ASSERT_TRUE(scene->Init());
        gGameServices.scene = scene;
    }
    void TearDown() override {
        gGameServices.scene = nullptr;
        if (scene) scene->Shutdown();
        scene = nullptr;
        gGameServices.textureFilterMode = 2;
        NiA3dSoundSystem::GetSoundSystem()->Shutdown();
        GameSessionTest::TearDown();
    }
    // What hangs in the scene: each layer's children and the root's properties.
    std::vector<size_t> SceneCounts() const {
        return {scene->GetLayer(0)->GetChildCount(), scene->GetLayer(1)->GetChildCount(),
                scene->GetLayer(2)->GetChildCount(), scene->GetProperties().size()};
    }

    RefPtr<qvtRevarazaScene> scene;
};

// A start hangs the sky's domes in the sky layer, its fog on the scene, the markers over the field
// and hands the follow camera to the director; the end takes all of it out again, so game after
// game the scene holds what it held before the first.
TEST_F(GameSessionSceneTest, AGameLeavesTheSceneAsItFoundIt) {
    const std::vector<size_t> before = SceneCounts();
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER);
        SkyController* sky = session->GetSkyController();
        ASSERT_TRUE(sky);
        for (int i = 0; i < sky->GetDomeCount(); ++i) EXPECT_EQ(sky->GetDome(i)->GetParent(), scene->GetLayer(1));
        EXPECT_EQ(scene->GetProperty(NiProperty::FOG), sky->GetFogProperty());
        ASSERT_TRUE(session->GetCameraDirector());
        EXPECT_EQ(scene->GetActiveCameraIndex(), 1);
        PlayManager* manager = session->GetPlayManager();
        EXPECT_EQ(manager->GetActiveMarker()->GetParent(), scene->GetLayer(2));
        EXPECT_EQ(manager->GetLandingMarker()->GetParent(), scene->GetLayer(2));
        session->Shutdown();
        EXPECT_FALSE(session->GetSkyController());
        EXPECT_FALSE(session->GetCameraDirector());
        EXPECT_EQ(scene->GetProperty(NiProperty::FOG), nullptr);
        EXPECT_EQ(SceneCounts(), before);
    }
}

// A fixed-step game to its end with the sky and the camera: every frame the camera stands finite,
// above the ground and within the park, and it goes with the play; the sky's clock stands still
// while the game is paused.
TEST_F(GameSessionSceneTest, AGameWithTheSkyAndTheCameraStaysInThePark) {
    SetSetting("PinValue", "1");
    gRandom.Seed(20261219);
    RefPtr<GameSession> session = Start(GAME_COMPUTER_COMPUTER);
    session->GetCameraDirector()->GetRandom().Seed(3);
    SkyController* sky = session->GetSkyController();
    session->Pause();
    EXPECT_EQ(sky->GetClock()->GetFlags(), nixDayClock::STOPPED);
    session->Resume();
    EXPECT_EQ(sky->GetClock()->GetFlags(), nixDayClock::RUNNING);
    nixSlushCamera* camera = scene->GetFollowCamera();
    SetLastHalf(*session->GetPlayManager()->GetMatchState());
    float t = 0.0f, travelled = 0.0f;
    int frames = 0, bad = 0;
    Vec3 last = camera->GetWorldTranslate();
    std::string firstBad;
    while (!session->GetPlayManager()->IsGameOver() && frames < 600 * 20) {
        t += 1.0f / 60.0f;
        session->Update(t, 1.0f / 60.0f);
        ++frames;
        const Vec3 p = camera->GetWorldTranslate();
        const float light = sky->GetLightLevel();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        if (!finite || p.y < 0.1f || std::hypot(p.x, p.z) > 100.0f || !(light >= 0.0f && light <= 1.0f)) {
            if (bad++ == 0) firstBad = "frame " + std::to_string(frames) + ": camera (" + std::to_string(p.x) + ", " +
                                       std::to_string(p.y) + ", " + std::to_string(p.z) + "), light " +
                                       std::to_string(light);
        }
        if (finite) travelled += (p - last).Length();
        last = p;
    }
    ASSERT_TRUE(session->GetPlayManager()->IsGameOver()) << "after " << frames << " frames";
    EXPECT_EQ(bad, 0) << firstBad;
    EXPECT_GT(travelled, 20.0f);
    session->Shutdown();
}

}  // namespace

