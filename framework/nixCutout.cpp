/*
 * Builds a textured quad and, in a draw pass, turns it about its up axis towards the camera or
 * drops it from that pass when too far off. OnDraw calls Orient, which either writes the world
 * transform or sets a skip flag that OnDraw then consumes. Render properties are made on first use
 * and shared, so altering one affects each shape holding it.
 */
#include "framework/nixCutout.h"

#include <cmath>

NI_IMPLEMENT_RTTI(nixCutout, NiBillboardNode)

RefPtr<NiTransparentProperty> nixCutout::sSeeThrough;
RefPtr<NiAlphaProperty> nixCutout::sAlpha;
RefPtr<NiTextureModeProperty> nixCutout::sTextureMode;

// Triangle normals, then vertex normals as the normalised sum of the normals of the triangles that
// use each vertex.
static void ComputeNormals(NiTriShapeData& data) {
    data.normals.assign(data.vertices.size(), Vec3::ZERO);
    for (size_t i = 0; i + 2 < data.triangles.size(); i += 3) {
        uint16_t a = data.triangles[i], b = data.triangles[i + 1], c = data.triangles[i + 2];
        // The quad's first triangle has edges (1, 0, 0) and (1, 1, 0), whose cross product is (0,
        // 0, 1), so the unturned quad faces +z.
        Vec3 n = (data.vertices[b] - data.vertices[a]).Cross(data.vertices[c] - data.vertices[a]).Normalized();
        data.normals[a] += n;
        data.normals[b] += n;
        data.normals[c] += n;
    }
    for (Vec3& n : data.normals) n.Unitize();
    data.MarkChanged();
}

nixCutout::nixCutout(NiTextureProperty* texture, int transparencyMode) : mTransparencyMode(transparencyMode) {
    SetMode(ROTATE_ABOUT_UP);

    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}};
    data->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    data->triangles = {0, 1, 2, 0, 2, 3};
    mShape = new NiTriShape(data);
    if (texture) mShape->AttachProperty(texture);

    SetupTransparency(mShape, transparencyMode);
    // Read only after SetupTransparency, which creates the shared property if it was still null.
    mTextureMode = sTextureMode;

    SetMode(ROTATE_ABOUT_UP);
    AttachChild(mShape);
    Update(0.0f);
}

nixCutout::~nixCutout() = default;

void nixCutout::InitTextureMode() {
    if (sTextureMode) return;
    sTextureMode = new NiTextureModeProperty;
    sTextureMode->applyMode = 0;
    sTextureMode->filterMode = CUTOUT_TEXTURE_MODE;
    sTextureMode->thirdMode = 0;
}

void nixCutout::SetupTransparency(NiTriShape* shape, int mode) {
    if (!shape) return;
    if (mode == SEE_THROUGH) {
        if (!sSeeThrough) {
            sSeeThrough = new NiTransparentProperty;
            sSeeThrough->on = 1;
            sSeeThrough->mode = 0;
        }
        shape->AttachProperty(sSeeThrough);
    } else if (mode == ALPHA_BLENDED) {
        if (!sAlpha) {
            sAlpha = new NiAlphaProperty;
            sAlpha->blending = true;
            sAlpha->srcFactor = NiAlphaProperty::BLEND_SRC_ALPHA;
            sAlpha->destFactor = NiAlphaProperty::BLEND_INV_SRC_ALPHA;
        }
        shape->AttachProperty(sAlpha);
    }
    InitTextureMode();
    shape->AttachProperty(sTextureMode);
    if (shape->GetData()) ComputeNormals(*shape->GetData());
}

void nixCutout::Orient(const NiCamera& camera, NiTransform& record) {
    NiTransform parent;
    if (mParent) parent = mParent->GetWorldTransform();
    Mat3 w = parent.rotate * mLocal.rotate;
    Vec3 p = parent.rotate * (mLocal.translate * parent.scale) + parent.translate;
    float s = parent.scale * mLocal.scale;

    Vec3 c = camera.GetWorldTranslate();
    // Compares squares and ignores height: with the default 625, offsets of 20 and 15 give exactly
    // 625 and still draw.
    if (mOrientDistanceSquared > 0.0f) {
        float dx = c.x - p.x, dz = c.z - p.z;
        if (dx * dx + dz * dz > mOrientDistanceSquared) {
            mSkipOnce = true;
            return;
        }
    }
    // The transpose undoes the rotation, bringing the camera direction into the node's own frame.
    // With l at (3, 0, 4), h is 5 and sx, sz are 0.6, 0.8, so m turns +z to (0.6, 0, 0.8).
    Vec3 l = w.Transpose() * (c - p) / s;
    double h = std::sqrt(double(l.x) * l.x + double(l.z) * l.z);
    Mat3 m;
    // A camera straight above or below gives no heading, so the division is skipped and m keeps
    // its default.
    if (h >= 1e-12) {
        float sx = float(l.x / h), sz = float(l.z / h);
        m = Mat3(sz, 0, sx, 0, 1, 0, -sx, 0, sz);
    }
    record.rotate = w * m;
    record.translate = p;
    record.scale = s;
    mWorld = record;
    UpdateChildrenWorldData();
}

bool nixCutout::OnDraw(const NiCamera& camera) {
    if (mAutoOrient) Orient(camera, mWorld);
    // Cleared here so that one out-of-range result costs one pass only.
    if (mSkipOnce) {
        mSkipOnce = false;
        return false;
    }
    return true;
}
