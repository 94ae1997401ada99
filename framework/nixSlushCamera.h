#pragma once
// The follow camera: told a point to move to and a point to look at, it gets there frame by frame with
// a linear and an angular speed that ramp up to their maxima, and snaps once less than a frame remains.

#include <string>

#include "framework/nixDebugInfo.h"
#include "platform/NiCamera.h"
#include "platform/NiMath.h"

class nixSlushCamera : public NiCamera, public nixDebugInfo {
    NI_DECLARE_RTTI
public:
    nixSlushCamera() = default;

    void SetAngularSlushing(bool on) { mAngularSlushingOn = on; }
    void SetLinearSlushing(bool on) { mLinearSlushingOn = on; }
    void SetStopAngularOnArrival(bool on) { mStopAngularOnArrival = on; }
    void SetStopLinearOnArrival(bool on) { mStopLinearOnArrival = on; }
    void SetBanking(bool on) { mBankingOn = on; }
    void SetAngularAcceleration(const float& a) { mAngularAcceleration = a; }
    void SetMaxAngularVelocity(const float& v) { mMaxAngularVelocity = v; }
    void SetLinearAcceleration(const float& a) { mLinearAcceleration = a; }
    void SetMaxLinearVelocity(const float& v) { mMaxLinearVelocity = v; }
    // A negative distance switches the catch-up off; planes weight the axes (0 or less: axis left alone).
    void SetMaxFollowDistance(const float& distance, const Vec3& planes) {
        mMaxFollowDistance = distance;
        mMaxFollowDistancePlanes = planes;
    }
    void SetSlushWorldUp(const Vec3& up) { mSlushWorldUp = up; }
    void SetKeepOutSphereOn(bool on) { mKeepOutOn = on; }
    void SetKeepOutStopsAngular(bool on) { mKeepOutStopsAngular = on; }
    void SetKeepOutSphere(const float& radius, const Vec3& center) {
        mKeepOutRadius = radius;
        mKeepOutCenter = center;
    }
    void SetWorldSlushPoint(const Vec3& p) {
        mWorldSlushPoint = p;
        mAtWorldSlushPoint = false;
        mAtWorldLookAtSlushPoint = false;
    }
    void SetWorldLookAtSlushPoint(const Vec3& p) {
        mWorldLookAtSlushPoint = p;
        mAtWorldLookAtSlushPoint = false;
    }

    bool GetAngularSlushing() const { return mAngularSlushingOn; }
    bool GetLinearSlushing() const { return mLinearSlushingOn; }
    bool GetBanking() const { return mBankingOn; }
    bool IsAtWorldSlushPoint() const { return mAtWorldSlushPoint; }
    bool IsAtWorldLookAtSlushPoint() const { return mAtWorldLookAtSlushPoint; }
    const Vec3& GetWorldSlushPoint() const { return mWorldSlushPoint; }
    const Vec3& GetWorldLookAtSlushPoint() const { return mWorldLookAtSlushPoint; }
    float GetCurrentLinearVelocity() const { return mCurrentLinearVelocity; }
    float GetCurrentAngularVelocity() const { return mCurrentAngularVelocity; }
    float GetCosineAngle() const { return mCosineAngle; }

    // World-transform update of the camera.
    void RefreshCamera() { NiAVObject::Update(0.0f); }
    using NiCamera::Update;  // the engine's transform update stays reachable
    // One follow step; t is not used. A step with dt not positive changes nothing.
    void Update(float t, float dt);
    void RampLinearVelocity(const float& dt);
    void RampAngularVelocity(const float& dt);

    int GetDebugLineCount() override { return 27; }
    void GetDebugLine(std::string& out, int index) override;

private:
    void Move(float dt);
    void Turn(bool moved, float dt);

    bool mAngularSlushingOn = false;
    bool mLinearSlushingOn = false;
    bool mStopAngularOnArrival = false;
    bool mStopLinearOnArrival = false;
    bool mBankingOn = false;
    bool mAtWorldSlushPoint = false;
    bool mAtWorldLookAtSlushPoint = false;
    Vec3 mSlushWorldUp;
    Vec3 mWorldSlushPoint;
    Vec3 mWorldLookAtSlushPoint;
    float mAngularAcceleration = 0.0f;
    float mCurrentAngularVelocity = 0.0f;
    float mMaxAngularVelocity = 0.0f;
    float mMaxFollowDistance = -1.0f;
    Vec3 mMaxFollowDistancePlanes;
    float mCurrentLinearVelocity = 0.0f;
    float mLinearAcceleration = 0.0f;
    float mMaxLinearVelocity = 0.0f;
    float mAnalysisDelaySeconds = 0.0f;
    Vec3 mAnalysisDelayLinearVelocity;
    bool mKeepOutOn = false;
    bool mKeepOutStopsAngular = false;
    float mKeepOutRadius = 0.0f;
    Vec3 mKeepOutCenter;
    NiQuaternion mSlerpFrom;
    NiQuaternion mSlerpTo;
    float mCosineAngle = 0.0f;
};
