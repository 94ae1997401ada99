/*
 * Moves a scene object step by step, either freely through Integrate or by a bounce through
 * Collide. The contact data must be recorded before Collide runs, and when it answers false the
 * step is left to Integrate. Both share the cached speed and the spin matrix, which a bounce
 * computes and later free steps keep applying.
 */
#include "framework/nixRigidBody.h"

#include <cmath>

nixRigidBody::nixRigidBody() = default;
nixRigidBody::~nixRigidBody() = default;

void nixRigidBody::SetVelocity(const Vec3& v) {
    if (mObject) mObject->SetVelocity(v);
    mSpeed = v.Length();
}

// Bounces scale the spin limit down and this does not restore it, so a new flight that needs the
// full limit has to set it again.
void nixRigidBody::Reset() {
    if (mObject) mObject->SetVelocity(Vec3::ZERO);
    mSpeed = 0.0f;
    mSpin = Mat3::IDENTITY;
    mHasContact = false;
    // FLT_MAX stands for no contact, later than any real contact time.
    mContactTime = FLT_MAX;
    mLastContactTime = 0.0f;
    mContactPoint = Vec3::ZERO;
    mContactNormal = Vec3::ZERO;
    mOwnNormal = Vec3::ZERO;
    mWall = WALL_DATA{};
    SetContactName(nullptr);
}

void nixRigidBody::SetContact(float time, const Vec3& point, const Vec3& ownNormal, const Vec3& otherNormal) {
    mContactTime = time;
    mContactPoint = point;
    mOwnNormal = ownNormal;
    mContactNormal = otherNormal;
}

void nixRigidBody::SetContactName(const char* name) {
    mHasName = name != nullptr;
    mContactName = name ? name : "";
}

void nixRigidBody::ClearContact() {
    mContactTime = FLT_MAX;
    mHasContact = false;
}

void nixRigidBody::Integrate(float dt) {
    if (!mObject) return;
    Vec3 v = mObject->GetVelocity();
    if (v == Vec3::ZERO) return;  // a body at rest does not start to fall
    Vec3 p = mObject->GetTranslate() + (v + mAcceleration * (0.5f * dt)) * dt;
    v = v + mAcceleration * dt;
    mSpeed = v.Length();
    // The fraction lost grows with speed: drag 0.01 at speed 20 over 0.02 s takes off 0.4 percent.
    // The cached speed is the one before this loss.
    v = v - v * (mDrag * mSpeed * dt);
    mObject->SetTranslate(p);
    mObject->SetVelocity(v);
    // The spin is a rotation per step and is not scaled by dt.
    mObject->SetRotate(mObject->GetRotate() * mSpin);
    mObject->Update(0.0f);
}

void nixRigidBody::ClampToFloor() {
    if (!mObject) return;
    Vec3 p = mObject->GetTranslate();
    if (p.y < mFloorHeight) {
        p.y = mFloorHeight;
        mObject->SetTranslate(p);
    }
}

bool nixRigidBody::Collide(float t, float dt) {
    if (!mObject) return false;
    // The contact time counts from the start of the step: t = 10, dt = 0.02 and contact at 0.005
    // give 9.985.
    mLastContactTime = t - (dt - mContactTime);

    const char* name = GetContactName();
    // The wall's callback gets mWall itself, so factors it changes apply to the bounce below.
    if (mWall.callback && mWall.callback(this, &mWall, name, mWall.user)) return false;
    if (mContactCallback && mContactCallback(this, name, mCallbackUser)) return false;

    Vec3 p = mObject->GetTranslate();
    if (mSpeed < 0.005f) {
        mObject->SetVelocity(Vec3::ZERO);
        mSpeed = 0.0f;
        if (p.y < mFloorHeight) {
            p.y = mFloorHeight;
            mObject->SetTranslate(p);
            mObject->Update(0.0f);
        }
        return true;
    }

    Vec3 v = mObject->GetVelocity();
    Vec3 n = mContactNormal;
    // A zero normal makes the cross and dot products below zero, so there is neither spin nor
    // reflection.
    if (n.Length() <= 1e-6f) n = Vec3::ZERO;
    else n = n / n.Length();
    Vec3 r = mContactPoint - p;
    Vec3 axis = n.Cross(r);
    float axisLen = axis.Length();
    // The axis vanishes when the contact point lies straight along the normal from the body's
    // position. The negated comparison also catches NaN.
    if (!(axisLen >= 1.1920929e-6f) || axisLen <= 1e-6f || mSpinLimit <= 0.01f) {
        mSpin = Mat3::IDENTITY;
    } else {
        // Roll about the axis across the contact, by the surface speed over the lever arm.
        Vec3 a = axis / axisLen;
        Vec3 across = a.Cross(n);
        float lever = r.Length();
        float angle = (lever >= 1.1920929e-6f) ? -across.Dot(v) / lever : 1.0f;
        if (std::isnan(angle)) angle = 1.0f;
        if (angle > mSpinLimit) angle = mSpinLimit;
        if (angle < -mSpinLimit) angle = -mSpinLimit;
        float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
        // Rotation matrix from axis and angle; it needs the unit axis computed above.
        mSpin = Mat3(a.x * a.x * k + c, a.x * a.y * k + a.z * s, a.x * a.z * k - a.y * s,
                     a.x * a.y * k - a.z * s, a.y * a.y * k + c, a.y * a.z * k + a.x * s,
                     a.x * a.z * k + a.y * s, a.y * a.z * k - a.x * s, a.z * a.z * k + c);
    }
    // Scaled after use, so the new limit takes effect at the next bounce: 0.4 with factor 0.5
    // becomes 0.2.
    mSpinLimit *= mWall.spinFactor;
    mObject->SetRotate(mObject->GetRotate() * mSpin);

    float vn = v.Dot(n);
    // Reflects only a velocity heading into the surface: (3, -4, 0) on normal (0, 1, 0) has vn =
    // -4 and becomes (3, 4, 0). Factors of 0.9 and 0.5 then give (2.7, 2, 0).
    if (2.0f * vn < 0.0f) v = v - n * (2.0f * vn);
    v.x *= mWall.horizontal;
    v.z *= mWall.horizontal;
    v.y *= mWall.vertical;

    Vec3 np = p + (v + mAcceleration * (0.5f * dt)) * dt;
    if (np.y < mFloorHeight) np.y = mFloorHeight;
    Vec3 nv = v + mAcceleration * dt;
    mObject->SetTranslate(np);
    mObject->SetVelocity(nv);

    // Tests the velocity before acceleration was added, so a spent bounce comes to rest instead of
    // being restarted by gravity; Integrate then leaves the body alone.
    if (v.Length() < 0.01f) {
        mObject->SetVelocity(Vec3::ZERO);
        mSpeed = 0.0f;
        mWall.horizontal = mWall.vertical = mWall.spinFactor = 0.0f;
    } else {
        mSpeed = nv.Length();
    }
    mContactTime = FLT_MAX;
    mObject->Update(0.0f);
    return true;
}

// Repeats the arithmetic of Integrate in fixed 0.02 s steps on local copies, leaving the object
// unmoved. The answer is the first sample at or below height 0, so it can lie slightly under it.
void nixRigidBody::PredictLanding(Vec3& out) const {
    if (!mObject) {
        out = Vec3::ZERO;
        return;
    }
    Vec3 p = mObject->GetTranslate();
    Vec3 v = mObject->GetVelocity();
    const float dt = 0.02f;
    float time = 0.0f;
    for (;;) {
        time += dt;
        if (time > 20.0f || v == Vec3::ZERO) break;
        p = p + (v + mAcceleration * (0.5f * dt)) * dt;
        v = v + mAcceleration * dt;
        float speed = v.Length();
        v = v - v * (mDrag * speed * dt);
        if (p.y <= 0.0f) break;
    }
    out = p;
}
