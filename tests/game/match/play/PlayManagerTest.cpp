// The umpire on a game set up as the game sets it up (two computer squads of generated teams, the
// ball and the flat field over the stand-in data), with the play put into the state each rule
// is about: the count, walks and forced runners, the third out and its window, the caught fly,
// the watchdog's thresholds, and set-up failing at each of its steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/FlatStadium.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

constexpr float STEP = 0.05f;

class Recorder : public PlayListener {
public:
    void ShowBanner(const char* text, int32_t, float) override { banners.push_back(text); }
    void OnPlayEnded(PlayEnd how) override { ends.push_back(how); }
    void OnStrikeOut(PlayerCharacter* batter) override { strikeOuts.push_back(batter); }
    std::vector<std::string> banners;
    std::vector<PlayEnd> ends;
    std::vector<PlayerCharacter*> strikeOuts;
};

class PlayManagerTest : public OpenSimulatorTest {
protected:
    void SetUp() override {
        OpenSimulatorTest::SetUp();
        if (HasFatalFailure()) return;
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        gRandom.Seed(17);
        RefPtr<TeamRecord> home = simulator.LeagueTeam(1, 1), visitors = simulator.LeagueTeam(1, 0);
        for (TeamRecord* team : {home.Get(), visitors.Get()})
            for (int i = 0; i < TeamRecord::kPlayerCount; ++i) team->GetPlayer(i)->ResetGameStats();
        ASSERT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, home, visitors, 0, 0), 0);
        manager.SetListener(&recorder);
        match = manager.GetMatchState();
        batting = manager.GetSquad(manager.GetBattingSide());
        fielding = manager.GetSquad(manager.GetFieldingSide());
        manager.Begin();
        // A live play with the first batter up.
        manager.SetPhase(0, time);
        manager.NextBatterIfNeeded(time);
        ASSERT_NE(match->mBatter, nullptr);
    }
    void TearDown() override {
        manager.SetListener(nullptr);
        manager.Shutdown();
        PlayManager::SetStadiumMaker(nullptr);
    }

    // Puts batting figure i on a base (0-2) as a runner standing there, then lets the coordinator
    // take him on its list.
    PlayerCharacter* PutOnBase(int32_t figure, int32_t base) {
        PlayerCharacter* c = batting->GetCharacter(figure);
        auto* role = static_cast<OffenseRole*>(c->GetOffenseRole());
        c->UseOffenseRole();
        role->mState = FIRST_BASE + base;
        role->mBaseValue = base + 1;
        role->mRunnerBase = base;
        Vec3 p;
        match->GetBasePoint(p, base);
        c->SetTranslate(p);
        c->Update(0.0f);
        return c;
    }
    void TakeRunners() { batting->GetRunnerCoordinator()->AssignRunners(time, STEP, match); }
    int32_t Location(PlayerCharacter* c) const { return static_cast<OffenseRole*>(c->GetOffenseRole())->mState; }
    int32_t BattingRuns() const { return match->GetHalf() == 0 ? match->GetScore0() : match->GetScore1(); }
    // The figure of the current batter's slot, other than the given ones.
    int32_t OtherFigure(std::initializer_list<int32_t> taken) const {
        for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) {
            bool used = i == match->mBatterIndex;
            for (int32_t t : taken) used = used || t == i;
            if (!used) return i;
        }
        return -1;
    }

    PlayManager manager;
    Recorder recorder;
    MatchState* match = nullptr;
    TeamSquad* batting = nullptr;
    TeamSquad* fielding = nullptr;
    float time = 10.0f;
};

TEST_F(PlayManagerTest, AWalkMovesOnlyTheForcedRunners) {
    struct Case {
        std::vector<int32_t> bases;       // occupied before the walk
        std::vector<int32_t> locations;   // where those runners stand after it
        int32_t runs;
    } cases[] = {
        {{0, 2}, {SECOND_BASE, THIRD_BASE}, 0},  // first and third: bases loaded, no run
        {{1}, {SECOND_BASE}, 0},                 // second only: he stays
        {{0, 1, 2}, {SECOND_BASE, THIRD_BASE, BENCH}, 1},  // loaded: the runner from third scores
        {{}, {}, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(k++));
        TearDown();
        SetUp();
        std::vector<PlayerCharacter*> runners;
        std::vector<int32_t> used;
        for (int32_t base : c.bases) {
            const int32_t f = OtherFigure({});
            int32_t pick = f;
            for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) {
                bool taken = i == match->mBatterIndex;
                for (int32_t u : used) taken = taken || u == i;
                if (!taken) {
                    pick = i;
                    break;
                }
            }
            used.push_back(pick);
            runners.push_back(PutOnBase(pick, base));
        }
        TakeRunners();
        PlayerCharacter* batter = match->mBatter;
        PlayerRecord* record = batter->GetRecord();
        const int32_t atBats = record->mGameCounters[COUNTER_AT_BATS];
        manager.CallWalk(time);
        EXPECT_EQ(Location(batter), FIRST_BASE);
        EXPECT_EQ(match->mBatter, nullptr);
        EXPECT_EQ(record->mGameCounters[COUNTER_AT_BATS], atBats - 1);
        EXPECT_EQ(record->mGameCounters[COUNTER_SPARE], 1);
        EXPECT_EQ(record->mGameCounters[COUNTER_RBI], c.runs);
        EXPECT_EQ(BattingRuns(), c.runs);
        for (size_t i = 0; i < runners.size(); ++i)
            if (c.locations[i] != BENCH) EXPECT_EQ(Location(runners[i]), c.locations[i]) << "runner " << i;
            else EXPECT_TRUE(runners[i]->GetAppCulled()) << "the runner who scored leaves the field";
        EXPECT_EQ(recorder.banners.back(), "Walk !");
    }
}

TEST_F(PlayManagerTest, CourtesyFoulThenStrikeOutAndAFirstFoulUsesTheCourtesy) {
    auto foul = [&] {
        match->mHitTime = match->mPlayStartTime + 1.0f;
        match->mFairBall = 0;
        manager.JudgeFoul(time, STEP);
        manager.SetPhase(0, time);
    };
    // With one strike the first foul is the courtesy: the count stays.
    match->mStrikes = 1;
    foul();
    EXPECT_EQ(match->GetStrikes(), 1);
    EXPECT_EQ(match->mCourtesyFoulUsed, 1);
    EXPECT_EQ(recorder.banners.back(), "Courtesy Foul !");
    EXPECT_TRUE(recorder.strikeOuts.empty());
    // The next foul strikes him out.
    foul();
    EXPECT_EQ(match->GetStrikes(), 2);
    EXPECT_EQ(recorder.banners.back(), "Foul !");
    ASSERT_EQ(recorder.strikeOuts.size(), 1u);
    EXPECT_EQ(recorder.strikeOuts[0], batting->GetCharacter(match->mBatterIndex));
    EXPECT_EQ(match->mPitchAllowed, 0);

    // A new batter whose first foul comes with no strikes has used his courtesy on it.
    match->ClearCount();
    foul();
    EXPECT_EQ(match->GetStrikes(), 1);
    EXPECT_EQ(match->mCourtesyFoulUsed, 1);
    foul();
    EXPECT_EQ(match->GetStrikes(), 2);
    EXPECT_EQ(recorder.strikeOuts.size(), 2u);
    EXPECT_EQ(std::count(recorder.ends.begin(), recorder.ends.end(), PLAY_END_FOUL), 4);
}

TEST_F(PlayManagerTest, JudgedPitchesCountBallsToAWalkAndStrikesOnTheMat) {
    // A pitch that has landed: released and grounded in this play, not hit.
    auto pitch = [&](const Vec3& landing, bool swung) {
        const float start = match->mPlayStartTime;
        match->mPitchReleaseTime = start + 1.0f;
        match->mHitTime = -1.0f;
        match->mSwingTime = swung ? start + 1.5f : -1.0f;
        match->mBallGrounded = 1;
        match->mGroundTime = start + 2.0f;
        match->SetBallHolder(nullptr);
        manager.SetBallPosition(landing.x, landing.y, landing.z);
        manager.JudgePitch(time, STEP);
        EXPECT_TRUE(match->IsTimeOut());
        manager.SetPhase(0, time += 1.0f);
    };
    pitch({0.5f, 0.0f, -0.3f}, false);
    pitch({0.0f, 0.0f, -1.2f}, false);
    EXPECT_EQ(match->GetBalls(), 2);
    // A swing and a miss is a strike wherever the pitch lands; one on the mat is a strike too.
    pitch({0.5f, 0.0f, -0.3f}, true);
    EXPECT_EQ(match->GetStrikes(), 1);
    EXPECT_EQ(match->GetBalls(), 2);
    PlayerCharacter* batter = match->mBatter;
    pitch({0.6f, 0.0f, 2.0f}, false);
    EXPECT_EQ(match->GetBalls(), 3);
    EXPECT_EQ(recorder.banners.back(), "Walk !");
    EXPECT_EQ(Location(batter), FIRST_BASE);
    EXPECT_EQ(std::count(recorder.ends.begin(), recorder.ends.end(), PLAY_END_PITCH), 4);
    // The next batter: a strike on the mat, then a second strike out.
    manager.NextBatterIfNeeded(time);
    EXPECT_EQ(match->GetBalls(), 0);
    pitch({0.0f, 0.0f, -0.3f}, false);
    EXPECT_EQ(match->GetStrikes(), 1);
    pitch({0.1f, 0.0f, -0.6f}, false);
    EXPECT_EQ(recorder.strikeOuts.size(), 1u);
}

TEST_F(PlayManagerTest, AfterTheThirdOutNothingCountsUntilTheSideChange) {
    match->mOuts = 2;
    PlayerCharacter* batter = match->mBatter;
    const int32_t slot = batting->GetLineupSlot();
    const int32_t atBats = batter->GetRecord()->mGameCounters[COUNTER_AT_BATS];
    manager.PutOut(time, STEP, batter);
    EXPECT_EQ(match->GetOuts(), 3);
    EXPECT_FLOAT_EQ(manager.GetSideChangeTime(), time + 1.5f);
    // No fourth out, and no batter comes up.
    manager.CallOut(time + 0.1f, STEP, true);
    EXPECT_EQ(match->GetOuts(), 3);
    manager.NextBatterIfNeeded(time + 0.2f);
    EXPECT_EQ(batting->GetLineupSlot(), slot);
    EXPECT_EQ(match->mBatter, nullptr);
    // A runner crossing half a second after the third out does not score.
    PlayerCharacter* runner = PutOnBase(OtherFigure({}), 2);
    TakeRunners();
    static_cast<OffenseRole*>(runner->GetOffenseRole())->mState = HOME;
    const int32_t runs = BattingRuns();
    manager.Update(time + 0.5f, STEP);
    EXPECT_EQ(BattingRuns(), runs);
    EXPECT_EQ(match->GetOuts(), 3);
    EXPECT_FALSE(manager.IsSideChanging());
    // Once the 1.5 s have passed the side change starts, and in time the other side bats.
    const int32_t half = match->GetHalf();
    float t = time + 0.5f;
    while (t < time + 1.6f) manager.Update(t += STEP, STEP);
    EXPECT_TRUE(manager.IsSideChanging() || match->GetHalf() != half);
    for (int i = 0; i < 2000 && match->GetHalf() == half; ++i) manager.Update(t += STEP, STEP);
    EXPECT_NE(match->GetHalf(), half);
    EXPECT_EQ(match->GetOuts(), 0);
    EXPECT_EQ(batter->GetRecord()->mGameCounters[COUNTER_AT_BATS], atBats);
}

TEST_F(PlayManagerTest, ACaughtFlyIsAnOutWithTheBasesEmptyAndWithARunnerOn) {
    for (bool runnerOn : {false, true}) {
        SCOPED_TRACE(runnerOn ? "runner on first" : "bases empty");
        TearDown();
        SetUp();
        if (runnerOn) {
            PutOnBase(OtherFigure({}), 0);
            TakeRunners();
        }
        const int32_t slot = batting->GetLineupSlot();
        match->mHitTime = match->mPlayStartTime + 0.5f;
        match->mBallGrounded = 0;
        match->mThrowMade = 0;
        match->mFairBall = 0;  // a foul pop is caught as well
        match->SetBallHolder(fielding->GetCharacter(SHORTSTOP));
        match->SetBallStatus(BALL_CAUGHT);
        manager.JudgeBases(time, STEP);
        EXPECT_EQ(match->GetOuts(), 1);
        EXPECT_EQ(match->mFairBall, 1);
        EXPECT_EQ(match->mPitchAllowed, 1);
        // The next batter is up at 0-0.
        EXPECT_NE(match->mBatter, nullptr);
        EXPECT_NE(batting->GetLineupSlot(), slot);
        EXPECT_EQ(match->GetBalls(), 0);
        EXPECT_EQ(match->GetStrikes(), 0);
        // Called once per play.
        manager.JudgeBases(time + STEP, STEP);
        EXPECT_EQ(match->GetOuts(), 1);
    }
}

TEST_F(PlayManagerTest, ARunnerAtAHeldBaseAfterTheHoldIsOutAndOneBeforeItIsSafe) {
    struct Case {
        float arrival;  // seconds after the hold began
        bool out;
    } cases[] = {{-0.5f, false}, {0.0f, false}, {0.3f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrival);
        TearDown();
        SetUp();
        PlayerCharacter* runner = PutOnBase(OtherFigure({}), 1);
        TakeRunners();
        // The second baseman holds the ball on second base.
        PlayerCharacter* fielder = fielding->GetCharacter(SECOND_BASEMAN);
        Vec3 second;
        match->GetBasePoint(second, MatchState::SECOND_BASE_POINT);
        fielder->SetTranslate(second);
        fielder->Update(0.0f);
        match->SetBallHolder(fielder);
        match->SetBallStatus(BALL_AT_SECOND_BASE);
        manager.SetBallPosition(second.x, 1.0f, second.z);
        manager.RecordHeldBaseTime(time);
        EXPECT_FLOAT_EQ(manager.GetBaseTime(1), time);
        static_cast<OffenseRole*>(runner->GetOffenseRole())->mBaseTouchTime = time + c.arrival;
        manager.JudgeBases(time + 0.5f, STEP);
        EXPECT_EQ(match->GetOuts(), c.out ? 1 : 0);
    }
}

TEST_F(PlayManagerTest, TheWatchdogEndsAPlayJustOverThirtySecondsAndNotBefore) {
    // A fielder who keeps the ball.
    PlayerCharacter* holder = fielding->GetCharacter(LEFT_FIELD);
    match->SetBallHolder(holder);
    float t = time;
    manager.WatchStalledPlay(t, STEP);
    for (int i = 0; i < 599; ++i) manager.WatchStalledPlay(t += STEP, STEP);  // 29.95 s held
    EXPECT_FALSE(match->IsTimeOut());
    EXPECT_EQ(match->GetBallHolder(), holder);
    manager.WatchStalledPlay(t += STEP, STEP);
    manager.WatchStalledPlay(t += STEP, STEP);  // 30.05 s
    EXPECT_TRUE(match->IsTimeOut());
    EXPECT_EQ(match->GetBallHolder(), fielding->GetCharacter(PITCHER));
    EXPECT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
    ASSERT_FALSE(recorder.ends.empty());
    EXPECT_EQ(recorder.ends.back(), PLAY_END_STALLED);

    // A pitch after which nothing happens, with nobody on base.
    manager.SetPhase(0, t += 1.0f);
    match->SetBallHolder(nullptr);
    match->mPitchReleaseTime = t + 0.1f;
    const float release = match->mPitchReleaseTime;
    manager.WatchStalledPlay(release + 29.9f, STEP);
    EXPECT_FALSE(match->IsTimeOut());
    manager.WatchStalledPlay(release + 30.1f, STEP);
    EXPECT_TRUE(match->IsTimeOut());
}

TEST_F(PlayManagerTest, DebugTextNamesTheBallStateAndIsEmptyOutOfRange) {
    std::string line;
    match->SetBallStatus(BALL_THROW_TO_PITCHER);
    manager.GetDebugLine(line, 4);
    EXPECT_EQ(line, "ball state = BALL_THROW_TO_PITCHER");
    match->SetBallHolder(fielding->GetCharacter(CATCHER));
    manager.GetDebugLine(line, 3);
    EXPECT_EQ(line, "OWNER = Catcher");
    for (int i : {0, 1, 22, 40, -1}) {
        manager.GetDebugLine(line, i);
        EXPECT_EQ(line, "") << i;
    }
    manager.GetDebugLine(line, 5);
    EXPECT_EQ(line, "Time In");
    EXPECT_EQ(manager.GetDebugLineCount(), 22);
}

// A stadium that cannot be loaded.
class MissingStadium : public PlayStadium {
public:
    bool Load(int32_t, int32_t, ProgressCallback, void*, float) override { return false; }
    Vec3 GetPoint(int32_t) const override { return Vec3::ZERO; }
    Vec3 GetFencePoint() const override { return Vec3::ZERO; }
    NiAVObject* GetEnvironment() const override { return nullptr; }
    void AddWalls(nixRigidBodyManager*) override { ADD_FAILURE() << "walls of a stadium never loaded"; }
    void RemoveWalls(nixRigidBodyManager*) override {}
    void AttachToScene(qvtRevarazaScene*) override {}
    void DetachFromScene(qvtRevarazaScene*) override {}
    void SetLights(bool) override {}
};

TEST(PlayManagerSetupTest, SetupFailingAtEachStepShutsDownClean) {
    ScratchSettings scratch;
    ASSERT_EQ(SimData::Get().Error(), "");
    Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.Open(SimData::Get().Folder(), error)) << error;
    RefPtr<TeamRecord> a = simulator.LeagueTeam(0, 0), b = simulator.LeagueTeam(0, 1);
    {
        PlayManager::SetStadiumMaker([]() -> PlayStadium* { return new MissingStadium; });
        PlayManager manager;
        EXPECT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, a, b, 0, 0), -1);
        manager.Shutdown();
        EXPECT_EQ(manager.GetMatchState(), nullptr);
        PlayManager::SetStadiumMaker(nullptr);
    }
    for (int side = 0; side < 2; ++side) {
        PlayManager manager;
        EXPECT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, side == 0 ? nullptr : a, side == 1 ? nullptr : b,
                                0, 0),
                  -1)
            << side;
        manager.Shutdown();
        manager.Shutdown();
    }
    {
        // The derby's squads are made the same way.
        PlayManager manager;
        EXPECT_EQ(manager.SetupDerby(PlayManager::PLAY_DERBY_BOTH, a, nullptr, 0, 0, 0, 0, 0), -1);
    }
    {
        // And one that stands is shut down twice without harm.
        PlayManager manager;
        EXPECT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, a, b, 0, 0), 0);
        EXPECT_NE(manager.GetBall(), nullptr);
        EXPECT_EQ(manager.GetMatchState()->GetBallHolder(), manager.GetSquad(0)->GetCharacter(PITCHER));
        manager.Shutdown();
        manager.Shutdown();
    }
}

// The ring at the feet of the fielder a person steers: made with the game, hidden until a fielder
// is steered, then under him 0.03 m above the ground and turning with the frames; gone at the end.
TEST_F(PlayManagerTest, TheActivePlayersRingFollowsTheSteeredFielder) {
    ActivePlayerMarker* ring = manager.GetActiveMarker();
    ASSERT_TRUE(ring);
    ASSERT_TRUE(ring->GetModel());
    EXPECT_TRUE(ring->GetAppCulled());
    EXPECT_FALSE(manager.IsActiveMarkerShown());

    // Asked for before any fielder is steered: it stays hidden.
    match->mActiveFielder = nullptr;
    manager.SetActivePlayer(true);
    EXPECT_TRUE(ring->GetAppCulled());

    PlayerCharacter* fielder = fielding->GetCharacter(SHORTSTOP);
    fielder->SetTranslate(Vec3(-6.0f, 0.4f, 20.0f));
    fielder->Update(0.0f);
    match->mActiveFielder = fielder;
    manager.SetActivePlayer(true);
    EXPECT_FALSE(ring->GetAppCulled());
    EXPECT_TRUE(manager.IsActiveMarkerShown());
    const Vec3 at = ring->GetTranslate();
    EXPECT_FLOAT_EQ(at.x, -6.0f);
    EXPECT_FLOAT_EQ(at.y, ActivePlayerMarker::HEIGHT);
    EXPECT_FLOAT_EQ(at.z, 20.0f);
    const float angle = ring->GetAngle();
    manager.Update(time, STEP);
    EXPECT_NEAR(ring->GetAngle(), angle + ActivePlayerMarker::DEGREES_PER_SECOND * STEP, 1e-3f);

    manager.SetActivePlayer(false);
    EXPECT_TRUE(ring->GetAppCulled());
    const float still = ring->GetAngle();
    manager.Update(time + STEP, STEP);
    EXPECT_FLOAT_EQ(ring->GetAngle(), still);
    manager.Shutdown();
    EXPECT_EQ(manager.GetActiveMarker(), nullptr);
}

// A field with surroundings whose colour follows the sky, and a record of its light banks.
class LitStadium : public FlatStadium {
public:
    NiAVObject* GetEnvironment() const override { return environment; }
    void SetLights(bool on) override { lights.push_back(on); }
    static inline RefPtr<NiNode> environment;
    static inline std::vector<bool> lights;
};

float sLight = 1.0f;

// The park's tint follows the sky's light once it has moved by more than 0.05, from 0.3 in the dark
// to 1 at noon, and its lights come on below 0.3.
TEST(PlayManagerLightTest, TheParkFollowsTheSkyLight) {
    ScratchSettings scratch;
    ASSERT_EQ(SimData::Get().Error(), "");
    Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.Open(SimData::Get().Folder(), error)) << error;
    LitStadium::environment = new NiNode;
    LitStadium::lights.clear();
    PlayManager::SetStadiumMaker([]() -> PlayStadium* { return new LitStadium; });
    PlayManager manager;
    ASSERT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, simulator.LeagueTeam(0, 0), simulator.LeagueTeam(0, 1), 0, 0),
              0);
    PlayManager::SetStadiumMaker(nullptr);
    NiMaterialProperty* tint = manager.GetStadiumTint();
    ASSERT_TRUE(tint);
    EXPECT_EQ(LitStadium::environment->GetProperty(NiProperty::MATERIAL), tint);
    auto* colours = static_cast<NiVertexColorProperty*>(LitStadium::environment->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->mode, 2);
    EXPECT_FLOAT_EQ(tint->diffuse.r, 1.0f);
    manager.SetLightSource([](void*) { return sLight; }, nullptr);

    struct Case {
        float light, tint;
        size_t switches;  // light-bank calls so far
        bool on;
    } cases[] = {
        {1.0f, 1.0f, 0, false},      // where it started
        {0.96f, 1.0f, 0, false},     // within 0.05: left alone
        {0.9f, 0.93f, 1, false},
        {0.86f, 0.93f, 1, false},    // 0.04 from the last change
        {0.2f, 0.44f, 2, true},      // dusk: the lights come on
        {0.3f, 0.51f, 3, false},
        {0.0f, 0.3f, 4, true},
    };
    for (const Case& c : cases) {
        sLight = c.light;
        manager.UpdateStadiumLight();
        EXPECT_NEAR(tint->ambient.g, c.tint, 1e-4f) << c.light;
        EXPECT_NEAR(tint->diffuse.b, c.tint, 1e-4f) << c.light;
        ASSERT_EQ(LitStadium::lights.size(), c.switches) << c.light;
        if (c.switches) {
            EXPECT_EQ(LitStadium::lights.back(), c.on) << c.light;
        }
    }
    // The game's end leaves the surroundings as it found them.
    manager.Shutdown();
    EXPECT_EQ(LitStadium::environment->GetProperty(NiProperty::MATERIAL), nullptr);
    EXPECT_EQ(LitStadium::environment->GetProperty(NiProperty::VERTEX_COLOR), nullptr);
    LitStadium::environment = nullptr;
}

}  // namespace
