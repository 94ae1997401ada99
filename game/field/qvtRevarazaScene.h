#pragma once
// The root of the 3D scene a game is played in. Everything attached to it is sorted into three
// layers drawn in a fixed order: layer 1 (sky) first, then layer 0 (players, stadium, lights), then
// layer 2 (ball, batting side, markers; alpha-blended). It owns the two cameras (a plain one and the
// follow camera), the key and ambient lights, keeps the 3D sound listener at the active camera, and
// renders and presents one frame per call. Made once at start-up and reused by every game.

#include <cstdint>

#include "platform/NiCamera.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

class nixSlushCamera;

class qvtRevarazaScene : public NiNode {
    NI_DECLARE_RTTI
public:
    static constexpr float FRUSTUM_LEFT = -0.55f, FRUSTUM_RIGHT = 0.55f;
    static constexpr float FRUSTUM_TOP = 0.41f, FRUSTUM_BOTTOM = -0.41f;
    static constexpr float FAR_PLANE = 3000.0f;
    // A 320 x 240 picture at (10, 55) of the 640 x 480 screen.
    static constexpr NiViewport INSET_VIEWPORT{0.015625f, 0.515625f, 0.8854167f, 0.3854167f};
    static constexpr NiViewport FULL_VIEWPORT{0.0f, 1.0f, 1.0f, 0.0f};

    qvtRevarazaScene() = default;
    ~qvtRevarazaScene() override;

    // Builds the layers, the root's properties, the cameras, the lights and the sound listener.
    // False at the first failure (what was built stays), and when the sound system has no device.
    bool Init();
    // Takes all of it down again; a second call finds nothing left.
    void Shutdown();

    // The renderer the cameras draw through; the application's unless set before Init.
    void SetDisplay(NiRenderer* renderer) { mDisplay = renderer; }
    NiRenderer* GetDisplay() const { return mDisplay; }

    // Every node attached to the root itself lands in layer 0.
    void AttachChild(NiAVObject* child) override;
    // A child hanging in one of the layers is detached from it and returned; any other child (a layer
    // itself, or a node hanging elsewhere) is returned as it is, still attached.
    RefPtr<NiAVObject> DetachChild(NiAVObject* child) override;

    void AttachToLayer0(NiAVObject* node);
    void AttachToLayer1(NiAVObject* node);
    void AttachToLayer2(NiAVObject* node);
    NiNode* GetLayer(int i) const { return i >= 0 && i < 3 ? mLayers[i].Get() : nullptr; }

    // With a camera active: the listener to the camera, the sound update, clear and the three layers.
    void RenderFrame(float t);
    // RenderFrame's two halves, for a caller that steps and draws apart: with a camera active, the
    // listener to the camera and the sound update; the clear and the three layers.
    void UpdateSound();
    void DrawFrame();
    // The active camera's present; nothing while no camera is active.
    void PresentFrame();
    // Draws layer 1, then layer 0, then layer 2 through the camera.
    void DrawLayers(NiCamera* camera);

    // 0 or 1 makes that camera active and hangs the listener under its parent node; other values
    // change nothing.
    void SetActiveCamera(int32_t i);
    int32_t GetActiveCameraIndex() const { return mActiveCamera; }
    NiCamera* GetCamera(int32_t i) const { return i >= 0 && i < 2 ? mCameras[i].Get() : nullptr; }
    NiNode* GetCameraParent(int32_t i) const { return i >= 0 && i < 2 ? mCameraParents[i].Get() : nullptr; }
    NiCamera* GetActiveCamera() const { return GetCamera(mActiveCamera); }
    nixSlushCamera* GetFollowCamera() const;

    NiLight* GetLight(int32_t i) const { return i >= 0 && i < 2 ? mLights[i].Get() : nullptr; }
    // Light i's dimmer; 0.0 when absent.
    float GetLightValue(int32_t i) const;
    // Light i's diffuse colour into out; out unchanged when absent.
    void GetLightVector(int32_t i, NiColor& out) const;

    // Both cameras to the full screen or to the inset.
    void SetFullViewport(bool full);

    // Debug free-camera motion of camera 0, acting only while a motion flag is set (nothing in the
    // game sets them).
    void UpdateFreeCamera();
    void SetMotionFlag(int i, bool on) { if (i >= 0 && i < 8) mMotion[i] = on; }
    void SetFastStep(bool on) { mFast = on; }
    void SetSlowStep(bool on) { mSlow = on; }

    NiWireframeProperty* GetWireframe() const { return mWireframe; }

private:
    // The scene whose active camera the figures measure their distance from.
    static inline qvtRevarazaScene* sCameraScene = nullptr;
    bool CreateDepthProperties();
    bool BuildCameras();
    bool BuildLights();
    bool SetupListener();
    void AttachToLayer(int i, NiAVObject* node);

    bool mFast = false;
    bool mSlow = false;
    bool mMotion[8] = {};
    int32_t mActiveCamera = -1;
    RefPtr<NiNode> mCameraParents[2];
    RefPtr<NiCamera> mCameras[2];
    RefPtr<NiLight> mLights[2];
    RefPtr<NiNode> mLayers[3];
    RefPtr<NiWireframeProperty> mWireframe;
    RefPtr<NiRenderer> mDisplay;
    bool mDebugSourceAdded = false;
};
