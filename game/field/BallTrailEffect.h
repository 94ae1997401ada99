#pragma once
// The short glowing trail behind the flying ball: a ring of 30 camera-facing textured quads dropped
// along the ball's path, each flipping through ten images, shrinking (or, in the home-run look,
// growing) and fading out within a quarter of a second. Everything is made once by Build; a flight
// only moves, recolours and rescales the segments of the ring.

#include "platform/NiBillboardNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiImage.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

class BallTrailEffect : public NiNode {
    NI_DECLARE_RTTI
public:
    static constexpr int SEGMENTS = 30;
    static constexpr int IMAGES = 10;
    enum Look { NORMAL_LOOK = 0, HOME_RUN_LOOK = 1 };

    BallTrailEffect();
    ~BallTrailEffect() override;

    // Loads the images and makes the segments; false (nothing made) while the BallTrail option is
    // off or without game settings, false too when a segment could not be made.
    bool Build();
    bool IsBuilt() const { return mBuilt; }
    // Makes ready in the renderer what both looks draw (every image of each), so that the trail's
    // first showing in either look uploads nothing; the look stays as it was.
    void Prepare(NiRenderer* renderer);
    void SetFollowedObject(NiAVObject* object) { mFollowed = object; }
    NiAVObject* GetFollowedObject() const { return mFollowed; }
    // The position the next emission starts from.
    void SetLastPosition(const Vec3& position) { mLastPosition = position; }
    const Vec3& GetLastPosition() const { return mLastPosition; }
    // Acts only when it changes the trail's state and no change is pending; a positive delay makes
    // the change that many seconds later.
    void SetVisible(bool show, float delay);
    bool IsShown() const { return !GetAppCulled(); }
    bool IsChangePending() const { return mVisibilityDelay > 0.0f; }
    void SetLook(int look);
    int GetLook() const { return mLook; }
    void Update(float time, float dt);
    // NiAVObject::Update stays reachable for the engine's transform pass.
    using NiNode::Update;

    // For inspection.
    NiBillboardNode* GetSegmentNode(int i) const { return mSegmentNodes[i]; }
    NiTriShape* GetSegmentQuad(int i) const { return mQuads[i]; }
    NiTextureProperty* GetSegmentTexture(int i) const { return mTextures[i]; }
    float GetSegmentFade(int i) const { return mFade[i]; }
    float GetSegmentFrame(int i) const { return mFrame[i]; }
    float GetSegmentFlipRate(int i) const { return mFlipRate[i]; }
    int GetNextSegment() const { return mNextSegment; }
    NiImage* GetImage(int look, int i) const { return look == HOME_RUN_LOOK ? mHomeRunImages[i] : mNormalImages[i]; }

private:
    void Emit(float time, float dt);
    void AddSegment(const Vec3& position, float fade);
    void FadeSegment(int i, float dt);
    static RefPtr<NiTriShape> MakeQuad();

    RefPtr<NiImage> mNormalImages[IMAGES];
    RefPtr<NiImage> mHomeRunImages[IMAGES];
    int mLook = -1;
    RefPtr<NiTextureProperty> mTextures[SEGMENTS];
    float mFade[SEGMENTS] = {};
    float mFrame[SEGMENTS] = {};
    float mFlipRate[SEGMENTS] = {};
    RefPtr<NiBillboardNode> mSegmentNodes[SEGMENTS];
    RefPtr<NiTriShape> mQuads[SEGMENTS];
    float mLastEmissionTime = 0.0f;
    RefPtr<NiAVObject> mFollowed;
    Vec3 mLastPosition;
    bool mBuilt = false;
    int mNextSegment = 0;
    int mImageCounter = 0;
    float mVisibilityDelay = 0.0f;
    bool mPendingVisibility = false;
};
