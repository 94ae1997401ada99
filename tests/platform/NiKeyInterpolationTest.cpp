/*
 * Poses Ni3dsAnimationNode objects from rotation, position and visibility keys and checks the
 * result at chosen times. A time first goes through the animation's frequency, phase and cycle
 * type to become a key time, the keys are interpolated there, and the pose is written to the node.
 * Whether the animation's own Update or the node's Update does this depends on the timing mode and
 * flag. Most cases share one keyed node whose three key sets end at different times.
 */
#include "platform/NiKeyInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kHalfPi = 1.5707963f;

// A node keyed: rotation about z from 0 to 90 degrees over 0..1, x position 0 -> 10 -> 10 -> 30 at
// 0, 1, 2, 3 (a held stretch in the middle), hidden from 1.5 on.
RefPtr<Ni3dsAnimationNode> MakeKeyedNode() {
    // Timing mode, flag, frequency and phase keep their defaults, and the tests rely on Update
    // posing such a node.
    RefPtr<Ni3dsAnimationNode> node = new Ni3dsAnimationNode;
    node->SetRotationKeys(new NiRotKey*[2]{new NiRotKey(0.0f, NiQuaternion()),
                                           new NiRotKey(1.0f, NiQuaternion::FromRotation(Mat3::RotationZ(kHalfPi)))},
                          2, true);
    node->SetPositionKeys(new NiPosKey*[4]{new NiPosKey(0.0f, {0, 0, 0}), new NiPosKey(1.0f, {10, 0, 0}),
                                           new NiPosKey(2.0f, {10, 0, 0}), new NiPosKey(3.0f, {30, 0, 0})},
                          4, true);
    // The second member is the visible flag, the reverse of what GetHidden returns.
    node->SetVisibilityKeys(new NiVisKey[2]{{0.0f, 1}, {1.5f, 0}}, 2, true);
    return node;
}

// For a pure rotation about z, m[1][0] is the sine and m[0][0] the cosine, so atan2 gives the
// signed angle; a quarter turn gives atan2(1, 0).
float ZAngle(const Mat3& m) { return std::atan2(m.m[1][0], m.m[0][0]); }

}  // namespace

// At t = 2.5 the position is halfway from 10 to 30, thus 20, while the rotation keys ended at 1
// and the node was hidden at 1.5: each key set is evaluated by itself.
TEST(NiKeyInterpolationTest, PoseAtChosenTimes) {
    struct Case { float t; float angle; float x; bool hidden; };
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f, false},      // before the first key: the first holds
        {0.0f, 0.0f, 0.0f, false},
        {0.25f, kHalfPi * 0.25f, 2.5f, false},  // slerp keeps a constant angular speed
        {0.5f, kHalfPi * 0.5f, 5.0f, false},
        {1.0f, kHalfPi, 10.0f, false},
        {1.49f, kHalfPi, 10.0f, false},  // visibility steps, it does not blend
        {1.5f, kHalfPi, 10.0f, true},
        {2.5f, kHalfPi, 20.0f, true},    // rotation past its last key holds it
        {3.0f, kHalfPi, 30.0f, true},
    };
    RefPtr<Ni3dsAnimationNode> node = MakeKeyedNode();
    // Clamping makes -1 the same as 0; a looping cycle would wrap it to another pose.
    node->GetAnimation().cycleType = Ni3dsAnimation::CLAMP;
    for (const Case& c : cases) {
        node->GetAnimation().Update(c.t);
        EXPECT_NEAR(ZAngle(node->GetRotate()), c.angle, 1e-4) << "t=" << c.t;
        EXPECT_NEAR(node->GetTranslate().x, c.x, 1e-4) << "t=" << c.t;
        EXPECT_EQ(node->GetHidden(), c.hidden) << "t=" << c.t;
        // The update flag refreshes the world data with the pose.
        EXPECT_NEAR(node->GetWorldTranslate().x, c.x, 1e-4) << "t=" << c.t;
    }
}

// LOOP takes off whole lengths of 3: 7.5 - 6 = 1.5, and -0.5 + 3 = 2.5. REVERSE runs back after
// the end, so 4 becomes 3 - 1 = 2, and 6.5 is 0.5 into the next forward run.
TEST(NiKeyInterpolationTest, CycleTypesMapTimesIntoTheKeyRange) {
    struct Case { int cycle; float t; float keyTime; };
    // Key range 0..3 of the node above.
    const Case cases[] = {
        {Ni3dsAnimation::CLAMP, 4.0f, 3.0f},  {Ni3dsAnimation::CLAMP, -2.0f, 0.0f},
        {Ni3dsAnimation::LOOP, 3.0f, 3.0f},   // the last key's own time is the end pose
        {Ni3dsAnimation::LOOP, 4.0f, 1.0f},   {Ni3dsAnimation::LOOP, -0.5f, 2.5f},
        {Ni3dsAnimation::LOOP, 7.5f, 1.5f},
        {Ni3dsAnimation::REVERSE, 2.0f, 2.0f}, {Ni3dsAnimation::REVERSE, 4.0f, 2.0f},
        {Ni3dsAnimation::REVERSE, 6.5f, 0.5f},
    };
    RefPtr<Ni3dsAnimationNode> node = MakeKeyedNode();
    for (const Case& c : cases) {
        node->GetAnimation().cycleType = c.cycle;
        EXPECT_NEAR(node->GetAnimation().GetKeyTime(c.t), c.keyTime, 1e-5) << "cycle " << c.cycle << " t=" << c.t;
    }
    node->GetAnimation().cycleType = Ni3dsAnimation::CLAMP;
    node->GetAnimation().frequency = 2.0f;
    node->GetAnimation().phase = 0.5f;
    // The phase is added after the frequency is applied: 1 * 2 + 0.5 = 2.5. Adding it first would
    // give 3.
    EXPECT_NEAR(node->GetAnimation().GetKeyTime(1.0f), 2.5f, 1e-6);
}

TEST(NiKeyInterpolationTest, OnlyApplicationTimeNodesArePosedByTheTimeUpdate) {
    RefPtr<Ni3dsAnimationNode> node = MakeKeyedNode();
    // A marker off the keyed path, whose x runs from 0 to 30. The keys would give 5 at t = 0.5, so
    // -7 shows that no pose was written.
    node->SetTranslate({-7, 0, 0});
    for (int mode : {int(Ni3dsAnimation::NOT_ADVANCED), int(Ni3dsAnimation::ENGINE_CLOCK)}) {
        node->GetAnimation().timingMode = mode;
        node->GetAnimation().Update(0.5f);
        EXPECT_EQ(node->GetTranslate().x, -7.0f) << "mode " << mode;
    }
    node->GetAnimation().timingMode = Ni3dsAnimation::APPLICATION_TIME;
    // A set flag holds back the pose even in the mode that otherwise allows it.
    node->GetAnimation().timingFlag = true;
    node->GetAnimation().Update(0.5f);
    EXPECT_EQ(node->GetTranslate().x, -7.0f);

    // A node on the engine clock poses itself in the scene update instead.
    node->GetAnimation().timingFlag = false;
    node->GetAnimation().timingMode = Ni3dsAnimation::ENGINE_CLOCK;
    // This goes through the node, not its animation: the animation's Update left this mode alone
    // in the loop above.
    node->Update(0.5f);
    EXPECT_NEAR(node->GetTranslate().x, 5.0f, 1e-5);
}

TEST(NiKeyInterpolationTest, UnkeyedSetsLeaveThatPartOfThePoseAndNullKeysAreSkipped) {
    RefPtr<Ni3dsAnimationNode> node = new Ni3dsAnimationNode;
    node->SetRotate(Mat3::RotationX(0.4f));
    // With the null entry passed over, t = 1 lies halfway between the keys at 0 and 2, which gives
    // y = 2.
    node->SetPositionKeys(new NiPosKey*[3]{new NiPosKey(0.0f, {0, 0, 0}), nullptr, new NiPosKey(2.0f, {0, 4, 0})}, 3,
                          true);
    node->GetAnimation().Update(1.0f);
    EXPECT_NEAR(node->GetTranslate().y, 2.0f, 1e-5);
    // Exact equality is meant: without rotation keys the matrix must not be rewritten, not even by
    // a rounding trip through a quaternion.
    EXPECT_TRUE(node->GetRotate() == Mat3::RotationX(0.4f));
    EXPECT_FALSE(node->GetHidden());

    NiQuaternion q;
    Vec3 p;
    bool visible;
    EXPECT_FALSE(NiKeyInterpolation::Rotation(nullptr, 0, 1.0f, q));
    // A null array counts as no keys even when the count says 3. False means the output holds no
    // result.
    EXPECT_FALSE(NiKeyInterpolation::Position(nullptr, 3, 1.0f, p));
    EXPECT_FALSE(NiKeyInterpolation::Visibility(nullptr, 0, 1.0f, visible));
}
