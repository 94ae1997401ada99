/*
 * Exercises the animation data carried by scene nodes, along with billboards, screen polygons,
 * texture properties and quaternion conversion. Key arrays are built by two helpers and handed to
 * a node, and the third argument of the setters decides whether the node takes them over or merely
 * borrows them. The tests follow those arrays through range calculation, erasure, node destruction
 * and cloning. The remaining tests watch revision counters before and after a change, and compare
 * rotations as matrices.
 */
#include "platform/Ni3dsAnimationNode.h"

#include <gtest/gtest.h>

#include "platform/NiBillboardNode.h"
#include "platform/NiProperty.h"
#include "platform/NiScreenPolygon.h"

namespace {

// Both the array and the keys in it come from new, so whoever ends up owning the result must
// delete each key and then the array. Passing true to a setter hands that duty to the node.
NiRotKey** MakeRotKeys(std::initializer_list<float> times) {
    NiRotKey** keys = new NiRotKey*[times.size()];
    int i = 0;
    for (float t : times) keys[i++] = new NiRotKey(t, NiQuaternion());
    return keys;
}

// Ownership is as for the rotation keys. The x coordinate repeats the time, so a key can be
// recognised by its position: time 0.5 gives (0.5, 0, 0).
NiPosKey** MakePosKeys(std::initializer_list<float> times) {
    NiPosKey** keys = new NiPosKey*[times.size()];
    int i = 0;
    for (float t : times) keys[i++] = new NiPosKey(t, Vec3(t, 0, 0));
    return keys;
}

}  // namespace

TEST(Ni3dsAnimationNodeTest, TimeRangeSpansAllThreeKeySets) {
    RefPtr<Ni3dsAnimationNode> node = new Ni3dsAnimationNode;
    node->SetRotationKeys(MakeRotKeys({0.5f, 1.0f}), 2, true);
    node->SetPositionKeys(MakePosKeys({0.25f, 2.0f}), 2, true);
    NiVisKey* vis = new NiVisKey[2]{{0.1f, 1}, {3.5f, 0}};
    node->SetVisibilityKeys(vis, 2, true);
    // The rotation keys span 0.5 to 1.0, the positions 0.25 to 2.0 and the visibility keys 0.1 to
    // 3.5. The smallest start and the largest end both come from the visibility keys, which are
    // set last.
    EXPECT_FLOAT_EQ(node->GetAnimation().GetBeginKeyTime(), 0.1f);
    EXPECT_FLOAT_EQ(node->GetAnimation().GetEndKeyTime(), 3.5f);

    // Erasing all keys (what the figure's preparation does) frees them and empties the range.
    node->SetRotationKeys(nullptr, 0);
    node->SetPositionKeys(nullptr, 0);
    node->SetVisibilityKeys(nullptr, 0);
    EXPECT_EQ(node->GetAnimation().GetRotationKeyCount(), 0);
    EXPECT_EQ(node->GetAnimation().GetEndKeyTime(), 0.0f);
}

TEST(Ni3dsAnimationNodeTest, BorrowedKeysStayTheCallers) {
    NiRotKey** keys = MakeRotKeys({0.0f, 1.0f});
    {
        RefPtr<Ni3dsAnimationNode> node = new Ni3dsAnimationNode;
        node->SetRotationKeys(keys, 2);  // borrowed
        EXPECT_EQ(node->GetAnimation().GetRotationKeys(), keys);
    }
    // The node is gone; the keys must still be readable (ASan would report a use after free).
    EXPECT_FLOAT_EQ(keys[1]->GetTime(), 1.0f);
    for (int i = 0; i < 2; ++i) delete keys[i];
    delete[] keys;
}

TEST(Ni3dsAnimationNodeTest, CloneOwnsCopiesOfKeysAndKeepsKind) {
    RefPtr<Ni3dsBone> bone = new Ni3dsBone;
    bone->SetName("Bip01 Spine");
    bone->SetPositionKeys(MakePosKeys({0.0f, 0.5f}), 2, true);
    bone->GetAnimation().cycleType = Ni3dsAnimation::CLAMP;
    RefPtr<NiAVObject> clone = bone->Clone();
    auto* copy = NiDynamicCast<Ni3dsBone>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Bip01 Spine");
    ASSERT_EQ(copy->GetAnimation().GetPositionKeyCount(), 2);
    EXPECT_NE(copy->GetAnimation().GetPositionKeys(), bone->GetAnimation().GetPositionKeys());
    EXPECT_EQ(copy->GetAnimation().GetPositionKeys()[1]->GetPos(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(copy->GetAnimation().cycleType, Ni3dsAnimation::CLAMP);
    // The animation's back pointer must lead to the clone. If it still named the original bone,
    // the two addresses would differ.
    EXPECT_EQ(&copy->GetAnimation(), &copy->GetAnimation().GetNode()->GetAnimation());
    // Erasing the original's keys leaves the clone's intact.
    bone->SetPositionKeys(nullptr, 0);
    EXPECT_EQ(copy->GetAnimation().GetPositionKeys()[0]->GetTime(), 0.0f);
}

TEST(NiEngineNodesTest, BillboardAndScreenPolygonCloneKeepTheirData) {
    RefPtr<NiBillboardNode> board = new NiBillboardNode;
    board->SetMode(NiBillboardNode::ROTATE_ABOUT_UP);
    RefPtr<NiAVObject> boardClone = board->Clone();
    ASSERT_NE(NiDynamicCast<NiBillboardNode>(boardClone.Get()), nullptr);
    // Comparing with the plain number also pins the value of ROTATE_ABOUT_UP to 1.
    EXPECT_EQ(static_cast<NiBillboardNode*>(boardClone.Get())->GetMode(), 1);

    Vec3 v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    NiColorA c[4];
    RefPtr<NiScreenPolygon> poly = new NiScreenPolygon(4, v, nullptr, c);
    EXPECT_EQ(poly->GetVertexCount(), 4);
    EXPECT_TRUE(poly->GetTextureCoords().empty());
    uint32_t rev = poly->GetRevision();
    poly->SetColor(2, {0, 0, 0, 0.3f});
    EXPECT_NE(poly->GetRevision(), rev);
    poly->SetColor(9, {});  // out of range: ignored
    EXPECT_EQ(poly->GetColors().size(), 4u);
}

TEST(NiTexturePropertyTest, HoldsSeveralImagesAndShowsTheCurrentOne) {
    RefPtr<NiTextureProperty> tex = new NiTextureProperty;
    EXPECT_EQ(tex->GetImage(), nullptr);
    RefPtr<NiImage> a = new NiImage(new NiRawImageData(1, 1, NiRawImageData::RGBA32));
    RefPtr<NiImage> b = new NiImage(new NiRawImageData(2, 2, NiRawImageData::RGBA32));
    tex->SetImage(a);
    // Setting slot 3 when one image is present grows the list to four and leaves slots 1 and 2
    // empty. The current index stays at 0, so the first image is still shown; selecting slot 2
    // later yields null.
    tex->SetImageAt(3, b);
    EXPECT_EQ(tex->GetImageCount(), 4u);
    EXPECT_EQ(tex->GetImage(), a.Get());
    uint32_t rev = tex->GetRevision();
    tex->SetCurrentImage(3);
    EXPECT_EQ(tex->GetImage(), b.Get());
    EXPECT_NE(tex->GetRevision(), rev);
    tex->SetCurrentImage(2);
    EXPECT_EQ(tex->GetImage(), nullptr);
}

TEST(NiQuaternionTest, MatrixRoundTripAndSlerpHalfway) {
    // The angles -2.9 and 3.1 lie close to half a turn, where the quaternion's scalar part is
    // nearly zero and a conversion dividing by it loses precision. Comparing matrices avoids the
    // sign question, since q and -q describe the same rotation.
    for (const Mat3& m : {Mat3::RotationX(1.2f), Mat3::RotationY(-2.9f), Mat3::RotationZ(3.1f),
                          Mat3::AxisAngle(Vec3(1, 1, 1).Normalized(), 2.0f), Mat3::IDENTITY}) {
        Mat3 back = NiQuaternion::FromRotation(m).ToRotation();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(back.m[i][j], m.m[i][j], 1e-5f);
    }
    NiQuaternion a = NiQuaternion::FromRotation(Mat3::IDENTITY);
    NiQuaternion b = NiQuaternion::FromRotation(Mat3::RotationY(2.0f));
    Mat3 half = NiQuaternion::Slerp(0.5f, a, b).ToRotation();
    Mat3 want = Mat3::RotationY(1.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(half.m[i][j], want.m[i][j], 1e-5f);
}
