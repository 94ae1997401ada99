#pragma once
// The sky: a flattened, textured hemisphere drawn without depth test or depth write and alpha-blended,
// so that two domes can be cross-faded. The dome builds its mesh and render state and offers setters;
// its camera action keeps it centred on the camera it is drawn for.

#include "platform/NiAction.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"

class nixSkyDome;

// Keeps its dome centred on its camera (the dome owns the action; the back-pointer is not counted).
class nixSkyCamAction : public NiCameraAction {
    NI_DECLARE_RTTI
public:
    explicit nixSkyCamAction(nixSkyDome* target) : mTarget(target) {}
    // Moves the dome under the camera: x and z the camera's, y scaled by the far distance. False
    // without a camera or target.
    bool Apply(float time, NiObject* context) override;
    nixSkyDome* GetTarget() const { return mTarget; }

private:
    nixSkyDome* mTarget;
};

class nixSkyDome : public NiNode {
    NI_DECLARE_RTTI
public:
    // The unit hemisphere's height is squashed to this fraction of its radius.
    static constexpr float FLATTEN = 0.2f;

    explicit nixSkyDome(float baseSize);
    ~nixSkyDome() override;

    // Class-wide: the texture filter (1 bilinear, 2 trilinear) given to domes made from now on.
    static void SetTextureMode(int mode) { sTextureMode = mode; }
    static int GetTextureMode() { return sTextureMode; }

    // Local scale = |factor x base size|.
    void SetScale(float factor);
    void SetPosition(const Vec3& position) { SetTranslate(position); }
    // Detaches the current texture (when attached) and attaches the new one; null leaves it untextured.
    void SetTextureProperty(NiTextureProperty* texture);
    // Vertex alpha, clamped to [0, 1]; a new dome is fully transparent.
    void SetAlpha(float a);
    // Vertex grey level, clamped to [0, 1].
    void SetBrightness(float b);

    float GetBaseSize() const { return mBaseSize; }
    float GetScaleFactor() const { return mScaleFactor; }
    float GetAlpha() const { return mAlpha; }
    float GetBrightness() const { return mBrightness; }
    NiTriShape* GetShape() const { return mShape; }
    NiTextureProperty* GetTextureProperty() const { return mTexture; }
    NiTextureModeProperty* GetTextureModeProperty() const { return mTextureMode; }
    nixSkyCamAction* GetCameraAction() const { return mAction; }

    // Drawn for a camera: the camera action follows that camera first.
    bool OnDraw(const NiCamera& camera) override;

    // The mesh in its own frame (z up, unit radius, height already flattened).
    static RefPtr<NiTriShapeData> BuildMesh();

private:
    RefPtr<NiTriShape> mShape;
    RefPtr<NiTextureProperty> mTexture;
    bool mTextureAttached = false;
    RefPtr<nixSkyCamAction> mAction;
    float mScaleFactor = 1.0f;
    float mBaseSize;
    float mAlpha = 0.0f;
    float mBrightness = 1.0f;
    RefPtr<NiTextureModeProperty> mTextureMode;

    static int sTextureMode;
};
