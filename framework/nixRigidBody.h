#pragma once
// A point mass that moves a scene object under constant acceleration and speed-proportional drag and
// answers wall contacts with a scaled, spinning bounce.

#include <cfloat>
#include <cstdint>
#include <string>

#include "platform/NiAVObject.h"
#include "platform/NiMath.h"
#include "platform/NiObject.h"

class nixRigidBody;

// The record attached to every object the rigid-body manager knows, as its collision data.
struct WALL_DATA {
    float horizontal = 0.0f;  // multiplies x and z of a reflected velocity
    float vertical = 0.0f;    // multiplies y of a reflected velocity
    float spinFactor = 0.0f;  // multiplies the spin limit of the body at every bounce
    // Asked first at every contact with this object, with the body's own copy of this record, which it may
    // change; true lets the body pass the contact untouched.
    bool (*callback)(nixRigidBody* body, WALL_DATA* copy, const char* name, uint32_t user) = nullptr;
    nixRigidBody* body = nullptr;  // the body this record belongs to; null for a wall
    uint32_t user = 0;
    bool lowPriority = false;  // gives way to an unflagged contact of the same step
};

class nixRigidBody : public NiObject {
public:
    using ContactCallback = bool (*)(nixRigidBody* body, const char* name, uint32_t user);

    nixRigidBody();
    ~nixRigidBody() override;

    void SetObject(RefPtr<NiAVObject> object) { mObject = object; }
    NiAVObject* GetObject() const { return mObject; }

    void SetAcceleration(const Vec3& a) { mAcceleration = a; }
    const Vec3& GetAcceleration() const { return mAcceleration; }
    void SetDrag(float k) { mDrag = k; }
    float GetDrag() const { return mDrag; }
    void SetSpin(const Mat3& spin) { mSpin = spin; }
    const Mat3& GetSpin() const { return mSpin; }
    void SetSpinLimit(float radians) { mSpinLimit = radians; }
    float GetSpinLimit() const { return mSpinLimit; }
    void SetFloorHeight(float y) { mFloorHeight = y; }
    float GetFloorHeight() const { return mFloorHeight; }
    // The object's velocity; the cached speed follows.
    void SetVelocity(const Vec3& v);
    float GetSpeed() const { return mSpeed; }
    void SetContactCallback(ContactCallback callback, uint32_t user) {
        mContactCallback = callback;
        mCallbackUser = user;
    }

    // Back to rest before a new flight; drag, acceleration, floor, spin limit and callback stay.
    void Reset();

    bool HasContact() const { return mHasContact; }
    void SetHasContact() { mHasContact = true; }
    float GetContactTime() const { return mContactTime; }
    float GetLastContactTime() const { return mLastContactTime; }
    const Vec3& GetContactPoint() const { return mContactPoint; }
    const Vec3& GetContactNormal() const { return mContactNormal; }
    const Vec3& GetOwnNormal() const { return mOwnNormal; }
    const WALL_DATA& GetContactCoefficients() const { return mWall; }
    const char* GetContactName() const { return mHasName ? mContactName.c_str() : nullptr; }

    void SetContact(float time, const Vec3& point, const Vec3& ownNormal, const Vec3& otherNormal);
    void SetContactCoefficients(const WALL_DATA& wall) { mWall = wall; }
    void SetContactName(const char* name);
    void ClearContact();

    // One free step of dt seconds: gravity and drag.
    void Integrate(float dt);
    // Answers the recorded contact of the step that began at t - dt; true when this decided the step's
    // motion, false when the body is to be integrated normally.
    bool Collide(float t, float dt);
    void ClampToFloor();
    // Where the path first reaches height 0, ignoring walls (or the position after 20 s).
    void PredictLanding(Vec3& out) const;

private:
    Mat3 mSpin;
    RefPtr<NiAVObject> mObject;
    bool mHasContact = false;
    ContactCallback mContactCallback = nullptr;
    uint32_t mCallbackUser = 0;
    std::string mContactName;
    bool mHasName = false;
    Vec3 mContactNormal;
    WALL_DATA mWall;
    float mDrag = 0.0f;
    Vec3 mContactPoint;
    float mContactTime = FLT_MAX;
    float mLastContactTime = 0.0f;
    Vec3 mAcceleration;
    float mFloorHeight = 0.0f;
    float mSpinLimit = 0.0f;
    Vec3 mOwnNormal;
    float mSpeed = 0.0f;
};
