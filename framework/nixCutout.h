#pragma once
// A textured upright quad that turns about its own up axis to face the camera, the way flat trees
// and other cardboard scenery are drawn, and that is left out of the picture while the camera is
// farther away (horizontally) than its orient distance. The turn is worked out in the node's own
// frame, so a cut-out can be tilted or scaled like any node. Its translation is the foot of the quad,
// its scale the quad's height and width.

#include "platform/NiBillboardNode.h"
#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiProperty.h"

class nixCutout : public NiBillboardNode {
    NI_DECLARE_RTTI
public:
    enum TransparencyMode { OPAQUE = 0, SEE_THROUGH = 1, ALPHA_BLENDED = 2 };
    static constexpr int CUTOUT_TEXTURE_MODE = 5;

    // texture: the quad's texture property (may be null); mode: 1 see-through, 2 alpha-blended, else opaque.
    nixCutout(NiTextureProperty* texture, int transparencyMode);
    ~nixCutout() override;

    // Creates the shared texture-mode property when it does not exist yet (once at start-up).
    static void InitTextureMode();
    // Puts the shared property of the mode and the shared texture-mode property on the shape and
    // computes its normals.
    static void SetupTransparency(NiTriShape* shape, int mode);
    // The turn towards the camera: in range, record (and the node's world transform) gets the turned
    // transform and the children follow it; out of range, skip once is set and nothing else changes.
    void Orient(const NiCamera& camera, NiTransform& record);

    // The drawing hook: turns the quad (auto-orient), and leaves it out of the pass when skip once is set.
    bool OnDraw(const NiCamera& camera) override;
    bool TurnsItself() const override { return true; }

    bool mAutoOrient = true;
    // Largest squared horizontal camera distance at which the quad is turned and drawn; 0 or less: any.
    float mOrientDistanceSquared = 625.0f;

    int GetTransparencyMode() const { return mTransparencyMode; }
    bool GetSkipOnce() const { return mSkipOnce; }
    NiTriShape* GetShape() const { return mShape; }
    NiTextureModeProperty* GetTextureModeProperty() const { return mTextureMode; }

    // The shared properties (null until a cut-out of their mode or InitTextureMode made them).
    static NiTransparentProperty* GetSharedSeeThrough() { return sSeeThrough; }
    static NiAlphaProperty* GetSharedAlpha() { return sAlpha; }
    static NiTextureModeProperty* GetSharedTextureMode() { return sTextureMode; }

private:
    int mTransparencyMode;
    bool mSkipOnce = false;
    RefPtr<NiTextureModeProperty> mTextureMode;
    RefPtr<NiTriShape> mShape;

    static RefPtr<NiTransparentProperty> sSeeThrough;
    static RefPtr<NiAlphaProperty> sAlpha;
    static RefPtr<NiTextureModeProperty> sTextureMode;
};
