// The generated pitching clip, read back through the game's loaders and played by the pitcher's own
// role: the ball must leave the hand where a slow-pitch delivery lets it go (the arm swung down
// below the hip and rising again in front of the body, about 1.1 m above the ground, moving toward
// the plate), since the pitch's launch rule is worked out from such a release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/field/AnimationLibrary.h"
#include "game/field/MatchState.h"
#include "game/field/PitcherRole.h"
#include "game/field/TeamSquad.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/RoleFixture.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

// The band of release heights, in metres above the ground, from which the pitch's launch rule puts
// the ball on its target.
constexpr float kLowestRelease = 1.05f, kHighestRelease = 1.15f;
// The hand at the bottom of the swing passes below this height (the hip's).
constexpr float kHip = 0.85f;

// How far p lies in front of 'from' along the line toward 'to', on the ground.
float Ahead(const Vec3& p, const Vec3& from, const Vec3& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float length = std::hypot(dx, dz);
    return ((p.x - from.x) * dx + (p.z - from.z) * dz) / length;
}

// How far p lies to the side of the line from 'from' toward 'to'.
float Aside(const Vec3& p, const Vec3& from, const Vec3& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float length = std::hypot(dx, dz);
    return std::fabs((p.x - from.x) * dz - (p.z - from.z) * dx) / length;
}

// The pitcher on the rubber facing the plate with the ball, in the ready pose, a batter named.
class PitchRelease : public RoleFixture {
protected:
    // Makes the pitcher the first time; later calls bring him back for the next pitch.
    PlayerCharacter* OnTheRubber(bool human) {
        if (!At(0)) {
            LoadAnimationLibrary(nullptr, nullptr);
            MakeFigures({0}, human);
        }
        auto* role = static_cast<PitcherRole*>(RoleOf(0));
        PlayerCharacter* pitcher = At(0);
        pitcher->SetTranslate(kRubber);
        role->FaceHome(match);
        static_cast<NiAVObject*>(pitcher)->Update(0.0f);
        role->SetTarget(kRubber.x, kRubber.y, kRubber.z);
        match->SetBallHolder(pitcher);
        match->SetBallStatus(BALL_PITCHER);
        match->mBatter = pitcher;  // any figure will do as the named batter
        role->SetMode(5);
        role->PlayActionNow(FIELD_READY_FOR_PITCH, t, 0.0f);
        return pitcher;
    }

    // As on screen: the frame's play, then the scene's refresh of the figure (the next frame's play
    // reads the hand where this refresh left it), then the ball's flight.
    void Frame(PlayerCharacter* pitcher, float dt) {
        t += dt;
        match->mTime = t;
        match->mFrameDelta = dt;
        const BallStatus before = match->GetBallStatus();
        pitcher->Update(t, dt, match);
        static_cast<NiAVObject*>(pitcher)->Update(t);
        manager->StepBall(t, dt, before);
    }

    const Vec3 kRubber = {0.0f, 0.0f, 16.0f}, kPlate = {0.0f, 0.0f, 0.0f};
    float t = 1.0f;
};

// The pitcher on the rubber facing the plate, computer-controlled, from the ready pose to the
// release: the hand through the delivery, at the release and one step later.
TEST_F(PitchRelease, TheBallLeavesTheHandOnTheFollowThroughInFrontOfThePitcherMovingTowardThePlate) {
    PlayerCharacter* pitcher = OnTheRubber(false);
    const Vec3& plate = kPlate;
    float lowest = 10.0f;
    for (int i = 0; i < 160 && match->GetBallStatus() != BALL_PITCHED; ++i) {
        if (pitcher->GetSequenceId() == FIELD_PITCH) {
            Vec3 hand;
            pitcher->GetThrowHandPosition(hand);
            lowest = std::min(lowest, hand.y);
        }
        Frame(pitcher, STEP);
    }
    ASSERT_EQ(match->GetBallStatus(), BALL_PITCHED);
    EXPECT_LT(lowest, kHip) << "the delivery swings the arm down below the hip";
    const Vec3 release = match->mPitchStart;
    const Vec3 body = pitcher->GetWorldTranslate();
    SCOPED_TRACE(testing::Message() << "release " << release.x << " " << release.y << " " << release.z << ", body "
                                    << body.x << " " << body.z);
    EXPECT_GE(release.y, kLowestRelease);
    EXPECT_LE(release.y, kHighestRelease);
    EXPECT_GT(Ahead(release, body, plate), 0.1f) << "in front of the body";
    EXPECT_LT(Ahead(release, body, plate), 1.0f) << "within an arm's reach";
    EXPECT_LT(Aside(release, body, plate), 0.4f) << "beside the pitcher's hip";
    // The ball went toward the plate from there.
    EXPECT_LT(match->GetBall()->GetVelocity().z, -1.0f);

    // The hand goes on toward the plate and up: the swing's lowest point lies before the release.
    // The release read the pose the last frame's refresh left; this frame's refresh is one step on.
    Vec3 after;
    pitcher->GetThrowHandPosition(after);
    EXPECT_GT(Ahead(after, release, plate), 0.02f);
    EXPECT_GT(after.y, release.y);
}

// A human pitcher with perfect control throws each of the nine kinds his keys pick, at the fixed
// step of a headless game and at the display's 60 frames a second: wherever the launch angle falls,
// the ball first touches the ground within 0.1 m of the kind's target, and the umpire's mat test on
// that point gives the call the kind stands for.
TEST_F(PitchRelease, EveryKindLandsOnItsTargetAndIsCalledAsItsKindSays) {
    const struct {
        int32_t kind;
        bool strike;
    } kinds[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true},
                 {5, false}, {6, true}, {7, false}, {8, true}};
    for (const float dt : {STEP, 1.0f / 60.0f})
        for (const auto& k : kinds)
            for (uint32_t seed = 1; seed <= 50; ++seed) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", step " << dt << ", seed " << seed);
                PlayerCharacter* pitcher = OnTheRubber(true);
                RecordOf(0)->mSkills[PlayerRecord::SKILL_CONTROL] = 1.0f;
                gRandom.Seed(seed);
                Frame(pitcher, dt);
                ASSERT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
                pitcher->StartPitch(t, dt, match);
                Frame(pitcher, dt);
                pitcher->SelectPitch(k.kind, t, dt, match);
                for (int i = 0; i < 600 && match->GetBallStatus() != BALL_PITCHED; ++i) Frame(pitcher, dt);
                ASSERT_EQ(match->GetBallStatus(), BALL_PITCHED);
                ASSERT_EQ(match->mPitchKind, k.kind);
                const float released = match->mPitchReleaseTime;
                const float releaseHeight = match->mPitchStart.y;
                for (int i = 0; i < 600 && !(match->mBallGrounded && match->mGroundTime > released); ++i)
                    Frame(pitcher, dt);
                ASSERT_TRUE(match->mBallGrounded && match->mGroundTime > released);
                const Vec3 landing = match->GetBall()->GetRigidBody()->GetContactPoint() - kPlate;
                const Vec3& target = PitcherRole::PITCH_TARGETS[k.kind];
                EXPECT_LT(std::hypot(landing.x - target.x, landing.z - target.z), 0.1f)
                    << "released at " << releaseHeight << " m, landed at " << landing.x << " " << landing.z
                    << ", target " << target.x << " " << target.z;
                EXPECT_EQ(PlayManager::IsStrikeMat(landing), k.strike)
                    << "landed at " << landing.x << " " << landing.z;
            }
}

// Every pitch of a whole seeded game: where it left the hand against the pitcher's body and the
// plate, where it was aimed (from the depth and side the pitch records of its aim), and where a
// pitch nobody swung at first touched the ground.
struct PitchLog {
    struct Pitch {
        Vec3 release, body, plate, aim, landing;
        bool landed = false;
    };
    std::vector<Pitch> pitches;
    float lastRelease = -1.0f;

    void Take(PlayManager& manager) {
        MatchState* match = manager.GetMatchState();
        if (!match) return;
        if (match->mPitchReleaseTime > 0.0f && match->mPitchReleaseTime != lastRelease) {
            lastRelease = match->mPitchReleaseTime;
            Pitch p;
            p.release = match->mPitchStart;
            match->GetBasePoint(p.plate, MatchState::HOME_PLATE_POINT);
            p.aim = {match->mPitchLateral * 0.1905f, 0.0f, match->mPitchDepth * 0.4572f - 0.2667f};
            if (TeamSquad* fielding = manager.GetSquad(manager.GetFieldingSide()))
                for (int32_t i = 0; i < TeamSquad::PLAYERS; ++i)
                    if (PlayerCharacter* f = fielding->GetCharacter(i); f && f->GetFieldPosition() == PITCHER)
                        p.body = f->GetWorldTranslate();
            pitches.push_back(p);
        }
        if (pitches.empty() || pitches.back().landed) return;
        const bool untouched = !(match->mHitTime > lastRelease) && !(match->mSwingTime > lastRelease);
        if (untouched && match->mBallGrounded && match->mGroundTime > lastRelease)
            if (BallNode* ball = match->GetBall()) {
                pitches.back().landing = ball->GetRigidBody()->GetContactPoint() - pitches.back().plate;
                pitches.back().landed = true;
            }
    }
};

// A strike target of the pitcher's table the pitch was aimed at without a control error.
bool AimedCleanlyAtTheMat(const Vec3& aim) {
    for (const Vec3& target : PitcherRole::PITCH_TARGETS)
        if (std::fabs(aim.x - target.x) < 2e-3f && std::fabs(aim.z - target.z) < 2e-3f)
            return PlayManager::IsStrikeMat(target);
    return false;
}

class PitchedGame : public OpenSimulatorTest {};

// Every pitch of a game leaves the hand on the follow-through in front of the pitcher; the strikes
// thrown without a control error land on their targets and on the mat (from a release at the
// bottom of the swing they land short, in the plate's corner or in front of the mat; from a
// shoulder-high one far behind it).
TEST_F(PitchedGame, PitchesLeaveTheHandOnTheFollowThroughAndCleanStrikesLandOnTheirTargets) {
    // Games from seed 1 on until they hold enough clean strikes that no bat touched.
    int clean = 0, onMat = 0;
    for (uint32_t seed = 1; seed <= 4 && clean <= 40; ++seed) {
        PitchLog log;
        simulator.SetFrameHook([&log](PlayManager& manager, float, float) { log.Take(manager); });
        SimOptions options;
        options.flatField = true;  // the stand-in data here has no stadium
        SimGame game;
        ASSERT_TRUE(simulator.Play(options, seed, game)) << game.failure;
        simulator.SetFrameHook(nullptr);
        EXPECT_EQ(CheckSimGame(game, options), "");
        ASSERT_EQ(int32_t(log.pitches.size()), game.pitches);
        ASSERT_GT(log.pitches.size(), 100u);

        for (size_t i = 0; i < log.pitches.size(); ++i) {
            const PitchLog::Pitch& p = log.pitches[i];
            SCOPED_TRACE(testing::Message() << "pitch " << i << " from " << p.release.x << " " << p.release.y << " "
                                            << p.release.z);
            EXPECT_GE(p.release.y, kLowestRelease);
            EXPECT_LE(p.release.y, kHighestRelease);
            EXPECT_GT(Ahead(p.release, p.body, p.plate), 0.1f);
            EXPECT_LT(Aside(p.release, p.body, p.plate), 0.4f);
            if (!p.landed || !AimedCleanlyAtTheMat(p.aim)) continue;
            ++clean;
            onMat += PlayManager::IsStrikeMat(p.landing);
            EXPECT_LT(std::hypot(p.landing.x - p.aim.x, p.landing.z - p.aim.z), 0.1f)
                << "landed at " << p.landing.x << " " << p.landing.z << ", aimed at " << p.aim.x << " " << p.aim.z;
        }
    }
    ASSERT_GT(clean, 40);
    EXPECT_EQ(onMat, clean) << onMat << " of " << clean << " clean strikes on the mat";
}

}  // namespace

