/*
 * Builds a square of ground and a fence ring with a backstop as plain triangle meshes and lends
 * them to the ball's physics as walls. Load has to come first, since AddWalls does nothing without
 * the ground node. The meshes outlive RemoveWalls, so the walls can be added again without another
 * Load.
 */
#include "game/match/play/FlatStadium.h"

#include <cmath>

#include "framework/nixRigidBodyManager.h"
#include "game/match/StadiumGround.h"
#include "platform/NiGeometry.h"

bool FlatStadium::Load(int32_t, int32_t, ProgressCallback progress, void* context, float amount) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const float h = GROUND_HALF;
    data->vertices = {{-h, 0.0f, -h}, {h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}};
    // Both triangles are wound so that their normals point up the y axis.
    data->triangles = {0, 2, 1, 0, 3, 2};
    mGround = new NiNode;
    mGround->SetName("FieldPhysics");
    mGround->AttachChild(new NiTriShape(data));
    mGround->Update(0.0f);

    RefPtr<NiTriShapeData> fence = new NiTriShapeData;
    // Runs one step past the last panel: the 73rd pair repeats the first position, so the last
    // panel needs no index wrap. Even indices are the foot of the fence, odd ones the top.
    for (int i = 0; i <= FENCE_PANELS; ++i) {
        const float a = 6.2831853f * float(i) / float(FENCE_PANELS);
        const float x = FENCE_RADIUS * std::sin(a), z = FENCE_RADIUS * std::cos(a);
        fence->vertices.push_back({x, 0.0f, z});
        fence->vertices.push_back({x, FENCE_HEIGHT, z});
    }
    for (int i = 0; i < FENCE_PANELS; ++i) {
        // Panel 3 uses vertices 6 to 9: foot and top of one edge, then foot and top of the next.
        const uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        // Both faces, so the ball meets the fence from either side.
        fence->triangles.insert(fence->triangles.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    // The backstop closes the ring behind the plate.
    const uint16_t base = uint16_t(fence->vertices.size());
    const float wide = FENCE_RADIUS, high = 2.0f * FENCE_HEIGHT, z = BACKSTOP_DEPTH;
    // The ring left 146 vertices, so base is 146 and these four become 146 to 149. It was read
    // before this insert, which would otherwise shift it.
    fence->vertices.insert(fence->vertices.end(), {{-wide, 0.0f, z}, {wide, 0.0f, z}, {wide, high, z}, {-wide, high, z}});
    fence->triangles.insert(fence->triangles.end(),
                            {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3),
                             base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3), uint16_t(base + 2)});
    mFence = new NiNode;
    mFence->SetName("FenceWall");
    mFence->AttachChild(new NiTriShape(fence));
    mFence->Update(0.0f);
    if (progress) progress(amount, context);
    return true;
}

Vec3 FlatStadium::GetPoint(int32_t point) const {
    switch (point) {
    case FIRST_BASE: return Vec3(-13.7682f, 0.0f, 14.015f);
    case SECOND_BASE: return Vec3(0.0f, 0.0f, 28.0f);
    case THIRD_BASE: return Vec3(13.7682f, 0.0f, 14.015f);
    case PITCHER: return Vec3(0.0f, 0.0f, 16.0f);
    // Points without a case, home plate among them, lie at the origin, the centre of the fence
    // ring.
    default: return Vec3::ZERO;
    }
}

void FlatStadium::AddWalls(nixRigidBodyManager* physics) {
    // The flag keeps a second call from adding the walls twice.
    if (!physics || !mGround || mWallAdded) return;
    mWallAdded = physics->AddWall(mGround, StadiumGround::HORIZONTAL, StadiumGround::VERTICAL, StadiumGround::SPIN,
                                  true, &StadiumGround::OnContact, 0);
    // Without a callback the fence keeps these factors at every contact, unlike the ground.
    physics->AddWall(mFence, StadiumGround::FENCE_FACTOR, StadiumGround::FENCE_FACTOR, StadiumGround::SPIN, false,
                     nullptr, 0);
}

void FlatStadium::RemoveWalls(nixRigidBodyManager* physics) {
    if (!physics || !mGround || !mWallAdded) return;
    physics->RemoveWall(mGround);
    physics->RemoveWall(mFence);
    mWallAdded = false;
}
