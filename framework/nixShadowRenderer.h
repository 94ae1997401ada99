#pragma once
// Projected shadows for a few nearby figures: the casters hung under the caster root are painted,
// seen from a directional light, in a flat shadow colour into an off-screen image (white elsewhere),
// which is then laid over the world twice: as a multiplicatively blended quad on a ground plane, and
// as an extra texture on registered receivers whose second texture-coordinate set is recomputed on
// every pass. The owner hangs the frame's casters under GetCasterRoot(), calls Render, and takes
// them back.

#include <vector>

#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiImage.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"

class nixShadowRenderer {
public:
    // groundQuadParent: the node the ground quad hangs under (may be null: no ground quad);
    // imageSize: the shadow image's width and height in pixels.
    nixShadowRenderer(NiNode* groundQuadParent, int imageSize = 128);
    ~nixShadowRenderer();
    nixShadowRenderer(const nixShadowRenderer&) = delete;
    nixShadowRenderer& operator=(const nixShadowRenderer&) = delete;

    // Registers a receiver; false (and unregistered again) when it cannot take a second
    // texture-coordinate set.
    bool AddReceiver(NiTriBasedGeom* geometry);
    // One shadow pass.
    void Render(float time);

    void SetShadowColor(const Vec3& color) { mShadowColor = color; }
    // The direction the light travels (normalised here).
    void SetLightDirection(const Vec3& direction) { mLightDirection = direction.Normalized(); }
    // The plane N . x = d the ground quad lies on.
    void SetGroundPlane(const Vec3& normal, float d) { mGroundNormal = normal; mGroundD = d; }
    void ShowGroundQuad(bool show) { mGroundQuadShown = show; }
    void EnableReceivers(bool on) { mReceiversEnabled = on; }

    NiNode* GetCasterRoot() const { return mCasterRoot; }
    NiCamera* GetShadowCamera() const { return mShadowCamera; }
    NiImage* GetShadowImage() const { return mShadowImage; }
    NiTriShape* GetGroundQuad() const { return mGroundQuad; }
    NiTextureProperty* GetReceiverTexture() const { return mReceiverTexture; }
    NiFogProperty* GetColorFog() const { return mColorFog; }
    const std::vector<RefPtr<NiTriBasedGeom>>& GetReceivers() const { return mReceivers; }

    // The world axis least aligned with the light: the shadow camera's up axis.
    static Vec3 ChooseUpAxis(const Vec3& light);

private:
    void SetupShadowCamera();
    void DrawCasters();
    void UpdateGroundQuad();
    void UpdateReceivers();

    Vec3 mShadowColor{0.5f, 0.5f, 0.5f};
    RefPtr<NiCamera> mShadowCamera;
    RefPtr<NiFogProperty> mColorFog;
    RefPtr<NiProperty> mRenderStates[3];
    RefPtr<NiImage> mShadowImage;
    RefPtr<NiNode> mCasterRoot;
    Vec3 mLightDirection{0, -1, 0};
    Vec3 mGroundNormal{0, 1, 0};
    float mGroundD = 0.0f;
    RefPtr<NiNode> mGroundQuadParent;
    bool mGroundQuadShown = true;
    RefPtr<NiTriShape> mGroundQuad;
    std::vector<RefPtr<NiTriBasedGeom>> mReceivers;
    RefPtr<NiTextureProperty> mReceiverTexture;
    bool mReceiversEnabled = false;
};
