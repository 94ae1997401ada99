/*
 * Walks a scene graph depth first and leaves the work on each object to Visit, which the
 * subclasses use to call a function, find a name, write playback settings or remove keys.
 * VisitNode calls itself for child nodes, and a false from Visit passes up through every level.
 */
#include "framework/nixGraphWalker.h"

#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiNode.h"

bool nixGraphWalker::Walk(NiObject* root) {
    if (NiNode* node = NiDynamicCast<NiNode>(root)) return VisitNode(node);
    return Visit(root);
}

bool nixGraphWalker::VisitNode(NiNode* node) {
    if (!Visit(node)) return false;
    // Hold the children: a visit may detach one while we walk.
    std::vector<RefPtr<NiAVObject>> children = node->GetChildren();
    for (const RefPtr<NiAVObject>& child : children) {
        if (!child) continue;
        ++mDepth;
        NiNode* childNode = NiDynamicCast<NiNode>(child.Get());
        bool r = childNode ? VisitNode(childNode) : Visit(child);
        // Restored before the result is tested, so a stopped walk also leaves the depth where it
        // began.
        --mDepth;
        if (!r) return false;
    }
    return true;
}

bool nixGraphHook::Run(NiObject* root, Callback callback, void* user) {
    mCallback = callback;
    mUser = user;
    // Visit calls mCallback untested, so a null one must not get as far as the walk.
    if (!root || !callback) return false;
    return Walk(root);
}

bool nixGraphSearcher::Visit(NiObject* object) {
    NiAVObject* av = NiDynamicCast<NiAVObject>(object);
    if (!av || av->GetName().empty()) return true;
    if (av->GetName() == mName) {
        mResult = av;
        // False means found here: it ends the walk at the first match.
        return false;
    }
    return true;
}

NiAVObject* nixGraphSearcher::Find(NiObject* root, const char* name) {
    mResult = nullptr;
    mName = name;
    if (name && root) Walk(root);
    // The name belongs to the caller and is borrowed only for the walk.
    mName = nullptr;
    return mResult;
}

bool nixAnimAdjuster::Visit(NiObject* object) {
    Ni3dsAnimationNode* node = NiDynamicCast<Ni3dsAnimationNode>(object);
    if (!node) return true;
    Ni3dsAnimation& a = node->GetAnimation();
    a.timingMode = int(timingMode);
    // A mode above 2 leaves timingFlag as it was.
    if (timingMode == 1 || timingMode == 2) a.timingFlag = false;
    else if (timingMode == 0) a.timingFlag = true;
    a.cycleType = int(cycleType);
    a.updateFlag = updateFlag;
    a.timeValue = timeValue;
    a.frequency = frequency;
    a.phase = phase;
    return true;
}

bool nixAnimEraser::Visit(NiObject* object) {
    if (Ni3dsAnimationNode* node = NiDynamicCast<Ni3dsAnimationNode>(object)) {
        node->SetRotationKeys(nullptr, 0);
        node->SetPositionKeys(nullptr, 0);
        node->SetVisibilityKeys(nullptr, 0);
    }
    return true;
}
