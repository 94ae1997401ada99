#pragma once
// Scene-graph objects: every object placed in a scene, with a name, a local and a world transform,
// a bound, flags and the properties it hands down to its subtree.

#include <string>
#include <vector>

#include "platform/NiMath.h"
#include "platform/NiObject.h"
#include "platform/NiProperty.h"

class NiCamera;
class NiNode;
struct NiCollisionReport;

// Called by a collision group for each contact it finds for an object (platform/NiCollisionGroup.h).
using NiCollisionCallback = void (*)(const NiCollisionReport& report);

class NiAVObject : public NiObject {
    NI_DECLARE_RTTI
public:
    NiAVObject() = default;
    NiAVObject(const NiAVObject& other);

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

    NiNode* GetParent() const { return mParent; }

    // Local transform, relative to the parent.
    const Mat3& GetRotate() const { return mLocal.rotate; }
    void SetRotate(const Mat3& r) { mLocal.rotate = r; }
    const Vec3& GetTranslate() const { return mLocal.translate; }
    void SetTranslate(const Vec3& t) { mLocal.translate = t; }
    float GetScale() const { return mLocal.scale; }
    void SetScale(float s) { mLocal.scale = s; }
    const NiTransform& GetLocalTransform() const { return mLocal; }
    void SetLocalTransform(const NiTransform& t) { mLocal = t; }

    // World transform, valid after the last Update of this object or an ancestor.
    const NiTransform& GetWorldTransform() const { return mWorld; }
    const Mat3& GetWorldRotate() const { return mWorld.rotate; }
    const Vec3& GetWorldTranslate() const { return mWorld.translate; }
    float GetWorldScale() const { return mWorld.scale; }
    const NiBound& GetWorldBound() const { return mWorldBound; }

    // Hidden objects are left out of rendering (with their subtree); app-culled likewise, set by the game.
    bool GetHidden() const { return mHidden; }
    void SetHidden(bool hidden) { mHidden = hidden; }
    bool GetAppCulled() const { return mAppCulled; }
    void SetAppCulled(bool culled) { mAppCulled = culled; }

    // Properties: at most one of each kind; attaching a kind that is present replaces it.
    void AttachProperty(NiProperty* property);
    void DetachProperty(NiProperty* property);
    // Appends the property even when one of its kind is present (a second texture over the first);
    // renderers that draw one of a kind use the first.
    void AddProperty(NiProperty* property) { if (property) mProperties.emplace_back(property); }
    void DetachAllProperties() { mProperties.clear(); }
    NiProperty* GetProperty(NiProperty::Type type) const;
    const std::vector<RefPtr<NiProperty>>& GetProperties() const { return mProperties; }

    // Velocity in metres per second, kept for whoever moves the object; collision tests sweep along it.
    const Vec3& GetVelocity() const { return mVelocity; }
    void SetVelocity(const Vec3& v) { mVelocity = v; }

    // Collision callback and the opaque record its owner attaches; neither is copied by Clone.
    NiCollisionCallback GetCollisionCallback() const { return mCollisionCallback; }
    void SetCollisionCallback(NiCollisionCallback cb) { mCollisionCallback = cb; }
    void* GetCollisionData() const { return mCollisionData; }
    void SetCollisionData(void* data) { mCollisionData = data; }

    // Recomputes world transforms and bounds of this object and its subtree at the given time.
    virtual void Update(float time);
    // Finds the object of this name in this subtree (this object included); null when none.
    virtual NiAVObject* GetObjectByName(const std::string& name);
    // Copy of this object; nodes copy their subtree.
    virtual RefPtr<NiAVObject> Clone() const;

    // The bound in the object's own frame (geometry answers its vertex sphere).
    virtual NiBound GetModelBound() const { return {}; }

    // Every renderer's drawing traversal asks each visible object, before it and its subtree are drawn
    // for the camera (world transforms already current). Objects that turn towards the camera do so
    // here; false leaves the object and its subtree out of this one drawing pass.
    virtual bool OnDraw(const NiCamera& camera) { return true; }

protected:
    friend class NiNode;
    void UpdateWorldTransform();
    virtual void UpdateWorldBound();

    std::string mName;
    NiNode* mParent = nullptr;
    NiTransform mLocal;
    NiTransform mWorld;
    NiBound mWorldBound;
    bool mHidden = false;
    bool mAppCulled = false;
    std::vector<RefPtr<NiProperty>> mProperties;
    Vec3 mVelocity;
    NiCollisionCallback mCollisionCallback = nullptr;
    void* mCollisionData = nullptr;
};
