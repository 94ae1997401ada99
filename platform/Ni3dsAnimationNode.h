#pragma once
// Key-framed nodes exported from the modelling package: each carries rotation, position and
// visibility keys and the timing that says how a time maps onto them. Update evaluates the keys at a
// time (platform/NiKeyInterpolation.h holds the per-set evaluation).

#include <vector>

#include "platform/NiNode.h"

// Engine key objects: copied by Clone, deleted through the virtual destructor.
class NiAnimKey {
public:
    explicit NiAnimKey(float time = 0.0f) : mTime(time) {}
    virtual ~NiAnimKey() = default;
    float GetTime() const { return mTime; }
    void SetTime(float t) { mTime = t; }

protected:
    float mTime;
};

class NiRotKey : public NiAnimKey {
public:
    NiRotKey(float time, const NiQuaternion& q) : NiAnimKey(time), mQuat(q) {}
    const NiQuaternion& GetQuaternion() const { return mQuat; }
    void SetQuaternion(const NiQuaternion& q) { mQuat = q; }
    virtual NiRotKey* Clone() const { return new NiRotKey(*this); }

private:
    NiQuaternion mQuat;
};

class NiPosKey : public NiAnimKey {
public:
    NiPosKey(float time, const Vec3& p) : NiAnimKey(time), mPos(p) {}
    const Vec3& GetPos() const { return mPos; }
    void SetPos(const Vec3& p) { mPos = p; }
    virtual NiPosKey* Clone() const { return new NiPosKey(*this); }

private:
    Vec3 mPos;
};

// Visibility key: a plain record.
struct NiVisKey {
    float time = 0.0f;
    uint8_t visible = 1;
};

class Ni3dsAnimationNode;

// The animation part of a node: its key sets and timing. It belongs to its node.
class Ni3dsAnimation {
public:
    enum TimingMode { NOT_ADVANCED = 0, APPLICATION_TIME = 1, ENGINE_CLOCK = 2 };
    enum CycleType { LOOP = 0, REVERSE = 1, CLAMP = 2 };

    explicit Ni3dsAnimation(Ni3dsAnimationNode* node) : mNode(node) {}
    ~Ni3dsAnimation();
    Ni3dsAnimation(const Ni3dsAnimation&) = delete;
    Ni3dsAnimation& operator=(const Ni3dsAnimation&) = delete;

    Ni3dsAnimationNode* GetNode() const { return mNode; }

    // Key-set setters. The array is kept as given, not copied. With 'owned' the node takes the
    // array and its keys and deletes them later; otherwise they stay the caller's. Each setter
    // first deletes what the node owned before, then recomputes the time range.
    void SetRotationKeys(NiRotKey** keys, int count, bool owned = false);
    void SetPositionKeys(NiPosKey** keys, int count, bool owned = false);
    void SetVisibilityKeys(NiVisKey* keys, int count, bool owned = false);
    // The three sets at once, none owned, as the three setters would leave them; the time range is
    // worked out once.
    void SetKeys(NiRotKey** rot, int rotCount, NiPosKey** pos, int posCount, NiVisKey* vis, int visCount);

    NiRotKey** GetRotationKeys() const { return mRotKeys; }
    int GetRotationKeyCount() const { return mRotCount; }
    NiPosKey** GetPositionKeys() const { return mPosKeys; }
    int GetPositionKeyCount() const { return mPosCount; }
    NiVisKey* GetVisibilityKeys() const { return mVisKeys; }
    int GetVisibilityKeyCount() const { return mVisCount; }

    // Time range spanned by all keys (0, 0 without keys).
    float GetBeginKeyTime() const { return mBeginTime; }
    float GetEndKeyTime() const { return mEndTime; }

    // Timing, as written by the figure's preparation.
    int timingMode = APPLICATION_TIME;
    bool timingFlag = false;  // set while the node is not advanced by time
    int cycleType = LOOP;
    bool updateFlag = true;   // the node updates its world data after each evaluation
    float timeValue = 0.0f;
    float frequency = 1.0f;
    float phase = 0.0f;

    // Deep copy of another part's keys and timing (the copy owns its keys).
    void CopyFrom(const Ni3dsAnimation& other);

    // The key time for a driving time: t x frequency + phase, brought into the key range by the cycle
    // type (loop wraps, reverse runs back and forth, clamp holds the ends).
    float GetKeyTime(float t) const;
    // The time update: for a node driven by application time, poses the node at t (each key set
    // moves only what it keys; a set holds its first and last key beyond its own ends) and, with the
    // update flag, refreshes the node's world data and its subtree.
    void Update(float t);
    // Poses the node from the keys at a key time, nothing else.
    void Evaluate(float keyTime);

private:
    void PutRotationKeys(NiRotKey** keys, int count, bool owned);
    void PutPositionKeys(NiPosKey** keys, int count, bool owned);
    void PutVisibilityKeys(NiVisKey* keys, int count, bool owned);
    void FreeRotationKeys();
    void FreePositionKeys();
    void FreeVisibilityKeys();
    void ComputeTimeRange();

    Ni3dsAnimationNode* mNode;
    NiRotKey** mRotKeys = nullptr;
    int mRotCount = 0;
    bool mOwnsRot = false;
    NiPosKey** mPosKeys = nullptr;
    int mPosCount = 0;
    bool mOwnsPos = false;
    NiVisKey* mVisKeys = nullptr;
    int mVisCount = 0;
    bool mOwnsVis = false;
    float mBeginTime = 0.0f;
    float mEndTime = 0.0f;
};

class Ni3dsAnimationNode : public NiNode {
    NI_DECLARE_RTTI
public:
    Ni3dsAnimationNode() : mAnimation(this) {}
    // A clone owns copies of the keys, so preparing one figure never touches another's keys.
    Ni3dsAnimationNode(const Ni3dsAnimationNode& other);
    RefPtr<NiAVObject> Clone() const override { return new Ni3dsAnimationNode(*this); }

    Ni3dsAnimation& GetAnimation() { return mAnimation; }
    const Ni3dsAnimation& GetAnimation() const { return mAnimation; }

    // Shorthands for the animation part's setters.
    void SetRotationKeys(NiRotKey** keys, int count, bool owned = false) { mAnimation.SetRotationKeys(keys, count, owned); }
    void SetPositionKeys(NiPosKey** keys, int count, bool owned = false) { mAnimation.SetPositionKeys(keys, count, owned); }
    void SetVisibilityKeys(NiVisKey* keys, int count, bool owned = false) { mAnimation.SetVisibilityKeys(keys, count, owned); }

protected:
    // Nodes on the engine clock pose themselves whenever the scene is updated.
    void UpdateLocal(float time) override;

private:
    Ni3dsAnimation mAnimation;
};

// A bone of a skeleton: an animation node of its own kind.
class Ni3dsBone : public Ni3dsAnimationNode {
    NI_DECLARE_RTTI
public:
    Ni3dsBone() = default;
    Ni3dsBone(const Ni3dsBone&) = default;
    RefPtr<NiAVObject> Clone() const override { return new Ni3dsBone(*this); }
};
