#pragma once
// Interior scene-graph node holding children.

#include "platform/NiAVObject.h"

class NiNode : public NiAVObject {
    NI_DECLARE_RTTI
public:
    NiNode() = default;
    NiNode(const NiNode& other);
    ~NiNode() override;

    // Attaches the child at the end (detaching it from its old parent first, with the plain detach
    // whatever the old parent overrides). Nodes that sort their children override both.
    virtual void AttachChild(NiAVObject* child);
    // Detaches the child; answers a reference that keeps it alive for the caller.
    virtual RefPtr<NiAVObject> DetachChild(NiAVObject* child);
    void DetachAllChildren();
    size_t GetChildCount() const { return mChildren.size(); }
    NiAVObject* GetAt(size_t i) const { return i < mChildren.size() ? mChildren[i].Get() : nullptr; }
    const std::vector<RefPtr<NiAVObject>>& GetChildren() const { return mChildren; }
    // Moves whenever any node anywhere gains or loses a child, so that what is gathered from a
    // tree (its lights) can be kept until the tree changes.
    static uint64_t GetTreeRevision() { return sTreeRevision; }

    void Update(float time) override;
    NiAVObject* GetObjectByName(const std::string& name) override;
    RefPtr<NiAVObject> Clone() const override;

protected:
    void UpdateWorldBound() override;
    // Called by Update before the world transform is computed; animation nodes pose themselves here.
    virtual void UpdateLocal(float time) {}
    // Recomputes the world transforms and bounds below this node from its current world transform,
    // posing nothing (for nodes that set their own world transform while drawn).
    void UpdateChildrenWorldData();

    std::vector<RefPtr<NiAVObject>> mChildren;

private:
    static uint64_t sTreeRevision;
};
