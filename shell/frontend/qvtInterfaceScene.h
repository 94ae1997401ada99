#pragma once
// The scene of the menu windows: one camera over the whole screen and two lights. Menu windows
// present their finished frames through it; the team editor shows its figure in it.

#include <cstdint>

#include "platform/NiCamera.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

class qvtInterfaceScene : public NiNode {
    NI_DECLARE_RTTI
public:
    qvtInterfaceScene() = default;
    ~qvtInterfaceScene() override;

    // Properties, then the camera, then the lights; false at the first that fails.
    bool Init();
    // Lights detached and released, then the camera; nothing renders or presents afterwards.
    void Shutdown();

    // Only camera 0 exists; any other index is ignored.
    void SelectCamera(int32_t i);
    // Null until camera 0 is selected.
    NiCamera* CurrentCamera() const;
    int32_t GetCurrentCameraIndex() const { return mCurrentCamera; }
    NiLight* GetLight(int32_t i) const { return i >= 0 && i < 2 ? mLights[i].Get() : nullptr; }

    // Clear and draw through the selected camera; nothing before one is selected.
    void RenderFrame(float t);
    // Shows the back buffer; nothing before a camera is selected.
    void PresentFrame();

    // The renderer drawn through; the application's unless set before Init.
    void SetDisplay(NiRenderer* renderer) { mDisplay = renderer; }

private:
    bool CreateProperties();
    bool CreateCameras();
    bool CreateLights();
    void ReleaseLights();
    void ReleaseCameras();
    NiRenderer* Display() const;

    int32_t mCurrentCamera = -1;
    RefPtr<NiCamera> mCameras[1];
    RefPtr<NiLight> mLights[2];
    RefPtr<NiWireframeProperty> mWireframe;
    NiRenderer* mDisplay = nullptr;
};

// The sound system's per-frame update, so that interface sounds and music are heard; every menu
// window calls it right before presenting.
void UpdateSoundListener();
