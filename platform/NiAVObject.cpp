/*
 * Derives an object's world transform and bound from its parent and its local transform, and keeps
 * its properties in a short list searched by type. Update reads the parent's stored world
 * transform, so the parent has to be updated first.
 */
#include "platform/NiAVObject.h"

#include <string>

#include "platform/NiNode.h"
#include "platform/NiProperty.h"

NI_IMPLEMENT_RTTI(NiAVObject, NiObject)

NiAVObject::NiAVObject(const NiAVObject& other)
    : NiObject(other), mName(other.mName), mParent(nullptr), mLocal(other.mLocal), mWorld(other.mWorld),
      mWorldBound(other.mWorldBound), mHidden(other.mHidden), mAppCulled(other.mAppCulled),
      mProperties(other.mProperties) {}

void NiAVObject::AttachProperty(NiProperty* property) {
    if (!property) return;
    for (auto& p : mProperties) {
        if (p->GetType() == property->GetType()) {
            // Replaces in place, so the list order is kept. Only the first of the type is
            // replaced; later ones from AddProperty stay.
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
    // Rotation and translation leave lengths alone, so only scale counts: radius 2 at scale 3
    // becomes 6.
    mWorldBound.radius = b.radius * mWorld.scale;
}

void NiAVObject::Update(float time) {
    // Must come first, since the bound is placed with mWorld.
    UpdateWorldTransform();
    UpdateWorldBound();
}

NiAVObject* NiAVObject::GetObjectByName(const std::string& name) {
    return mName == name ? this : nullptr;
}

// The copy has no parent and refers to the same property objects.
RefPtr<NiAVObject> NiAVObject::Clone() const { return new NiAVObject(*this); }
