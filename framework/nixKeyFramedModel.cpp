/*
 * Gathers pointers to the animations in a subtree and poses them on idle updates.
 * CollectAnimationNodes must run first, since OnIdle and PoseAt work only on the collected list.
 */
#include "framework/nixKeyFramedModel.h"

NI_IMPLEMENT_RTTI(nixKeyFramedModel, NiNode)

bool keyFramedObjectCollector::Collect(NiAVObject* root, std::vector<Ni3dsAnimation*>& list) {
    mList = &list;
    bool result = Walk(root);
    mList = nullptr;
    return result;
}

bool keyFramedObjectCollector::Walk(NiAVObject* object) {
    if (!object) return true;
    if (!Visit(object)) return false;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (size_t i = 0; i < node->GetChildCount(); ++i)
            if (!Walk(node->GetAt(i))) return false;
    return true;
}

bool keyFramedObjectCollector::Visit(NiObject* object) {
    if (auto* node = NiDynamicCast<Ni3dsAnimationNode>(object)) mList->push_back(&node->GetAnimation());
    return true;
}

bool nixKeyFramedModel::CollectAnimationNodes(NiAVObject* root) {
    keyFramedObjectCollector collector;
    return collector.Collect(root, mAnimations);
}

bool nixKeyFramedModel::OnIdle(double t, double dt) {
    (void)dt;
    // The one-shot flag starts set and is cleared by each posing update, so with continuous update
    // off the model is posed once and then stays still.
    if (!mContinuous && !mOneShot) return true;
    PoseAt(float(t));
    mOneShot = false;
    return true;
}

void nixKeyFramedModel::PoseAt(float time) {
    // The test comes before the decrement, so three entries give 2, 1, 0 and an empty list gives
    // none.
    for (size_t i = mAnimations.size(); i-- > 0;) mAnimations[i]->Update(time);
}
