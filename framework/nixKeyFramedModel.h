#pragma once
// A model node that collects the key-framed animation nodes below it and, when idle-updated, poses
// all of them at the given time.

#include <vector>

#include "framework/nixIdleObject.h"
#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiNode.h"

class nixKeyFramedModel : public NiNode, public nixIdleObject {
    NI_DECLARE_RTTI
public:
    nixKeyFramedModel() = default;

    // Adds the animation part of every animation node of root's subtree (root included, bones too);
    // the list is not emptied first. Answers the walk's result.
    virtual bool CollectAnimationNodes(NiAVObject* root);
    // Forgets every collected node, for an owner about to release the subtrees they belong to.
    void ClearAnimationNodes() { mAnimations.clear(); }

    // Poses the collected nodes at t, newest collected first. Always true.
    bool OnIdle(double t, double dt) override;
    // Poses the collected nodes at a time, whatever the update flags say.
    void PoseAt(float time);

    void SetContinuousUpdate(bool on) { mContinuous = on; }
    bool GetContinuousUpdate() const { return mContinuous; }
    // The next idle update poses the nodes even when continuous update is off.
    void SetOneShotUpdate(bool on) { mOneShot = on; }
    bool GetOneShotUpdate() const { return mOneShot; }

    // The collected animation parts in update order (the reverse of collection). They are not owned:
    // the subtree keeps their nodes alive.
    const std::vector<Ni3dsAnimation*>& GetAnimationList() const { return mAnimations; }

private:
    // Kept in collection order; walked backwards so the newest comes first.
    std::vector<Ni3dsAnimation*> mAnimations;
    bool mContinuous = true;
    bool mOneShot = true;

    friend class keyFramedObjectCollector;
};

// Walks a subtree and adds the animation part of each animation node to a list.
class keyFramedObjectCollector {
public:
    bool Collect(NiAVObject* root, std::vector<Ni3dsAnimation*>& list);
    bool Visit(NiObject* object);

private:
    bool Walk(NiAVObject* object);
    std::vector<Ni3dsAnimation*>* mList = nullptr;
};
