// The umpire on a game set up as the game sets it up (two computer squads of generated teams, the
// ball and the flat field over the stand-in data), with the play put into the state each rule
// is about: the count, walks and forced runners, the third out and its window, the side change's
// hold and its key, the caught fly, the watchdog's thresholds, and set-up failing at each of its steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/nix3DSoundSet.h"
#include "framework/nixRandom.h"
#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/GameServices.h"
#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/FlatStadium.h"
#include "game/match/play/PlayManager.h"
#include "game/match/play/Scorebook.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

constexpr float STEP = 0.05f;

// Whole frames of the game on its match clock from time on, until done() or the seconds run out.
template <class Done>
bool PlayFrames(PlayManager& manager, float& time, float seconds, Done done, float step = STEP) {
    MatchState* match = manager.GetMatchState();
    for (float end = time + seconds; time < end;) {
        time += step;
        match->mTime = time;
        match->mFrameDelta = step;
        manager.Update(time, step);
        if (done()) return true;
    }
    return false;
}

// A fresh flight of the ball from that point with that velocity, without drag.
void Launch(BallNode* ball, const Vec3& from, const Vec3& velocity) {
    ball->SetTranslate(from);
    ball->Launch(0.0f, 0.0f, 0.0f, 0.0f, Mat3::IDENTITY);
    ball->GetRigidBody()->SetDrag(0.0f);
    ball->GetRigidBody()->SetVelocity(velocity);
}

class Recorder : public PlayListener {
public:
    void ShowBanner(const char* text, int32_t, float) override { banners.push_back(text); }
    void OnPlayEnded(PlayEnd how) override { ends.push_back(how); }
    void OnStrikeOut(PlayerCharacter* batter) override { strikeOuts.push_back(batter); }
    void OnWalk(PlayerCharacter*) override { ballsAtWalk.push_back(match ? match->GetBalls() : -1); }
    void OnResult(const PlayResult& result) override {
        if (result.kind == RESULT_PUT_OUT) putOuts.push_back(result.runner);
    }
    std::vector<std::string> banners;
    std::vector<PlayerCharacter*> putOuts;
    std::vector<PlayEnd> ends;
    std::vector<PlayerCharacter*> strikeOuts;
    // The count's balls as each walk is called.
    std::vector<int32_t> ballsAtWalk;
    const MatchState* match = nullptr;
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
        ASSERT_EQ(manager.Setup(Mode(), home, visitors, 0, 0), 0);
        manager.SetListener(&recorder);
        match = manager.GetMatchState();
        recorder.match = match;
        batting = manager.GetSquad(manager.GetBattingSide());
        fielding = manager.GetSquad(manager.GetFieldingSide());
        manager.Begin();
        // The opening dead period runs out: a live play with the first batter up.
        ASSERT_TRUE(NextPlay()) << "the first play never went live";
        ASSERT_NE(match->mBatter, nullptr);
    }
    void TearDown() override {
        manager.SetListener(nullptr);
        manager.Shutdown();
        PlayManager::SetStadiumMaker(nullptr);
        ResetGameServices();
    }
    virtual int32_t Mode() const { return PlayManager::PLAY_COMPUTER_COMPUTER; }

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
    static OffenseRole* Offense(PlayerCharacter* c) { return static_cast<OffenseRole*>(c->GetOffenseRole()); }
    // The figure who batted k turns before the current batter: never one of the next to come up.
    int32_t Earlier(int32_t k) const {
        return int32_t(batting->GetLineup((batting->GetLineupSlot() - k + 2 * TeamSquad::PLAYERS) % TeamSquad::PLAYERS));
    }
    // The batter leaves the plate for first, as the swing's contact turns him into a runner.
    PlayerCharacter* BatterRuns() {
        PlayerCharacter* batter = match->mBatter;
        OffenseRole* role = Offense(batter);
        role->mBaseValue = 0;
        role->mRunnerBase = 6;
        role->mState = RUNNING;
        role->mBaseTouchTime = 3.4028235e38f;
        match->mBatterIndex = -1;
        match->mBatter = nullptr;
        return batter;
    }
    static void SetRunning(PlayerCharacter* c, int32_t from, int32_t to) {
        OffenseRole* role = Offense(c);
        role->mState = RUNNING;
        role->mBaseValue = to;
        role->mRunnerBase = from;
    }
    // The runner reaches base b at time t: on it, or at home having scored.
    static void Arrive(PlayerCharacter* c, int32_t b, float t) {
        OffenseRole* role = Offense(c);
        role->mBaseTouchTime = t;
        if (b == 3) {
            role->mState = HOME;
            role->mBaseValue = role->BenchValue();
            role->mRunnerBase = 6;
        } else {
            role->mState = FIRST_BASE + b;
            role->mBaseValue = b + 1;
            role->mRunnerBase = b;
        }
    }
    // The fielder at that position stands on base b (0-3) with the ball.
    void HoldAt(int32_t position, int32_t b) {
        PlayerCharacter* fielder = fielding->GetCharacter(position);
        Vec3 base;
        match->GetBasePoint(base, b);
        fielder->SetTranslate(base);
        fielder->Update(0.0f);
        match->SetBallHolder(fielder);
        match->SetBallStatus(BallStatus(BALL_AT_FIRST_BASE + b));
        manager.SetBallPosition(base.x, 1.0f, base.z);
    }
    // The batter meets the ball: it leaves the plate with this velocity and the umpire resolves the
    // hit as the swing's contact does; on a fair ball the batter runs for first.
    bool Hit(const Vec3& velocity) {
        time += 1.0f;
        match->SetBallHolder(nullptr);
        match->SetBallStatus(BALL_PITCHED);
        match->mPitchReleaseTime = match->mPitchTime = time - 0.7f;
        match->mSwingTime = match->mHitTime = time;
        const float flat = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        match->mHitDirection = std::atan2(velocity.x, velocity.z) * 57.29578f;
        match->mHitAngle = std::atan2(velocity.y, flat) * 57.29578f;
        Launch(manager.GetBall(), Vec3(0.0f, 1.0f, 0.5f), velocity);
        if (!manager.ResolveHit(time, STEP)) return false;
        BatterRuns();
        return true;
    }
    // The launch from the plate that comes down on the ground at (x, 0, z) after the flight time.
    Vec3 VelocityToLand(float x, float z, float flight) const { return VelocityToLand(Vec3(0.0f, 1.0f, 0.5f), x, z, flight); }
    Vec3 VelocityToLand(const Vec3& from, float x, float z, float flight) const {
        const float g = manager.GetBall()->GetRigidBody()->GetAcceleration().y;
        return Vec3((x - from.x) / flight, (0.0f - from.y - 0.5f * g * flight * flight) / flight, (z - from.z) / flight);
    }
    // A pitch released a second from now out of the pitcher's hand, coming down at (x, 0, z) from
    // home plate 1.4 s later.
    void PitchToLand(float x, float z) {
        Vec3 hand;
        fielding->GetCharacter(PITCHER)->GetThrowHandPosition(hand);
        match->SetBallHolder(nullptr);
        match->SetBallStatus(BALL_UMP);
        time += 1.0f;
        match->mPitchReleaseTime = match->mPitchTime = time;
        Launch(manager.GetBall(), hand, VelocityToLand(hand, x, z, 1.4f));
    }
    template <class Done>
    bool Play(float seconds, Done done) { return PlayFrames(manager, time, seconds, done); }
    // The game's frames until the dead period is over and the next play is live.
    bool NextPlay() { return Play(60.0f, [&] { return !match->IsTimeOut(); }); }
    // The game's frames until the umpire has called the play dead. With everybody in his place
    // the next play may go live in that same frame.
    bool UntilCalled(float seconds = 3.0f, float step = STEP) {
        const float start = match->mPlayStartTime;
        return PlayFrames(manager, time, seconds, [&] { return match->IsTimeOut() || match->mPlayStartTime != start; }, step);
    }
    // One frame of the game at t, whatever time the test has come to.
    void FrameAt(float t) {
        match->mTime = t;
        match->mFrameDelta = STEP;
        manager.Update(t, STEP);
    }
    int32_t Hits(PlayerCharacter* c) const { return c->GetRecord()->mGameCounters[COUNTER_HITS]; }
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

// The same game with the fielding side played by keys: a fielder with the ball keeps it until a
// key throws it.
class PlayManagerKeyedFieldersTest : public PlayManagerTest {
protected:
    int32_t Mode() const override { return PlayManager::PLAY_HUMAN_COMPUTER; }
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
        // Two balls, and the third wide of the mat.
        match->mBalls = 2;
        PitchToLand(1.5f, -0.3f);
        ASSERT_TRUE(UntilCalled()) << "the pitch is called";
        EXPECT_EQ(Location(batter), FIRST_BASE);
        EXPECT_NE(match->mBatter, batter) << "he has left the plate";
        EXPECT_EQ(record->mGameCounters[COUNTER_AT_BATS], atBats - 1);
        EXPECT_EQ(record->mGameCounters[COUNTER_WALKS], 1);
        EXPECT_EQ(record->mGameCounters[COUNTER_RBI], c.runs);
        EXPECT_EQ(BattingRuns(), c.runs);
        for (size_t i = 0; i < runners.size(); ++i)
            if (c.locations[i] != BENCH) EXPECT_EQ(Location(runners[i]), c.locations[i]) << "runner " << i;
            else EXPECT_TRUE(runners[i]->GetAppCulled()) << "the runner who scored leaves the field";
        EXPECT_EQ(recorder.banners.back(), "Walk !");
    }
}

TEST_F(PlayManagerTest, CourtesyFoulThenStrikeOutAndAFirstFoulUsesTheCourtesy) {
    // A ball hit foul down the third-base line, once the play is live; the umpire rules on it
    // where it comes down.
    auto foul = [&] {
        if (match->IsTimeOut()) {
            ASSERT_TRUE(NextPlay());
        }
        ASSERT_FALSE(Hit(VelocityToLand(-12.0f, 6.0f, 1.0f))) << "foul at contact";
        ASSERT_TRUE(UntilCalled()) << "the foul is called";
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
    const int32_t slot = batting->GetLineupSlot();
    ASSERT_TRUE(Play(30.0f, [&] { return batting->GetLineupSlot() != slot && !match->IsTimeOut(); }))
        << "the next batter is up";
    ASSERT_EQ(match->GetStrikes(), 0);
    foul();
    EXPECT_EQ(match->GetStrikes(), 1);
    EXPECT_EQ(match->mCourtesyFoulUsed, 1);
    foul();
    EXPECT_EQ(match->GetStrikes(), 2);
    EXPECT_EQ(recorder.strikeOuts.size(), 2u);
    EXPECT_EQ(std::count(recorder.ends.begin(), recorder.ends.end(), PLAY_END_FOUL), 4);
}

TEST_F(PlayManagerTest, JudgedPitchesCountBallsToAWalkAndStrikesOnTheMat) {
    // A pitch in the next live play, not hit, landing there from home plate; the umpire calls it
    // as it comes down.
    auto pitch = [&](const Vec3& landing, bool swung) {
        if (match->IsTimeOut()) {
            ASSERT_TRUE(NextPlay());
        }
        PitchToLand(landing.x, landing.z);
        if (swung) match->mSwingTime = time + 0.5f;
        ASSERT_TRUE(UntilCalled()) << "the pitch is called";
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
    EXPECT_EQ(recorder.ballsAtWalk, std::vector<int32_t>{3});
    EXPECT_EQ(recorder.banners.back(), "Walk !");
    EXPECT_EQ(Location(batter), FIRST_BASE);
    EXPECT_EQ(std::count(recorder.ends.begin(), recorder.ends.end(), PLAY_END_PITCH), 4);
    // The next batter: a strike on the mat, then a second strike out.
    ASSERT_TRUE(NextPlay());
    EXPECT_NE(match->mBatter, batter);
    EXPECT_EQ(match->GetBalls(), 0);
    pitch({0.0f, 0.0f, -0.3f}, false);
    EXPECT_EQ(match->GetStrikes(), 1);
    pitch({0.1f, 0.0f, -0.6f}, false);
    EXPECT_EQ(recorder.strikeOuts.size(), 1u);
}

// A pitch is called where it first touches the ground, not where the ball has bounced to by the
// next frame: the same pitches give the same calls at 60 frames a second and at the 0.05 s step.
TEST_F(PlayManagerTest, APitchIsCalledWhereItLandsAtAnyFrameRate) {
    struct Case {
        Vec3 landing;  // from home plate
        bool strike;
    } cases[] = {
        {{0.0f, 0.0f, -0.45f}, true},  {{0.0f, 0.0f, -0.69f}, true},   {{0.05f, 0.0f, -0.71f}, true},
        {{-0.1f, 0.0f, -0.7f}, true},  {{0.17f, 0.0f, -0.6f}, true},   {{0.0f, 0.0f, -0.85f}, false},
        {{0.25f, 0.0f, -0.3f}, false}, {{0.05f, 0.0f, 0.1f}, false},
    };
    for (float step : {1.0f / 60.0f, STEP})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", landing " << c.landing.x << ", " << c.landing.z);
            TearDown();
            SetUp();
            PitchToLand(c.landing.x, c.landing.z);
            ASSERT_TRUE(UntilCalled(2.5f, step));
            EXPECT_EQ(match->GetStrikes(), c.strike ? 1 : 0);
            EXPECT_EQ(match->GetBalls(), c.strike ? 0 : 1);
        }
}

// The announcer tells each pitch the umpire calls, by the count the call has just made: the first
// strike or ball by one of its two clips, the third ball by its own and then the walk.
TEST_F(PlayManagerTest, TheAnnouncerTellsEachCalledPitchByTheCountItMade) {
    struct Case {
        const char* what;
        float x, z;  // where it lands from home plate
        int32_t balls;  // before the pitch
        std::vector<std::vector<std::string>> cues;  // each heard in turn, one of these
    } cases[] = {
        {"strike", 0.0f, -0.45f, 0, {{"bat03a.wav", "bat03c.wav"}}},
        {"ball", 0.25f, -0.3f, 0, {{"bat07a.wav", "bat07c.wav"}}},
        {"ball three", 0.25f, -0.3f, 2, {{"bat09c.wav"}, {"bat12c.wav"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Announcer announcer;
        std::vector<std::string> heard;
        announcer.SetCueObserver([&](const char* name, float) { heard.push_back(name); });
        manager.SetAnnouncer(&announcer);
        match->mBalls = c.balls;
        PitchToLand(c.x, c.z);
        const bool called = UntilCalled(2.5f);
        manager.SetAnnouncer(nullptr);
        ASSERT_TRUE(called);
        ASSERT_EQ(heard.size(), c.cues.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NE(std::find(c.cues[i].begin(), c.cues[i].end(), heard[i]), c.cues[i].end()) << heard[i];
    }
}

// The same over pitches from the mound, which keep most of their speed on the bounce and skip on by
// a good part of a frame's step: one touching down just in front of the plate's point is a ball
// though it has skipped onto the mat by the next frame, one touching down just inside the mat's
// back edge a strike though it has skipped off it. Each is thrown to touch down at four points of a
// step, and at some of them the ball a frame later lies across the edge.
TEST_F(PlayManagerTest, APitchSkippingAcrossTheMatsEdgeIsCalledWhereItTouchedDown) {
    struct Case {
        float z;  // where the ball's centre would meet the ground, from home plate; it touches a little before
        bool strike;
    } cases[] = {{0.0f, false}, {-0.69f, true}};
    const Vec3 release(0.0f, 1.2f, 14.0f);
    for (float step : {1.0f / 60.0f, STEP})
        for (const Case& c : cases) {
            int across = 0;
            for (int quarter = 0; quarter < 4; ++quarter) {
                SCOPED_TRACE(testing::Message() << "step " << step << ", landing " << c.z << ", quarter " << quarter);
                TearDown();
                SetUp();
                match->SetBallHolder(nullptr);
                match->SetBallStatus(BALL_UMP);
                time += 1.0f;
                match->mPitchReleaseTime = match->mPitchTime = time;
                Launch(manager.GetBall(), release, VelocityToLand(release, 0.0f, c.z, 1.3f + float(quarter) * step / 4.0f));
                Vec3 frameLater;
                bool grounded = false;
                const float start = match->mPlayStartTime;
                ASSERT_TRUE(PlayFrames(manager, time, 2.5f, [&] {
                    if (match->mBallGrounded && !grounded) {
                        grounded = true;
                        frameLater = manager.GetBall()->GetWorldTranslate();
                    }
                    return match->IsTimeOut() || match->mPlayStartTime != start;
                }, step));
                ASSERT_TRUE(grounded);
                across += PlayManager::IsStrikeMat(frameLater) != c.strike;
                EXPECT_EQ(match->GetStrikes(), c.strike ? 1 : 0);
                EXPECT_EQ(match->GetBalls(), c.strike ? 0 : 1);
            }
            // Else these pitches no longer tell the touch-down from the ball's place a frame later.
            EXPECT_GT(across, 0) << "step " << step << ", landing " << c.z;
        }
}

TEST_F(PlayManagerTest, AfterTheThirdOutNothingCountsUntilTheSideChange) {
    match->mOuts = 2;
    PlayerCharacter* batter = match->mBatter;
    const int32_t slot = batting->GetLineupSlot();
    const int32_t atBats = batter->GetRecord()->mGameCounters[COUNTER_AT_BATS];
    manager.PutOut(time, STEP, batter);
    EXPECT_EQ(match->GetOuts(), 3);
    EXPECT_FLOAT_EQ(manager.GetSideChangeTime(), time + 1.5f);
    // No fourth out for a runner tagged in the window, and no batter comes up.
    const int32_t tagged = OtherFigure({});
    manager.PutOut(time + 0.1f, STEP, PutOnBase(tagged, 0));
    EXPECT_EQ(match->GetOuts(), 3);
    FrameAt(time + 0.2f);
    EXPECT_EQ(batting->GetLineupSlot(), slot);
    EXPECT_EQ(match->mBatter, nullptr);
    // A runner crossing half a second after the third out does not score.
    PlayerCharacter* runner = PutOnBase(OtherFigure({tagged}), 2);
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
    // Called dead before then, the play goes live again with everybody in his place, and no batter
    // comes up.
    manager.SetPhase(1, t);
    bool liveAgain = false;
    while (t + STEP < time + 1.5f) {
        manager.Update(t += STEP, STEP);
        liveAgain = liveAgain || !match->IsTimeOut();
        EXPECT_EQ(match->mBatter, nullptr) << t - time;
    }
    EXPECT_TRUE(liveAgain);
    EXPECT_EQ(batting->GetLineupSlot(), slot);
    while (t < time + 1.6f) manager.Update(t += STEP, STEP);
    EXPECT_TRUE(manager.IsSideChanging() || match->GetHalf() != half);
    for (int i = 0; i < 2000 && match->GetHalf() == half; ++i) manager.Update(t += STEP, STEP);
    EXPECT_NE(match->GetHalf(), half);
    EXPECT_EQ(match->GetOuts(), 0);
    EXPECT_EQ(batter->GetRecord()->mGameCounters[COUNTER_AT_BATS], atBats);
}

// The side change: while the new fielders walk out, the side that fielded stays on the field through
// the 3.0 s hold and is taken off in the first frame past it. A key let go during the walk puts the
// new fielders at their places in that frame, and the side change is over soon after, the old ones
// not taken off before the hold.
TEST_F(PlayManagerTest, TheSideChangeHoldsTheOldFieldersThreeSecondsAndAnyKeyPlacesTheNewOnes) {
    for (float keyAt : {-1.0f, 0.5f, 2.5f}) {  // seconds into the side change; -1: no key
        SCOPED_TRACE(testing::Message() << "key released at " << keyAt);
        TearDown();
        SetUp();
        bool released = false;
        gGameServices.anyInputReleased = [&] { return released; };
        TeamSquad* leaving = fielding;
        TeamSquad* taking = batting;
        // Taken off: the fielder's model is culled too, unlike a fielder who reached the bench and
        // only stands unseen there.
        auto takenOff = [&] {
            int n = 0;
            for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) {
                PlayerCharacter* c = leaving->GetCharacter(i);
                n += c->GetAppCulled() && c->GetFielderModel()->GetAppCulled();
            }
            return n;
        };
        auto placed = [&] {
            int n = 0;
            for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) {
                PlayerCharacter* c = taking->GetCharacter(i);
                n += (c->GetTranslate() - c->GetRole()->GetStandingPoint()).Length() < 0.01f;
            }
            return n;
        };
        for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i) ASSERT_NE(leaving->GetCharacter(i)->GetFielderModel(), nullptr);
        match->mOuts = 2;
        manager.PutOut(time, STEP, match->mBatter);
        ASSERT_TRUE(Play(2.0f, [&] { return manager.IsSideChanging(); }));
        const float start = time;
        const int32_t half = match->GetHalf();
        EXPECT_EQ(placed(), 0);  // they run out from their bench
        bool keyed = false;
        // Every frame before the hold ends.
        while (manager.IsSideChanging() && time + STEP < start + 3.0f - STEP / 2.0f) {
            released = keyAt >= 0.0f && !keyed && time + STEP >= start + keyAt;
            ASSERT_TRUE(Play(STEP, [] { return true; }));
            if (released) {
                keyed = true;
                EXPECT_EQ(placed(), TeamSquad::PLAYERS) << time - start;
            } else if (!keyed) {
                EXPECT_LT(placed(), TeamSquad::PLAYERS) << time - start;
            }
            if (manager.IsSideChanging()) {
                EXPECT_EQ(takenOff(), 0) << time - start;
            }
        }
        released = false;
        if (keyed) {
            // The key skipped the walk: the other side is up within a few frames of it.
            EXPECT_LT(time - start, keyAt + 0.3f);
            EXPECT_NE(match->GetHalf(), half);
            continue;
        }
        ASSERT_TRUE(manager.IsSideChanging());
        ASSERT_TRUE(Play(2.0f * STEP, [&] { return takenOff() > 0; }));
        EXPECT_EQ(takenOff(), TeamSquad::PLAYERS);
        EXPECT_LT(time - start, 3.0f + 1.5f * STEP);
        EXPECT_TRUE(manager.IsSideChanging()) << "the walk outlasts the hold";
        EXPECT_LT(placed(), TeamSquad::PLAYERS);
    }
}

TEST_F(PlayManagerKeyedFieldersTest, ACaughtFlyIsAnOutWithTheBasesEmptyAndWithARunnerOn) {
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
        FrameAt(time += STEP);
        EXPECT_EQ(match->GetOuts(), 1);
        EXPECT_EQ(match->mFairBall, 1);
        EXPECT_EQ(match->mPitchAllowed, 1);
        // The next batter is up at 0-0.
        EXPECT_NE(match->mBatter, nullptr);
        EXPECT_NE(batting->GetLineupSlot(), slot);
        EXPECT_EQ(match->GetBalls(), 0);
        EXPECT_EQ(match->GetStrikes(), 0);
        // Called once per play.
        FrameAt(time += STEP);
        EXPECT_EQ(match->GetOuts(), 1);
    }
}

TEST_F(PlayManagerTest, AFairBallThatFirstLandsInFlightIsAHitHomeRunsIncluded) {
    struct Case {
        const char* what;
        float distance, degrees;  // where it first lands from home plate, and how steeply it rises
        bool caught;              // a fielder takes it out of the air on its way down
        int32_t hits, homeRuns;
    };
    const Case cases[] = {
        {"over the fence", 110.0f, 35.0f, false, 1, 1},
        {"landing past the ground-rule distance", 88.3f, 65.0f, false, 1, 1},
        {"in the outfield", 40.0f, 15.0f, false, 1, 0},
        {"caught on the fly", 40.0f, 50.0f, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PlayerRecord* batter = match->mBatter->GetRecord();
        const int32_t hits = batter->mGameCounters[COUNTER_HITS], homeRuns = batter->mGameCounters[COUNTER_HOME_RUNS];
        // Toward left centre, the launch speed that carries it that far.
        BallNode* ball = manager.GetBall();
        const float a = c.degrees * 0.0174533f, spray = 0.3f;
        const Vec3 along = {std::cos(a) * std::sin(spray), std::sin(a), std::cos(a) * std::cos(spray)};
        match->SetBallHolder(nullptr);
        float speed = 10.0f;
        Vec3 landing;
        do {
            speed += 0.02f;
            manager.SetBallPosition(0.0f, 1.0f, 0.0f);
            ball->Launch(along.x, along.y, along.z, speed, Mat3::IDENTITY);
            ball->PredictLanding(landing);
        } while (std::hypot(landing.x, landing.z) < c.distance && speed < 60.0f);
        float t = time + STEP;
        match->mHitTime = t;
        ASSERT_TRUE(manager.ResolveHit(t, STEP));
        // Nobody chases: the fielders are sent back to their places and the ball comes down where
        // it was sent.
        fielding->TakeField(t, STEP, match);
        bool caught = false;
        float height = 1.0f;
        for (int frame = 0; frame < 300 && !match->mBallGrounded; ++frame) {
            t += STEP;
            match->mTime = t;
            match->mFrameDelta = STEP;
            const float now = ball->GetWorldTranslate().y;
            if (c.caught && !caught && now < height && now < 2.0f) {
                match->SetBallHolder(fielding->GetCharacter(LEFT_CENTER_FIELD));
                match->SetBallStatus(BALL_CAUGHT);
                caught = true;
            }
            height = now;
            manager.Update(t, STEP);
            if (caught && match->GetOuts() > 0) break;
        }
        EXPECT_EQ(match->mBallGrounded, c.caught ? 0 : 1);
        EXPECT_EQ(match->GetOuts(), c.caught ? 1 : 0);
        EXPECT_EQ(batter->mGameCounters[COUNTER_HITS] - hits, c.hits);
        EXPECT_EQ(batter->mGameCounters[COUNTER_HOME_RUNS] - homeRuns, c.homeRuns);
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
        FrameAt(time + 0.5f);
        EXPECT_EQ(match->GetOuts(), c.out ? 1 : 0);
    }
}

// Every runner on base and the batter run for the next base, and a fielder holds the ball on one
// base before anyone gets there. The runner bound for that base is out at once, seen running, when
// the force rule reaches him (his place in the lead-first list is below the runners' count less the
// base's number); otherwise he is out when he arrives after the hold, except at the plate, where he
// has scored. Everybody else is safe, and whoever reaches home scores.
TEST_F(PlayManagerKeyedFieldersTest, ForcedOutRunningOutOnArrivalOrScoredOverTheEightBaseStates) {
    enum Fate { NOBODY, FORCED, ON_ARRIVAL, SCORES };
    struct Case {
        std::vector<int32_t> bases;  // occupied
        Fate fate[4];                // of the runner bound for base 0-3 when it is the one held
    } cases[] = {
        {{}, {FORCED, NOBODY, NOBODY, NOBODY}},
        {{0}, {FORCED, FORCED, NOBODY, NOBODY}},
        {{1}, {FORCED, NOBODY, ON_ARRIVAL, NOBODY}},
        {{2}, {FORCED, NOBODY, NOBODY, SCORES}},
        {{0, 1}, {FORCED, FORCED, FORCED, NOBODY}},
        {{0, 2}, {FORCED, FORCED, NOBODY, SCORES}},
        {{1, 2}, {FORCED, NOBODY, ON_ARRIVAL, SCORES}},
        {{0, 1, 2}, {FORCED, FORCED, FORCED, FORCED}},
    };
    const int32_t holders[4] = {FIRST_BASEMAN, SECOND_BASEMAN, THIRD_BASEMAN, CATCHER};
    for (const Case& c : cases)
        for (int32_t held = 0; held < 4; ++held) {
            std::string name = "bases {";
            for (int32_t b : c.bases) name += " " + std::to_string(b);
            SCOPED_TRACE(name + " }, ball held on " + std::to_string(held));
            TearDown();
            SetUp();
            // bound[b]: the runner bound for base b.
            PlayerCharacter* bound[4] = {};
            for (size_t i = 0; i < c.bases.size(); ++i) bound[c.bases[i] + 1] = PutOnBase(Earlier(int32_t(i) + 1), c.bases[i]);
            bound[0] = BatterRuns();
            TakeRunners();
            for (int32_t b = 1; b < 4; ++b)
                if (bound[b]) SetRunning(bound[b], b - 1, b);
            PlayerCharacter* target = bound[held];
            const int32_t runs = BattingRuns();

            HoldAt(holders[held], held);
            FrameAt(time);
            const Fate fate = c.fate[held];
            EXPECT_EQ(match->GetOuts(), fate == FORCED ? 1 : 0) << "while running";
            if (target) {
                EXPECT_EQ(target->IsOut(), fate == FORCED);
            }

            // Those still up reach their bases 0.3 s after the hold began.
            for (int32_t b = 0; b < 4; ++b)
                if (bound[b] && !bound[b]->IsOut()) Arrive(bound[b], b, time + 0.3f);
            FrameAt(time + 0.5f);
            EXPECT_EQ(match->GetOuts(), fate == FORCED || fate == ON_ARRIVAL ? 1 : 0) << "on arrival";
            for (int32_t b = 0; b < 4; ++b) {
                if (!bound[b]) continue;
                EXPECT_EQ(bound[b]->IsOut(), b == held && (fate == FORCED || fate == ON_ARRIVAL)) << b;
            }
            const bool scored = bound[3] && !(held == 3 && fate == FORCED);
            EXPECT_EQ(BattingRuns(), runs + (scored ? 1 : 0));
        }
}

// The force rule goes on past the first runner it puts out: two runners running for a held second
// base are both out.
TEST_F(PlayManagerTest, EveryRunnerTheForceRuleReachesIsOut) {
    PlayerCharacter* a = PutOnBase(Earlier(1), 0);
    PlayerCharacter* b = PutOnBase(Earlier(2), 0);
    PlayerCharacter* batter = BatterRuns();
    TakeRunners();
    SetRunning(a, 0, 1);
    SetRunning(b, 0, 1);
    ASSERT_EQ(batting->GetRunnerCoordinator()->GetRunner(2), batter);
    HoldAt(SECOND_BASEMAN, 1);
    FrameAt(time);
    EXPECT_TRUE(a->IsOut());
    EXPECT_TRUE(b->IsOut());
    EXPECT_FALSE(batter->IsOut());
    EXPECT_EQ(match->GetOuts(), 2);
}

// A batter-runner whose hit was credited when the ball came down loses it when he is put out before
// first, whether the umpire's base rule or a behaviour's tag puts him out; one put out after reaching
// first keeps it, and so does one who has come round to score while the ball is held at the plate.
// An out from the plate in a later play (his next time up) leaves the hit where it was.
TEST_F(PlayManagerTest, AHitIsTakenBackForEveryOutBeforeFirstAndKeptAfterIt) {
    enum Out { FORCED_AT_FIRST, TAGGED_BEFORE_FIRST, TAGGED_AFTER_FIRST, SCORED_AHEAD_OF_THE_BALL, OUT_FROM_THE_PLATE_LATER };
    struct Case {
        Out out;
        int32_t outs, hits, runs;
    } cases[] = {
        {FORCED_AT_FIRST, 1, 0, 0},
        {TAGGED_BEFORE_FIRST, 1, 0, 0},
        {TAGGED_AFTER_FIRST, 1, 1, 0},
        {SCORED_AHEAD_OF_THE_BALL, 0, 1, 1},
        {OUT_FROM_THE_PLATE_LATER, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.out));
        TearDown();
        SetUp();
        PlayerCharacter* batter = match->mBatter;
        // A ground ball up the middle, credited as a hit when it first comes down.
        ASSERT_TRUE(Hit(VelocityToLand(0.0f, 40.0f, 1.0f)));
        ASSERT_TRUE(Play(3.0f, [&] { return match->mBallGrounded != 0; }));
        ASSERT_EQ(Hits(batter), 1);
        ASSERT_EQ(match->GetOuts(), 0);
        const int32_t runs = BattingRuns();
        // From here the play is the test's: the fielders and runners stand still.
        const float t = time + 1.0f;
        TakeRunners();
        switch (c.out) {
        case FORCED_AT_FIRST:
            SetRunning(batter, 6, 0);
            HoldAt(FIRST_BASEMAN, 0);
            FrameAt(t);
            break;
        case TAGGED_BEFORE_FIRST: SetRunning(batter, 6, 0), manager.PutOut(t, STEP, batter); break;
        case TAGGED_AFTER_FIRST: SetRunning(batter, 0, 1), manager.PutOut(t, STEP, batter); break;
        case SCORED_AHEAD_OF_THE_BALL:
            SetRunning(batter, 2, 3);
            HoldAt(CATCHER, 3);
            FrameAt(t);
            Arrive(batter, 3, t + 0.3f);
            FrameAt(t + 0.5f);
            break;
        case OUT_FROM_THE_PLATE_LATER:
            // The play ends with him safe, and the next one begins.
            Arrive(batter, 0, t);
            manager.SetPhase(1, t);
            manager.SetPhase(0, t + 1.0f);
            SetRunning(batter, 6, 0);
            manager.PutOut(t + 1.0f, STEP, batter);
            break;
        }
        EXPECT_EQ(match->GetOuts(), c.outs);
        EXPECT_EQ(Hits(batter), c.hits);
        EXPECT_EQ(BattingRuns(), runs + c.runs);
        EXPECT_EQ(batter->GetRecord()->mGameCounters[COUNTER_AT_BATS], 1);
    }
}

// A batter's line as AB, H, R, RBI, HR, BB.
using LineFigures = std::array<int32_t, 6>;
LineFigures Figures(const Scorebook::Line& l) { return {l.atBats, l.hits, l.runs, l.runsBattedIn, l.homeRuns, l.walks}; }

// One scripted play from the first batter's time at the plate, then the game's own frames until the
// play is over: each batter's line in the box score is what the umpire's results make it. The
// state the play needs (runners, the count, a fielder holding the ball) is put on the field and the
// ball's flight launched; the umpire's step judges everything from there.
TEST_F(PlayManagerTest, EachScriptedPlayGivesTheBattersLineInTheBoxScore) {
    enum Scripted { SINGLE, FIELDERS_CHOICE, OUT_BEFORE_FIRST, WALK, FORCED_RUN, FLY_OUT, FENCE_HOME_RUN, GROUND_RULE_HOME_RUN, LONG_FOUL };
    struct Case {
        const char* what;
        Scripted play;
        std::vector<int32_t> bases;  // occupied before the play
        LineFigures batter;
        int32_t runnerRuns;          // of the runner on the lead base
        int32_t outs;
    } cases[] = {
        {"single", SINGLE, {}, {1, 1, 0, 0, 0, 0}, 0, 0},
        {"fielder's choice", FIELDERS_CHOICE, {0}, {1, 1, 0, 0, 0, 0}, 0, 1},
        {"out before first", OUT_BEFORE_FIRST, {}, {1, 0, 0, 0, 0, 0}, 0, 1},
        {"walk", WALK, {}, {0, 0, 0, 0, 0, 1}, 0, 0},
        {"forced run", FORCED_RUN, {0, 1, 2}, {0, 0, 0, 1, 0, 1}, 1, 0},
        {"fly out", FLY_OUT, {0}, {1, 0, 0, 0, 0, 0}, 0, 1},
        {"fence home run", FENCE_HOME_RUN, {}, {1, 1, 1, 1, 1, 0}, 0, 0},
        {"ground-rule home run", GROUND_RULE_HOME_RUN, {}, {1, 1, 1, 1, 1, 0}, 0, 0},
        // Past the ground-rule distance but outside the lines: a strike, never a home run.
        {"long foul", LONG_FOUL, {}, {1, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PlayerCharacter* batter = match->mBatter;
        PlayerCharacter* lead = nullptr;
        for (size_t i = 0; i < c.bases.size(); ++i) lead = PutOnBase(Earlier(int32_t(i) + 1), c.bases[i]);
        TakeRunners();
        const Scorebook::Line before = Scorebook::LineOf(*batter->GetRecord());
        ASSERT_EQ(before.atBats, 1) << "the time at bat counts as he comes up";
        const int32_t leadRuns = lead ? Scorebook::LineOf(*lead->GetRecord()).runs : 0;
        recorder.ends.clear();
        recorder.putOuts.clear();
        auto played = [&] { return !recorder.ends.empty(); };
        auto grounded = [&] { return match->mBallGrounded != 0; };
        switch (c.play) {
        case SINGLE:
            ASSERT_TRUE(Hit(VelocityToLand(-22.0f, 66.0f, 2.2f)));
            ASSERT_TRUE(Play(3.0f, grounded));
            // He has reached first as the outfield picks the ball up.
            Arrive(batter, 0, time);
            TakeRunners();
            break;
        case FIELDERS_CHOICE:
        case OUT_BEFORE_FIRST: {
            ASSERT_TRUE(Hit(VelocityToLand(6.0f, 20.0f, 0.8f)));
            ASSERT_TRUE(Play(3.0f, grounded));
            // The ball is held on the base the lead runner is forced to before he gets there.
            if (c.play == FIELDERS_CHOICE) {
                Arrive(batter, 0, time);
                SetRunning(lead, 0, 1);
                HoldAt(SECOND_BASEMAN, 1);
            } else {
                SetRunning(batter, 6, 0);
                HoldAt(FIRST_BASEMAN, 0);
            }
            ASSERT_TRUE(Play(1.0f, [&] { return match->GetOuts() > 0; }));
            break;
        }
        case WALK:
        case FORCED_RUN: {
            // Two balls, and the third wide of the mat.
            match->mBalls = 2;
            PitchToLand(1.5f, -0.3f);
            break;
        }
        case FLY_OUT: {
            ASSERT_TRUE(Hit(VelocityToLand(-10.0f, 45.0f, 3.5f)));
            float height = 100.0f;
            ASSERT_TRUE(Play(4.0f, [&] {
                const float now = manager.GetBall()->GetWorldTranslate().y;
                const bool falling = now < height;
                height = now;
                if (falling && now < 2.0f && match->GetBallStatus() != BALL_CAUGHT) {
                    match->SetBallHolder(fielding->GetCharacter(LEFT_CENTER_FIELD));
                    match->SetBallStatus(BALL_CAUGHT);
                }
                return match->GetOuts() > 0 || grounded();
            }));
            ASSERT_FALSE(grounded()) << "caught before it landed";
            break;
        }
        case FENCE_HOME_RUN:
        case GROUND_RULE_HOME_RUN:
            ASSERT_TRUE(Hit(VelocityToLand(0.0f, c.play == FENCE_HOME_RUN ? 110.0f : 88.4f, 7.0f)));
            ASSERT_EQ(match->GetPlayState(), c.play == FENCE_HOME_RUN ? HOME_RUN : FAIR_BALL) << "at contact";
            ASSERT_TRUE(Play(8.0f, grounded));
            EXPECT_EQ(match->GetPlayState(), HOME_RUN);
            // His trot is the test's: he crosses the plate as the ball comes down.
            TakeRunners();
            Arrive(batter, 3, time);
            break;
        case LONG_FOUL:
            // The play ends as it comes down.
            ASSERT_FALSE(Hit(VelocityToLand(-70.0f, 60.0f, 6.0f))) << "foul at contact";
            break;
        }
        ASSERT_TRUE(Play(60.0f, played)) << "the play ends";
        LineFigures line = Figures(Scorebook::LineOf(*batter->GetRecord()));
        const LineFigures start = Figures(before);
        for (size_t k = 0; k < line.size(); ++k) line[k] -= start[k];
        line[0] += 1;  // his time at bat of this play, counted as he came up
        EXPECT_EQ(line, c.batter);
        if (lead) {
            EXPECT_EQ(Scorebook::LineOf(*lead->GetRecord()).runs - leadRuns, c.runnerRuns);
        }
        EXPECT_EQ(match->GetOuts(), c.outs);
        // Every out is told as one, the caught fly's too.
        EXPECT_EQ(int32_t(recorder.putOuts.size()), c.outs);
        if (c.play == FLY_OUT && !recorder.putOuts.empty()) {
            EXPECT_EQ(recorder.putOuts[0], batter);
        }
    }
}

// The same game with the crowd on the sound system's null device, its clips served from memory, and
// each reaction it plays noted.
class PlayManagerCrowdTest : public PlayManagerTest {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(NiA3dSoundSystem::GetSoundSystem()->Startup());
        ASSERT_TRUE(GameSettings().SetCrowdVolume(5));
        ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Sound", 10));
        oldReader = nix3DSoundSet::SetFileReader([](const char*, const nix3DSoundSet::Consumer& use) {
            static const std::vector<uint8_t> clip = ToneWav(0.5);
            use(clip.data(), uint32_t(clip.size()));
            return true;
        });
        crowd = std::make_unique<CrowdAmbience>();
        ASSERT_TRUE(crowd->Init());
        crowd->SetPlayObserver([this](int32_t channel, int32_t row) { played.push_back({channel, row}); });
        PlayManagerTest::SetUp();
        manager.SetCrowd(crowd.get());
    }
    void TearDown() override {
        manager.SetCrowd(nullptr);
        PlayManagerTest::TearDown();
        crowd.reset();
        nix3DSoundSet::SetFileReader(oldReader);
        NiA3dSoundSystem::GetSoundSystem()->Shutdown();
        played.clear();
    }
    int32_t Surges() const {
        return int32_t(std::count(played.begin(), played.end(), std::pair<int32_t, int32_t>{1, CrowdAmbience::HOME_RUN_SURGE}));
    }
    int32_t HomeRuns(PlayerCharacter* c) const { return c->GetRecord()->mGameCounters[COUNTER_HOME_RUNS]; }

    std::unique_ptr<CrowdAmbience> crowd;
    std::vector<std::pair<int32_t, int32_t>> played;
    nix3DSoundSet::FileReader oldReader;
};

// A fair ball that clears the fence and comes down beyond the ground-rule distance is a home run
// where it lands: the banner with the distance, the crowd's surge and one home run for the batter,
// there. One seen at contact is counted and cheered there, once; its landing brings the banner and
// the surge, and counts nothing more.
TEST_F(PlayManagerCrowdTest, AHomeRunIsCountedOnceAndCheeredWhereItLands) {
    struct Case {
        float distance;  // where the ball comes down, straight out to centre field
        bool atContact;
    } cases[] = {{88.4f, false}, {95.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        TearDown();
        SetUp();
        PlayerCharacter* batter = match->mBatter;
        ASSERT_TRUE(Hit(VelocityToLand(0.0f, c.distance, 7.0f)));
        EXPECT_EQ(match->GetPlayState(), c.atContact ? HOME_RUN : FAIR_BALL);
        EXPECT_EQ(HomeRuns(batter), c.atContact ? 1 : 0);
        EXPECT_EQ(Surges(), c.atContact ? 1 : 0);
        recorder.banners.clear();
        ASSERT_TRUE(Play(8.0f, [&] { return match->mBallGrounded != 0; }));
        EXPECT_EQ(match->GetPlayState(), HOME_RUN);
        EXPECT_EQ(HomeRuns(batter), 1);
        EXPECT_EQ(Surges(), c.atContact ? 2 : 1);
        ASSERT_EQ(recorder.banners.size(), 1u);
        const int feet = int(std::lround(c.distance * PlayManager::FEET_PER_METRE));
        int shown = 0;
        ASSERT_EQ(std::sscanf(recorder.banners[0].c_str(), "Home Run !! Distance %d feet", &shown), 1)
            << recorder.banners[0];
        EXPECT_NEAR(shown, feet, 3);
        // The ball rolls on: nothing more is counted or cheered.
        Play(3.0f, [] { return false; });
        EXPECT_EQ(HomeRuns(batter), 1);
        EXPECT_EQ(Surges(), c.atContact ? 2 : 1);
    }
}

TEST_F(PlayManagerKeyedFieldersTest, TheWatchdogEndsAPlayJustOverThirtySecondsAndNotBefore) {
    // A fielder who keeps the ball.
    PlayerCharacter* holder = fielding->GetCharacter(LEFT_FIELD);
    match->SetBallHolder(holder);
    auto frame = [&] { Play(STEP, [] { return true; }); };
    for (int i = 0; i < 600; ++i) frame();  // 29.95 s held
    EXPECT_FALSE(match->IsTimeOut());
    EXPECT_EQ(match->GetBallHolder(), holder);
    frame();
    frame();  // 30.05 s
    EXPECT_TRUE(match->IsTimeOut());
    EXPECT_EQ(match->GetBallHolder(), fielding->GetCharacter(PITCHER));
    EXPECT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
    ASSERT_FALSE(recorder.ends.empty());
    EXPECT_EQ(recorder.ends.back(), PLAY_END_STALLED);

    // A pitch after which nothing happens, with nobody on base: the ball passes from the catcher
    // to the first baseman halfway, so that nobody holds it long enough for the rule above.
    ASSERT_TRUE(NextPlay());
    // Let go in the next frame.
    const float release = match->mPitchReleaseTime = match->mPitchTime = time + STEP;
    match->SetBallHolder(fielding->GetCharacter(CATCHER));
    match->SetBallStatus(BALL_CAUGHT);
    ASSERT_FALSE(Play(15.0f, [&] { return match->IsTimeOut(); }));
    match->SetBallHolder(fielding->GetCharacter(FIRST_BASEMAN));
    EXPECT_FALSE(Play(release + 29.9f - time, [&] { return match->IsTimeOut(); })) << time - release;
    EXPECT_TRUE(Play(0.2f, [&] { return match->IsTimeOut(); }));
    EXPECT_GT(time - release, 29.9f);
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

// The lines that describe the play, for a play put into a known state: the chasing fielder and
// his target, every fielder's mode and status, the hit and the two runners on base, lead first.
TEST_F(PlayManagerTest, DebugTextLinesSixToTwentyOneDescribeThePlay) {
    PutOnBase(2, 1);
    PutOnBase(1, 0);
    TakeRunners();
    BaseRunnerCoordinator* runners = batting->GetRunnerCoordinator();
    ASSERT_EQ(runners->GetRunner(0), batting->GetCharacter(2));
    ASSERT_EQ(runners->GetRunner(1), batting->GetCharacter(1));
    batting->GetCharacter(2)->SetRunnerAction(GO_TO);
    batting->GetCharacter(1)->SetRunnerAction(SLIDE);

    PlayerCharacter* chaser = fielding->GetCharacter(SHORTSTOP);
    match->mActiveFielder = chaser;
    match->mChaseDistance = 3.25f;
    match->SetBallTarget(1.0f, 0.0f, 2.5f);
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i) {
        PlayerCharacter* c = fielding->GetCharacter(i);
        ASSERT_TRUE(c->GetRole()) << i;
        c->GetRole()->SetMode(i % 6);
        c->GetRole()->mBackingUp = i == THIRD_BASEMAN;
    }
    chaser->SetTranslate(Vec3(3.0f, 0.0f, 4.0f));
    chaser->Update(0.0f);
    match->mBatter->SetTranslate(Vec3(0.5f, 0.0f, -0.25f));
    match->mBatter->Update(0.0f);
    manager.GetBall()->SetTranslate(Vec3(-2.0f, 1.5f, 12.0f));
    manager.GetBall()->Update(0.0f);
    match->SetPlayState(FAIR_BALL);
    match->mBallGrounded = 1;
    match->mHitType = POP_UP;
    match->mHitAngle = 45.5f;
    match->mSwingTime = 1.25f;

    auto fielder = [&](int i, const char* tags) {
        return std::string(tags) + (fielding->GetCharacter(i)->IsPlayFinished(0) ? "(R)" : "(NR)") +
               (i == THIRD_BASEMAN ? "-BACKUP" : "-NB") + (fielding->GetCharacter(i)->IsMine() ? "-Mine " : "-NM ");
    };
    char timing[128];
    const float optimal = match->mBatter->GetOptimalSwingTime(match);
    std::snprintf(timing, sizeof timing, "Timing: Swing = 1.2500   Optimal = %.4f   Diff = %.4f", optimal, 1.25f - optimal);
    // A line's shape: each number written as N, its decimals kept as as many d (so "-0.2500" reads
    // "N.dddd"), for the lines whose figures follow the posed figures.
    auto shape = [](const std::string& in) {
        std::string out;
        for (size_t i = 0; i < in.size();) {
            const bool minus = in[i] == '-' && i + 1 < in.size() && std::isdigit(static_cast<unsigned char>(in[i + 1]));
            if (!minus && !std::isdigit(static_cast<unsigned char>(in[i]))) {
                out += in[i++];
                continue;
            }
            i += minus ? 1 : 0;
            while (i < in.size() && std::isdigit(static_cast<unsigned char>(in[i]))) ++i;
            out += 'N';
            if (i + 1 < in.size() && in[i] == '.' && std::isdigit(static_cast<unsigned char>(in[i + 1]))) {
                out += '.';
                for (++i; i < in.size() && std::isdigit(static_cast<unsigned char>(in[i])); ++i) out += 'd';
            }
        }
        return out;
    };
    struct Line {
        int index;
        std::string text;  // the whole line, or its shape for 'shaped'
        bool shaped = false;
    };
    const Line lines[] = {
        {6, "BallDestPt 1.00 0.00 2.50 OWNER = Short Stop dist to ball = 3.25"},
        {7, " OWNER = Short Stop  priority = GET_READY"},
        {8, fielder(0, "[P]=THR") + fielder(1, "[C]=CTCH")},
        {9, fielder(2, "[F]=BACKU") + fielder(3, "[S]=BCKBSE")},
        {10, fielder(4, "[T]=PTCH") + fielder(5, "[S]=GETRDY")},
        {11, fielder(6, "[L]=THR") + fielder(7, "[LC]=CTCH")},
        {12, fielder(8, "[RC]=BACKU") + fielder(9, "[R]=BCKBSE")},
        {13, "Ball Position x = -2.00, y = 1.50, z = 12.00"},
        {14, "Batter Position x = 0.50, y = 0.00, z = -0.25"},
        {15, "OWNER = Short Stop plyrpt 3.00 0.00 4.00 Dist from home 5.00"},
        {16, "FAIR_BALL ball hit ground"},
        {17, "Ball Hit as POP_UP 45.50"},
        {18, "delta Bat Sweet Spot ( N.dddd:N.dddd ): X = N.dddd, Y = N.dddd, Z = N.dddd", true},
        {19, timing},
        {20, "Timing: Current = N.dddd", true},
        {21, "[SECOND_BASE][GO_TO] [FIRST_BASE][SLIDE] "},
    };
    std::string text;
    for (const Line& line : lines) {
        manager.GetDebugLine(text, line.index);
        EXPECT_EQ(line.shaped ? shape(text) : text, line.text) << line.index << ": " << text;
    }
    // Without a chasing fielder his words are left out.
    match->mActiveFielder = nullptr;
    manager.GetDebugLine(text, 6);
    EXPECT_EQ(text, "BallDestPt 1.00 0.00 2.50  dist to ball = 3.25");
    manager.GetDebugLine(text, 15);
    EXPECT_EQ(text, " plyrpt 0.00 0.00 0.00 Dist from home 0.00");
    match->mBatter = nullptr;
    manager.GetDebugLine(text, 18);
    EXPECT_EQ(text, "Bat Sweet Spot: <NO BATTER>");
    manager.GetDebugLine(text, 19);
    EXPECT_EQ(text, "");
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
    manager.Begin();
    // The game's frames at the fixed step, one for each light.
    float t = 0.0f;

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
        manager.Update(t += STEP, STEP);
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

// A game begun late in a program's run (the match clock has run on through the menus and the games
// before) opens as one begun at once: the fielders walk out to their places over the same dead
// period before the first play goes live.
class PlayManagerClockTest : public OpenSimulatorTest {
protected:
    // Seconds from the first frame to the first live play, for a game whose frames start then.
    float OpeningDeadPeriod(float start) {
        gRandom.Seed(17);
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        PlayManager manager;
        EXPECT_EQ(manager.Setup(PlayManager::PLAY_COMPUTER_COMPUTER, simulator.LeagueTeam(1, 1),
                                simulator.LeagueTeam(1, 0), 0, 0),
                  0);
        MatchState* match = manager.GetMatchState();
        if (!match) return -1.0f;
        manager.Begin();
        float t = start;
        PlayFrames(manager, t, 60.0f, [&] { return !match->IsTimeOut(); });
        manager.Shutdown();
        return t - start;
    }
};

TEST_F(PlayManagerClockTest, TheOpeningDeadPeriodDoesNotDependOnTheClock) {
    const float early = OpeningDeadPeriod(0.0f);
    EXPECT_GT(early, 1.0f) << "the fielders take a while to reach their places";
    EXPECT_LT(early, 30.0f);
    for (float start : {45.0f, 600.0f}) EXPECT_NEAR(OpeningDeadPeriod(start), early, 0.5f * STEP) << start;
}

// The Home Run Derby with both sides batting by keys, so that nobody pitches, swings or throws but
// as the test says.
class DerbyPlayTest : public OpenSimulatorTest {
protected:
    void SetUp() override {
        OpenSimulatorTest::SetUp();
        if (HasFatalFailure()) return;
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        gRandom.Seed(17);
        ASSERT_EQ(manager.SetupDerby(PlayManager::PLAY_DERBY_BOTH, simulator.LeagueTeam(1, 1), simulator.LeagueTeam(1, 0),
                                     0, 0, 0, 0, 0),
                  0);
        match = manager.GetMatchState();
        manager.Begin();
        ASSERT_TRUE(Play(60.0f, [&] { return !match->IsTimeOut(); })) << "the first play never went live";
    }
    void TearDown() override { manager.Shutdown(); }
    template <class Done>
    bool Play(float seconds, Done done) { return PlayFrames(manager, time, seconds, done); }

    PlayManager manager;
    MatchState* match = nullptr;
    float time = 0.0f;
};

// A play that never ends by itself (the ball held, so never at rest and never down) is over 30 s
// after the pitch: an out, unless it was a home run.
TEST_F(DerbyPlayTest, APlayStillLiveThirtySecondsAfterThePitchIsAnOutUnlessAHomeRun) {
    struct Case {
        const char* what;
        bool hit, homeRun;
        int32_t outs;
    } cases[] = {
        {"a pitch held before it comes down", false, false, 1},
        {"a hit a fielder holds", true, false, 1},
        {"a home run a fielder holds", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
        TeamSquad* fielding = manager.GetSquad(manager.GetFieldingSide());
        const float pitch = time + STEP;
        match->mPitchReleaseTime = match->mPitchTime = pitch;
        Launch(manager.GetBall(), Vec3(0.0f, 1.0f, 14.0f), Vec3(0.0f, 2.0f, -12.0f));
        if (c.hit) {
            match->mHitTime = pitch + 1.0f;
            match->mFairBall = 1;
            match->SetPlayState(c.homeRun ? HOME_RUN : FAIR_BALL);
        }
        PlayerCharacter* holder = nullptr;
        for (int i = 0; i < TeamSquad::PLAYERS && !holder; ++i) holder = fielding->GetCharacter(i);
        ASSERT_TRUE(holder);
        match->SetBallHolder(holder);
        match->SetBallStatus(BALL_CAUGHT);
        EXPECT_FALSE(Play(29.9f - (time - pitch), [&] { return match->IsTimeOut(); })) << "ended early";
        EXPECT_EQ(match->GetOuts(), 0);
        EXPECT_TRUE(Play(0.3f, [&] { return match->IsTimeOut(); }));
        EXPECT_EQ(match->GetOuts(), c.outs);
        // And the next play counts nothing more for it.
        Play(1.0f, [] { return false; });
        EXPECT_EQ(match->GetOuts(), c.outs);
    }
}

}  // namespace
