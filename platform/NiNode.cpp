/*
 * Keeps the parent and child links of the scene tree and carries updates through it. A node owns
 * its children by counted reference, while a child points back with a plain pointer that must be
 * cleared whenever the link ends. Transforms flow down from parent to child, then bounds are
 * gathered back up.
 */
#include "platform/NiNode.h"

#include <string>

NI_IMPLEMENT_RTTI(NiNode, NiAVObject)

uint64_t NiNode::sTreeRevision = 0;

NiNode::NiNode(const NiNode& other) : NiAVObject(other) {
    for (auto& c : other.mChildren) AttachChild(c->Clone());
}

NiNode::~NiNode() {
    ++sTreeRevision;
    // Children referenced elsewhere outlive this node and must not keep a pointer to it.
    for (auto& c : mChildren) c->mParent = nullptr;
}

void NiNode::AttachChild(NiAVObject* child) {
    if (!child) return;
    // Detaching may drop the last other reference, which would delete the child before it is
    // stored here.
    RefPtr<NiAVObject> keep(child);
    if (child->mParent) child->mParent->NiNode::DetachChild(child);
    child->mParent = this;
    mChildren.emplace_back(child);
    ++sTreeRevision;
}

RefPtr<NiAVObject> NiNode::DetachChild(NiAVObject* child) {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->Get() == child) {
            RefPtr<NiAVObject> keep = *it;
            mChildren.erase(it);
            child->mParent = nullptr;
            ++sTreeRevision;
            return keep;
        }
    }
    return nullptr;
}

void NiNode::DetachAllChildren() {
    ++sTreeRevision;
    for (auto& c : mChildren) c->mParent = nullptr;
    mChildren.clear();
}

void NiNode::Update(float time) {
    UpdateLocal(time);
    // Children build on this node's world transform, and its bound is built from theirs, so this
    // order matters.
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
        // An empty bound has no extent and would only stretch the sphere towards its centre.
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
        // Spheres of radius 1 at x = 0 and x = 4 give radius 3 and centre x = 2. The containment
        // tests above have already caught dist = 0.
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
