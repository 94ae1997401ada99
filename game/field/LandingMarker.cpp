/*
 * Loads the model as a child and then moves, turns and scales only the parent node, so Create has
 * to succeed before the other calls have anything visible to act on.
 */
#include "game/field/LandingMarker.h"

#include <cmath>

#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/FieldTextures.h"

NI_IMPLEMENT_RTTI(LandingMarker, NiNode)

LandingMarker::~LandingMarker() {
    if (mModel) DetachChild(mModel);
    mModel = nullptr;
}

int32_t LandingMarker::Create() {
    if (!gGameServices.settings) return -1;
    RefPtr<nix3DMaxModel> model = new nix3DMaxModel;
    if (!model->Load(GameSettings::FieldPath("Target.nif").c_str(), "Scene Root", true, false, false)) return -1;
    mModel = model;
    AttachChild(mModel);
    SetTranslate(Vec3(0.0f, 0.5f, 0.0f));
    ApplyTexture();
    SetScale(0.02f);
    // No method here clears this flag, so the caller must do it to show the marker.
    SetAppCulled(true);
    Update(0.0f);
    return 0;
}

void LandingMarker::ApplyTexture() {
    if (!mModel) return;
    if (RefPtr<NiTextureProperty> texture = FieldTextures::Get("Target.tga"))
        FieldTextures::SwapByImage(mModel, "Target.tga", texture);
    mModel->AttachProperty(FieldTextures::MakeTextureMode());
}

void LandingMarker::Spin(float time, float dt, MatchState* state) {
    mAngle += 20.0f * dt;
    // One subtraction suffices while a step stays within a full turn, dt up to 18 seconds: 350
    // plus 20 gives 370, stored as 10.
    if (mAngle > 360.0f) mAngle -= 360.0f;
    float a = mAngle * 0.0174533f;
    float c = std::cos(a), s = std::sin(a);
    SetRotate(Mat3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c));
    Update(0.0f);
}

void LandingMarker::SetPosition(float x, float y, float z) {
    SetTranslate(Vec3(x, HEIGHT, z));
    Update(0.0f);
}
