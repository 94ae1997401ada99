// The held ball rides in the holder's throwing hand, frame after frame.

#include <gtest/gtest.h>

#include "game/field/MatchState.h"
#include "tests/support/RoleFixture.h"

namespace {

class CarryBallTest : public RoleFixture {};

TEST_F(CarryBallTest, TheHeldBallFollowsTheThrowingHandAndALooseBallIsLeftAlone) {
    MakeFigures({SHORTSTOP});
    PlayerCharacter* holder = At(SHORTSTOP);
    holder->SetTranslate(Vec3(-8.0f, 0.0f, 25.0f));
    static_cast<NiAVObject*>(holder)->Update(0.0f);
    PlaceBall(Vec3(30.0f, 0.0f, 60.0f));

    // Nobody holds it: it stays where it lies.
    match->CarryBall();
    Vec3 ball;
    manager->GetBallPosition(ball);
    EXPECT_EQ(ball, Vec3(30.0f, 0.0f, 60.0f));

    match->SetBallHolder(holder);
    float t = 1.0f;
    for (int frame = 0; frame < 10; ++frame) {
        t += STEP;
        Frame(t);
        holder->SetTranslate(holder->GetTranslate() + Vec3(0.5f, 0.0f, 0.0f));
        static_cast<NiAVObject*>(holder)->Update(0.0f);
        match->CarryBall();
        Vec3 hand;
        holder->GetThrowHandPosition(hand);
        manager->GetBallPosition(ball);
        EXPECT_LT((ball - hand).Length(), 1e-4f) << frame;
        // The hand, not the figure's feet.
        EXPECT_GT(ball.y, 0.3f) << frame;
    }
}

}  // namespace
