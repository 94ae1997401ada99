/*
 * Moves a camera towards one point and turns it towards another, a step per frame. Update moves
 * first and turns second, so the facing is worked out from the new position. Two arrival flags let
 * a settled camera skip the work, and setting a new point clears them. The current speeds are both
 * input and result: each step ramps them up, uses them, and then stores the speed really achieved
 * for the next frame.
 */
#include "framework/nixSlushCamera.h"

#include <cmath>
#include <cstdio>

#include "framework/nixGeometryHelpers.h"

NI_IMPLEMENT_RTTI(nixSlushCamera, NiCamera)

namespace {

const float kPi = 3.14159265358979f;

// Length-divided direction with its length; zero and 0 when the length is 1e-6 or less.
Vec3 Direction(const Vec3& v, float& len) {
    len = v.Length();
    if (len <= 1e-6f) {
        len = 0.0f;
        return Vec3::ZERO;
    }
    return v / len;
}

// Multiplies axis by axis; Move uses it to weight or blank out single axes.
Vec3 Scale(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// Rounding can push a cosine slightly past 1 or -1, where acos would give not-a-number.
float ArcCos(float c) { return c <= -1.0f ? kPi : (c >= 1.0f ? 0.0f : std::acos(c)); }

}  // namespace

// With speed 9, acceleration 5 and a dt of 0.5 the sum is 11.5, cut to a maximum of 10. A speed
// already above the maximum is not brought down here.
void nixSlushCamera::RampLinearVelocity(const float& dt) {
    if (mCurrentLinearVelocity < mMaxLinearVelocity) {
        mCurrentLinearVelocity += mLinearAcceleration * dt;
        if (mCurrentLinearVelocity > mMaxLinearVelocity) mCurrentLinearVelocity = mMaxLinearVelocity;
    }
}

void nixSlushCamera::RampAngularVelocity(const float& dt) {
    if (mCurrentAngularVelocity < mMaxAngularVelocity) {
        mCurrentAngularVelocity += mAngularAcceleration * dt;
        if (mCurrentAngularVelocity > mMaxAngularVelocity) mCurrentAngularVelocity = mMaxAngularVelocity;
    }
}

void nixSlushCamera::Update(float t, float dt) {
    // A frame can come with no time elapsed; every speed below is a distance over dt.
    if (!(dt > 0.0f)) return;
    Vec3 before = GetTranslate();
    Move(dt);
    // The world transform has to match the new position before Turn aims from it.
    RefreshCamera();
    // Any change of position makes Turn aim again, even if the camera already faced its look-at
    // point.
    Turn(GetTranslate() != before, dt);
    NiAVObject::Update(0.0f);
}

void nixSlushCamera::Move(float dt) {
    Vec3 p = GetTranslate();
    if (mAtWorldSlushPoint) {
        // Standing still resets the speed, so the next journey ramps up from zero.
        mCurrentLinearVelocity = 0.0f;
        return;
    }
    if (!mLinearSlushingOn) {
        Vec3 step = mWorldSlushPoint - p;
        SetTranslate(mWorldSlushPoint);
        mAtWorldSlushPoint = true;
        // A jump counts as the whole distance covered within this one frame.
        mCurrentLinearVelocity = step.Length() / dt;
        return;
    }

    float distance;
    Vec3 dir = Direction(mWorldSlushPoint - p, distance);
    RampLinearVelocity(dt);
    Vec3 step = dir * (dt * mCurrentLinearVelocity);
    float stepLen;
    Vec3 stepDir = Direction(step, stepLen);

    // The step would overshoot, so it is cut to land on the point: at speed 10 and dt 0.1 the step
    // is 1, and with 0.6 left it becomes 0.6.
    if (stepLen > distance) {
        step = stepDir * distance;
        mAtWorldSlushPoint = true;
    } else if (mMaxFollowDistance >= 0.0f) {
        // Catch up on the weighted axes when the camera trails its point too far.
        Vec3 next = p + step;
        // Measured from where the step would end. With weights (1, 0, 1), a limit of 5 and the
        // camera 20 behind on x, the x step becomes 5, while y counts for nothing in the lag and
        // keeps its normal step.
        Vec3 lag = Scale(next - mWorldSlushPoint, mMaxFollowDistancePlanes);
        if (lag.Length() > mMaxFollowDistance) {
            Vec3 g = Scale(mWorldSlushPoint - next, mMaxFollowDistancePlanes).Normalized();
            for (int axis = 0; axis < 3; ++axis)
                if (mMaxFollowDistancePlanes[axis] > 0.0f) step[axis] = g[axis] * mMaxFollowDistance;
        }
    }

    if (mKeepOutOn) {
        Vec3 next = p + step;
        Vec3 off(mKeepOutCenter.x - next.x, mKeepOutCenter.y, mKeepOutCenter.z - next.z);
        float tIn, tOut;
        bool behind;
        if (off.Length() < mKeepOutRadius &&
            RayCylinderIntersect(p, stepDir, mKeepOutCenter, Vec3::UNIT_Y, mKeepOutRadius, tIn, tOut, behind)) {
            // The step itself stays as computed; a hit can only switch smooth turning off, so that
            // Turn faces the look-at point directly from this frame on. A purely vertical step has
            // no horizontal rest and leaves it on.
            Vec3 rest = stepDir * (stepLen - tIn);
            if (std::sqrt(rest.x * rest.x + rest.z * rest.z) > 0.0f && mKeepOutStopsAngular)
                mAngularSlushingOn = false;
        }
    }

    SetTranslate(p + step);
    // With smooth movement off, the next point that is set will be reached in one jump.
    if (mStopLinearOnArrival && mAtWorldSlushPoint) mLinearSlushingOn = false;
    // Taken from the final step, so a shortened or a catch-up step also sets the speed from which
    // the next ramp starts.
    mCurrentLinearVelocity = step.Length() / dt;
}

void nixSlushCamera::Turn(bool moved, float dt) {
    if (!moved && mAtWorldLookAtSlushPoint) {
        mCurrentAngularVelocity = 0.0f;
        return;
    }
    // Without smooth turning the camera faces the point at once, and the jump is reported as speed
    // 0, unlike a jump in Move.
    if (!mAngularSlushingOn) {
        mCurrentAngularVelocity = 0.0f;
        LookAt(mWorldLookAtSlushPoint, mSlushWorldUp);
        mAtWorldLookAtSlushPoint = true;
        return;
    }

    RampAngularVelocity(dt);
    Mat3 target;
    if (!CameraLookAt(this, mWorldLookAtSlushPoint, mSlushWorldUp, target)) {
        // No defined facing (look-at point on the camera, or up along the sight line): hold still.
        mCurrentAngularVelocity = 0.0f;
        return;
    }
    mSlerpFrom = NiQuaternion::FromRotation(GetRotate());
    mSlerpTo = NiQuaternion::FromRotation(target);
    float turned = 0.0f;
    NiQuaternion q;

    // Compares the components directly, so two quaternions of opposite sign do not pass even when
    // they stand for the same rotation; the negative cosine below deals with those.
    bool close = std::fabs(mSlerpFrom.w - mSlerpTo.w) < 0.001f && std::fabs(mSlerpFrom.x - mSlerpTo.x) < 0.001f &&
                 std::fabs(mSlerpFrom.y - mSlerpTo.y) < 0.001f && std::fabs(mSlerpFrom.z - mSlerpTo.z) < 0.001f;
    if (close) {
        q = mSlerpTo;
        mAtWorldLookAtSlushPoint = true;
    } else {
        mCosineAngle = NiQuaternion::Dot(mSlerpFrom, mSlerpTo);
        if (mCosineAngle > 1.0f) mCosineAngle = 1.0f;
        if (mCosineAngle < -1.0f) mCosineAngle = -1.0f;
        bool ahead = false;
        if (mCosineAngle < 0.0f) {
            // The quaternions may stand for nearly the same facing from opposite signs: snap when the
            // look-at point already lies ahead.
            Vec3 r = mWorldLookAtSlushPoint - GetTranslate();
            float d = r.Length();
            // Tests whether a short step forwards, at most up to the look-at distance, gets closer
            // to the point. For a point 10 straight ahead 9 remains, so the camera snaps; for one
            // 10 to the side the distance grows to about 10.05, and the turn stays gradual.
            float k = d < 1.0f ? d : 1.0f;
            Vec3 forward = GetRotate().GetColumn(0);
            ahead = (r - forward * k).Length() < d;
        }
        if (ahead) {
            q = mSlerpTo;
            mAtWorldLookAtSlushPoint = true;
        } else {
            // This is the arc between the quaternions, which is half the turn they describe: for
            // like signs a turn of 90 degrees gives pi / 4. The angular speeds are measured on
            // this arc too.
            float angle = ArcCos(mCosineAngle);
            float maxTurn = dt * mCurrentAngularVelocity;
            float u;
            if (angle <= maxTurn) {
                u = 1.0f;
                turned = angle;
                mAtWorldLookAtSlushPoint = true;
            } else {
                turned = maxTurn;
                // The share of the arc covered this frame: an arc of 0.8 with 0.2 allowed gives 1
                // - 0.6 / 0.8 = 0.25. As long as the speed is not negative, the arc is above zero
                // here and the division is defined.
                u = 1.0f - (angle - maxTurn) / angle;
            }
            q = NiQuaternion::SlerpArc(mSlerpFrom, mSlerpTo, u);
        }
    }
    SetRotate(q.ToRotation());
    // Both snaps leave the turned arc at 0, so the ramp starts from rest after them.
    mCurrentAngularVelocity = turned / dt;
    // From then on the direct LookAt above keeps the camera on its point.
    if (mStopAngularOnArrival && mAtWorldLookAtSlushPoint) mAngularSlushingOn = false;
}

void nixSlushCamera::GetDebugLine(std::string& out, int index) {
    char buf[160];
    auto onOff = [](bool b) { return b ? "On" : "Off"; };
    auto vec = [&](const char* name, const Vec3& v) {
        std::snprintf(buf, sizeof buf, "%s: X: %.03f  Y: %.03f  Z: %.03f", name, v.x, v.y, v.z);
    };
    auto num = [&](const char* name, float f) { std::snprintf(buf, sizeof buf, "%s: %.03f", name, f); };
    auto quat = [&](const char* name, const NiQuaternion& q) {
        std::snprintf(buf, sizeof buf, "%s: W: %.03f  X: %.03f  Y: %.03f  Z: %.03f", name, q.w, q.x, q.y, q.z);
    };
    // Indices without a case, such as 0 to 2, give an empty line. The helpers share this buffer,
    // and text too long for it is cut off.
    buf[0] = '\0';
    switch (index) {
    case 3: std::snprintf(buf, sizeof buf, "mAngularSlushingOn: %s", onOff(mAngularSlushingOn)); break;
    case 4: std::snprintf(buf, sizeof buf, "mLinearSlushingOn: %s", onOff(mLinearSlushingOn)); break;
    case 5: std::snprintf(buf, sizeof buf, "mBankingOn: %s", onOff(mBankingOn)); break;
    case 6: std::snprintf(buf, sizeof buf, "mAtWorldSlushPoint: %s", onOff(mAtWorldSlushPoint)); break;
    case 7: std::snprintf(buf, sizeof buf, "mAtWorldLookAtSlushPoint: %s", onOff(mAtWorldLookAtSlushPoint)); break;
    case 8: vec("mSlushWorldUp", mSlushWorldUp); break;
    case 9: vec("mWorldSlushPoint", mWorldSlushPoint); break;
    case 10: vec("mWorldLookAtSlushPoint", mWorldLookAtSlushPoint); break;
    case 11: num("mAngularAcceleration", mAngularAcceleration); break;
    case 12: num("mCurrentAngularVelocity", mCurrentAngularVelocity); break;
    case 13: num("mMaxAngularVelocity", mMaxAngularVelocity); break;
    case 14: num("mMaxFollowDistance", mMaxFollowDistance); break;
    case 15: vec("mMaxFollowDistancePlanes", mMaxFollowDistancePlanes); break;
    case 16: num("mCurrentLinearVelocity", mCurrentLinearVelocity); break;
    case 17: num("mLinearAcceleration", mLinearAcceleration); break;
    case 18: num("mMaxLinearVelocity", mMaxLinearVelocity); break;
    case 19: num("mAnalysisDelaySeconds", mAnalysisDelaySeconds); break;
    case 20: vec("mAnalysisDelayLinearVelocity", mAnalysisDelayLinearVelocity); break;
    case 21: vec("Current Position", GetTranslate()); break;
    // The quaternions are those of the last turn that computed them; the cosine may be older,
    // because a turn that finds them nearly equal does not update it.
    case 22: quat("Slerp From", mSlerpFrom); break;
    case 23: quat("Slerp To  ", mSlerpTo); break;
    case 24: num("mCosineAngle", mCosineAngle); break;
    case 25: num("ArcCos", ArcCos(mCosineAngle)); break;
    case 26: {
        // Limited at both ends like ArcCos, since asin has the same range.
        float arcSin = mCosineAngle <= -1.0f ? -kPi / 2 : (mCosineAngle >= 1.0f ? kPi / 2 : std::asin(mCosineAngle));
        std::snprintf(buf, sizeof buf, "Sin: %.03f    Arcsin: %.03f", std::sin(ArcCos(mCosineAngle)), arcSin);
        break;
    }
    default: break;
    }
    out = buf;
}
