/*
 * Builds a scene node with its own render properties, camera and lights, and draws itself through
 * that camera. Init has to succeed and SelectCamera(0) has to be called before anything appears,
 * because the camera index starts at -1 and both RenderFrame and PresentFrame return without a
 * current camera. Shutdown puts the index back to -1, which silences those two calls again.
 */
#include "shell/frontend/qvtInterfaceScene.h"

#include <new>

#include "game/field/GameServices.h"
#include "platform/NiA3dSoundSystem.h"

NI_IMPLEMENT_RTTI(qvtInterfaceScene, NiNode)

qvtInterfaceScene::~qvtInterfaceScene() {
    // Shutdown may already have been called; a second run finds null lights and cameras and
    // changes nothing.
    Shutdown();
    mWireframe = nullptr;
}

bool qvtInterfaceScene::Init() {
    // The order counts: CreateLights returns false when there is no camera yet.
    return CreateProperties() && CreateCameras() && CreateLights();
}

bool qvtInterfaceScene::CreateProperties() {
    RefPtr<NiZBufferProperty> depth = new (std::nothrow) NiZBufferProperty;
    if (!depth) return false;
    depth->test = true;
    depth->write = true;
    AttachProperty(depth);
    // Blending is optional: if this allocation fails the scene goes on without it, whereas a
    // missing depth or wireframe property fails Init.
    if (RefPtr<NiAlphaProperty> alpha = new (std::nothrow) NiAlphaProperty) {
        alpha->blending = true;
        alpha->srcFactor = 6;
        alpha->destFactor = 7;
        AttachProperty(alpha);
    }
    mWireframe = new (std::nothrow) NiWireframeProperty;
    if (!mWireframe) return false;
    mWireframe->wireframe = false;
    AttachProperty(mWireframe);
    return true;
}

bool qvtInterfaceScene::CreateCameras() {
    mCameras[0] = new (std::nothrow) NiCamera;
    if (!mCameras[0]) return false;
    NiFrustum frustum;
    // The half-width 0.55 over the half-height 0.41 is about 1.34, close to a 4:3 picture.
    frustum.left = -0.55f;
    frustum.right = 0.55f;
    frustum.top = 0.41f;
    frustum.bottom = -0.41f;
    frustum.nearDist = 0.5f;
    frustum.farDist = 3000.0f;
    mCameras[0]->SetFrustum(frustum);
    mCameras[0]->SetViewport(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
    mCameras[0]->Update(0.0f);
    return true;
}

bool qvtInterfaceScene::CreateLights() {
    // Both lights are allocated before the test, so after a failure one may be set but not
    // attached; ReleaseLights clears it later.
    for (auto& light : mLights) light = new (std::nothrow) NiLight;
    if (!mLights[0] || !mLights[1] || !mCameras[0]) return false;
    NiLight& ambient = *mLights[1];
    ambient.kind = NiLight::AMBIENT;
    ambient.ambient = ambient.diffuse = ambient.specular = {1.0f, 1.0f, 1.0f};
    ambient.dimmer = 1.5f;
    AttachChild(mLights[1]);
    mLights[1]->Update(0.0f);

    NiLight& point = *mLights[0];
    point.kind = NiLight::POINT;
    point.ambient = point.diffuse = point.specular = {1.0f, 1.0f, 1.0f};
    point.dimmer = 4.5f;
    // The position is set before the light's Update, which works out the world position from it.
    point.SetTranslate(Vec3(0.0f, 30.0f, 15.0f));
    AttachChild(mLights[0]);
    mLights[0]->Update(0.0f);
    return true;
}

void qvtInterfaceScene::ReleaseLights() {
    for (auto& light : mLights) {
        // The node holds its own reference to an attached light, so clearing the member alone
        // would leave the light in the scene.
        if (light) DetachChild(light);
        light = nullptr;
    }
}

void qvtInterfaceScene::ReleaseCameras() {
    for (auto& camera : mCameras) camera = nullptr;
    mCurrentCamera = -1;
}

void qvtInterfaceScene::Shutdown() {
    ReleaseLights();
    ReleaseCameras();
}

void qvtInterfaceScene::SelectCamera(int32_t i) {
    if (i == 0) mCurrentCamera = 0;
}

NiCamera* qvtInterfaceScene::CurrentCamera() const { return mCurrentCamera == 0 ? mCameras[0].Get() : nullptr; }

NiRenderer* qvtInterfaceScene::Display() const {
    // This is a bare pointer that the scene does not own, so a renderer set here must outlive its
    // use.
    if (mDisplay) return mDisplay;
    return gGameServices.GetRenderer();
}

void qvtInterfaceScene::RenderFrame(float t) {
    NiCamera* camera = CurrentCamera();
    NiRenderer* display = Display();
    if (!camera || !display) return;
    display->ClearViewport(camera);
    // Brings the node and its children to time t before they are drawn.
    Update(t);
    display->RenderScene(camera, this);
}

void qvtInterfaceScene::PresentFrame() {
    NiRenderer* display = Display();
    if (CurrentCamera() && display) display->Present();
}

void UpdateSoundListener() { gGameServices.GetSoundSystem()->Update(); }
