#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiImage.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

#include <algorithm>

NI_IMPLEMENT_RTTI(NiAVObject, NiObject)
NI_IMPLEMENT_RTTI(NiNode, NiAVObject)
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
NI_IMPLEMENT_RTTI(NiRawImageData, NiObject)
NI_IMPLEMENT_RTTI(NiImage, NiObject)
NI_IMPLEMENT_RTTI(NiTriShapeData, NiObject)
NI_IMPLEMENT_RTTI(NiTriBasedGeom, NiAVObject)
NI_IMPLEMENT_RTTI(NiTriShape, NiTriBasedGeom)
NI_IMPLEMENT_RTTI(NiCamera, NiAVObject)
NI_IMPLEMENT_RTTI(NiLight, NiAVObject)
NI_IMPLEMENT_RTTI(NiRenderer, NiObject)

// ---- NiAVObject

NiAVObject::NiAVObject(const NiAVObject& other)
    : NiObject(other), mName(other.mName), mParent(nullptr), mLocal(other.mLocal), mWorld(other.mWorld),
      mWorldBound(other.mWorldBound), mHidden(other.mHidden), mAppCulled(other.mAppCulled),
      mProperties(other.mProperties) {}

void NiAVObject::AttachProperty(NiProperty* property) {
    if (!property) return;
    for (auto& p : mProperties) {
        if (p->GetType() == property->GetType()) {
            p = property;
            return;
        }
    }
    mProperties.emplace_back(property);
}

void NiAVObject::DetachProperty(NiProperty* property) {
    std::erase_if(mProperties, [&](const RefPtr<NiProperty>& p) { return p.Get() == property; });
}

NiProperty* NiAVObject::GetProperty(NiProperty::Type type) const {
    for (auto& p : mProperties)
        if (p->GetType() == type) return p;
    return nullptr;
}

void NiAVObject::UpdateWorldTransform() {
    mWorld = mParent ? mParent->mWorld * mLocal : mLocal;
}

void NiAVObject::UpdateWorldBound() {
    NiBound b = GetModelBound();
    mWorldBound.center = mWorld * b.center;
    mWorldBound.radius = b.radius * mWorld.scale;
}

void NiAVObject::Update(float time) {
    UpdateWorldTransform();
    UpdateWorldBound();
}

NiAVObject* NiAVObject::GetObjectByName(const std::string& name) {
    return mName == name ? this : nullptr;
}

RefPtr<NiAVObject> NiAVObject::Clone() const { return new NiAVObject(*this); }

// ---- NiNode

NiNode::NiNode(const NiNode& other) : NiAVObject(other) {
    for (auto& c : other.mChildren) AttachChild(c->Clone());
}

NiNode::~NiNode() {
    for (auto& c : mChildren) c->mParent = nullptr;
}

void NiNode::AttachChild(NiAVObject* child) {
    if (!child) return;
    RefPtr<NiAVObject> keep(child);
    if (child->mParent) child->mParent->NiNode::DetachChild(child);
    child->mParent = this;
    mChildren.emplace_back(child);
}

RefPtr<NiAVObject> NiNode::DetachChild(NiAVObject* child) {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->Get() == child) {
            RefPtr<NiAVObject> keep = *it;
            mChildren.erase(it);
            child->mParent = nullptr;
            return keep;
        }
    }
    return nullptr;
}

void NiNode::DetachAllChildren() {
    for (auto& c : mChildren) c->mParent = nullptr;
    mChildren.clear();
}

void NiNode::Update(float time) {
    UpdateLocal(time);
    UpdateWorldTransform();
    for (auto& c : mChildren) c->Update(time);
    UpdateWorldBound();
}

void NiNode::UpdateChildrenWorldData() {
    for (auto& c : mChildren) {
        c->UpdateWorldTransform();
        if (auto* node = NiDynamicCast<NiNode>(c.Get()))
            node->UpdateChildrenWorldData();
        else
            c->UpdateWorldBound();
    }
    UpdateWorldBound();
}

void NiNode::UpdateWorldBound() {
    bool any = false;
    NiBound result;
    for (auto& c : mChildren) {
        const NiBound& b = c->GetWorldBound();
        if (b.radius <= 0.0f) continue;
        if (!any) {
            result = b;
            any = true;
            continue;
        }
        Vec3 d = b.center - result.center;
        float dist = d.Length();
        if (dist + b.radius <= result.radius) continue;
        if (dist + result.radius <= b.radius) {
            result = b;
            continue;
        }
        float radius = 0.5f * (dist + result.radius + b.radius);
        result.center = result.center + d * ((radius - result.radius) / dist);
        result.radius = radius;
    }
    mWorldBound = any ? result : NiBound{mWorld.translate, 0.0f};
}

NiAVObject* NiNode::GetObjectByName(const std::string& name) {
    if (mName == name) return this;
    for (auto& c : mChildren)
        if (NiAVObject* found = c->GetObjectByName(name)) return found;
    return nullptr;
}

RefPtr<NiAVObject> NiNode::Clone() const { return new NiNode(*this); }

// ---- Geometry

NiBound NiTriShapeData::ComputeBound() const {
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

// ---- Camera

void NiCamera::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = (target - mLocal.translate).Normalized();
    if (dir.SqrLength() == 0.0f) return;
    Vec3 right = dir.Cross(up).Normalized();
    if (right.SqrLength() == 0.0f) right = dir.Cross(Vec3::UNIT_Z).Normalized();
    Vec3 realUp = right.Cross(dir);
    mLocal.rotate = Mat3::FromColumns(dir, realUp, right);
}

RefPtr<NiImage> NiImage::Create(NiRawImageData* data, int kind, int flags) {
    if (!data) return nullptr;
    RefPtr<NiImage> image = new NiImage(data);
    image->mKind = kind;
    image->mFlags = flags;
    return image;
}
