/*
 * Hangs a small textured model under a scene node and, each frame, moves the node to the active
 * fielder and turns it about the vertical axis. Load has to succeed before there is anything to
 * see; mAngle carries the turn from one frame to the next.
 */
#include "game/match/presentation/ActivePlayerMarker.h"

#include <cmath>

#include "game/data/GameSettings.h"
#include "game/field/FieldTextures.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"

NI_IMPLEMENT_RTTI(ActivePlayerMarker, NiNode)

namespace {
constexpr const char* kModelFile = "Active Player Marker.nif";
constexpr const char* kTextureFile = "Active Player Marker.tga";
}  // namespace

ActivePlayerMarker::~ActivePlayerMarker() { Unload(); }

int32_t ActivePlayerMarker::Load() {
    if (!gGameServices.settings) return -1;
    RefPtr<nix3DMaxModel> model = new nix3DMaxModel;
    if (!model->Load(GameSettings::FieldPath(kModelFile).c_str(), "Scene Root", false, false, false)) return -1;
    // Assigned only once the load has succeeded, so a failed load leaves the node's children as
    // they were.
    mModel = model;
    AttachChild(mModel);
    SetTranslate(Vec3(0.0f, 0.05f, 0.0f));
    ApplyTexture();
    SetScale(SCALE);
    NiNode::Update(0.0f);
    return 0;
}

void ActivePlayerMarker::ApplyTexture() {
    if (!mModel) return;
    if (RefPtr<NiTextureProperty> texture = FieldTextures::Get(kTextureFile))
        FieldTextures::SwapByImage(mModel, kTextureFile, texture);
    mModel->AttachProperty(FieldTextures::MakeTextureMode());
}

void ActivePlayerMarker::SetPosition(float x, float y, float z) {
    SetTranslate(Vec3(x, HEIGHT, z));
    NiNode::Update(0.0f);
}

void ActivePlayerMarker::Update(float t, float dt, MatchState* match) {
    PlayerCharacter* fielder = match ? match->mActiveFielder : nullptr;
    if (!fielder) return;
    Vec3 at;
    fielder->GetPosition(at);
    SetPosition(at.x, at.y, at.z);
    mAngle += DEGREES_PER_SECOND * dt;
    // A single wrap: after a very long frame the angle stays above 360, which the turn does not mind.
    if (mAngle > 360.0f) mAngle -= 360.0f;
    // Degrees to radians: half a second at 90 degrees a second adds 45, which makes about 0.785
    // here.
    float a = mAngle * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    SetRotate(Mat3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c));
    NiNode::Update(0.0f);
}

void ActivePlayerMarker::Unload() {
    // A second call ends here, as when the destructor follows an explicit Unload.
    if (!mModel) return;
    DetachChild(mModel);
    mModel = nullptr;
}
