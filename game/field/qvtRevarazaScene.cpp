/*
 * Builds a scene graph whose root hands ordinary children on to one of three layer nodes, then
 * plays its sound and draws it through one of two cameras. Init has to succeed first and
 * SetActiveCamera has to follow it: until then the active index is -1, and the sound update,
 * drawing and presenting return at once. In a frame the active camera's world position goes to the
 * listener, the sound system updates, the viewport is cleared and each layer gets its own pass;
 * presenting is a separate call. The sound system comes from gGameServices and must still exist
 * when the destructor runs Shutdown.
 */
#include "game/field/qvtRevarazaScene.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/nixDebugText.h"
#include "framework/nixSlushCamera.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "platform/NiA3dSoundSystem.h"

NI_IMPLEMENT_RTTI(qvtRevarazaScene, NiNode)

namespace {

// Radians in one degree: the free camera's 7.5 degree turn becomes about 0.131.
constexpr float kDegrees = 0.0174533f;

NiFrustum SceneFrustum() {
    NiFrustum f;
    f.left = qvtRevarazaScene::FRUSTUM_LEFT;
    f.right = qvtRevarazaScene::FRUSTUM_RIGHT;
    f.top = qvtRevarazaScene::FRUSTUM_TOP;
    f.bottom = qvtRevarazaScene::FRUSTUM_BOTTOM;
    f.farDist = qvtRevarazaScene::FAR_PLANE;
    // The near plane grows with the far plane but never drops below 1. A far plane of 3000 gives
    // max(1.0, 0.3, 0.1) = 1.0; only one beyond 10000 would push it further out.
    f.nearDist = std::max({1.0f, qvtRevarazaScene::FAR_PLANE / 10000.0f, 0.1f});
    return f;
}

}  // namespace

qvtRevarazaScene::~qvtRevarazaScene() { Shutdown(); }

bool qvtRevarazaScene::Init() {
    if (!mDisplay) mDisplay = gGameServices.GetRenderer();
    for (int i : {0, 1}) {
        mLayers[i] = new (std::nothrow) NiNode;
        if (!mLayers[i]) return false;
        // The base class's AttachChild is named outright, because this class's override would send
        // the new node to layer 0, and layer 0 into itself.
        NiNode::AttachChild(mLayers[i]);
    }
    // Optional, unlike the layers: if this allocation fails, Init carries on without the property.
    if (RefPtr<NiTextureModeProperty> mode = new (std::nothrow) NiTextureModeProperty) {
        mode->applyMode = 3;
        mode->thirdMode = 3;
        mode->filterMode = gGameServices.textureFilterMode;
        AttachProperty(mode);
    }
    mLayers[2] = new (std::nothrow) NiNode;
    if (!mLayers[2]) return false;
    NiNode::AttachChild(mLayers[2]);
    // Hung on layer 2 alone, so the other layers do not inherit blending. A source alpha of 0.25
    // mixes a quarter of the new colour with three quarters of what the earlier passes drew.
    RefPtr<NiAlphaProperty> alpha = new (std::nothrow) NiAlphaProperty;
    if (!alpha) return false;
    alpha->srcFactor = NiAlphaProperty::BLEND_SRC_ALPHA;
    alpha->destFactor = NiAlphaProperty::BLEND_INV_SRC_ALPHA;
    alpha->blending = true;
    alpha->alphaTest = true;
    mLayers[2]->AttachProperty(alpha);
    // The order of these steps matters: BuildLights fails without camera 1, and its lights are
    // attached through layer 0, which must already exist.
    if (!CreateDepthProperties()) return false;
    if (!BuildCameras()) return false;
    if (!BuildLights()) return false;
    return SetupListener();
}

bool qvtRevarazaScene::CreateDepthProperties() {
    RefPtr<NiZBufferProperty> depth = new (std::nothrow) NiZBufferProperty;
    if (!depth) return false;
    depth->test = true;
    depth->write = true;
    AttachProperty(depth);
    mWireframe = new (std::nothrow) NiWireframeProperty;
    // The wireframe switch may be missing without failing Init, so GetWireframe can answer null.
    if (mWireframe) {
        mWireframe->wireframe = false;
        AttachProperty(mWireframe);
    }
    return true;
}

bool qvtRevarazaScene::BuildCameras() {
    bool ok = true;
    for (int i : {0, 1}) {
        mCameras[i] = new (std::nothrow) NiCamera;
        mCameraParents[i] = new (std::nothrow) NiNode;
        if (!mCameras[i] || !mCameraParents[i]) { ok = false; break; }
        mCameraParents[i]->AttachChild(mCameras[i]);
        mCameras[i]->SetFrustum(SceneFrustum());
        mCameras[i]->Update(0.0f);
    }
    // Camera 1 starts as a plain camera like camera 0 and is replaced here, with its parent, by
    // the follow camera. A failure to allocate either replacement leaves the plain pair in place
    // and fails Init.
    if (ok) {
        RefPtr<nixSlushCamera> follow = new (std::nothrow) nixSlushCamera;
        RefPtr<NiNode> parent = new (std::nothrow) NiNode;
        if (!follow || !parent) return false;
        mCameraParents[1]->DetachChild(mCameras[1]);
        mCameras[1] = follow.Get();
        mCameraParents[1] = parent;
        parent->AttachChild(follow);
        follow->SetFrustum(SceneFrustum());
        follow->SetTranslate(Vec3(0.0f, 2.9f, -7.3f));
        follow->RefreshCamera();
        // The target lies about one unit from the eye: the difference is (0, -0.214, 0.977), a
        // view tilted some 12 degrees downwards.
        follow->LookAt(Vec3(0.0f, 2.686f, -6.323f), Vec3(0.0f, 1.0f, 0.0f));
        follow->RefreshCamera();
        if (nixDebugText* debug = gGameServices.GetDebugText()) {
            debug->AddSource(follow);
            // Remembered so that Shutdown removes the camera from the overlay only if it was
            // added.
            mDebugSourceAdded = true;
        }
        // Comes after the swap, so that the follow camera gets the inset viewport and not the
        // plain camera it replaced.
        SetFullViewport(false);
    }
    return ok;
}

bool qvtRevarazaScene::BuildLights() {
    for (auto& light : mLights) {
        light = new (std::nothrow) NiLight;
        if (!light) return false;
    }
    if (!mCameras[1]) return false;

    NiLight& ambient = *mLights[1];
    ambient.kind = NiLight::AMBIENT;
    ambient.ambient = {0.06f, 0.06f, 0.06f};
    ambient.diffuse = {1.0f, 1.0f, 1.0f};
    ambient.dimmer = 1.03f;

    // A directional light shines along its local x axis.
    NiLight& key = *mLights[0];
    key.kind = NiLight::DIRECTIONAL;
    // Normalized to about (0, -0.894, 0.447): steeply down and towards positive z.
    Vec3 x = Vec3(0.0f, -1.0f, 0.5f).Normalized();
    // Completes a right-handed frame around the light's direction: z becomes (-1, 0, 0) and y, as
    // z cross x, about (0, 0.447, 0.894). A direction parallel to the y axis would make this cross
    // product zero and leave no usable rotation.
    Vec3 z = x.Cross(Vec3::UNIT_Y).Normalized();
    key.SetRotate(Mat3::FromColumns(x, z.Cross(x), z));
    key.ambient = {0.2f, 0.2f, 0.2f};
    key.diffuse = {1.0f, 1.0f, 1.0f};
    key.specular = {0.0f, 0.0f, 0.0f};
    key.dimmer = 2.5f;

    for (int i : {1, 0}) {
        AttachChild(mLights[i]);
        mLights[i]->Update(0.0f);
    }
    return true;
}

bool qvtRevarazaScene::SetupListener() {
    NiA3dSoundSystem* sound = gGameServices.GetSoundSystem();
    sound->SetWindow(gGameServices.GetWindow());
    sound->Startup();
    if (!sound->HasDevice()) {
        std::fprintf(stderr, "The game scene needs a sound device, and none could be opened.\n");
        return false;
    }
    sound->SetUnitsPerMeter(1.0f);
    // A factor of 0 turns Doppler off, so a moving listener or source does not shift the pitch.
    sound->SetDopplerFactor(0.0f);
    sound->SetRolloffFactor(1.0f);
    NiA3dListener* listener = sound->GetListener();
    listener->SetOrientation(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    listener->SetTranslate(Vec3::ZERO);
    listener->Update(0.0f);
    // The figures measure their distance from the camera that shows the match.
    sCameraScene = this;
    // The callback captures nothing and so reaches the scene through the static pointer. It looks
    // up the active camera on each call, which lets it follow camera switches, and answers null
    // while none is active.
    PlayerCharacter::SetCameraSource([]() -> NiAVObject* { return sCameraScene ? sCameraScene->GetActiveCamera() : nullptr; });
    return true;
}

void qvtRevarazaScene::Shutdown() {
    // Only the scene that registered last clears the callback; shutting down an older one leaves
    // its successor's in place.
    if (sCameraScene == this) {
        sCameraScene = nullptr;
        PlayerCharacter::SetCameraSource(nullptr);
    }
    NiA3dSoundSystem* sound = gGameServices.GetSoundSystem();
    // The listener hangs under a camera's parent node, so it is taken off before those nodes are
    // released.
    if (NiA3dListener* listener = sound->GetListener(); listener && listener->GetParent())
        listener->GetParent()->DetachChild(listener);
    sound->Shutdown();
    for (auto& light : mLights) {
        if (light && light->GetParent()) light->GetParent()->DetachChild(light);
        light = nullptr;
    }
    // The debug overlay must not keep the follow camera once it is gone.
    if (nixDebugText* debug = gGameServices.GetDebugText(); mDebugSourceAdded && debug) debug->RemoveSource(GetFollowCamera());
    mDebugSourceAdded = false;
    for (int i : {0, 1}) {
        if (mCameras[i] && mCameraParents[i]) mCameraParents[i]->DetachChild(mCameras[i]);
        mCameras[i] = nullptr;
        mCameraParents[i] = nullptr;
    }
    // From here on the per-frame calls find no active camera and do nothing.
    mActiveCamera = -1;
    for (auto& layer : mLayers) {
        // The base version is needed here, since the override only detaches children of a layer
        // and would leave the layers on the root.
        if (layer) NiNode::DetachChild(layer);
        layer = nullptr;
    }
}

void qvtRevarazaScene::AttachChild(NiAVObject* child) { AttachToLayer0(child); }

RefPtr<NiAVObject> qvtRevarazaScene::DetachChild(NiAVObject* child) {
    if (!child) return nullptr;
    for (auto& layer : mLayers)
        if (layer && child->GetParent() == layer.Get()) return layer->DetachChild(child);
    return RefPtr<NiAVObject>(child);
}

void qvtRevarazaScene::AttachToLayer(int i, NiAVObject* node) {
    // A node meant for a layer that does not exist, before Init or after Shutdown, is dropped
    // without notice.
    if (mLayers[i]) mLayers[i]->AttachChild(node);
}

void qvtRevarazaScene::AttachToLayer0(NiAVObject* node) { AttachToLayer(0, node); }
void qvtRevarazaScene::AttachToLayer1(NiAVObject* node) { AttachToLayer(1, node); }
void qvtRevarazaScene::AttachToLayer2(NiAVObject* node) { AttachToLayer(2, node); }

void qvtRevarazaScene::RenderFrame(float t) {
    (void)t;  // the engine poses nothing while drawing; the game updates its objects itself
    UpdateSound();
    DrawFrame();
}

void qvtRevarazaScene::UpdateSound() {
    NiCamera* camera = GetActiveCamera();
    if (!camera) return;
    NiA3dSoundSystem* sound = gGameServices.GetSoundSystem();
    if (NiA3dListener* listener = sound->GetListener()) {
        listener->SetTranslate(camera->GetWorldTranslate());
        listener->Update(0.0f);
    }
    sound->Update();
}

void qvtRevarazaScene::DrawFrame() {
    NiCamera* camera = GetActiveCamera();
    if (!camera || !mDisplay) return;
    mDisplay->ClearViewport(camera);
    DrawLayers(camera);
}

void qvtRevarazaScene::DrawLayers(NiCamera* camera) {
    // Does not clear first, so the layers go over whatever the viewport already holds; DrawFrame
    // does the clearing.
    if (!mDisplay || !camera) return;
    // One drawing pass a layer, so that the order holds whatever the renderer sorts within a pass.
    for (int i : {1, 0, 2})
        if (mLayers[i]) mDisplay->RenderScene(camera, mLayers[i]);
}

void qvtRevarazaScene::PresentFrame() {
    if (GetActiveCamera() && mDisplay) mDisplay->Present();
}

void qvtRevarazaScene::SetActiveCamera(int32_t i) {
    if (i < 0 || i > 1) return;
    mActiveCamera = i;
    NiA3dListener* listener = gGameServices.GetSoundSystem()->GetListener();
    if (listener && mCameraParents[i]) mCameraParents[i]->AttachChild(listener);
}

// Null after Shutdown, and also while camera 1 is still the plain one.
nixSlushCamera* qvtRevarazaScene::GetFollowCamera() const { return NiDynamicCast<nixSlushCamera>(mCameras[1].Get()); }

float qvtRevarazaScene::GetLightValue(int32_t i) const {
    NiLight* light = GetLight(i);
    return light ? light->dimmer : 0.0f;
}

void qvtRevarazaScene::GetLightVector(int32_t i, NiColor& out) const {
    if (NiLight* light = GetLight(i)) out = light->diffuse;
}

void qvtRevarazaScene::SetFullViewport(bool full) {
    for (auto& camera : mCameras)
        if (camera) camera->SetViewport(full ? FULL_VIEWPORT : INSET_VIEWPORT);
}

void qvtRevarazaScene::UpdateFreeCamera() {
    NiCamera* camera = mCameras[0];
    NiNode* parent = mCameraParents[0];
    if (!camera || !parent) return;
    // Flags work in pairs: flag / 2 picks the motion, an even flag goes negative and an odd one
    // positive. Flag 5 gives case 2 with sign +1, a move up the y axis.
    for (int flag = 0; flag < 8; ++flag) {
        if (!mMotion[flag]) continue;
        bool wide = flag == 0 || flag == 1 || flag == 4 || flag == 5;
        // Wide flags are the translations, the rest are turns, and fast wins over slow. A fast
        // move is 5 units and a fast turn 2 x 7.5 = 15 degrees; a slow turn is 0.15 x 7.5 = 1.125
        // degrees. Steps are per call, not scaled by time.
        float step = mFast ? (wide ? 5.0f : 2.0f) : (mSlow ? (wide ? 0.1f : 0.15f) : 1.0f);
        float sign = flag % 2 == 0 ? -1.0f : 1.0f;
        switch (flag / 2) {
        case 0:  // along the parent's own x axis
            parent->SetTranslate(parent->GetTranslate() + parent->GetRotate().GetColumn(0) * (sign * step));
            break;
        case 1:  // about the parent's own y axis
            parent->SetRotate(parent->GetRotate() * Mat3::RotationY(sign * 7.5f * step * kDegrees));
            break;
        case 2:  // along the y axis of the frame the parent hangs in
            parent->SetTranslate(parent->GetTranslate() + Vec3::UNIT_Y * (sign * step));
            break;
        case 3:  // the camera about its own z axis
            camera->SetRotate(camera->GetRotate() * Mat3::RotationZ(sign * 7.5f * step * kDegrees));
            break;
        }
        // The parent goes first, because the camera's world transform is built from it.
        parent->Update(0.0f);
        camera->Update(0.0f);
    }
}
