// The camera director on a real match: the shot it chooses for each situation of a play (with the
// game-wide and its own generator seeded), the view cycle and sponsor spots between plays, the
// catcher's fade, and the follow step's smoothing, with frames of no time and of very long time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/BallNode.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "tests/support/CameraDirectorFixture.h"

namespace {

// A single NaN or infinite component makes this false. Comparisons with a NaN are false too, so
// the tests ask this directly and don't rely on a distance check alone to notice a broken
// position.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance over the ground with the height, y, left out. The tracking distance is checked with
// this, so a camera that climbs while it follows doesn't seem to move away.
float Horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The tolerance applies to each axis separately, not to the length of the difference. The default
// allows a millimetre, as positions here are in metres.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Degrees between the camera's sight line and the line from the camera to p.
float AimError(const nixSlushCamera* camera, const Vec3& p) {
    Vec3 to = (p - camera->GetWorldTranslate()).Normalized();
    // Rounding can take the dot product of two unit vectors slightly past 1, and acos would then
    // return NaN. The clamp keeps a perfectly aimed camera at an error of 0 degrees.
    float c = std::max(-1.0f, std::min(1.0f, to.Dot(camera->GetWorldDirection())));
    return std::acos(c) * 57.29578f;
}

// The tests play no real game: they write the match state by hand (ball, holder, receiver,
// runners, play state), run frames with a chosen ball status and read back what the director did.
// MakeMatch comes first, then Begin wherever a known starting point is needed. Tests about the
// director's very first frame leave Begin out, because it already spends that frame.
class CameraDirectorTest : public CameraDirectorFixture {
protected:
    // A fresh director on the match, its first frame at the pitcher's ball.
    void Begin(uint32_t seed = 11) {
        // This seed is for the director's own generator. Tests that depend on a game-wide draw set
        // gRandom themselves, after Begin, so that nothing done here can use up the value they
        // expect.
        NewDirector(seed);
        // A fatal failure inside a helper returns from that helper alone, so it has to be asked
        // for here. For the same reason this assertion leaves Begin but not the test that called
        // it.
        ASSERT_FALSE(HasFatalFailure());
        // Several tests call Begin repeatedly on one match. Without these resets the receiver,
        // swing result, play state or runners of the case before would still be there and could
        // change the shot chosen for the next one.
        match->SetPlayState(NO_HIT_STATE);
        match->mSwingResult = 0;
        match->mThrowReceiver = nullptr;
        match->mTargetBase = -1;
        ClearRunners();
        // The pitcher's ball gives the director a known last status. A following frame with
        // another status is then an entry, which is when the director chooses a shot.
        Hold(Fielding()->GetCharacter(PITCHER));
        Frame(BALL_PITCHER);
    }
    // The next value of the game-wide generator, without taking it.
    static int32_t NextGameDraw() {
        // Drawing from a copy leaves gRandom where it stands, so the director gets this same value
        // on its next draw. The call has to come after SetState and before the Frame under test,
        // with no other draw in between.
        nixRandom copy = gRandom;
        return copy.Next();
    }
    std::string DebugLine(int i) {
        std::string s;
        director->GetDebugLine(s, i);
        return s;
    }
    std::string CameraLine(int i) {
        std::string s;
        Camera()->GetDebugLine(s, i);
        return s;
    }
};

TEST_F(CameraDirectorTest, TheFirstFrameStartsTheFlyoverFromTheCornerChosenAtInit) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    // Either corner is right, so the rest of the test is worked out from the one drawn. Corner 2
    // glides towards preset 3, and corner 4 towards preset 2. The idle stage during the flyover is
    // the corner's own number.
    const int corner = director->GetFirstCorner();
    ASSERT_TRUE(corner == 2 || corner == 4);
    ExpectNear(CameraPosition(), CameraDirector::PRESET_POSITIONS[corner]);
    Frame(BALL_UMP);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_IDLE_SEQUENCE);
    EXPECT_EQ(director->GetSubShot(), SUB_SHOT_FLYOVER);
    EXPECT_EQ(director->GetIdleStage(), corner);
    // The glide runs towards the other corner, always facing home plate.
    const Vec3 far = CameraDirector::PRESET_POSITIONS[corner == 2 ? 3 : 2];
    // The distance to the far corner is taken before and after two seconds of flight. It has to
    // shrink by more than 5 metres, so a camera that stands still or drifts the other way fails.
    const float before = (CameraPosition() - far).Length();
    Frames(BALL_UMP, 2.0f);
    EXPECT_LT((CameraPosition() - far).Length(), before - 5.0f);
    EXPECT_LT(AimError(Camera(), Vec3::ZERO), 1.0f);
    // Every preset was turned towards its target at Init.
    for (int id = 0; id < CameraDirector::PRESET_COUNT; ++id) {
        // The id serves both as the view's number and as the index into the table of targets, so
        // the two must stay in the same order. The camera is refreshed before its direction is
        // read, so that the angle belongs to the view just selected.
        director->SelectPresetView(Camera(), id);
        Camera()->RefreshCamera();
        EXPECT_LT(AimError(Camera(), CameraDirector::PRESET_TARGETS[id]), 0.05f) << "view " << id;
    }
}

TEST_F(CameraDirectorTest, TheIdleSequenceFliesOverClosesInOnAnOutfielderGlidesHomeAndRests) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    Frame(BALL_UMP);
    // The times below count from the frame that entered the status. The limits in the loops end
    // the wait if a stage doesn't come, so a stuck sequence fails on its time and doesn't hang the
    // test.
    float t0 = time;
    while (director->GetIdleStage() != 1 && time - t0 < 10.0f) Frame(BALL_UMP);
    // The flyover takes about 7.05 s, the close-up as long again (to 14.1 s) and the glide home
    // about 12.05 s (to 26.15 s). A stage can change only on a frame, and that lateness adds up,
    // so the tolerance grows from 0.06 to 0.11 and 0.16.
    EXPECT_NEAR(time - t0, 7.05f, 0.06f);
    // The subject is one of the outfielders of the side that fields first.
    PlayerCharacter* subject = director->GetCloseUpSubject();
    ASSERT_NE(subject, nullptr);
    const int pos = subject->GetFieldPosition();
    EXPECT_TRUE(pos == RIGHT_FIELD || pos == RIGHT_CENTER_FIELD || pos == LEFT_CENTER_FIELD) << pos;
    // The same position exists in both squads, so the position alone doesn't show whose outfielder
    // this is. Comparing the pointer with squads[0] settles the side.
    EXPECT_EQ(subject, squads[0]->GetCharacter(pos));
    Frames(BALL_UMP, 1.0f);
    Vec3 p;
    subject->GetPosition(p);
    // The aim is 1.6 m above the ground at the subject's place, while the camera's height is
    // measured from his own position, about 4 m above it.
    EXPECT_LT(AimError(Camera(), Vec3(p.x, 1.6f, p.z)), 1.0f);
    EXPECT_NEAR(CameraPosition().y - p.y, 4.0f, 0.2f);
    while (director->GetIdleStage() != 3 && time - t0 < 20.0f) Frame(BALL_UMP);
    EXPECT_NEAR(time - t0, 14.1f, 0.11f);
    EXPECT_EQ(director->GetCloseUpSubject(), nullptr);
    while (director->GetCurrentShot() == SHOT_IDLE_SEQUENCE && time - t0 < 40.0f) Frame(BALL_UMP);
    EXPECT_NEAR(time - t0, 26.15f, 0.16f);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PLATE_VIEW);
    ExpectNear(CameraPosition(), CameraDirector::PRESET_POSITIONS[CameraDirector::PLATE_VIEW]);
    // It does not start over while the status stays; it does once the status comes back.
    Frames(BALL_UMP, 5.0f);
    // The sequence starts on entry to the status, not while the status lasts. One frame of another
    // status is enough to make the next umpire frame an entry again.
    EXPECT_EQ(director->GetCurrentShot(), SHOT_NONE);
    Frame(BALL_PITCHER);
    Frame(BALL_UMP);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_IDLE_SEQUENCE);
    EXPECT_EQ(director->GetSubShot(), SUB_SHOT_FLYOVER);
    // After a side change the close-up finds an outfielder of the side that batted last.
    match->mSideBatted = 1;
    // The side changes while the new flyover is already running. The check below therefore holds
    // only if the subject is picked when the close-up begins, not when the sequence starts.
    t0 = time;
    while (director->GetIdleStage() != 1 && time - t0 < 10.0f) Frame(BALL_UMP);
    ASSERT_NE(director->GetCloseUpSubject(), nullptr);
    EXPECT_EQ(director->GetCloseUpSubject(), squads[1]->GetCharacter(director->GetCloseUpSubject()->GetFieldPosition()));
}

TEST_F(CameraDirectorTest, ACutToAPresetViewHoldsFromItsFirstFrame) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    // The pitcher throws: the camera chases the ball with its follow camera's smoothing on.
    Hold(Fielding()->GetCharacter(PITCHER));
    Frame(BALL_CAUGHT);
    PlaceBall({0, 1.5f, 16}, {-8, 3, 12});
    match->mThrowReceiver = Fielding()->GetCharacter(SHORTSTOP);
    Frame(BALL_THROWN);
    ASSERT_EQ(director->GetCurrentShot(), SHOT_CHASE_BALL);
    // Each step moves the ball by -0.4 and 0.6 m, which is what -8 and 12 m/s give in 0.05 s. The
    // height stays at 1.5 m although the velocity has an upward part.
    for (int i = 0; i < 6; ++i) {
        PlaceBall(match->GetBall()->GetWorldTranslate() + Vec3(-0.4f, 0, 0.6f), {-8, 3, 12});
        Frame(BALL_THROWN);
    }
    // The camera has to be lagging behind its slush point here. If it had already arrived, a cut
    // that left the smoothing on could pass the check below unnoticed.
    ASSERT_FALSE(Camera()->IsAtWorldSlushPoint());
    // The ball home: view 10 from the very frame of the cut, not a frame at the chase's point.
    Frame(BALL_AT_HOME);
    ExpectNear(CameraPosition(), CameraDirector::PRESET_POSITIONS[CameraDirector::PLATE_VIEW]);
    EXPECT_LT(AimError(Camera(), CameraDirector::PRESET_TARGETS[CameraDirector::PLATE_VIEW]), 0.05f);
}

TEST_F(CameraDirectorTest, ThePitchIsSeenFromBehindThePitcherThenTheViewsCycleThenTheDeliveryCuts) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PLATE_VIEW);
    Frame(BALL_PITCHER_READY);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::FIRST_VIEW);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_NONE);
    // Together with the entry frame this stays just inside the first view's hold, so neither the
    // view list nor a sponsor spot may have started.
    Frames(BALL_PITCHER_READY, 7.9f);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::FIRST_VIEW);
    EXPECT_EQ(session.started, 0);
    // After the hold, views from the between-plays list, each held 3 to 6 seconds, and a spot.
    // Each view taken sets the list timer to its hold; the same view may be taken twice running.
    std::vector<int> views;
    float changed = time, timer = director->GetListTimer();
    for (int i = 0; i < 900; ++i) {
        Frame(BALL_PITCHER_READY);
        // The list timer runs down while a view is held and jumps up when another is taken.
        // Watching for the rise also catches a view that follows itself, which a change of view
        // number would miss.
        const float before = timer;
        timer = director->GetListTimer();
        if (director->GetListIndex() >= 0 && timer > before) {
            views.push_back(director->GetLastPresetView());
            // The first view has no earlier change to measure from, because the time noted before
            // the loop is only where the loop began. Intervals are checked from the second view
            // on, with a little room for frame boundaries.
            if (views.size() > 1) {
                EXPECT_GE(time - changed, 3.0f - 0.06f);
                EXPECT_LE(time - changed, 6.0f + 0.11f);
            }
            changed = time;
        }
    }
    ASSERT_GE(views.size(), 5u);
    for (int v : views) {
        bool inList = false;
        for (const ShotRecord* r : director->GetBetweenPlaysList()) inList = inList || r->view == v;
        EXPECT_TRUE(inList) << v;
        // No runner on base: the views of runners' bases are never taken while another would do.
        EXPECT_NE(v, 9);
        EXPECT_NE(v, 22);
    }
    EXPECT_EQ(session.started, 1);
    // With the spot marked as ended, the next frame of the pitcher's wait starts another. The
    // sponsor flag stays off all the same: it belongs to the chain that runs while the umpire has
    // the ball.
    session.playing = false;
    Frame(BALL_PITCHER_READY);
    EXPECT_EQ(session.started, 2);
    EXPECT_FALSE(director->IsSponsorSpotsOn());
    // The delivery cuts to the low view behind the plate and fades the catcher.
    match->mSwingResult = 2;
    // The status is still BALL_PITCHER_READY in this frame. The swing result alone brings the cut
    // to the pitch view, and the BALL_PITCHED entry that follows keeps it.
    Frame(BALL_PITCHER_READY);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PITCH_VIEW);
    EXPECT_TRUE(director->IsPitchView());
    Frame(BALL_PITCHED);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PITCH_VIEW);
    ExpectNear(CameraPosition(), CameraDirector::PRESET_POSITIONS[CameraDirector::PITCH_VIEW]);
}

TEST_F(CameraDirectorTest, TheViewCycleFollowsTheDirectorsOwnSeedAndTheBattersHand) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    // Each call runs a fresh director from the same start, so two runs with one seed must give the
    // same views. The game-wide generator isn't reset between them, so the cycle may not depend on
    // it.
    auto cycle = [&](uint32_t seed) {
        Begin(seed);
        Frame(BALL_PITCHER_READY);
        Frames(BALL_PITCHER_READY, 8.0f);
        std::vector<int> views;
        for (int i = 0; i < 1200; ++i) {
            const int before = director->GetListIndex();
            Frame(BALL_PITCHER_READY);
            // A view is noted when the list index changes. The second condition adds the opening
            // view when the list was already running before the loop, since no change of index
            // would then announce it.
            if (director->GetListIndex() != before || (views.empty() && before >= 0)) views.push_back(director->GetLastPresetView());
        }
        return views;
    };
    const std::vector<int> first = cycle(5), again = cycle(5), other = cycle(6);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The batter's front is shown only from his own side.
    const bool left = match->mBatter && match->mBatter->BatsLeft();
    ASSERT_NE(match->mBatter, nullptr);
    // Of the two front views, 4 is for a right-handed batter and 5 for a left-handed one.
    // Whichever doesn't fit this batter must be missing from both cycles.
    for (const auto* views : {&first, &other})
        for (int v : *views) EXPECT_NE(v, left ? 4 : 5);
}

TEST_F(CameraDirectorTest, ThePlayerStatsPanelHoldsTheBattersFrontAndStartsNoSpot) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    window.shown = true;
    Frame(BALL_PITCHER_READY);
    ASSERT_NE(match->mBatter, nullptr);
    const int front = match->mBatter->BatsLeft() ? 5 : 4;
    Frames(BALL_PITCHER_READY, 12.0f);
    EXPECT_EQ(director->GetLastPresetView(), front);
    // After 12 seconds the hold is still at its full length, so it doesn't run down while the
    // panel is shown. It starts once the panel is hidden, which is why a further 8.1 s are needed
    // before the first spot.
    EXPECT_FLOAT_EQ(director->GetFirstViewHold(), CameraDirector::FIRST_VIEW_HOLD);
    EXPECT_EQ(session.started, 0);
    window.shown = false;
    Frames(BALL_PITCHER_READY, 8.1f);
    EXPECT_EQ(session.started, 1);
}

TEST_F(CameraDirectorTest, SponsorSpotsChainWhileTheUmpireHasTheBallAndStopWithTheNextStatus) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    Frame(BALL_UMP);
    EXPECT_EQ(session.started, 1);
    EXPECT_TRUE(director->IsSponsorSpotsOn());
    Frames(BALL_UMP, 1.0f);
    EXPECT_EQ(session.started, 1);
    session.playing = false;  // the spot ends: the next frame starts another
    Frame(BALL_UMP);
    EXPECT_EQ(session.started, 2);
    Frame(BALL_PITCHER);
    EXPECT_FALSE(director->IsSponsorSpotsOn());
    session.playing = false;
    Frames(BALL_PITCHER, 1.0f);
    EXPECT_EQ(session.started, 2);
    // Entering while a spot still plays starts no chain.
    session.playing = true;
    Frame(BALL_UMP);
    session.playing = false;
    Frames(BALL_UMP, 1.0f);
    EXPECT_EQ(session.started, 2);
    // Without a session the director plays nothing and keeps no flag.
    director->SetSession(nullptr);
    // The status has to leave BALL_UMP first, so that the next frame is a real entry. Otherwise
    // the unchanged count would say nothing about the missing session.
    Frame(BALL_PITCHER);
    Frame(BALL_UMP);
    EXPECT_EQ(session.started, 2);
}

TEST_F(CameraDirectorTest, TheCatcherFadesForThePitchAndComesBackWithinItsLimits) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    NiMaterialProperty* material = Fielding()->GetCharacter(CATCHER)->GetMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_FLOAT_EQ(material->alpha, 1.0f);
    Frame(BALL_PITCHER_READY);
    // The catcher fades by 0.7 a second, so one step takes off 0.7 times STEP. From 1.0 down to
    // the limit of 0.35 takes about 0.93 s, and the two seconds run below end on the limit itself.
    EXPECT_NEAR(material->alpha, 1.0f - 0.7f * STEP, 1e-5f);
    const uint32_t revision = material->GetRevision();
    Frame(BALL_PITCHER_READY, 0.0f);
    // A frame of no time must leave the material's revision alone. That asks for more than an
    // equal alpha, which would also be found after the same value had been written again.
    EXPECT_EQ(material->GetRevision(), revision);
    Frames(BALL_PITCHED, 2.0f);
    EXPECT_FLOAT_EQ(material->alpha, 0.35f);
    // The batted ball clears the pitch view: the catcher comes back.
    PlaceBall({0, 1, 1}, {0, 10, 20});
    match->SetPlayState(FAIR_BALL);
    Frame(BALL_IN_FLIGHT);
    EXPECT_NEAR(material->alpha, 0.35f + 0.7f * STEP, 1e-5f);
    Frames(BALL_IN_FLIGHT, 2.0f);
    EXPECT_FLOAT_EQ(material->alpha, 1.0f);
    // Out-of-range values are brought back at once.
    material->alpha = 1.5f;
    // At 0.7 a second the way from 1.5 to 1.0 would take about 0.7 s, but it has to be done in one
    // frame. The same goes for 0.1, which is raised to 0.35 although the catcher is fading down at
    // that moment.
    Frame(BALL_IN_FLIGHT);
    EXPECT_FLOAT_EQ(material->alpha, 1.0f);
    material->alpha = 0.1f;
    Frame(BALL_PITCHED);
    EXPECT_FLOAT_EQ(material->alpha, 0.35f);
}

TEST_F(CameraDirectorTest, ABattedBallIsFollowedByPlayStateWithTheGameWideDraws) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* name;
        PlayState state;
        Vec3 velocity;
    };
    const Case cases[] = {
        {"fair fly", FAIR_BALL, {4, 18, 24}},
        {"grounder", FAIR_BALL, {-3, 1, 20}},
        {"home run", HOME_RUN, {0, 25, 35}},
        {"foul to third", FOUL_BALL, {20, 15, -2}},
        {"foul to first", FOUL_BALL, {-20, 15, -2}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {3u, 4u, 9u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            Begin();
            Frame(BALL_PITCHED);
            // The state is set after Begin and the pitch, then the draw is peeked, then the frame
            // runs. In any other order the director's draw could differ from the one the test
            // expects.
            gRandom.SetState(seed);
            PlaceBall({0, 1, 0.5f}, c.velocity);
            match->GetBall()->GetRigidBody()->SetVelocity(c.velocity);
            match->SetPlayState(c.state);
            const int32_t draw = NextGameDraw();
            Frame(BALL_IN_FLIGHT);
            EXPECT_FALSE(director->IsPitchView());
            EXPECT_TRUE(director->IsFollowPending());
            // A delay of -1 means that no timed change of shot is waiting.
            EXPECT_EQ(director->GetShotDelay(), -1.0f);
            if (c.state == HOME_RUN) {
                EXPECT_EQ(director->GetCurrentShot(), SHOT_HOME_RUN);
            } else if (c.state == FAIR_BALL) {
                EXPECT_EQ(director->GetCurrentShot(), SHOT_FOLLOW_FLIGHT);
                EXPECT_EQ(CameraLine(14), "mMaxFollowDistance: 25.000");
            } else if (draw % 2 == 0) {
                // An even draw gives a foul the same shot as a home run. An odd one depends on the
                // side: positive x is towards third base, so the foul with x velocity 20 is filmed
                // from the first base side and the one with -20 from the third base side.
                EXPECT_EQ(director->GetCurrentShot(), SHOT_HOME_RUN);
            } else {
                // The camera stands across the field from where the ball comes down.
                EXPECT_EQ(director->GetCurrentShot(),
                          c.velocity.x > 0 ? SHOT_FOUL_FROM_FIRST_SIDE : SHOT_FOUL_FROM_THIRD_SIDE);
                EXPECT_TRUE(director->IsHoldFixedShot());
            }
        }
    }
}

TEST_F(CameraDirectorTest, ACatchWithin100MetresLocksOnAndAFartherOneGoesOverTheShoulder) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        float distance;
        bool afterHit;
        CameraShot shot;
    };
    // The first two cases stand on either side of the 100 m limit. The third is well inside it but
    // follows a throw, which shows that a short distance alone doesn't give the lock-on: a batted
    // ball must have come before.
    const Case cases[] = {{99.0f, true, SHOT_LOCK_ON}, {101.0f, true, SHOT_OVER_SHOULDER}, {40.0f, false, SHOT_OVER_SHOULDER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + (c.afterHit ? " after a hit" : " after a throw"));
        // A fresh director has seen no batted ball: the throw before the catch makes it follow.
        Begin();
        PlayerCharacter* fielder = Fielding()->GetCharacter(LEFT_FIELD);
        if (c.afterHit) {
            PlaceBall({0, 1, 1}, {0, 20, 20});
            match->SetPlayState(FAIR_BALL);
            Frame(BALL_IN_FLIGHT);
        } else {
            Hold(Fielding()->GetCharacter(PITCHER));
            Frame(BALL_CAUGHT);
            match->mThrowReceiver = fielder;
            PlaceBall({0, 1.5f, 16});
            Frame(BALL_THROWN);
            ASSERT_TRUE(director->IsFollowPending());
        }
        // The horizontal direction is scaled to the wanted distance and the ball is raised by 1 m.
        // This makes the real distances about 99.005 and 101.005 m, still on their own sides of
        // the limit.
        const Vec3 at = Vec3(-0.3f, 0.0f, 1.0f).Normalized() * c.distance + Vec3(0, 1.0f, 0);
        fielder->SetTranslate(Vec3(at.x, 0.0f, at.z));
        static_cast<NiAVObject*>(fielder)->Update(0.0f);
        PlaceBall(at);
        Hold(fielder);
        // The distance is the ball's own, carried in the fielder's hand.
        PlaceBall(at);
        // The holder is named again after the ball has been placed, so the catch frame sees both
        // the chosen distance and a fielder with the ball.
        match->SetBallHolder(fielder);
        Frame(BALL_CAUGHT);
        EXPECT_EQ(director->GetCurrentShot(), c.shot);
        EXPECT_EQ(director->IsLockOn(), c.shot == SHOT_LOCK_ON);
        EXPECT_FALSE(director->IsFollowPending());
        // Three seconds let the smoothed camera settle before its aim and height are measured. The
        // lock-on then rests at 12 m, the ceiling of the climb.
        Frames(BALL_CAUGHT, 3.0f);
        Vec3 p;
        fielder->GetPosition(p);
        if (c.shot == SHOT_OVER_SHOULDER) {
            EXPECT_LT(AimError(Camera(), Vec3(p.x, 1.6f, p.z)), 2.0f);
        }
        if (c.shot == SHOT_LOCK_ON) {
            EXPECT_NEAR(CameraPosition().y, 12.0f, 1e-3f);
        }
    }
}

TEST_F(CameraDirectorTest, ThrowsChooseTheirCameraByReceiverBaseAndRunner) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* name;
        int32_t thrower, receiver, base, runnerBase;
        bool running;
        float ballX;
        CameraShot shot;  // SHOT_COUNT: the coin flip decides
        int32_t view;     // the preset shown, or -1
    };
    // Bases count from 0 for first to 3 for home. A runner on the target base or bound for it
    // gives the base its fixed camera, and without one the coin flip decides. For second base the
    // ball's x picks the side: 10 gives the camera from third, 0 the one from first. The pitcher's
    // own throw is chased even with a runner coming, and a throw back to him returns to the plate
    // view.
    const Case cases[] = {
        {"to first, runner bound for it", SHORTSTOP, FIRST_BASEMAN, 0, 0, true, 5.0f, SHOT_THROW_TO_FIRST, -1},
        {"to second from the third side", THIRD_BASEMAN, SECOND_BASEMAN, 1, 1, true, 10.0f, SHOT_THROW_TO_SECOND_FROM_THIRD, -1},
        {"to second from on the line", LEFT_CENTER_FIELD, SECOND_BASEMAN, 1, 1, false, 0.0f, SHOT_THROW_TO_SECOND_FROM_FIRST, -1},
        {"to third, runner on it", RIGHT_FIELD, THIRD_BASEMAN, 2, 2, false, -20.0f, SHOT_THROW_TO_THIRD, -1},
        {"home, runner bound for it", SHORTSTOP, CATCHER, 3, 3, true, 8.0f, SHOT_HOLD, -1},
        {"to first, nobody there", SHORTSTOP, FIRST_BASEMAN, 0, -1, false, 5.0f, SHOT_COUNT, -1},
        {"to first, runner on second", SHORTSTOP, FIRST_BASEMAN, 0, 1, false, 5.0f, SHOT_COUNT, -1},
        {"by the pitcher", PITCHER, FIRST_BASEMAN, 0, 0, true, 0.0f, SHOT_CHASE_BALL, -1},
        {"back to the pitcher", SHORTSTOP, PITCHER, -1, 0, true, 5.0f, SHOT_NONE, CameraDirector::PLATE_VIEW},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {21u, 22u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            Begin();
            if (c.runnerBase >= 0) PutRunner(c.runnerBase, c.running);
            ASSERT_FALSE(HasFatalFailure());
            Hold(Fielding()->GetCharacter(c.thrower));
            Frame(BALL_CAUGHT);
            PlaceBall({c.ballX, 1.5f, 20.0f});
            match->mThrowReceiver = Fielding()->GetCharacter(c.receiver);
            match->mTargetBase = c.base;
            // The catch frame before this could take a draw of its own, so the state is set after
            // it. The value peeked below is then the one the throw uses.
            gRandom.SetState(seed);
            const int32_t flip = NextGameDraw() % 2;
            Frame(BALL_THROWN);
            if (c.shot == SHOT_COUNT) {
                EXPECT_EQ(director->GetThrowChoice(), flip);
                // An odd draw goes over the shoulder with a delay of 0.75 s, and the frame just
                // run has already taken one STEP off it. An even draw chases the ball.
                EXPECT_EQ(director->GetCurrentShot(), flip ? SHOT_OVER_SHOULDER : SHOT_CHASE_BALL);
                if (flip) {
                    EXPECT_NEAR(director->GetShotDelay(), 0.75f - STEP, 1e-5f);
                }
            } else {
                EXPECT_EQ(director->GetCurrentShot(), c.shot);
                // This range relies on the order of the shots: the fixed base cameras and
                // SHOT_HOLD must stay together between SHOT_THROW_TO_FIRST and SHOT_HOLD. A shot
                // added among them would be expected to hold as well.
                EXPECT_EQ(director->IsHoldFixedShot(), c.shot >= SHOT_THROW_TO_FIRST && c.shot <= SHOT_HOLD);
            }
            if (c.view >= 0) {
                EXPECT_EQ(director->GetLastPresetView(), c.view);
            }
            // The fixed base camera is placed once and then only turns to the ball.
            if (c.shot >= SHOT_THROW_TO_FIRST && c.shot <= SHOT_THROW_TO_THIRD) {
                const Vec3 placed = CameraPosition();
                // Halving x and moving the ball to z 24 changes the direction to it clearly. The
                // camera must turn for this while its position stays the same.
                PlaceBall({c.ballX * 0.5f, 1.5f, 24.0f});
                Frame(BALL_THROWN);
                ExpectNear(CameraPosition(), placed);
                EXPECT_LT(AimError(Camera(), match->GetBall()->GetWorldTranslate()), 0.5f);
                // The catch at the base keeps that camera once.
                Hold(match->mThrowReceiver);
                // BALL_AT_FIRST_BASE stands for the catch at whichever base the case has. The hold
                // flag is used up by this one entry, so a later status is free to choose its own
                // shot.
                Frame(BALL_AT_FIRST_BASE);
                EXPECT_EQ(director->GetCurrentShot(), c.shot);
                EXPECT_FALSE(director->IsHoldFixedShot());
            }
        }
    }
}

TEST_F(CameraDirectorTest, AThrowAfterACloseCatchKeepsTheLockOn) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    PutRunner(0, true);
    PlaceBall({0, 1, 1}, {0, 10, 20});
    match->SetPlayState(FAIR_BALL);
    Frame(BALL_IN_FLIGHT);
    PlaceBall({-5, 1, 30});
    Hold(Fielding()->GetCharacter(SHORTSTOP));
    Frame(BALL_CAUGHT);
    ASSERT_TRUE(director->IsLockOn());
    PlaceBall({-6, 1.5f, 29});
    match->mThrowReceiver = Fielding()->GetCharacter(FIRST_BASEMAN);
    match->mTargetBase = 0;
    Frame(BALL_THROWN);
    // With a runner bound for first this throw would otherwise get the fixed first base camera.
    // The catch about 30 m out had locked the camera on, and that takes precedence.
    EXPECT_EQ(director->GetCurrentShot(), SHOT_LOCK_ON);
}

TEST_F(CameraDirectorTest, ThrowsToThePitcherOrToAPersonCarryOnTheShotBeforeThem) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    // In the very first frame the substituted status equals the director's start: no entry runs.
    director->SetCurrentShot(SHOT_NONE);
    Frame(BALL_THROW_TO_PITCHER);
    // The director replaces these two statuses with the last one it saw, which is still -1 at the
    // start. Nothing counts as changed, so no shot is chosen.
    EXPECT_EQ(director->GetLastBallState(), -1);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_NONE);
    Begin();
    Hold(Fielding()->GetCharacter(LEFT_FIELD));
    Frame(BALL_CAUGHT);
    ASSERT_EQ(director->GetCurrentShot(), SHOT_OVER_SHOULDER);
    // The second status follows the first directly. BALL_CAUGHT must still be the remembered
    // status after both, so going from one to the other isn't an entry either.
    for (BallStatus s : {BALL_THROW_TO_PITCHER, BALL_THROW_TO_PERSON}) {
        Frame(s);
        EXPECT_EQ(director->GetLastBallState(), BALL_CAUGHT);
        EXPECT_EQ(director->GetCurrentShot(), SHOT_OVER_SHOULDER);
    }
}

TEST_F(CameraDirectorTest, AHomeRunIsWatchedFromBehindThePlateThenRidesWithTheLastRunner) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    PutRunner(1, true);
    ASSERT_FALSE(HasFatalFailure());
    PlaceBall({2, 20, 80}, {0, -5, 20});
    match->SetPlayState(HOME_RUN);
    Frame(BALL_HOME_RUN);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_HOME_RUN);
    EXPECT_EQ(CameraLine(18), "mMaxLinearVelocity: 10.000");
    Frames(BALL_HOME_RUN, 3.0f);
    // The slush point is where the camera is heading: 10 m up and 7.3 m behind the plate. It is
    // checked instead of the camera's position, which may still be on its way at this speed limit.
    ExpectNear(Camera()->GetWorldSlushPoint(), Vec3(0, 10.0f, -7.3f));
    // The ball coming down turns the home run shot into the trot. The status stays BALL_HOME_RUN,
    // so this change doesn't wait for an entry.
    match->SetBallGrounded(true);
    Frame(BALL_HOME_RUN);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_HOME_RUN_TROT);
    Frame(BALL_HOME_RUN);
    // The last runner is the one with the highest index. At least one runner must be on, because
    // an empty list would make the index -1.
    PlayerCharacter* runner = Batting()->GetRunnerCoordinator()->GetRunner(Batting()->GetRunnerCoordinator()->CountRunners() - 1);
    ASSERT_NE(runner, nullptr);
    Vec3 p;
    runner->GetPosition(p);
    // The offset is in the runner's own axes: 2.5 m up and 5 m behind him. Turning it by his
    // rotation keeps the camera at his back whichever way he runs.
    ExpectNear(CameraPosition(), p + runner->GetWorldRotate() * Vec3(0, 2.5f, -5.0f), 1e-2f);
    // With nobody left on the bases the trot shows the view behind the pitcher.
    Batting()->GetRunnerCoordinator()->ClearRunners();
    Frame(BALL_HOME_RUN);
    EXPECT_EQ(director->GetCurrentShot(), SHOT_NONE);
    EXPECT_EQ(director->GetLastPresetView(), CameraDirector::FIRST_VIEW);
}

TEST_F(CameraDirectorTest, TheDerbyChoosesItsOwnShotsWithoutFadeOrSpots) {
    MakeMatch(PlayManager::PLAY_DERBY_BOTH);
    ASSERT_FALSE(HasFatalFailure());
    // The derby's fielding side is its pitcher alone: no catcher to fade, and the pitcher keeps his
    // colour; he takes every ball back.
    ASSERT_EQ(Fielding()->GetCharacter(CATCHER), nullptr);
    PlayerCharacter* pitcher = Fielding()->GetCharacter(PITCHER);
    ASSERT_NE(pitcher, nullptr);
    NiMaterialProperty* material = pitcher->GetMaterial();
    ASSERT_NE(material, nullptr);
    for (uint32_t seed : {1u, 2u, 3u, 5u}) {
        for (PlayState state : {FAIR_BALL, HOME_RUN}) {
            SCOPED_TRACE(std::to_string(seed) + (state == HOME_RUN ? " home run" : " fair"));
            Begin();
            Frame(BALL_PITCHER_READY);
            Frames(BALL_PITCHER_READY, 10.0f);
            // After the hold the derby views cycle.
            bool inList = false;
            for (const ShotRecord* r : director->GetDerbyList()) inList = inList || r->view == director->GetLastPresetView();
            EXPECT_TRUE(inList);
            Frame(BALL_PITCHED);
            EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PITCH_VIEW);
            EXPECT_FLOAT_EQ(material->alpha, 1.0f);
            gRandom.SetState(seed);
            // The remainder picks one of three shots: 0 the one for the play state, 1 the view
            // from the first base side, 2 the view from the third base side. Unlike in a match,
            // fair balls and home runs can get the side views too.
            const int32_t draw = NextGameDraw() % 3;
            PlaceBall({0, 1, 1}, {0, 20, 30});
            match->SetPlayState(state);
            Frame(BALL_IN_FLIGHT);
            const CameraShot first = state == HOME_RUN ? SHOT_HOME_RUN : SHOT_FOLLOW_FLIGHT;
            const CameraShot expected[3] = {first, SHOT_FOUL_FROM_FIRST_SIDE, SHOT_FOUL_FROM_THIRD_SIDE};
            EXPECT_EQ(director->GetCurrentShot(), expected[draw]);
            EXPECT_NEAR(director->GetShotDelay(), 0.25f - STEP, 1e-5f);
            // A derby home run never turns into the trot.
            match->SetBallGrounded(true);
            Frames(BALL_IN_FLIGHT, 1.0f);
            EXPECT_NE(director->GetCurrentShot(), SHOT_HOME_RUN_TROT);
            Hold(pitcher);
            Frame(BALL_CAUGHT);
            EXPECT_EQ(director->GetLastPresetView(), CameraDirector::PITCH_VIEW);
            EXPECT_EQ(session.started, 0);
        }
    }
}

// ---- smoothing

TEST_F(CameraDirectorTest, TheFollowStepClimbsTo12MetresWithARampedSpeed) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        float startY, dt;
    };
    // The four starts cover an ordinary climb, a low start with longer steps, a start so near the
    // ceiling that a step could pass it, and a camera already above 12 m, which must not be
    // brought down.
    for (const Case& c : {Case{2.0f, 0.05f}, Case{0.5f, 0.1f}, Case{11.9f, 0.05f}, Case{14.0f, 0.05f}}) {
        SCOPED_TRACE(std::to_string(c.startY) + " at " + std::to_string(c.dt));
        Begin();
        nixSlushCamera* camera = Camera();
        director->ResetSlushCamera(camera, false);
        camera->SetTranslate({0, c.startY, -30});
        Frame(BALL_PITCHED);  // a status with no shot of its own
        director->SetCurrentShot(SHOT_NONE);
        // The frame in between may have moved the camera, so the starting height is set again
        // before the follow step is called directly.
        camera->SetTranslate({0, c.startY, -30});
        float y = c.startY, speed = 0.0f;
        for (int i = 0; i < 200; ++i) {
            director->TrackWithAscension(camera, {0, 1, 0}, {0, 0, 0}, c.dt);
            const float ny = camera->GetWorldSlushPoint().y;
            const float newSpeed = director->GetAscensionVelocity();
            if (c.startY >= 12.0f) {
                EXPECT_EQ(ny, c.startY);
            } else {
                EXPECT_LE(ny, 12.0f);
                EXPECT_GE(ny, y);
                EXPECT_LE(newSpeed, 15.0f);
                // The climb gains at most 5 m/s each second. At 0.05 s a step that is 0.25 m/s, so
                // the first step rises no more than 0.0125 m. From 2 m the ceiling is about two
                // seconds away at this rate, well within the 200 steps.
                EXPECT_LE(newSpeed - speed, 5.0f * c.dt + 1e-5f);
                if (ny < 12.0f) {
                    // Below the ceiling the rise is the step's time multiplied by the new speed.
                    // The step that reaches 12 m is cut short there, so it is left out of this
                    // check.
                    EXPECT_NEAR(ny - y, c.dt * newSpeed, 1e-4f);
                }
            }
            y = ny, speed = newSpeed;
            // The follow step sets a target and the camera's own update moves it there. Without
            // this the next step would start from the old height.
            camera->Update(time, c.dt);
        }
        // The flag means that the climb was completed. A camera that began at 14 m had nothing to
        // climb, so for it the flag stays off.
        EXPECT_EQ(director->IsZenithReached(), c.startY < 12.0f);
        EXPECT_EQ(CameraPosition().y, c.startY < 12.0f ? 12.0f : c.startY);
    }
}

TEST_F(CameraDirectorTest, TheFollowStepDrawsAFarCameraInAtOnceAndBacksAwayAtMost10MetresASecond) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        float distance, elapsed, dt, expected;
    };
    const Case cases[] = {
        {50.0f, 0.0f, 0.05f, 30.0f},  // first second: drawn in at once
        {20.0f, 0.0f, 0.05f, 20.0f},  // first second: a near camera stays
        {45.0f, 2.0f, 0.05f, 30.0f},  // later: closes in at once
        {20.0f, 2.0f, 0.05f, 20.5f},  // later: backs away by 10 m/s
        {29.9f, 2.0f, 0.05f, 30.0f},  // the last bit of the way in one step
        {0.0f, 2.0f, 0.05f, 0.0f},    // no direction to back away along
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " after " + std::to_string(c.elapsed));
        Begin();
        director->ResetSlushCamera(Camera(), false);
        const Vec3 ball(10, 1, 40);
        // (0.6, 0, -0.8) has length 1, so the camera stands at exactly the case's distance. Its
        // height of 14 m lies above the climb's ceiling, which leaves the horizontal movement
        // alone to be tested.
        Camera()->SetTranslate(ball + Vec3(0.6f, 0, -0.8f) * c.distance + Vec3(0, 13, 0));
        // This call takes the follow past its first second, where different rules apply. It may
        // move the camera as well, which is why the starting place is set again afterwards.
        if (c.elapsed > 0.0f) director->TrackWithAscension(Camera(), ball, ball, c.elapsed);
        Camera()->SetTranslate(ball + Vec3(0.6f, 0, -0.8f) * c.distance + Vec3(0, 13, 0));
        director->TrackWithAscension(Camera(), ball, ball, c.dt);
        const Vec3 d = Camera()->GetWorldSlushPoint() - ball;
        // Backing away at 10 m/s covers 0.5 m in 0.05 s, so 20 m becomes 20.5 m. From 29.9 m the
        // same step would pass 30 m and has to stop there.
        EXPECT_NEAR(Horizontal(d), c.expected, 1e-3f);
        EXPECT_TRUE(Finite(Camera()->GetWorldSlushPoint()));
    }
}

TEST_F(CameraDirectorTest, AFollowedBallIsApproachedAndAimedAtWithoutOvershoot) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    Frame(BALL_PITCHED);
    // A ball that has come down and rests in left-centre.
    const Vec3 ball(-12, 0.05f, 62);
    PlaceBall(ball);
    match->SetBallGrounded(true);
    match->SetPlayState(FAIR_BALL);
    Frame(BALL_IN_FLIGHT);
    ASSERT_EQ(director->GetCurrentShot(), SHOT_FOLLOW_FLIGHT);
    // The camera looks 3 m short of the ball on the line from home plate, at ground level. The
    // ball is about 63.15 m out, so the point is near x -11.43 and z 59.05.
    const Vec3 look = (ball - ball.Normalized() * 3.0f) * 1.0f;
    const Vec3 lookGround(look.x, 0.0f, look.z);
    Vec3 last = CameraPosition();
    float lastAim = AimError(Camera(), lookGround);
    for (int i = 0; i < 400; ++i) {
        Frame(BALL_IN_FLIGHT);
        const Vec3 p = CameraPosition();
        ASSERT_TRUE(Finite(p));
        // Never nearer than the tracking distance, never above the climb, never back the way it came.
        EXPECT_GE(Horizontal(p - ball), 30.0f - 1e-2f) << i;
        EXPECT_LE(p.y, 12.0f + 1e-4f);
        // Each frame is compared with the one before it, not just with the end state. A camera
        // that swings past its goal and returns would finish in the right place but fail here.
        EXPECT_LE(Horizontal(p - ball), Horizontal(last - ball) + 1e-3f) << i;
        EXPECT_GE(p.y, last.y - 1e-4f) << i;
        const float aim = AimError(Camera(), lookGround);
        EXPECT_LE(aim, lastAim + 0.05f) << i;
        last = p, lastAim = aim;
    }
    EXPECT_NEAR(Horizontal(CameraPosition() - ball), 30.0f, 0.05f);
    EXPECT_NEAR(CameraPosition().y, 12.0f, 1e-3f);
    EXPECT_LT(lastAim, 0.5f);
}

TEST_F(CameraDirectorTest, FramesOfNoTimeChangeNothingAndUndefinedTimeCountsAsNone) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    Frame(BALL_PITCHER_READY);
    // The first frame enters the status and the second lets the hold begin to run. The odd frames
    // below then meet a settled director, so a change can't be blamed on an entry.
    Frame(BALL_PITCHER_READY);
    const float hold = director->GetFirstViewHold();
    // NaN fails every comparison, so a plain test for dt <= 0 would let it through, and infinity
    // is greater than zero. Both need a check of their own before they reach a timer or the
    // camera.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(dt);
        const Vec3 p = CameraPosition();
        const Mat3 r = Camera()->GetRotate();
        Frame(BALL_PITCHER_READY, dt);
        EXPECT_EQ(director->GetFirstViewHold(), hold);
        // The comparison is exact on purpose: a frame of no time has nothing to add, so even
        // rounding noise would mean that the camera had been moved.
        EXPECT_EQ(CameraPosition(), p);
        EXPECT_TRUE(Camera()->GetRotate() == r);
    }
    // A followed ball and frames of no time: the camera stays put and finite.
    PlaceBall({0, 1, 1}, {3, 15, 20});
    match->SetPlayState(FAIR_BALL);
    Frame(BALL_IN_FLIGHT);
    const Vec3 p = CameraPosition();
    for (int i = 0; i < 5; ++i) Frame(BALL_IN_FLIGHT, 0.0f);
    EXPECT_EQ(CameraPosition(), p);
    EXPECT_TRUE(Finite(Camera()->GetWorldDirection()));
}

TEST_F(CameraDirectorTest, VeryLongFramesKeepTheCameraFiniteAboveTheGroundAndInsideThePark) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* name;
        BallStatus status;
        PlayState state;
        Vec3 ball, velocity;
        bool held;
    };
    const Case cases[] = {
        {"idle sequence", BALL_UMP, NO_HIT_STATE, {0, 1, 16}, {0, 0, 0}, true},
        {"followed fly", BALL_IN_FLIGHT, FAIR_BALL, {0, 1, 1}, {5, 20, 25}, false},
        {"home run", BALL_HOME_RUN, HOME_RUN, {0, 10, 60}, {0, 5, 25}, false},
        {"chased throw", BALL_THROWN, NO_HIT_STATE, {-5, 1.5f, 30}, {-20, 2, -15}, false},
        {"pitch", BALL_PITCHED, NO_HIT_STATE, {0, 1.5f, 14}, {0, 5, -10}, false},
    };
    for (const Case& c : cases) {
        for (float dt : {2.0f, 60.0f, 1e6f}) {
            SCOPED_TRACE(std::string(c.name) + " dt " + std::to_string(dt));
            Begin();
            // A ball held by the pitcher before the throw makes the throw his, which is the case
            // that gets the chasing camera.
            Hold(Fielding()->GetCharacter(c.status == BALL_THROWN ? PITCHER : SHORTSTOP));
            Frame(BALL_CAUGHT);
            match->SetPlayState(c.state);
            if (c.held) {
                Hold(Fielding()->GetCharacter(PITCHER));
            } else {
                PlaceBall(c.ball, c.velocity);
            }
            match->mThrowReceiver = Fielding()->GetCharacter(FIRST_BASEMAN);
            // The test leaves the ball where it was placed for all twelve frames, so the camera's
            // own steps are what the long times stretch. Repeating them shows whether an error
            // grows from frame to frame.
            for (int i = 0; i < 12; ++i) {
                Frame(c.status, dt);
                const Vec3 p = CameraPosition();
                ASSERT_TRUE(Finite(p)) << i;
                ASSERT_TRUE(Finite(Camera()->GetWorldDirection())) << i;
                EXPECT_GT(p.y, 0.2f) << i;
                EXPECT_LT(Horizontal(p), 100.0f) << i;
            }
        }
    }
}

TEST_F(CameraDirectorTest, TheDebugTextShowsTheDirectorsState) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    EXPECT_EQ(director->GetDebugLineCount(), 14);
    Hold(Fielding()->GetCharacter(SHORTSTOP));
    Frame(BALL_CAUGHT);
    Vec3 p;
    Fielding()->GetCharacter(SHORTSTOP)->GetPosition(p);
    char expected[160];
    std::snprintf(expected, sizeof expected, "mLastBallPosition: X: %.03f  Y: %.03f  Z: %.03f", p.x, p.y, p.z);
    EXPECT_EQ(DebugLine(8), expected);
    // The status appears as its number, and BALL_CAUGHT is 6. Inserting a status before it would
    // change this text.
    EXPECT_EQ(DebugLine(3), "mLastBallState: 6");
    EXPECT_EQ(DebugLine(4), "mAscensionVelocity: 0.000");
    EXPECT_EQ(DebugLine(6), "mAscensionZenithReached: 0");
    EXPECT_EQ(DebugLine(9), "mLastCameraPosition: X: 0.000  Y: 0.000  Z: 0.000");
    EXPECT_EQ(DebugLine(10), "mSmoothCameraMotion: 0");
    EXPECT_EQ(DebugLine(12), "mSlerpFrom: W: 1.000  X: 0.000  Y: 0.000  Z: 0.000");
    EXPECT_EQ(DebugLine(13), "mSlerpTo: W: 1.000  X: 0.000  Y: 0.000  Z: 0.000");
    // With 14 lines the valid indices run from 0 to 13. Six of those are blank, while 14 and -1
    // lie just outside the range and must also give an empty text.
    for (int i : {0, 1, 2, 5, 7, 11, 14, -1}) EXPECT_EQ(DebugLine(i), "") << i;
}

}  // namespace

// A loaded game starts its first play with the pitcher already holding the ball (or further on):
// the director's first frame may then be any of these, never the umpire's. The follow camera stands
// upright from that first frame.
TEST_F(CameraDirectorTest, TheFirstFrameOfAPlayTakenUpMidwayHasTheCameraUpright) {
    MakeMatch();
    ASSERT_FALSE(HasFatalFailure());
    for (BallStatus first : {BALL_PITCHER, BALL_PITCHER_READY, BALL_PITCHED, BALL_AT_HOME}) {
        SCOPED_TRACE(int(first));
        // As the follow camera of a scene no game has used yet.
        Camera()->SetSlushWorldUp(Vec3());
        // Begin isn't used here because it would spend the director's first frame on BALL_PITCHER,
        // and that first frame is what each case is about.
        NewDirector(11);
        ASSERT_FALSE(HasFatalFailure());
        ClearRunners();
        Hold(Fielding()->GetCharacter(PITCHER));
        for (int frame = 0; frame < 3; ++frame) {
            Frame(first);
            Camera()->RefreshCamera();
            // A camera that looks down tilts its up vector forward, so y needn't be 1. The limit
            // of 0.9 allows a tilt of about 26 degrees and still fails a camera that lies on its
            // side.
            EXPECT_GT(Camera()->GetWorldUpVector().y, 0.9f) << "frame " << frame;
        }
    }
}
