/*
 * Builds a dome of 26 shared vertices and 40 triangles, gives it its render state and moves it
 * along with the camera. Opacity and brightness live in the vertex colours, which the setters
 * rewrite in place, so the mesh has to exist before they are called. On each draw the dome lends
 * the camera to its action, which repositions the node before it is rendered.
 */
#include "framework/nixSkyDome.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_RTTI(nixSkyCamAction, NiCameraAction)
NI_IMPLEMENT_RTTI(nixSkyDome, NiNode)

int nixSkyDome::sTextureMode = 1;

// The dome's points: zenith Z, rings A (5), B (10) and C (10, the horizon), on the unit sphere.
namespace {
constexpr int Z = 0;
// Indices wrap round their ring, for negative k too: A(5) is 1 and C(-1) is 25. The offsets must
// match the order in which BuildMesh adds the vertices.
int A(int k) { return 1 + ((k % 5) + 5) % 5; }
int B(int k) { return 6 + ((k % 10) + 10) % 10; }
int C(int k) { return 16 + ((k % 10) + 10) % 10; }
}  // namespace

RefPtr<NiTriShapeData> nixSkyDome::BuildMesh() {
    RefPtr<NiTriShapeData> d = new NiTriShapeData;
    const float deg = 3.14159265f / 180.0f;
    auto ring = [&](int count, float z, float r, float first, float step) {
        for (int k = 0; k < count; ++k) {
            float a = (first + step * float(k)) * deg;
            d->vertices.push_back({r * std::cos(a), r * std::sin(a), z});
        }
    };
    d->vertices.push_back({0, 0, 1});
    // In each ring the squares of height and radius add up to 1, which keeps the points on the
    // unit sphere. The horizon ring starts at 18 degrees, so its points lie midway between those
    // of the ring above.
    ring(5, 0.850651f, 0.525731f, 0, 72);
    ring(10, 0.447214f, 0.894427f, 0, 36);
    ring(10, 0.0f, 1.0f, 18, 36);
    for (Vec3& v : d->vertices) {
        // The texture is projected straight down: the zenith gets its centre (0.5, 0.5), and the
        // first point of ring A, at x = 0.525731, gets (0.763, 0.5).
        d->uvs.push_back({0.5f + v.x / 2, 0.5f - v.y / 2});
        v.z *= FLATTEN;
    }
    d->colors.assign(d->vertices.size(), NiColorA{1, 1, 1, 1});
    auto tri = [&](int a, int b, int c) {
        d->triangles.push_back(uint16_t(a));
        d->triangles.push_back(uint16_t(b));
        d->triangles.push_back(uint16_t(c));
    };
    // Each fifth has one triangle up to the zenith and three in the band below. A(k) and B(2k)
    // share the same angle, 72k degrees.
    for (int k = 0; k < 5; ++k) {
        tri(A(k + 1), A(k), Z);
        tri(B(2 * k + 1), B(2 * k), A(k));
        tri(A(k + 1), B(2 * k + 1), A(k));
        tri(B(2 * k + 2), B(2 * k + 1), A(k + 1));
    }
    for (int j = 0; j < 10; ++j) {
        tri(B(j), B(j + 1), C(j));
        // An even j fills the gaps below both B(j) and B(j + 1), so five passes cover all ten.
        // Doing it for every j would draw each gap twice, which shows when blending.
        if (j % 2 == 0) {
            tri(C(j), B(j + 1), C(j + 1));
            tri(C(j), C(j - 1), B(j));
        }
    }
    return d;
}

nixSkyDome::nixSkyDome(float baseSize) : mBaseSize(baseSize) {
    // The axis change sits on a child, so the dome's own position and scale stay in world axes.
    RefPtr<NiNode> child = new NiNode;
    AttachChild(child);
    mShape = new NiTriShape(BuildMesh());
    child->AttachChild(mShape);
    // The mesh's z (up) becomes the world's y, its y the world's -z.
    child->SetRotate(Mat3(1, 0, 0, 0, 0, 1, 0, -1, 0));
    NiAVObject::SetScale(std::fabs(mBaseSize * mScaleFactor));

    RefPtr<NiZBufferProperty> depth = new NiZBufferProperty;
    depth->test = false;
    depth->write = false;
    AttachProperty(depth);
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->blending = true;
    alpha->srcFactor = NiAlphaProperty::BLEND_SRC_ALPHA;
    alpha->destFactor = NiAlphaProperty::BLEND_INV_SRC_ALPHA;
    AttachProperty(alpha);
    RefPtr<NiVertexColorProperty> colors = new NiVertexColorProperty;
    colors->mode = 1;
    colors->lightingMode = 0;
    AttachProperty(colors);
    mTextureMode = new NiTextureModeProperty;
    mTextureMode->applyMode = 3;
    mTextureMode->filterMode = sTextureMode;
    AttachProperty(mTextureMode);

    SetBrightness(1.0f);
    SetAlpha(0.0f);
    mAction = new nixSkyCamAction(this);
    Update(0.0f);
}

nixSkyDome::~nixSkyDome() = default;

void nixSkyDome::SetScale(float factor) {
    mScaleFactor = factor;
    // The sign is dropped from the node's scale but kept in the factor: factor -2 with base size
    // 100 gives scale 200.
    NiAVObject::SetScale(std::fabs(factor * mBaseSize));
}

void nixSkyDome::SetTextureProperty(NiTextureProperty* texture) {
    // Detached before the member is overwritten, since that reference may be the last one to the
    // old texture.
    if (mTexture && mTextureAttached) DetachProperty(mTexture);
    mTextureAttached = false;
    mTexture = texture;
    if (mTexture) {
        mTextureAttached = true;
        AttachProperty(mTexture);
    }
}

void nixSkyDome::SetAlpha(float a) {
    NiTriShapeData* d = mShape ? mShape->GetData() : nullptr;
    if (!d || d->colors.empty()) return;
    mAlpha = a >= 0.0f ? std::min(a, 1.0f) : 0.0f;  // not-a-number becomes 0
    for (NiColorA& c : d->colors) c.a = mAlpha;
    d->MarkChanged();
}

void nixSkyDome::SetBrightness(float b) {
    NiTriShapeData* d = mShape ? mShape->GetData() : nullptr;
    if (!d || d->colors.empty()) return;
    mBrightness = b >= 0.0f ? std::min(b, 1.0f) : 0.0f;
    // The alpha is left alone, so fading and brightness can be set independently and in either
    // order.
    for (NiColorA& c : d->colors) c.r = c.g = c.b = mBrightness;
    d->MarkChanged();
}

bool nixSkyDome::OnDraw(const NiCamera& camera) {
    if (mAction) {
        // The action holds the camera only during this call, so no pointer to it remains
        // afterwards, and a dome drawn for several cameras follows each in turn.
        mAction->SetCamera(const_cast<NiCamera*>(&camera));
        mAction->Apply(0.0f, nullptr);
        mAction->SetCamera(nullptr);
    }
    return true;
}

bool nixSkyCamAction::Apply(float, NiObject*) {
    NiCamera* camera = GetCamera();
    if (!camera || !mTarget) return false;
    Vec3 c = camera->GetWorldTranslate();
    float far = camera->GetFrustum().farDist;
    float nodeScale = mTarget->NiAVObject::GetScale();
    // The node's scale must not be zero. Base size 100, factor 0.5 and far distance 10 give 1 -
    // 100 / (50 * 10) = 0.8, so a camera at height 20 puts the dome at 16.
    float y = c.y * (1.0f - mTarget->GetBaseSize() / (nodeScale * far));
    mTarget->SetTranslate({c.x, y, c.z});
    // Carries the new position into the world transforms before the dome is drawn.
    mTarget->Update(0.0f);
    return true;
}
