/*
 * Places cameras around a textured quad that turns about its up axis to face them, and checks its
 * geometry, turning, drawing range and shared render properties. Some tests call OnDraw directly,
 * whose answer says whether the quad takes part in the pass; others render the whole scene with
 * NiHeadlessRenderer and count the geometry it drew. World transforms must be brought up to date
 * with Update before either, since the cut-out works from world positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/nixCutout.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/NiNode.h"

namespace {

RefPtr<NiCamera> CameraAt(const Vec3& p) {
    RefPtr<NiCamera> camera = new NiCamera;
    // SetTranslate changes the local transform; Update then carries it into the world transform,
    // which is where the cut-out looks for the camera.
    camera->SetTranslate(p);
    camera->Update(0.0f);
    return camera;
}

// Where the quad's textured (+z) face points in the world after the cut-out was drawn.
Vec3 Facing(const nixCutout& cutout) { return cutout.GetShape()->GetWorldRotate() * Vec3::UNIT_Z; }

// Holds one cut-out under a root, by default with its foot at (10, 0, 20). The camera positions in
// the tests are to be read relative to that point.
struct Scene {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<nixCutout> cutout = new nixCutout(nullptr, nixCutout::SEE_THROUGH);
    Scene(const Vec3& at = {10, 0, 20}) {
        cutout->SetTranslate(at);
        cutout->SetScale(6.0f);
        root->AttachChild(cutout);
        // A test that changes a transform afterwards has to update the root again before drawing.
        root->Update(0.0f);
    }
};

}  // namespace

TEST(nixCutout, BuildsAnUprightQuadStandingOnItsFoot) {
    Scene s;
    const NiTriShapeData* d = s.cutout->GetShape()->GetData();
    ASSERT_EQ(d->vertices.size(), 4u);
    // The two triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(d->triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The quad is one unit high with its foot at y = 0 and reaches 0.5 to the side; the node's
    // scale gives it its real size.
    EXPECT_EQ(d->vertices[2], Vec3(0.5f, 1, 0));
    EXPECT_EQ(d->uvs[3].x, 0.0f);
    EXPECT_EQ(d->uvs[3].y, 0.0f);
    ASSERT_EQ(d->normals.size(), 4u);
    for (const Vec3& n : d->normals) EXPECT_EQ(n, Vec3::UNIT_Z);
    EXPECT_EQ(s.cutout->GetMode(), NiBillboardNode::ROTATE_ABOUT_UP);
    // The range is stored squared: 625 is 25 * 25.
    EXPECT_EQ(s.cutout->mOrientDistanceSquared, 625.0f);
    // Top of the quad is scale metres above the foot.
    EXPECT_FLOAT_EQ(s.cutout->GetShape()->GetWorldBound().center.y, 3.0f);
}

// Camera positions around a cut-out at (10, 0, 20): the quad turns its face to the camera's
// horizontal direction.
TEST(nixCutout, TurnsItsFaceTowardsTheCamera) {
    // The facing is the horizontal offset from foot to camera, brought to length 1. For (13, 0,
    // 24) the offset is (3, 4) with length 5, giving (0.6, 0.8). Camera heights of 5 or -3 must
    // not tilt the quad.
    struct Case { Vec3 camera; Vec3 facing; };
    for (const Case& c : {Case{{10, 1.5f, 30}, {0, 0, 1}}, Case{{10, 1.5f, 10}, {0, 0, -1}},
                          Case{{20, 5, 20}, {1, 0, 0}}, Case{{0, -3, 20}, {-1, 0, 0}},
                          Case{{13, 0, 24}, {0.6f, 0, 0.8f}}}) {
        Scene s;
        EXPECT_TRUE(s.cutout->OnDraw(*CameraAt(c.camera)));
        Vec3 f = Facing(*s.cutout);
        EXPECT_NEAR(f.x, c.facing.x, 1e-5) << c.camera.x << "," << c.camera.z;
        EXPECT_NEAR(f.y, 0.0f, 1e-6);
        EXPECT_NEAR(f.z, c.facing.z, 1e-5);
        // Still upright, still at its foot, scale kept.
        EXPECT_NEAR((s.cutout->GetShape()->GetWorldRotate() * Vec3::UNIT_Y).y, 1.0f, 1e-6);
        EXPECT_EQ(s.cutout->GetWorldTranslate(), Vec3(10, 0, 20));
        EXPECT_EQ(s.cutout->GetShape()->GetWorldScale(), 6.0f);
    }
}

TEST(nixCutout, CameraStraightAboveLeavesItUnturned) {
    Scene s;
    // A camera straight above has no horizontal offset and so gives no direction to turn to.
    // Starting from a rotation other than identity shows that the old one is kept, not reset.
    s.cutout->SetRotate(Mat3::RotationY(0.7f));
    s.root->Update(0.0f);
    EXPECT_TRUE(s.cutout->OnDraw(*CameraAt({10, 50, 20})));
    EXPECT_TRUE(s.cutout->GetWorldRotate() == Mat3::RotationY(0.7f));
}

// Range is horizontal only, and judged anew at every drawing pass.
TEST(nixCutout, LeftOutOfAPassBeyondItsHorizontalRange) {
    // The squared horizontal distance is compared with the limit. x = 34 is 24 away, 576, and is
    // drawn in spite of the height of 100; x = 36 gives 676 and is left out. x = 310 gives exactly
    // 90000 and still counts as inside. A limit of zero or less turns the range check off.
    struct Case { Vec3 camera; float rangeSquared; bool drawn; };
    for (const Case& c : {Case{{34, 100, 20}, 625, true}, Case{{36, 0, 20}, 625, false},
                          Case{{10, 0, 46}, 625, false}, Case{{311, 0, 20}, 90000, false}, Case{{310, 0, 20}, 90000, true},
                          Case{{290, 0, 20}, 90000, true}, Case{{5000, 0, 20}, 0, true},
                          Case{{5000, 0, 20}, -1, true}}) {
        Scene s;
        s.cutout->mOrientDistanceSquared = c.rangeSquared;
        NiHeadlessRenderer renderer;
        RefPtr<NiCamera> camera = CameraAt(c.camera);
        renderer.RenderScene(camera, s.root);
        EXPECT_EQ(renderer.GetDrawnGeometry().size(), c.drawn ? 1u : 0u) << c.camera.x << " " << c.rangeSquared;
        EXPECT_FALSE(s.cutout->GetSkipOnce());  // the pass consumed it
    }
    // Out of range then in range: drawn again at once.
    Scene s;
    NiHeadlessRenderer renderer;
    // The camera is 90 away here and 2 away in the next pass, against the default limit of 25.
    renderer.RenderScene(CameraAt({100, 0, 20}), s.root);
    EXPECT_TRUE(renderer.GetDrawnGeometry().empty());
    renderer.RenderScene(CameraAt({12, 0, 20}), s.root);
    EXPECT_EQ(renderer.GetDrawnGeometry().size(), 1u);
}

TEST(nixCutout, OutOfRangeOrientSetsSkipOnceAndKeepsTheRecord) {
    Scene s;
    NiTransform before = s.cutout->GetWorldTransform();
    NiTransform record = before;
    // Calls the turning step by itself with a camera 80 away. It reports "out of range" through
    // the skip flag alone and must leave the transform it was given untouched.
    s.cutout->Orient(*CameraAt({10, 0, 100}), record);
    EXPECT_TRUE(s.cutout->GetSkipOnce());
    EXPECT_TRUE(record.rotate == before.rotate);
    EXPECT_FALSE(s.cutout->OnDraw(*CameraAt({10, 0, 100})));
}

TEST(nixCutout, WithoutAutoOrientItIsAPlainNode) {
    Scene s;
    // Without automatic turning the range check goes too: a camera 490 away still gets the quad
    // drawn, and one on the +x side does not turn it from +z.
    s.cutout->mAutoOrient = false;
    NiHeadlessRenderer renderer;
    renderer.RenderScene(CameraAt({500, 0, 20}), s.root);
    EXPECT_EQ(renderer.GetDrawnGeometry().size(), 1u);
    renderer.RenderScene(CameraAt({20, 0, 20}), s.root);
    EXPECT_EQ(Facing(*s.cutout), Vec3::UNIT_Z);
}

// Under a parent rolled 90 degrees about x, the node's up axis is the world's -z: the quad turns
// about that axis, not about the world's y.
TEST(nixCutout, TiltedParentTurnsAboutTheParentRelativeUpAxis) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> tilted = new NiNode;
    tilted->SetRotate(Mat3::RotationX(-1.5707964f));
    RefPtr<nixCutout> cutout = new nixCutout(nullptr, nixCutout::OPAQUE);
    root->AttachChild(tilted);
    tilted->AttachChild(cutout);
    root->Update(0.0f);
    // Taken from the parent's transform, so the checks below compare with the axis actually in
    // force.
    Vec3 up = tilted->GetWorldRotate() * Vec3::UNIT_Y;
    RefPtr<NiCamera> camera = CameraAt({5, 0, 0});
    // Zero switches the range check off, leaving the turn as the one thing tested.
    cutout->mOrientDistanceSquared = 0;
    ASSERT_TRUE(cutout->OnDraw(*camera));
    Vec3 f = Facing(*cutout);
    Vec3 turnedUp = cutout->GetShape()->GetWorldRotate() * Vec3::UNIT_Y;
    EXPECT_NEAR(turnedUp.x, up.x, 1e-5);
    EXPECT_NEAR(turnedUp.y, up.y, 1e-5);
    EXPECT_NEAR(turnedUp.z, up.z, 1e-5);
    // A turn about the up axis keeps the face at a right angle to it. The camera's direction, +x,
    // is already at a right angle to this axis, so the quad can face it exactly.
    EXPECT_NEAR(f.Dot(up), 0.0f, 1e-5);
    EXPECT_NEAR(f.x, 1.0f, 1e-5);  // faces the camera on +x
}

TEST(nixCutout, TransparencyPropertiesAreSharedByMode) {
    RefPtr<nixCutout> a = new nixCutout(nullptr, nixCutout::ALPHA_BLENDED);
    RefPtr<nixCutout> b = new nixCutout(nullptr, nixCutout::ALPHA_BLENDED);
    RefPtr<nixCutout> c = new nixCutout(nullptr, nixCutout::SEE_THROUGH);
    RefPtr<nixCutout> d = new nixCutout(nullptr, nixCutout::SEE_THROUGH);
    RefPtr<NiTextureProperty> texture = new NiTextureProperty;
    // Mode 7 ends up with neither transparency property but still gets its texture and the shared
    // texture mode.
    RefPtr<nixCutout> e = new nixCutout(texture, 7);
    auto prop = [](nixCutout* x, NiProperty::Type t) { return x->GetShape()->GetProperty(t); };
    ASSERT_NE(prop(a, NiProperty::ALPHA), nullptr);
    // Equal pointers mean one shared object, so changing this property through one cut-out changes
    // every alpha-blended one.
    EXPECT_EQ(prop(a, NiProperty::ALPHA), prop(b, NiProperty::ALPHA));
    EXPECT_EQ(prop(a, NiProperty::ALPHA), nixCutout::GetSharedAlpha());
    EXPECT_TRUE(nixCutout::GetSharedAlpha()->blending);
    EXPECT_EQ(prop(a, NiProperty::TRANSPARENT), nullptr);
    ASSERT_NE(prop(c, NiProperty::TRANSPARENT), nullptr);
    EXPECT_EQ(prop(c, NiProperty::TRANSPARENT), prop(d, NiProperty::TRANSPARENT));
    EXPECT_EQ(nixCutout::GetSharedSeeThrough()->on, 1);
    EXPECT_EQ(prop(e, NiProperty::ALPHA), nullptr);
    EXPECT_EQ(prop(e, NiProperty::TRANSPARENT), nullptr);
    EXPECT_EQ(prop(e, NiProperty::TEXTURE), texture.Get());
    NiTextureModeProperty* mode = nixCutout::GetSharedTextureMode();
    // The texture mode property is shared across the modes, and cut-outs made without a texture
    // get it too.
    for (nixCutout* x : {a.Get(), c.Get(), e.Get()}) {
        EXPECT_EQ(prop(x, NiProperty::TEXTURE_MODE), mode);
        EXPECT_EQ(x->GetTextureModeProperty(), mode);
    }
    EXPECT_EQ(mode->filterMode, nixCutout::CUTOUT_TEXTURE_MODE);
}
