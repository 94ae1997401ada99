/*
 * Holds the type registrations of the scene classes and the working code of geometry, images and
 * the camera. Geometry computes bounds and world positions from shared vertex data and manages its
 * texture sets. Images keep a short ring of numbered changes, so that a reader that remembers the
 * last number it saw can ask which area has changed since. The camera turns itself towards a point
 * by building a new local rotation.
 */
#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiImage.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

#include <algorithm>

NI_IMPLEMENT_RTTI(NiProperty, NiObject)
NI_IMPLEMENT_RTTI(NiAlphaProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiZBufferProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiTextureProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiTextureModeProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiVertexColorProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiMaterialProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiFogProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiTransparentProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiWireframeProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiDoubleSidedProperty, NiProperty)
NI_IMPLEMENT_RTTI(NiRawImageData, NiObject)
NI_IMPLEMENT_RTTI(NiImage, NiObject)
NI_IMPLEMENT_RTTI(NiTriShapeData, NiObject)
NI_IMPLEMENT_RTTI(NiTriBasedGeom, NiAVObject)
NI_IMPLEMENT_RTTI(NiTriShape, NiTriBasedGeom)
NI_IMPLEMENT_RTTI(NiClod, NiTriShape)

void NiClod::SetDrawCallback(DrawCallback callback, uint32_t user) {
    sCallback = callback;
    sUser = user;
}

void NiClod::ReportDrawn(void* drawArgument) {
    // Nothing is reported until a callback is set, nor for a shape without data, whose triangle
    // count could not be read.
    if (sCallback && mData) sCallback(this, drawArgument, sUser, uint32_t(mData->GetTriangleCount()));
}
NI_IMPLEMENT_RTTI(NiCamera, NiAVObject)
NI_IMPLEMENT_RTTI(NiLight, NiAVObject)
NI_IMPLEMENT_RTTI(NiRenderer, NiObject)

// ---- Geometry

NiBound NiTriShapeData::ComputeBound() const {
    // The bound is reused while revision, array address and vertex count all match. An edit in
    // place changes neither address nor count, so it is noticed only through revision.
    if (mBoundRevision == revision && mBoundVertices == vertices.data() && mBoundCount == vertices.size())
        return mBound;
    NiBound b;
    mBoundRevision = revision;
    mBoundVertices = vertices.data();
    mBoundCount = vertices.size();
    mBound = b;
    if (vertices.empty()) return b;
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // The centre is the middle of the bounding box and the radius reaches the farthest vertex:
    // points at x = 0, 1 and 4 give centre 2 and radius 2.
    b.center = (lo + hi) * 0.5f;
    for (const Vec3& v : vertices) b.radius = std::max(b.radius, (v - b.center).Length());
    mBound = b;
    return b;
}

size_t NiTriBasedGeom::GetTextureSetCount() const {
    if (!mData) return 0;
    return (mData->uvs.empty() ? 0 : 1) + mData->extraUvSets.size();
}

bool NiTriBasedGeom::AddTextureSet(const float* uvw, size_t vertexCount) {
    if (!mData || !uvw || vertexCount != mData->vertices.size() || vertexCount == 0) return false;
    if (GetTextureSetCount() >= MAX_TEXTURE_SETS) return false;
    std::vector<NiPoint2> set(vertexCount);
    // The input has three floats per vertex; the third is dropped.
    for (size_t i = 0; i < vertexCount; ++i) set[i] = {uvw[i * 3], uvw[i * 3 + 1]};
    if (mData->uvs.empty())
        mData->uvs = std::move(set);
    else
        mData->extraUvSets.push_back(std::move(set));
    mData->MarkChanged();
    return true;
}

std::vector<NiPoint2>* NiTriBasedGeom::GetTextureSet(size_t index) {
    if (!mData || index >= GetTextureSetCount()) return nullptr;
    // With no primary set the extra sets start at index 0; otherwise index 0 is the primary one
    // and index 1 is extraUvSets[0].
    if (!mData->uvs.empty()) {
        if (index == 0) return &mData->uvs;
        return &mData->extraUvSets[index - 1];
    }
    return &mData->extraUvSets[index];
}

std::vector<Vec3> NiTriBasedGeom::GetWorldVertices() const {
    std::vector<Vec3> out;
    if (!mData) return out;
    out.reserve(mData->vertices.size());
    for (const Vec3& v : mData->vertices) out.push_back(mWorld * v);
    return out;
}

// ---- Images

NiRawImageData::NiRawImageData(int width, int height, Format format)
    : mWidth(width > 0 ? width : 0), mHeight(height > 0 ? height : 0), mFormat(format),
      mPixels(size_t(mWidth) * size_t(mHeight) * (format == RGB24 ? 3 : 4), 0) {}

void NiImage::MarkChanged() {
    ++mChangeCount;
    // The slot is the change number modulo CHANGES_KEPT, so a new entry overwrites the oldest. An
    // entry without a known area makes GetChangedSince return false for any span that includes it.
    mChanges[mChangeCount % CHANGES_KEPT] = {mChangeCount, false, {}};
}

void NiImage::MarkChanged(const Area& area) {
    ++mChangeCount;
    mChanges[mChangeCount % CHANGES_KEPT] = {mChangeCount, true, area.IsEmpty() ? Area{} : area};
}

bool NiImage::GetChangedSince(uint32_t count, Area& out) const {
    out = {};
    // Unsigned subtraction stays right when the counter wraps. An equal count gives 0, skips the
    // loop and returns true with an empty area; a span longer than the ring returns false.
    const uint32_t behind = mChangeCount - count;
    if (behind > CHANGES_KEPT) return false;
    for (uint32_t n = count + 1; n != mChangeCount + 1; ++n) {
        const Change& c = mChanges[n % CHANGES_KEPT];
        if (c.count != n || !c.known) return false;
        if (c.area.IsEmpty()) continue;
        if (out.IsEmpty()) out = c.area;
        else out = {std::min(out.left, c.area.left), std::min(out.top, c.area.top), std::max(out.right, c.area.right),
                    std::max(out.bottom, c.area.bottom)};
    }
    return true;
}

// ---- Camera

void NiCamera::LookAt(const Vec3& target, const Vec3& up) {
    // The direction is taken from the local translation, so the camera must be placed before it is
    // aimed. A target at the camera's own position leaves the rotation as it was.
    Vec3 dir = (target - mLocal.translate).Normalized();
    if (dir.SqrLength() == 0.0f) return;
    Vec3 right = dir.Cross(up).Normalized();
    // An up vector parallel to the view direction has a zero cross product, so the Z axis stands
    // in for it.
    if (right.SqrLength() == 0.0f) right = dir.Cross(Vec3::UNIT_Z).Normalized();
    Vec3 realUp = right.Cross(dir);
    // The camera looks along its local x axis, with y up and z to the right.
    mLocal.rotate = Mat3::FromColumns(dir, realUp, right);
}

RefPtr<NiImage> NiImage::Create(NiRawImageData* data, int kind, int flags) {
    if (!data) return nullptr;
    RefPtr<NiImage> image = new NiImage(data);
    image->mKind = kind;
    image->mFlags = flags;
    return image;
}
