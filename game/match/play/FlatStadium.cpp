#include "game/match/play/FlatStadium.h"

#include "framework/nixRigidBodyManager.h"
#include "game/match/StadiumGround.h"
#include "platform/NiGeometry.h"

bool FlatStadium::Load(int32_t, int32_t, ProgressCallback progress, void* context, float amount) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const float h = GROUND_HALF;
    data->vertices = {{-h, 0.0f, -h}, {h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}};
    data->triangles = {0, 2, 1, 0, 3, 2};
    mGround = new NiNode;
    mGround->SetName("FieldPhysics");
    mGround->AttachChild(new NiTriShape(data));
    mGround->Update(0.0f);
    if (progress) progress(amount, context);
    return true;
}

Vec3 FlatStadium::GetPoint(int32_t point) const {
    switch (point) {
    case FIRST_BASE: return Vec3(-13.7682f, 0.0f, 14.015f);
    case SECOND_BASE: return Vec3(0.0f, 0.0f, 28.0f);
    case THIRD_BASE: return Vec3(13.7682f, 0.0f, 14.015f);
    case PITCHER: return Vec3(0.0f, 0.0f, 16.0f);
    default: return Vec3::ZERO;
    }
}

void FlatStadium::AddWalls(nixRigidBodyManager* physics) {
    if (!physics || !mGround || mWallAdded) return;
    mWallAdded = physics->AddWall(mGround, StadiumGround::HORIZONTAL, StadiumGround::VERTICAL, StadiumGround::SPIN,
                                  true, &StadiumGround::OnContact, 0);
}

void FlatStadium::RemoveWalls(nixRigidBodyManager* physics) {
    if (!physics || !mGround || !mWallAdded) return;
    physics->RemoveWall(mGround);
    mWallAdded = false;
}
