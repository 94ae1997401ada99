/*
 * Leaves a fading streak of image quads behind a moving object. Build makes all segments once;
 * after that Update first carries out a delayed show or hide, then ages the visible segments and
 * finally lets Emit lay new ones between the last position and the present one. Slots are reused
 * in ring order, and a segment node's culled flag tells whether its slot is live. Until Build has
 * succeeded, Update and Prepare return at once.
 */
#include "game/field/BallTrailEffect.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/FieldTextures.h"

NI_IMPLEMENT_RTTI(BallTrailEffect, NiNode)

namespace {

// Vertex colours indexed by look: white for the normal one, orange for the home-run one.
const NiColorA LOOK_COLORS[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 114.0f / 255.0f, 0.0f, 1.0f}};
constexpr float EMISSION_INTERVAL = 1.0f / 30.0f;
// A segment whose fade is at or below this is hidden. Falling by 4 a second from 1, it gets there
// after 0.95 / 4, about 0.24 s.
constexpr float GONE = 0.05f;

}  // namespace

BallTrailEffect::BallTrailEffect() {
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->blending = true;
    alpha->srcFactor = NiAlphaProperty::BLEND_SRC_ALPHA;
    alpha->destFactor = NiAlphaProperty::BLEND_INV_SRC_ALPHA;
    AttachProperty(alpha);
    // With depth test and depth writes both off, geometry drawn earlier cannot hide the trail and
    // overlapping quads do not block one another.
    RefPtr<NiZBufferProperty> depth = new NiZBufferProperty;
    depth->test = false;
    depth->write = false;
    AttachProperty(depth);
    RefPtr<NiVertexColorProperty> colors = new NiVertexColorProperty;
    colors->mode = 1;
    AttachProperty(colors);
    AttachProperty(FieldTextures::MakeTextureMode());
}

BallTrailEffect::~BallTrailEffect() {
    // The null checks matter because Build can stop part-way, which leaves the later slots empty.
    for (int i = 0; i < SEGMENTS; ++i) {
        if (mTextures[i]) mTextures[i]->RemoveAllImages();
        if (mSegmentNodes[i]) {
            if (mQuads[i]) mSegmentNodes[i]->DetachChild(mQuads[i]);
            DetachChild(mSegmentNodes[i]);
        }
        mQuads[i] = nullptr;
        mSegmentNodes[i] = nullptr;
        mTextures[i] = nullptr;
    }
    for (int k = 0; k < IMAGES; ++k) mNormalImages[k] = mHomeRunImages[k] = nullptr;
    mFollowed = nullptr;
}

// The quad is one unit wide and centred on its origin, so the scale of its parent node sets its
// size. The result is null when an allocation fails, which Build checks.
RefPtr<NiTriShape> BallTrailEffect::MakeQuad() {
    RefPtr<NiTriShapeData> data = new (std::nothrow) NiTriShapeData;
    if (!data) return nullptr;
    data->vertices = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    data->uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    data->colors.assign(4, LOOK_COLORS[NORMAL_LOOK]);
    data->triangles = {0, 1, 2, 0, 2, 3};
    return new (std::nothrow) NiTriShape(data);
}

bool BallTrailEffect::Build() {
    GameSettings* settings = gGameServices.settings;
    if (!settings || !settings->GetBallTrail()) return false;

    // The home-run look shows one picture in each of its ten places.
    RefPtr<NiImage> rocket = LoadImageFile(GameSettings::FieldTexturePath("Rocket.tga").c_str(), 2, nullptr);
    for (int k = 0; k < IMAGES; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "BallTrail%02d.tga", k + 1);
        mNormalImages[k] = LoadImageFile(GameSettings::FieldTexturePath(name).c_str(), 2, nullptr);
        mHomeRunImages[k] = rocket;
    }

    for (int i = 0; i < SEGMENTS; ++i) {
        RefPtr<NiBillboardNode> node = new (std::nothrow) NiBillboardNode;
        RefPtr<NiTextureProperty> texture = new (std::nothrow) NiTextureProperty;
        RefPtr<NiTriShape> quad = MakeQuad();
        // Tested before anything is attached, so a slot is either complete or empty.
        if (!node || !texture || !quad) return false;
        for (int k = 0; k < IMAGES; ++k) texture->SetImageAt(k, mNormalImages[k]);
        texture->SetCurrentImage(0);
        node->SetScale(0.1f);
        // Replaces the starting -1 and any look chosen before Build, since the textures hold the
        // normal images now.
        mLook = NORMAL_LOOK;
        node->AttachProperty(texture);
        node->AttachChild(quad);
        AttachChild(node);
        mSegmentNodes[i] = node;
        mTextures[i] = texture;
        mQuads[i] = quad;
    }
    mBuilt = true;
    return true;
}

void BallTrailEffect::Prepare(NiRenderer* renderer) {
    if (!renderer || !mBuilt) return;
    const int look = mLook;
    // The other look goes first, so the second SetLook restores the present one before its own
    // pass.
    SetLook(look == HOME_RUN_LOOK ? NORMAL_LOOK : HOME_RUN_LOOK);
    renderer->Prepare(this);
    SetLook(look);
    renderer->Prepare(this);
}

void BallTrailEffect::SetVisible(bool show, float delay) {
    // A pending change wins: further calls are dropped until Update has counted the delay down.
    if (mVisibilityDelay > 0.0f) return;
    if (show == IsShown()) return;
    if (delay > 0.0f) {
        mVisibilityDelay = delay;
        mPendingVisibility = show;
        return;
    }
    if (show) {
        SetAppCulled(false);
        if (mBuilt)
            for (auto& node : mSegmentNodes) node->SetAppCulled(true);
        // Zero lets the next Update emit as soon as time is past 1/30 s. mLastPosition is kept, so
        // the first streak starts where SetLastPosition or the last emission left it.
        mLastEmissionTime = 0.0f;
        mNextSegment = 0;
    } else {
        SetAppCulled(true);
    }
}

void BallTrailEffect::SetLook(int look) {
    if ((look != NORMAL_LOOK && look != HOME_RUN_LOOK) || look == mLook) return;
    const RefPtr<NiImage>* images = look == HOME_RUN_LOOK ? mHomeRunImages : mNormalImages;
    for (auto& texture : mTextures) {
        if (!texture) continue;
        // The index is put back after the swap, so live segments go on at the same frame. Their
        // tint is not switched here; AddSegment sets it when the slot is reused.
        size_t current = texture->GetCurrentImage();
        texture->RemoveAllImages();
        for (int k = 0; k < IMAGES; ++k) texture->SetImageAt(k, images[k]);
        texture->SetCurrentImage(current);
    }
    mLook = look;
}

void BallTrailEffect::Update(float time, float dt) {
    if (!mBuilt) return;
    if (mVisibilityDelay > 0.0f) {
        mVisibilityDelay -= dt;
        if (mVisibilityDelay <= 0.0f) {
            mVisibilityDelay = 0.0f;
            SetVisible(mPendingVisibility, 0.0f);
        }
    }
    if (GetAppCulled()) return;

    for (int i = 0; i < SEGMENTS; ++i) {
        NiBillboardNode* node = mSegmentNodes[i];
        if (node->GetAppCulled()) continue;
        FadeSegment(i, dt);
        // At the starting rate of 2 this adds 20 frames a second, so a step of 1/60 s adds a third
        // of a frame.
        mFrame[i] += dt * mFlipRate[i] * 10.0f;
        if (mFrame[i] > 9.0f) mFrame[i] = 0.0f;
        mFlipRate[i] -= dt * 0.4f;
        mTextures[i]->SetCurrentImage(size_t(int(mFrame[i])));
        node->Update(0.0f);
    }
    Emit(time, dt);
}

void BallTrailEffect::Emit(float time, float dt) {
    if (!(mLastEmissionTime + EMISSION_INTERVAL < time)) return;
    mLastEmissionTime = time;
    Vec3 p = mFollowed ? mFollowed->GetWorldTranslate() : mLastPosition;
    // A longer frame lays more segments, which keeps the streak closed. With dt = 0.035 this gives
    // 3: one at p and two at one and two thirds of the way back, with fades 1, 0.967 and 0.933.
    int n = int(dt * 20.0f * 5.0f);
    if (n < 1) n = 1;
    Vec3 step = (p - mLastPosition) * (1.0f / float(n));
    for (int k = 0; k < n; ++k) AddSegment(p - step * float(k), 1.0f - float(k) * (1.0f / 30.0f));
    mLastPosition = p;
}

void BallTrailEffect::AddSegment(const Vec3& position, float fade) {
    mNextSegment = mNextSegment >= SEGMENTS - 1 ? 0 : mNextSegment + 1;
    int i = mNextSegment;
    NiTriShapeData* data = mQuads[i]->GetData();
    if (data) {
        // The full colour must be back before FadeSegment runs, because the home-run look
        // multiplies the stored values.
        data->colors.assign(data->vertices.size(), LOOK_COLORS[mLook == HOME_RUN_LOOK ? 1 : 0]);
        data->MarkChanged();
    }
    NiBillboardNode* node = mSegmentNodes[i];
    // Shown before FadeSegment, which may cull it again when the fade is already spent.
    node->SetAppCulled(false);
    node->SetTranslate(position);
    mFade[i] = fade;
    FadeSegment(i, 0.0f);
    mFlipRate[i] = 2.0f;
    mTextures[i]->SetCurrentImage(size_t(mImageCounter));
    mImageCounter = mImageCounter >= IMAGES - 1 ? 0 : mImageCounter + 1;
    mFrame[i] = float(mImageCounter);
    node->Update(0.0f);
}

void BallTrailEffect::FadeSegment(int i, float dt) {
    NiTriShapeData* data = mQuads[i]->GetData();
    if (!data || data->colors.empty()) return;
    mFade[i] -= dt * 4.0f;
    float fade = mFade[i];
    if (fade <= GONE) {
        mSegmentNodes[i]->SetAppCulled(true);
        return;
    }
    // The home-run look grows from 0.2 towards 0.7, while the normal one shrinks from 0.1 towards
    // 0.05. The darkening compounds from frame to frame, so it runs ahead of the alpha: fades of
    // 0.9 and then 0.8 leave 0.72 of the colour.
    if (mLook == HOME_RUN_LOOK) {
        mSegmentNodes[i]->SetScale(std::fabs((1.0f - fade) * 0.5f + 0.2f));
        for (NiColorA& c : data->colors) {
            c.r *= fade;
            c.g *= fade;
            c.b *= fade;
        }
    } else {
        mSegmentNodes[i]->SetScale(std::fabs(fade * 0.05f + 0.05f));
    }
    for (NiColorA& c : data->colors) c.a = fade;
    data->MarkChanged();
}
