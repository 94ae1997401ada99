/*
 * Renders each shadow pass on the processor: it fits a distant camera around the casters,
 * rasterises their triangles into an image, and projects that image back onto the world. Render
 * fixes the order, because the ground quad and the receivers both read the camera that
 * SetupShadowCamera has just placed. The image, the camera and the caster root's bound are the
 * state shared by the steps. The caster root must be filled before Render is called; the ground
 * quad is made on the first pass that shows it.
 */
#include "framework/nixShadowRenderer.h"

#include <algorithm>
#include <cmath>

nixShadowRenderer::nixShadowRenderer(NiNode* groundQuadParent, int imageSize)
    : mGroundQuadParent(groundQuadParent) {
    mShadowCamera = new NiCamera;
    mColorFog = new NiFogProperty;
    // While the casters are drawn into the image their own look is overridden: no depth, no
    // textures, no vertex colours; the fog paints them flat.
    RefPtr<NiZBufferProperty> depth = new NiZBufferProperty;
    depth->test = depth->write = false;
    mRenderStates[0] = depth.Get();
    mRenderStates[1] = new NiTextureProperty;
    mRenderStates[2] = new NiVertexColorProperty;
    // Never below one pixel, so the image always has a valid size.
    int size = std::max(imageSize, 1);
    mShadowImage = new NiImage(new NiRawImageData(size, size, NiRawImageData::RGB24));
    mCasterRoot = new NiNode;
    mReceiverTexture = new NiTextureProperty;
}

nixShadowRenderer::~nixShadowRenderer() {
    // The parent holds its own reference to the quad, which would otherwise stay in the scene
    // after the renderer is gone. The receivers' shared texture property is taken off for the same
    // reason.
    if (mGroundQuad && mGroundQuadParent) mGroundQuadParent->DetachChild(mGroundQuad);
    for (auto& r : mReceivers) r->DetachProperty(mReceiverTexture);
}

bool nixShadowRenderer::AddReceiver(NiTriBasedGeom* geometry) {
    if (!geometry) return false;
    mReceivers.emplace_back(geometry);
    geometry->AddProperty(mReceiverTexture);
    // The shadow coordinates go into set 1, so two sets must exist. Geometry with none gets two
    // zero-filled ones, keeping index 0 for its ordinary texture; UpdateReceivers overwrites set 1
    // later.
    if (geometry->GetTextureSetCount() >= 2) return true;
    size_t n = geometry->GetData() ? geometry->GetData()->vertices.size() : 0;
    std::vector<float> buffer(n * 3, 0.0f);
    geometry->AddTextureSet(buffer.data(), n);
    if (geometry->GetTextureSetCount() < 2) geometry->AddTextureSet(buffer.data(), n);
    if (geometry->GetTextureSetCount() >= 2) return true;
    // Undoes the registration made above; the entry just added is still the last one.
    mReceivers.pop_back();
    geometry->DetachProperty(mReceiverTexture);
    return false;
}

Vec3 nixShadowRenderer::ChooseUpAxis(const Vec3& l) {
    // Squares compare the components' sizes without regard to sign. Light (0.6, -0.8, 0) gives
    // 0.36, 0.64 and 0, so Z is chosen; straight down gives 0, 1 and 0, and the tie goes to X. An
    // axis close to the light's direction would leave the camera's roll undefined.
    float a = l.x * l.x, b = l.y * l.y, c = l.z * l.z;
    if (a < b) return c < a ? Vec3::UNIT_Z : Vec3::UNIT_X;
    return c < b ? Vec3::UNIT_Z : Vec3::UNIT_Y;
}

void nixShadowRenderer::Render(float time) {
    if (!mCasterRoot || !mShadowImage) return;
    mColorFog->color = {mShadowColor.x, mShadowColor.y, mShadowColor.z};
    mColorFog->fog = true;
    mColorFog->MarkChanged();
    // Brings the world transforms and the bound up to date before the camera is fitted to them.
    mCasterRoot->Update(time);
    SetupShadowCamera();
    mCasterRoot->AttachProperty(mColorFog);
    for (auto& p : mRenderStates) mCasterRoot->AttachProperty(p);
    DrawCasters();
    // Everything attached for the pass comes off again, so the casters' own look returns when the
    // owner takes them back.
    mCasterRoot->DetachProperty(mColorFog);
    for (auto& p : mRenderStates) mCasterRoot->DetachProperty(p);
    UpdateGroundQuad();
    UpdateReceivers();
}

void nixShadowRenderer::SetupShadowCamera() {
    if (!mShadowCamera) return;
    const NiBound& bound = mCasterRoot->GetWorldBound();
    Vec3 c = bound.center;
    // The light direction has unit length, so the camera stands 5000 units back from the bound's
    // centre. At that distance its rays are almost parallel, as a directional light needs.
    mShadowCamera->SetTranslate(c - mLightDirection * 5000.0f);
    mShadowCamera->Update(0.0f);
    mShadowCamera->LookAt(c, ChooseUpAxis(mLightDirection));
    mShadowCamera->Update(0.0f);
    float d = (mShadowCamera->GetWorldTranslate() - c).Length();
    // Guards the division below against a zero or invalid distance.
    if (std::fabs(d) < 1.1920929e-6f || std::isnan(d)) d = 1.0f;
    // Frustum sides are measured at distance 1, so the radius is divided by the distance, with 5
    // percent of margin. Radius 100 at 5000 gives 0.021 each way.
    float w = bound.radius / d * 1.05f;
    NiFrustum f = mShadowCamera->GetFrustum();
    f.left = f.bottom = -w;
    f.right = f.top = w;
    // Keeps far/near at 10000 or less and the near distance at 0.1 or more. DrawCasters relies on
    // it being positive when it divides by depth.
    f.nearDist = std::max({f.nearDist, f.farDist / 10000.0f, 0.1f});
    mShadowCamera->SetFrustum(f);
}

// The off-screen draw: every triangle under the caster root, seen from the shadow camera, filled
// in the flat shadow colour into the image cleared to white (white leaves the frame unchanged
// under the multiplicative blend).
void nixShadowRenderer::DrawCasters() {
    NiRawImageData* raw = mShadowImage->GetRawData();
    int n = raw->GetWidth();
    uint8_t* px = raw->GetPixels();
    std::fill(px, px + raw->GetSize(), uint8_t(255));
    const NiFrustum& f = mShadowCamera->GetFrustum();
    Vec3 p = mShadowCamera->GetWorldTranslate();
    Vec3 dir = mShadowCamera->GetWorldDirection(), up = mShadowCamera->GetWorldUpVector(),
         right = mShadowCamera->GetWorldRightVector();
    // Clamps before scaling so the byte cannot wrap, and rounds to nearest: 0.5 becomes 128.
    auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    uint8_t colour[3] = {channel(mShadowColor.x), channel(mShadowColor.y), channel(mShadowColor.z)};
    float width = f.right - f.left, height = f.top - f.bottom;
    // A bound of zero radius gives an empty frustum, and the mapping to pixels would divide by
    // zero.
    if (width <= 0 || height <= 0) return;

    // Walks the tree with an explicit stack. The visiting order does not matter, since every
    // triangle writes the same colour and no depth is kept.
    std::vector<NiAVObject*> stack{mCasterRoot.Get()};
    while (!stack.empty()) {
        NiAVObject* obj = stack.back();
        stack.pop_back();
        // Skipping a node here skips its whole subtree, because its children are never pushed.
        if (obj->GetHidden() || obj->GetAppCulled()) continue;
        if (auto* node = NiDynamicCast<NiNode>(obj)) {
            for (const auto& c : node->GetChildren()) stack.push_back(c.Get());
            continue;
        }
        auto* geom = NiDynamicCast<NiTriBasedGeom>(obj);
        if (!geom || !geom->GetData()) continue;
        std::vector<Vec3> world = geom->GetWorldVertices();
        std::vector<NiPoint2> screen(world.size());
        std::vector<bool> front(world.size());
        for (size_t i = 0; i < world.size(); ++i) {
            Vec3 q = world[i] - p;
            float z = q.Dot(dir);
            // Vertices not beyond the near distance are never projected. A triangle with even one
            // of them is dropped whole, not clipped.
            front[i] = z > f.nearDist;
            if (!front[i]) continue;
            // Divides by depth, then maps the frustum onto n pixels each way. A point on the
            // camera's axis lands at 64 in a 128-pixel image, and the vertical term is reversed
            // because row 0 is the top.
            screen[i] = {((q.Dot(right) / z) - f.left) / width * n, (f.top - q.Dot(up) / z) / height * n};
        }
        const auto& tris = geom->GetData()->triangles;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            uint16_t ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
            if (!front[ia] || !front[ib] || !front[ic]) continue;
            NiPoint2 a = screen[ia], b = screen[ib], c = screen[ic];
            // Twice the signed area: its sign gives the winding on screen, and zero means a
            // triangle seen edge-on.
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (area == 0.0f) continue;
            // The bounding box is cut to the image, which keeps the pixel writes below inside the
            // buffer.
            int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
            int x1 = std::min(n - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
            int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
            int y1 = std::min(n - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // Samples at the pixel's centre.
                    float sx = x + 0.5f, sy = y + 0.5f;
                    float w0 = (b.x - a.x) * (sy - a.y) - (b.y - a.y) * (sx - a.x);
                    float w1 = (c.x - b.x) * (sy - b.y) - (c.y - b.y) * (sx - b.x);
                    float w2 = (a.x - c.x) * (sy - c.y) - (a.y - c.y) * (sx - c.x);
                    // The three edge values must agree with the sign of the area, so both windings
                    // are filled. Pixels exactly on an edge count as inside; painting a shared
                    // edge twice does no harm with a single flat colour.
                    bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
                    if (!inside) continue;
                    uint8_t* d = px + (size_t(y) * n + x) * 3;
                    d[0] = colour[0];
                    d[1] = colour[1];
                    d[2] = colour[2];
                }
        }
    }
    mShadowImage->MarkChanged();
}

void nixShadowRenderer::UpdateGroundQuad() {
    if (!mShadowCamera || !mCasterRoot) return;
    // An existing quad is only culled or shown, never rebuilt. While it is hidden, its vertices
    // are left as they were.
    if (mGroundQuad) {
        mGroundQuad->SetAppCulled(!mGroundQuadShown);
        if (!mGroundQuadShown) return;
    } else {
        if (!mGroundQuadShown) return;
        RefPtr<NiTriShapeData> d = new NiTriShapeData;
        d->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        d->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        d->triangles = {0, 1, 3, 1, 2, 3};
        mGroundQuad = new NiTriShape(d);
        if (mGroundQuadParent) mGroundQuadParent->AttachChild(mGroundQuad);
        RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
        alpha->blending = true;
        // The frame's colour is multiplied by the image's: white keeps it, and a shadow value of
        // 128 roughly halves it.
        alpha->srcFactor = NiAlphaProperty::BLEND_ZERO;
        alpha->destFactor = NiAlphaProperty::BLEND_SRC_COLOR;
        mGroundQuad->AttachProperty(alpha);
        RefPtr<NiTextureProperty> texture = new NiTextureProperty;
        texture->SetImage(mShadowImage);
        mGroundQuad->AttachProperty(texture);
        RefPtr<NiZBufferProperty> depth = new NiZBufferProperty;
        // Tested, so that nearer objects hide the shadow, but not written, so that the quad does
        // not hide what is drawn later.
        depth->test = true;
        depth->write = false;
        mGroundQuad->AttachProperty(depth);
        // The quad lies in the shadow's own plane, whose up axis follows the light: it is drawn
        // from whichever side the camera sees it.
        mGroundQuad->AttachProperty(new NiDoubleSidedProperty);
    }
    const NiFrustum& f = mShadowCamera->GetFrustum();
    Vec3 p = mShadowCamera->GetWorldTranslate();
    Vec3 dir = mShadowCamera->GetWorldDirection(), up = mShadowCamera->GetWorldUpVector(),
         right = mShadowCamera->GetWorldRightVector();
    // In the same order as the quad's texture coordinates: top left is (0, 0), matching the
    // image's first row. Changing one order without the other would turn or mirror the shadow.
    const float corners[4][2] = {{f.left, f.top}, {f.left, f.bottom}, {f.right, f.bottom}, {f.right, f.top}};
    NiTriShapeData* d = mGroundQuad->GetData();
    // The quad's vertices are given in world coordinates: undo its parent's world transform.
    NiTransform toLocal = mGroundQuadParent ? mGroundQuadParent->GetWorldTransform().Inverse() : NiTransform{};
    for (int i = 0; i < 4; ++i) {
        // The point at distance 1 through a corner of the frustum. It is left unnormalised, so t
        // below is a multiple of this vector.
        Vec3 ray = dir + right * corners[i][0] + up * corners[i][1];
        float denom = mGroundNormal.Dot(ray);
        // Solves N . (p + ray * t) = d. From height 5000, looking straight down on the plane y =
        // 0, this gives -5000 / -1 = 5000. A ray parallel to the plane gets t = 0, which puts that
        // corner at the camera.
        float t = denom != 0.0f ? (mGroundD - mGroundNormal.Dot(p)) / denom : 0.0f;
        d->vertices[i] = toLocal * (p + ray * t);
    }
    d->MarkChanged();
    mGroundQuad->Update(0.0f);
}

void nixShadowRenderer::UpdateReceivers() {
    if (!mShadowCamera || !mCasterRoot || mReceivers.empty()) return;
    if (!mReceiversEnabled) {
        // Takes the shadow off all receivers at once, since they share this property. Their
        // coordinates can stay stale until the next enabled pass.
        mReceiverTexture->SetImageAt(0, nullptr);
        return;
    }
    mReceiverTexture->SetImageAt(0, mShadowImage);
    // 2.1 is twice the camera's 1.05 margin, so s is the width the image covers at the bound's
    // centre. Radius 100 gives 210, and a vertex 105 to the right of the axis gets u = 1.
    float s = 2.1f * mCasterRoot->GetWorldBound().radius;
    if (s <= 0.0f) return;
    Vec3 p = mShadowCamera->GetWorldTranslate();
    Vec3 right = mShadowCamera->GetWorldRightVector(), up = mShadowCamera->GetWorldUpVector();
    for (auto& r : mReceivers) {
        std::vector<NiPoint2>* set = r->GetTextureSet(1);
        if (!set) continue;
        std::vector<Vec3> world = r->GetWorldVertices();
        // Projects in parallel, without dividing by depth, which stays close to the camera's view
        // because the camera is so far away. Stopping at the shorter length covers a coordinate
        // set smaller than the vertex list.
        for (size_t i = 0; i < world.size() && i < set->size(); ++i) {
            Vec3 q = world[i] - p;
            (*set)[i] = {0.5f + right.Dot(q) / s, 0.5f - up.Dot(q) / s};
        }
        r->GetData()->MarkChanged();
    }
}
