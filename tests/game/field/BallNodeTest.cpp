#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "game/data/GameSettings.h"
#include "framework/nixRandom.h"
#include "game/field/BallNode.h"
#include "game/field/BallTrailEffect.h"
#include "game/field/GameServices.h"
#include "game/field/LandingMarker.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/FieldFixture.h"
#include "tests/support/FlatFieldGame.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The file name of the image the ball is drawn with.
std::string BallImage(BallNode* ball) {
    NiAVObject* shape = ball->GetModel()->GetObjectByName("Ball");
    if (!shape) return "no shape";
    auto* texture = static_cast<NiTextureProperty*>(shape->GetProperty(NiProperty::TEXTURE));
    if (!texture || !texture->GetImage()) return "no image";
    return texture->GetImage()->GetFileName();
}

using BallNodeTest = FieldFixture;

TEST_F(BallNodeTest, NewBallWaitsBelowTheGroundWithTheCleanTexture) {
    RefPtr<BallNode> ball = new BallNode;
    MatchState state;
    ASSERT_EQ(ball->Create(&state), 0);
    EXPECT_EQ(ball->GetTranslate(), Vec3(0.0f, -1.5f, 0.0f));
    EXPECT_FLOAT_EQ(ball->GetScale(), 0.00635f);
    EXPECT_EQ(ball->GetDirt(), 0);
    EXPECT_TRUE(EndsWith(BallImage(ball), "balltext00.bmp")) << BallImage(ball);
    auto* mode = static_cast<NiTextureModeProperty*>(ball->GetModel()->GetProperty(NiProperty::TEXTURE_MODE));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->filterMode, 1);
    // A softball about 0.097 m across.
    EXPECT_NEAR(ball->GetWorldBound().radius, 0.0485f, 0.003f);

    RefPtr<nixRigidBody> body = ball->GetRigidBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetObject(), ball.Get());
    EXPECT_EQ(body->GetAcceleration(), Vec3(0.0f, -9.8f, 0.0f));
    EXPECT_FLOAT_EQ(body->GetFloorHeight(), 0.05f);

    // The trail is on by default: built, in the third layer, hidden until the ball flies.
    BallTrailEffect* trail = ball->GetTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->IsBuilt());
    EXPECT_EQ(trail->GetParent(), layer2.Get());
    EXPECT_FALSE(trail->IsShown());
    EXPECT_EQ(trail->GetLook(), BallTrailEffect::NORMAL_LOOK);

    ball->Destroy();
    EXPECT_EQ(layer2->GetChildCount(), 0u);
    EXPECT_EQ(ball->GetRigidBody(), nullptr);
}

TEST_F(BallNodeTest, CreationFailsWithoutSettingsOrModel) {
    MatchState state;
    {
        gGameServices.settings = nullptr;
        RefPtr<BallNode> ball = new BallNode;
        EXPECT_EQ(ball->Create(&state), -1);
        ball->Destroy();
        gGameServices.settings = &settings;
    }
    Remove("Data/Field/redWhiteRevaraza1.nif");
    RefPtr<BallNode> ball = new BallNode;
    EXPECT_EQ(ball->Create(&state), -1);
    ball->Destroy();
}

TEST_F(BallNodeTest, DirtGrowsInningByInningUpToSeven) {
    RefPtr<BallNode> ball = new BallNode;
    MatchState state;
    ASSERT_EQ(ball->Create(&state), 0);
    for (int call = 1; call <= 9; ++call) {
        ball->AddDirt();
        int level = call < 7 ? call : 7;
        EXPECT_EQ(ball->GetDirt(), level);
        EXPECT_TRUE(EndsWith(BallImage(ball), "balltext0" + std::to_string(level) + ".bmp")) << BallImage(ball);
    }
    ball->Destroy();
}

TEST_F(BallNodeTest, MissingDirtTextureKeepsTheCurrentOne) {
    Remove("Data/Textures/Fields/balltext02.bmp");
    RefPtr<BallNode> ball = new BallNode;
    MatchState state;
    ASSERT_EQ(ball->Create(&state), 0);
    ball->AddDirt();
    ball->AddDirt();
    EXPECT_EQ(ball->GetDirt(), 2);
    EXPECT_TRUE(EndsWith(BallImage(ball), "balltext01.bmp")) << BallImage(ball);
    ball->AddDirt();
    EXPECT_TRUE(EndsWith(BallImage(ball), "balltext03.bmp")) << BallImage(ball);
    ball->Destroy();
}

TEST_F(BallNodeTest, LaunchSetsTheHitVelocityFromWhereTheBallIs) {
    RefPtr<BallNode> ball = new BallNode;
    MatchState state;
    ASSERT_EQ(ball->Create(&state), 0);
    ball->SetTranslate(Vec3(0.3f, 1.0f, 0.2f));
    ball->SetRotate(Mat3::RotationX(0.7f));
    ball->Launch(0.0f, 0.5f, 0.866f, 30.0f, Mat3::RotationZ(0.1f));
    Vec3 v = ball->GetVelocity();
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 15.0f);
    EXPECT_NEAR(v.z, 25.98f, 1e-4f);
    EXPECT_EQ(ball->GetRotate(), Mat3::IDENTITY);
    EXPECT_EQ(ball->GetLaunchPoint(), Vec3(0.3f, 1.0f, 0.2f));
    EXPECT_FLOAT_EQ(ball->GetRigidBody()->GetDrag(), 0.001f);
    ball->Destroy();
}

TEST_F(BallNodeTest, WithTheTrailOptionOffTrailCallsDoNothing) {
    settings.SetBallTrail(0);
    RefPtr<BallNode> ball = new BallNode;
    MatchState state;
    ASSERT_EQ(ball->Create(&state), 0);
    EXPECT_EQ(ball->GetTrail(), nullptr);
    EXPECT_EQ(layer2->GetChildCount(), 0u);
    ball->ResetTrail(true, 0.0f);
    ball->UpdateTrail(1.0f, 0.05f);
    ball->SetHomeRunTrail(true);
    state.SetBall(ball);
    state.SetPlayState(HOME_RUN);  // would switch the trail's look
    EXPECT_EQ(ball->GetTrail(), nullptr);
    ball->Destroy();
}

// A game's ball, stepped as the game steps it: set up by the play manager on the flat field (its
// ground and fence are the ball's walls), at rest with nobody holding it in a live play, and flown
// by the ball step of the game's frame at the fixed 0.05 s step. The set-up's squads stand by.
class BallFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Ok());
        gGameServices.playGroundHit = [this](int sound) { groundHits.push_back(sound); };
        ASSERT_EQ(game.SetupForParts(PlayManager::PLAY_COMPUTER_COMPUTER), 0);
        state = manager.GetMatchState();
        ball = manager.GetBall();
        gRandom.Seed(7);
    }
    void TearDown() override {
        manager.Shutdown();
        ResetGameServices();
        ResetRandom();
    }

    // Steps until the first ground contact reaches the match state, or the limit.
    int StepUntilGrounded(int limit) {
        for (int k = 0; k < limit; ++k) {
            Step();
            if (state->mBallGrounded) return k + 1;
        }
        return -1;
    }
    void Step() {
        time += STEP;
        state->mTime = time;
        state->mFrameDelta = STEP;
        manager.StepBall(time, STEP, state->GetBallStatus());
    }

    static constexpr float STEP = FlatFieldGame::STEP;
    FlatFieldGame game;
    PlayManager& manager = game.manager;
    std::vector<int> groundHits;
    MatchState* state = nullptr;
    BallNode* ball = nullptr;
    float time = 10.0f;
};

TEST_F(BallFlightTest, PitchWithoutDragFollowsTheExactArc) {
    const Vec3 from(0.0f, 1.5f, 14.0f), to(0.0f, 0.3f, 0.0f);
    float flight = 0.0f;
    state->SetBallStatus(BALL_PITCHED);
    ball->Pitch(from, to, 50.0f, Mat3::IDENTITY, flight);
    ASSERT_GT(flight, 1.0f);
    Vec3 v0 = ball->GetVelocity();
    int steps = int(flight / STEP);
    for (int k = 1; k <= steps; ++k) {
        Step();
        float t = k * STEP;
        Vec3 p = ball->GetTranslate();
        EXPECT_NEAR(p.x, from.x + v0.x * t, 1e-3f);
        EXPECT_NEAR(p.z, from.z + v0.z * t, 1e-3f);
        EXPECT_NEAR(p.y, from.y + v0.y * t - 4.9f * t * t, 2e-3f) << "step " << k;
    }
    EXPECT_EQ(state->mBallGrounded, 0);
    // Near the plate by then (the pitch's launch speed is scaled by the slant length, so it does not
    // land on the aim point exactly).
    EXPECT_LT(ball->GetTranslate().z, 2.5f);
}

TEST_F(BallFlightTest, BattedBallFliesUnderGravityAndDragAndBouncesOffTheGround) {
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.5f));
    ball->Update(0.0f);
    state->SetBallStatus(BALL_IN_FLIGHT);
    const float speed = 30.0f, c = std::cos(0.6f), s = std::sin(0.6f);
    ball->Launch(0.0f, s, c, speed, Mat3::IDENTITY);

    Vec3 last = ball->GetTranslate();
    float lastVz = ball->GetVelocity().z;
    Vec3 beforeBounce;
    int steps = 0;
    while (!state->mBallGrounded && steps < 200) {
        beforeBounce = ball->GetVelocity();
        Step();
        ++steps;
        if (state->mBallGrounded) break;
        // Drag slows the ball along its path; gravity alone bends it down.
        float vz = ball->GetVelocity().z;
        EXPECT_LT(vz, lastVz);
        EXPECT_NEAR(ball->GetVelocity().x, 0.0f, 1e-5f);
        lastVz = vz;
        last = ball->GetTranslate();
    }
    ASSERT_TRUE(state->mBallGrounded) << "no ground contact";
    // Without drag the ball would carry v^2 sin(2a) / g plus a little from its height; drag takes
    // some off but not most.
    float vacuum = speed * speed * std::sin(1.2f) / 9.8f;
    EXPECT_LT(last.z, vacuum + 0.5f);
    EXPECT_GT(last.z, vacuum * 0.75f);

    // The stadium's ground: a fast ball skips low (vertical 0.2) and keeps 0.97 of its run.
    Vec3 after = ball->GetVelocity();
    EXPECT_NEAR(after.z, beforeBounce.z * 0.97f, 0.05f * std::fabs(beforeBounce.z));
    EXPECT_GT(after.y + 9.8f * STEP, 0.0f);
    EXPECT_LT(after.y + 9.8f * STEP, -beforeBounce.y * 0.25f);
    EXPECT_GE(ball->GetTranslate().y, BallNode::FLOOR_HEIGHT);

    // The first contact reached the match state, with its time.
    EXPECT_NEAR(state->mGroundTime, time, STEP + 1e-4f);
    EXPECT_LE(state->mGroundTime, time + 1e-4f);
    EXPECT_EQ(groundHits.size(), 1u);
}

TEST_F(BallFlightTest, OnlyTheFirstBounceOfAFlightIsReported) {
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.0f));
    ball->Update(0.0f);
    state->SetBallStatus(BALL_IN_FLIGHT);
    ball->Launch(0.0f, 0.9f, 0.436f, 14.0f, Mat3::IDENTITY);
    ASSERT_GT(StepUntilGrounded(200), 0);
    float firstGround = state->mGroundTime;
    int contacts = 0;
    float lastVy = ball->GetVelocity().y;
    for (int k = 0; k < 200; ++k) {
        Step();
        float vy = ball->GetVelocity().y;
        if (vy > 0.0f && lastVy <= 0.0f) ++contacts;  // turned upward: another bounce
        lastVy = vy;
    }
    EXPECT_GE(contacts, 2) << "the ball should bounce on";
    EXPECT_EQ(groundHits.size(), 1u);
    EXPECT_EQ(state->mGroundTime, firstGround);

    // The next flight reports its own first bounce.
    state->ResetHit();
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.0f));
    ball->Update(0.0f);
    ball->Launch(0.0f, 0.7f, 0.714f, 12.0f, Mat3::IDENTITY);
    ASSERT_GT(StepUntilGrounded(200), 0);
    EXPECT_EQ(groundHits.size(), 2u);
    EXPECT_GT(state->mGroundTime, firstGround);
}

TEST_F(BallFlightTest, FairBallLandingBeyondTheGroundRuleIsAHomeRunWithItsTrail) {
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.5f));
    ball->Update(0.0f);
    state->SetBallStatus(BALL_IN_FLIGHT);
    state->SetPlayState(FAIR_BALL);
    ball->Launch(0.0f, std::sin(0.75f), std::cos(0.75f), 33.0f, Mat3::IDENTITY);
    ASSERT_GT(StepUntilGrounded(300), 0);
    ASSERT_GT(ball->GetTranslate().z, 87.0f);
    EXPECT_EQ(state->GetPlayState(), HOME_RUN);
    EXPECT_EQ(ball->GetTrail()->GetLook(), BallTrailEffect::HOME_RUN_LOOK);
    EXPECT_EQ(manager.GetHomeRunsScored(), 1);
    state->SetPlayState(NO_HIT_STATE);
    EXPECT_EQ(ball->GetTrail()->GetLook(), BallTrailEffect::NORMAL_LOOK);
}

TEST_F(BallFlightTest, ThrowArrivesWhereItWasAimed) {
    const Vec3 from(-20.0f, 1.8f, 40.0f), to(-13.7682f, 1.2f, 14.015f);
    float flight = 0.0f;
    state->SetBallStatus(BALL_THROWN);
    ball->Throw(from, to, 25.0f, Mat3::RotationX(0.2f), flight, 20.0f);
    EXPECT_EQ(ball->GetTranslate(), from);
    EXPECT_EQ(ball->GetRotate(), Mat3::RotationX(0.2f));
    ASSERT_GT(flight, 0.5f);
    int steps = int(std::lround(flight / STEP));
    for (int k = 0; k < steps; ++k) Step();
    Vec3 p = ball->GetTranslate();
    Vec3 flat(p.x - to.x, 0.0f, p.z - to.z);
    EXPECT_LT(flat.Length(), 25.0f * STEP);
}

}  // namespace

namespace {

// Distance from p to the segment a-b.
float ToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    float t = len2 > 0.0f ? std::clamp((p - a).Dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).Length();
}

TEST_F(BallFlightTest, TrailShowsShortlyAfterTheHitAndLiesAlongTheBallsPath) {
    BallTrailEffect* trail = ball->GetTrail();
    ASSERT_NE(trail, nullptr);
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.5f));
    ball->Update(0.0f);
    state->SetBallStatus(BALL_IN_FLIGHT);
    ball->Launch(0.3f, 0.5f, 0.81f, 28.0f, Mat3::IDENTITY);
    std::vector<Vec3> path{ball->GetWorldTranslate()};

    Step();
    path.push_back(ball->GetWorldTranslate());
    EXPECT_FALSE(trail->IsShown()) << "0.15 s delay after the ball starts to fly";
    // The delay counts down in the trail's own update, one frame behind the request.
    for (int k = 0; k < 4; ++k) {
        Step();
        path.push_back(ball->GetWorldTranslate());
    }
    ASSERT_TRUE(trail->IsShown());
    for (int k = 0; k < 6; ++k) {
        Step();
        path.push_back(ball->GetWorldTranslate());
    }
    int shown = 0;
    for (int i = 0; i < BallTrailEffect::SEGMENTS; ++i) {
        NiAVObject* node = trail->GetSegmentNode(i);
        if (node->GetAppCulled()) continue;
        ++shown;
        float nearest = 1e9f;
        for (size_t k = 1; k < path.size(); ++k)
            nearest = std::min(nearest, ToSegment(node->GetWorldTranslate(), path[k - 1], path[k]));
        EXPECT_LT(nearest, 1e-3f) << "segment " << i << " off the path";
    }
    // Five a step, each gone within 0.2375 s: the last five steps' worth at most.
    EXPECT_GE(shown, 10);
    EXPECT_LE(shown, 25);

    // A dead ball hides the trail at once.
    state->SetTimeOut(1);
    Step();
    EXPECT_FALSE(trail->IsShown());
}

TEST_F(BallFlightTest, LandingMarkerShowsAtTheTargetAndHidesAtTheFirstBounce) {
    LandingMarker* marker = manager.GetLandingMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->GetAppCulled());
    ball->SetTranslate(Vec3(0.0f, 1.0f, 0.5f));
    ball->Update(0.0f);
    state->SetBallStatus(BALL_IN_FLIGHT);
    ball->Launch(0.0f, 0.6f, 0.8f, 25.0f, Mat3::IDENTITY);
    Vec3 landing;
    ball->PredictLanding(landing);
    state->SetBallTarget(landing.x, landing.y, landing.z);
    manager.ShowLandingMarker(true);
    EXPECT_FALSE(marker->GetAppCulled());
    EXPECT_EQ(marker->GetTranslate(), Vec3(landing.x, LandingMarker::HEIGHT, landing.z));

    float angle = marker->GetAngle();
    Step();
    EXPECT_NEAR(marker->GetAngle(), angle + 20.0f * STEP, 1e-4f) << "spins while play runs";
    ASSERT_GT(StepUntilGrounded(200), 0);
    EXPECT_TRUE(marker->GetAppCulled());
    // The prediction ignores walls but not gravity or drag: the ball came down near the marker.
    Vec3 p = ball->GetTranslate();
    EXPECT_LT(std::hypot(p.x - landing.x, p.z - landing.z), 1.5f);
}

// The marker of every mode the field is set up in; the off-screen game sets up no field at all.
TEST(LandingMarkerModes, NeverShowsInTheHomeRunDerby) {
    for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        FlatFieldGame game;
        ASSERT_TRUE(game.Ok());
        ASSERT_EQ(game.Setup(mode), 0);
        PlayManager& manager = game.manager;
        if (mode == PlayManager::PLAY_OFFSCREEN) {
            EXPECT_EQ(manager.GetLandingMarker(), nullptr);
            continue;
        }
        ASSERT_NE(manager.GetLandingMarker(), nullptr);
        EXPECT_TRUE(manager.GetLandingMarker()->GetAppCulled());
        manager.GetMatchState()->SetBallTarget(30.0f, 0.0f, 40.0f);
        manager.ShowLandingMarker(true);
        bool derby = mode == 4 || mode == 5;
        EXPECT_EQ(manager.GetLandingMarker()->GetAppCulled(), derby);
        manager.ShowLandingMarker(false);
        EXPECT_TRUE(manager.GetLandingMarker()->GetAppCulled());
        manager.Shutdown();
        ResetGameServices();
    }
}

}  // namespace
