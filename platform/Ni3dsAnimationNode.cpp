/*
 * Poses key-framed scene nodes. The key setters install an array and recompute the begin and end
 * time; GetKeyTime maps a driving time into that range, and Evaluate interpolates the three sets
 * there and writes the results to the node. Two paths lead to Evaluate, chosen by timingMode:
 * Ni3dsAnimation::Update for application time and UpdateLocal for the engine clock. A set
 * timingFlag stops both.
 */
#include "platform/Ni3dsAnimationNode.h"

#include <algorithm>
#include <cmath>

#include "platform/NiKeyInterpolation.h"

NI_IMPLEMENT_RTTI(Ni3dsAnimationNode, NiNode)
NI_IMPLEMENT_RTTI(Ni3dsBone, Ni3dsAnimationNode)

Ni3dsAnimation::~Ni3dsAnimation() {
    FreeRotationKeys();
    FreePositionKeys();
    FreeVisibilityKeys();
}

void Ni3dsAnimation::FreeRotationKeys() {
    // An owned set is an array from new[] whose keys were each made with new, so callers handing
    // over ownership must build it that way. Null slots are allowed.
    if (mOwnsRot && mRotKeys) {
        for (int i = 0; i < mRotCount; ++i) delete mRotKeys[i];
        delete[] mRotKeys;
    }
    mRotKeys = nullptr;
    mRotCount = 0;
    mOwnsRot = false;
}

void Ni3dsAnimation::FreePositionKeys() {
    if (mOwnsPos && mPosKeys) {
        for (int i = 0; i < mPosCount; ++i) delete mPosKeys[i];
        delete[] mPosKeys;
    }
    mPosKeys = nullptr;
    mPosCount = 0;
    mOwnsPos = false;
}

void Ni3dsAnimation::FreeVisibilityKeys() {
    if (mOwnsVis) delete[] mVisKeys;
    mVisKeys = nullptr;
    mVisCount = 0;
    mOwnsVis = false;
}

void Ni3dsAnimation::SetRotationKeys(NiRotKey** keys, int count, bool owned) {
    PutRotationKeys(keys, count, owned);
    ComputeTimeRange();
}

void Ni3dsAnimation::PutRotationKeys(NiRotKey** keys, int count, bool owned) {
    // Being given the array already held changes only its count and ownership. Going through
    // FreeRotationKeys would delete an owned array and then store the dangling pointer.
    if (keys == mRotKeys && keys) {
        mRotCount = keys ? std::max(count, 0) : 0;
        mOwnsRot = owned;
    } else {
        FreeRotationKeys();
        mRotKeys = keys;
        mRotCount = keys ? std::max(count, 0) : 0;
        mOwnsRot = owned && keys;
    }
}

void Ni3dsAnimation::SetPositionKeys(NiPosKey** keys, int count, bool owned) {
    PutPositionKeys(keys, count, owned);
    ComputeTimeRange();
}

void Ni3dsAnimation::PutPositionKeys(NiPosKey** keys, int count, bool owned) {
    if (keys == mPosKeys && keys) {
        mPosCount = std::max(count, 0);
        mOwnsPos = owned;
    } else {
        FreePositionKeys();
        mPosKeys = keys;
        mPosCount = keys ? std::max(count, 0) : 0;
        mOwnsPos = owned && keys;
    }
}

void Ni3dsAnimation::SetVisibilityKeys(NiVisKey* keys, int count, bool owned) {
    PutVisibilityKeys(keys, count, owned);
    ComputeTimeRange();
}

void Ni3dsAnimation::PutVisibilityKeys(NiVisKey* keys, int count, bool owned) {
    if (keys == mVisKeys && keys) {
        mVisCount = std::max(count, 0);
        mOwnsVis = owned;
    } else {
        FreeVisibilityKeys();
        mVisKeys = keys;
        mVisCount = keys ? std::max(count, 0) : 0;
        mOwnsVis = owned && keys;
    }
}

void Ni3dsAnimation::SetKeys(NiRotKey** rot, int rotCount, NiPosKey** pos, int posCount, NiVisKey* vis, int visCount) {
    PutRotationKeys(rot, rotCount, false);
    PutPositionKeys(pos, posCount, false);
    PutVisibilityKeys(vis, visCount, false);
    // ComputeTimeRange reads the keys of all three sets, so it waits until every set is replaced;
    // a range worked out midway would still read the old arrays.
    ComputeTimeRange();
}

void Ni3dsAnimation::ComputeTimeRange() {
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    auto take = [&](float t) {
        // The first time seeds both ends, so keys at 5 and 8 give 5 to 8 rather than 0 to 8. The
        // keys need no order for this.
        if (!any) { lo = hi = t; any = true; }
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    };
    for (int i = 0; i < mRotCount; ++i) if (mRotKeys[i]) take(mRotKeys[i]->GetTime());
    for (int i = 0; i < mPosCount; ++i) if (mPosKeys[i]) take(mPosKeys[i]->GetTime());
    for (int i = 0; i < mVisCount; ++i) take(mVisKeys[i].time);
    mBeginTime = lo;
    mEndTime = hi;
}

void Ni3dsAnimation::CopyFrom(const Ni3dsAnimation& other) {
    timingMode = other.timingMode;
    timingFlag = other.timingFlag;
    cycleType = other.cycleType;
    updateFlag = other.updateFlag;
    timeValue = other.timeValue;
    frequency = other.frequency;
    phase = other.phase;

    NiRotKey** rot = nullptr;
    if (other.mRotCount > 0) {
        rot = new NiRotKey*[other.mRotCount];
        // Null slots stay null, so the copy keeps the source's indices and count.
        for (int i = 0; i < other.mRotCount; ++i) rot[i] = other.mRotKeys[i] ? other.mRotKeys[i]->Clone() : nullptr;
    }
    SetRotationKeys(rot, other.mRotCount, true);

    NiPosKey** pos = nullptr;
    if (other.mPosCount > 0) {
        pos = new NiPosKey*[other.mPosCount];
        for (int i = 0; i < other.mPosCount; ++i) pos[i] = other.mPosKeys[i] ? other.mPosKeys[i]->Clone() : nullptr;
    }
    SetPositionKeys(pos, other.mPosCount, true);

    NiVisKey* vis = nullptr;
    if (other.mVisCount > 0) {
        vis = new NiVisKey[other.mVisCount];
        std::copy(other.mVisKeys, other.mVisKeys + other.mVisCount, vis);
    }
    SetVisibilityKeys(vis, other.mVisCount, true);
}

// The animation part is bound to the new node and then filled by CopyFrom; its own copy
// constructor is deleted because mNode must not point at the source's node.
Ni3dsAnimationNode::Ni3dsAnimationNode(const Ni3dsAnimationNode& other) : NiNode(other), mAnimation(this) {
    mAnimation.CopyFrom(other.mAnimation);
}

float Ni3dsAnimation::GetKeyTime(float t) const {
    float k = t * frequency + phase;
    float span = mEndTime - mBeginTime;
    // A range without length (no keys, or all at one time) would make fmod divide by zero, so the
    // time is clamped instead. An infinite or NaN time gives the begin time.
    if (!(span > 0.0f) || !std::isfinite(k)) return std::isfinite(k) ? std::clamp(k, mBeginTime, mEndTime) : mBeginTime;
    switch (cycleType) {
        case LOOP:
            // The last key's time itself stays the end pose; only what lies beyond wraps.
            if (k < mBeginTime || k > mEndTime) {
                // With a range of 2 to 6, a time of 7 leaves remainder 1 and gives 3. A time of 1
                // leaves -1, since fmod keeps the sign, which becomes 3 and gives 5.
                float r = std::fmod(k - mBeginTime, span);
                if (r < 0.0f) r += span;
                k = mBeginTime + r;
            }
            return k;
        case REVERSE: {
            // One period is forth and back, twice the span. With a range of 2 to 6, a time of 7
            // gives r = 5, one past the turn, so the result is 5; a time of 1 gives r = 7 and the
            // result 3.
            float r = std::fmod(k - mBeginTime, 2.0f * span);
            if (r < 0.0f) r += 2.0f * span;
            return r <= span ? mBeginTime + r : mEndTime - (r - span);
        }
        // CLAMP and any unlisted cycle type end up here.
        default:
            return std::clamp(k, mBeginTime, mEndTime);
    }
}

void Ni3dsAnimation::Evaluate(float keyTime) {
    NiQuaternion q;
    // When an interpolation call returns false, its output is not read and that part of the node's
    // pose stays as it was.
    if (NiKeyInterpolation::Rotation(mRotKeys, mRotCount, keyTime, q)) mNode->SetRotate(q.ToRotation());
    Vec3 p;
    if (NiKeyInterpolation::Position(mPosKeys, mPosCount, keyTime, p)) mNode->SetTranslate(p);
    bool visible;
    if (NiKeyInterpolation::Visibility(mVisKeys, mVisCount, keyTime, visible)) mNode->SetHidden(!visible);
}

void Ni3dsAnimation::Update(float t) {
    if (timingMode != APPLICATION_TIME || timingFlag) return;
    Evaluate(GetKeyTime(t));
    // Runs after Evaluate so that the world data comes from the new pose. It passes the driving
    // time t, not the key time, because each node below maps time by its own settings.
    if (updateFlag) mNode->Update(t);
}

void Ni3dsAnimationNode::UpdateLocal(float time) {
    // Evaluate is called directly because Ni3dsAnimation::Update returns at once in ENGINE_CLOCK
    // mode.
    if (mAnimation.timingMode == Ni3dsAnimation::ENGINE_CLOCK && !mAnimation.timingFlag)
        mAnimation.Evaluate(mAnimation.GetKeyTime(time));
}
