// The generated pitching clip, read back through the game's loaders and played by the pitcher's own
// role: the ball must leave the hand where an underhand delivery lets it go (low, in front of the
// body, moving toward the plate), since the pitch's launch rule is worked out from such a release.

#include <gtest/gtest.h>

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

// The band of heights of an underhand release, in metres above the ground.
constexpr float kLowestRelease = 0.6f, kHighestRelease = 1.0f;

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

class PitchRelease : public RoleFixture {};

// The pitcher on the rubber facing the plate, computer-controlled, from the ready pose to the
// release: the hand at the release and one step later.
TEST_F(PitchRelease, TheBallLeavesTheHandLowInFrontOfThePitcherMovingTowardThePlate) {
    LoadAnimationLibrary(nullptr, nullptr);
    MakeFigures({0});
    auto* role = static_cast<PitcherRole*>(RoleOf(0));
    PlayerCharacter* pitcher = At(0);
    const Vec3 rubber = {0.0f, 0.0f, 16.0f}, plate = {0.0f, 0.0f, 0.0f};
    pitcher->SetTranslate(rubber);
    role->FaceHome(match);
    static_cast<NiAVObject*>(pitcher)->Update(0.0f);
    role->SetTarget(rubber.x, rubber.y, rubber.z);
    match->SetBallHolder(pitcher);
    match->SetBallStatus(BALL_PITCHER);
    match->mBatter = pitcher;  // any figure will do as the named batter
    role->SetMode(5);
    float t = 1.0f;
    role->PlayActionNow(44, t, 0.0f);

    // As on screen: the frame's play, then the scene's refresh of the figure (the next frame's play
    // reads the hand where this refresh left it).
    const auto frame = [&] {
        Frame(t += STEP, {pitcher});
        static_cast<NiAVObject*>(pitcher)->Update(t);
    };
    for (int i = 0; i < 160 && match->GetBallStatus() != BALL_PITCHED; ++i) frame();
    ASSERT_EQ(match->GetBallStatus(), BALL_PITCHED);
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

// Every pitch of a game leaves the hand at hip height in front of the pitcher; the strikes thrown
// without a control error land near their targets, and a good share of them on the mat (from a
// shoulder-high release they land far behind it and few are strikes).
TEST_F(PitchedGame, PitchesLeaveTheHandAtHipHeightAndCleanStrikesLandNearTheirTargets) {
    PitchLog log;
    simulator.SetFrameHook([&log](PlayManager& manager, float, float) { log.Take(manager); });
    SimOptions options;
    SimGame game;
    ASSERT_TRUE(simulator.Play(options, 1, game)) << game.failure;
    simulator.SetFrameHook(nullptr);
    EXPECT_EQ(CheckSimGame(game, options), "");
    ASSERT_EQ(int32_t(log.pitches.size()), game.pitches);
    ASSERT_GT(log.pitches.size(), 100u);

    int clean = 0, onMat = 0;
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
        EXPECT_LT(std::hypot(p.landing.x - p.aim.x, p.landing.z - p.aim.z), 0.5f)
            << "landed at " << p.landing.x << " " << p.landing.z << ", aimed at " << p.aim.x << " " << p.aim.z;
    }
    ASSERT_GT(clean, 40);
    EXPECT_GT(onMat * 3, clean) << onMat << " of " << clean << " clean strikes on the mat";
}

}  // namespace

