/*
 * Drives a ball trail by hand, one Update(time, step) at a time, and reads back its segments'
 * nodes, quads and flip books. The absolute time decides when new segments are due and the step
 * decides how far the shown ones age, so some tests advance the two by different amounts. The
 * fixture hands over a built, visible trail whose last position equals the ball's; the tests then
 * move the ball and update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/field/BallTrailEffect.h"
#include "tests/support/FieldFixture.h"

namespace {

class BallTrailEffectTest : public FieldFixture {
protected:
    void SetUp() override {
        trail = new BallTrailEffect;
        ASSERT_TRUE(trail->Build());
        ball = new NiNode;
        trail->SetFollowedObject(ball);
        Place(Vec3(0.0f, 1.0f, 0.0f));
        // Read only after the ball is placed; otherwise the first emission would spread its
        // segments from some other point up to the ball.
        trail->SetLastPosition(ball->GetWorldTranslate());
        trail->SetVisible(true, 0.0f);
    }
    // Members are destroyed in reverse order, so the fixture's reference to the ball goes before
    // the one to the trail. The link is cut while both still exist.
    void TearDown() override { trail->SetFollowedObject(nullptr); }
    // The node derives its world position from the local one in Update, so SetTranslate alone
    // would leave GetWorldTranslate stale.
    void Place(const Vec3& p) {
        ball->SetTranslate(p);
        ball->Update(0.0f);
    }
    std::vector<int> ShownSegments() const {
        std::vector<int> shown;
        for (int i = 0; i < BallTrailEffect::SEGMENTS; ++i)
            if (!trail->GetSegmentNode(i)->GetAppCulled()) shown.push_back(i);
        return shown;
    }
    float Alpha(int i) const { return trail->GetSegmentQuad(i)->GetData()->colors[0].a; }

    RefPtr<BallTrailEffect> trail;
    RefPtr<NiNode> ball;
};

TEST_F(BallTrailEffectTest, BuildMakesThirtyBlendedBillboardsWithTheFlipBook) {
    EXPECT_EQ(trail->GetChildCount(), 30u);
    auto* alpha = static_cast<NiAlphaProperty*>(trail->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->blending);
    EXPECT_EQ(alpha->srcFactor, 6);
    EXPECT_EQ(alpha->destFactor, 7);
    auto* depth = static_cast<NiZBufferProperty*>(trail->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(depth, nullptr);
    EXPECT_FALSE(depth->test);
    EXPECT_FALSE(depth->write);
    auto* mode = static_cast<NiTextureModeProperty*>(trail->GetProperty(NiProperty::TEXTURE_MODE));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->filterMode, 1);
    for (int k = 0; k < 10; ++k) {
        ASSERT_NE(trail->GetImage(0, k), nullptr) << k;
        char name[32];
        // Set 0 runs from BallTrail01.tga at k = 0 to BallTrail10.tga at k = 9; set 1 repeats
        // Rocket.tga in all ten places.
        std::snprintf(name, sizeof name, "BallTrail%02d.tga", k + 1);
        EXPECT_NE(trail->GetImage(0, k)->GetFileName().find(name), std::string::npos);
        ASSERT_NE(trail->GetImage(1, k), nullptr);
        EXPECT_NE(trail->GetImage(1, k)->GetFileName().find("Rocket.tga"), std::string::npos);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_FLOAT_EQ(trail->GetSegmentNode(i)->GetScale(), 0.1f);
        EXPECT_EQ(trail->GetSegmentTexture(i)->GetImageCount(), 10u);
        EXPECT_EQ(trail->GetSegmentQuad(i)->GetParent(), trail->GetSegmentNode(i));
    }
}

TEST_F(BallTrailEffectTest, NothingIsBuiltWithTheOptionOff) {
    settings.SetBallTrail(0);
    // The fixture's trail was built before the option went off, so a second one is needed to see
    // Build refuse.
    RefPtr<BallTrailEffect> off = new BallTrailEffect;
    EXPECT_FALSE(off->Build());
    EXPECT_EQ(off->GetChildCount(), 0u);
    off->Update(1.0f, 0.05f);  // nothing to update
    EXPECT_FALSE(off->IsBuilt());
}

// At 20 frames a second one emission drops five segments evenly between the last and the current
// ball position, the newest at the ball.
TEST_F(BallTrailEffectTest, TwentyFramesASecondSpreadFiveSegmentsAlongThePath) {
    Place(Vec3(0.0f, 1.0f, 2.0f));
    trail->Update(1.0f, 0.05f);
    std::vector<int> shown = ShownSegments();
    ASSERT_EQ(shown.size(), 5u);
    const float fades[5] = {1.0f, 0.9667f, 0.9333f, 0.9f, 0.8667f};
    for (int k = 0; k < 5; ++k) {
        int i = 1 + k;  // the first segment after a reset is 1
        EXPECT_NEAR(trail->GetSegmentFade(i), fades[k], 1e-3f);
        EXPECT_NEAR(Alpha(i), fades[k], 1e-3f);
        Vec3 p = trail->GetSegmentNode(i)->GetTranslate();
        // The 2 m path is shared by five segments 0.4 m apart: segment 1 at z = 2.0, segment 5 at
        // 0.4, none at the old position.
        EXPECT_NEAR(p.z, 2.0f - 0.4f * k, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
    }
    EXPECT_EQ(trail->GetLastPosition(), Vec3(0.0f, 1.0f, 2.0f));
}

TEST_F(BallTrailEffectTest, SixtyFramesASecondEmitEveryOtherFrame) {
    // Frames of 17 ms, as the millisecond clock gives them at 60 a second.
    const float dt = 0.017f;
    float t = 1.0f;
    std::vector<size_t> counts;
    for (int frame = 0; frame < 6; ++frame) {
        t += dt;
        Place(Vec3(0.0f, 1.0f, 0.5f * frame));
        // The first update emits at once. The second comes 17 ms later, short of 33.3 ms; the
        // third is 34 ms after the first, just enough. Over six frames no segment lives long
        // enough to vanish, so the counts never fall.
        trail->Update(t, dt);
        counts.push_back(ShownSegments().size());
    }
    // One segment per emission, at most every 1/30 s.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 2, 2, 3, 3}));
}

TEST_F(BallTrailEffectTest, SegmentsShrinkAndFadeWithinAQuarterSecond) {
    Place(Vec3(0.0f, 1.0f, 0.1f));
    trail->Update(1.0f, 0.01f);  // one segment, fade 1
    ASSERT_EQ(ShownSegments(), (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(trail->GetSegmentNode(1)->GetScale(), 0.1f);
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);

    trail->SetFollowedObject(nullptr);  // no further emissions from here on
    trail->SetLastPosition(Vec3(0.0f, 1.0f, 0.1f));
    // Emissions wait 1/30 s: small steps within that window only age the segment.
    trail->Update(1.01f, 0.1f);
    // Fade falls by 4 a second: 1 - 4 x 0.1 = 0.6, and alpha equals it. The clock moved only 0.01
    // s, so no emission is due.
    EXPECT_NEAR(trail->GetSegmentFade(1), 0.6f, 1e-5f);
    EXPECT_NEAR(trail->GetSegmentNode(1)->GetScale(), 0.08f, 1e-5f);
    EXPECT_NEAR(Alpha(1), 0.6f, 1e-5f);
    // The flip book moved on: from frame 1 by 0.1 s x 2 images per 0.1 s.
    EXPECT_NEAR(trail->GetSegmentFrame(1), 3.0f, 1e-4f);
    EXPECT_EQ(trail->GetSegmentTexture(1)->GetCurrentImage(), 3u);
    EXPECT_NEAR(trail->GetSegmentFlipRate(1), 1.96f, 1e-5f);
    // At that rate the fade is about 0.08 after 0.23 s and 0.04 after 0.24 s, so the segment is
    // hidden shortly before it would reach zero.
    trail->Update(1.02f, 0.13f);
    EXPECT_FALSE(trail->GetSegmentNode(1)->GetAppCulled()) << "0.23 s: still there";
    trail->Update(1.03f, 0.01f);
    EXPECT_TRUE(trail->GetSegmentNode(1)->GetAppCulled()) << "0.24 s: gone";
}

TEST_F(BallTrailEffectTest, HomeRunLookGrowsOrangeSegmentsThatDarken) {
    trail->SetLook(BallTrailEffect::HOME_RUN_LOOK);
    EXPECT_EQ(trail->GetLook(), 1);
    EXPECT_EQ(trail->GetSegmentTexture(0)->GetImageAt(0), trail->GetImage(1, 0));
    Place(Vec3(0.0f, 1.0f, 0.1f));
    trail->Update(1.0f, 0.01f);
    // A reference into the live vertex colours, so the later checks see each update's result.
    const NiColorA& c = trail->GetSegmentQuad(1)->GetData()->colors[0];
    EXPECT_FLOAT_EQ(trail->GetSegmentNode(1)->GetScale(), 0.2f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 114.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);

    trail->SetFollowedObject(nullptr);
    trail->Update(1.01f, 0.1f);  // fade 0.6
    EXPECT_NEAR(trail->GetSegmentNode(1)->GetScale(), 0.4f, 1e-5f);
    EXPECT_NEAR(c.r, 0.6f, 1e-5f);
    EXPECT_NEAR(c.a, 0.6f, 1e-5f);
    trail->Update(1.02f, 0.1f);  // fade 0.2: the colour darkened twice
    EXPECT_NEAR(trail->GetSegmentNode(1)->GetScale(), 0.6f, 1e-5f);
    // Each update multiplies the colour by the current fade, so the steps compound: 1 x 0.6 = 0.6,
    // then 0.6 x 0.2 = 0.12.
    EXPECT_NEAR(c.r, 0.6f * 0.2f, 1e-5f);

    // A look that does not exist changes nothing; back to normal swaps the images back.
    trail->SetLook(2);
    EXPECT_EQ(trail->GetLook(), 1);
    size_t current = trail->GetSegmentTexture(1)->GetCurrentImage();
    trail->SetLook(BallTrailEffect::NORMAL_LOOK);
    EXPECT_EQ(trail->GetSegmentTexture(1)->GetImageAt(0), trail->GetImage(0, 0));
    EXPECT_EQ(trail->GetSegmentTexture(1)->GetCurrentImage(), current);
}

TEST_F(BallTrailEffectTest, VisibilityChangesOnlyWhenItChangesSomething) {
    EXPECT_TRUE(trail->IsShown());
    trail->SetVisible(true, 0.15f);  // already shown: nothing pending
    EXPECT_FALSE(trail->IsChangePending());

    trail->SetVisible(false, 0.15f);
    EXPECT_TRUE(trail->IsChangePending());
    trail->SetVisible(true, 0.0f);  // ignored while one is pending
    EXPECT_TRUE(trail->IsShown());
    // The 0.15 s delay outlasts one step of 0.1 s but not two, so the trail hides in the second
    // update. The ball stands still, yet a segment is emitted before that, which the check below
    // needs.
    trail->Update(1.0f, 0.1f);
    EXPECT_TRUE(trail->IsShown());
    trail->Update(1.1f, 0.1f);
    EXPECT_FALSE(trail->IsShown());
    EXPECT_FALSE(trail->IsChangePending());

    // Hidden, the segments keep their state: nothing fades, moves or emits.
    std::vector<int> before = ShownSegments();
    ASSERT_FALSE(before.empty());
    float fade = trail->GetSegmentFade(before[0]);
    Place(Vec3(0.0f, 1.0f, 5.0f));
    trail->Update(2.0f, 0.05f);
    EXPECT_EQ(ShownSegments(), before);
    EXPECT_EQ(trail->GetSegmentFade(before[0]), fade);
    EXPECT_EQ(trail->GetLastPosition(), Vec3(0.0f, 1.0f, 0.0f));

    // Shown again: every segment starts hidden and the ring starts over.
    trail->SetVisible(true, 0.0f);
    EXPECT_TRUE(ShownSegments().empty());
    EXPECT_EQ(trail->GetNextSegment(), 0);
}

}  // namespace
