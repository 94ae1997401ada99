/*
 * Copies key data out of an animation scene and lends it to the nodes of a figure's model. Load or
 * BuildFromScene fills a source gesture with owned key nodes; BindToModel makes a second gesture
 * that points at them and finds the model's nodes by name; Apply then hands over the key arrays.
 * Only pointers are handed over, so entries detach their keys from the nodes before the arrays are
 * freed. The end of the code shuffles integer arrays.
 */
#include "framework/nixKeyGesture.h"

#include <algorithm>
#include <cstring>

#include "framework/nixModelCache.h"
#include "framework/nixRandom.h"

namespace {

// Walk order of the scene walkers: an object, then each child's subtree in child order.
template <typename Visit>
void WalkTree(NiAVObject* object, Visit& visit) {
    // A null child ends only its own branch.
    if (!object) return;
    visit(object);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (size_t i = 0; i < node->GetChildCount(); ++i) WalkTree(node->GetAt(i), visit);
}

const char* const kSceneRoot = "Scene Root";
const char* const kMaterialHelper = "__NDL_MultiMtl_Node";

}  // namespace

// ---- nixKeyNode

void nixKeyNode::ReleaseKeys() {
    // Rotation and position keys are arrays of pointers to separately allocated keys, so each key
    // is deleted before its array. Visibility keys are a single array of values.
    for (int i = 0; i < mRotCount; ++i) delete mRotKeys[i];
    delete[] mRotKeys;
    mRotKeys = nullptr;
    mRotCount = 0;
    for (int i = 0; i < mPosCount; ++i) delete mPosKeys[i];
    delete[] mPosKeys;
    mPosKeys = nullptr;
    mPosCount = 0;
    delete[] mVisKeys;
    mVisKeys = nullptr;
    mVisCount = 0;
}

void nixKeyNode::CopyFromNode(Ni3dsAnimationNode* node) {
    // Frees the earlier copy first, so the key node can be filled again without leaking.
    ReleaseKeys();
    mName.clear();
    if (!node || node->GetName().empty()) return;
    mName = node->GetName();
    const Ni3dsAnimation& a = node->GetAnimation();
    // Null keys of a damaged set are left out, so the copies never hold one.
    if (a.GetRotationKeyCount() > 0) {
        // Sized for the full count, while mRotCount counts only the keys stored: five keys with
        // one null give a count of 4, and the unused last slot is never read.
        mRotKeys = new NiRotKey*[size_t(a.GetRotationKeyCount())];
        for (int i = 0; i < a.GetRotationKeyCount(); ++i)
            if (NiRotKey* k = a.GetRotationKeys()[i]) mRotKeys[mRotCount++] = k->Clone();
    }
    if (a.GetPositionKeyCount() > 0) {
        mPosKeys = new NiPosKey*[size_t(a.GetPositionKeyCount())];
        for (int i = 0; i < a.GetPositionKeyCount(); ++i)
            if (NiPosKey* k = a.GetPositionKeys()[i]) mPosKeys[mPosCount++] = k->Clone();
    }
    if (a.GetVisibilityKeyCount() > 0) {
        mVisCount = a.GetVisibilityKeyCount();
        mVisKeys = new NiVisKey[size_t(mVisCount)];
        std::copy(a.GetVisibilityKeys(), a.GetVisibilityKeys() + mVisCount, mVisKeys);
    }
    // Poses the source node at time 0, so the rest values read next are those of the animation's
    // start and not of whatever time it was last posed at.
    node->Update(0.0f);
    mRestTranslate = node->GetTranslate();
    mRestRotate = node->GetRotate();
}

void nixKeyNode::ApplyToNode(Ni3dsAnimationNode* node) const {
    if (!node) return;
    node->GetAnimation().SetKeys(mRotKeys, mRotCount, mPosKeys, mPosCount, mVisKeys, mVisCount);
    // IsAppliedTo makes the same exception and the same rest pose tests. Change them together, or
    // IsApplied will disagree with what Apply does.
    if (mName == kSceneRoot) return;
    if (mPosCount == 0) node->SetTranslate(mRestTranslate);
    if (mRotCount == 0) node->SetRotate(mRestRotate);
}

bool nixKeyNode::IsAppliedTo(const Ni3dsAnimationNode* node) const {
    // Matches ApplyToNode, which does nothing without a node.
    if (!node) return true;
    const Ni3dsAnimation& a = node->GetAnimation();
    // Compares the arrays' addresses, not their contents: equal keys from another copy count as
    // not applied.
    if (a.GetRotationKeys() != mRotKeys || a.GetRotationKeyCount() != mRotCount) return false;
    if (a.GetPositionKeys() != mPosKeys || a.GetPositionKeyCount() != mPosCount) return false;
    if (a.GetVisibilityKeys() != mVisKeys || a.GetVisibilityKeyCount() != mVisCount) return false;
    if (mName == kSceneRoot) return true;
    // Bit for bit: a negative zero put back to a positive one is a change.
    if (mPosCount == 0 && std::memcmp(&node->GetTranslate(), &mRestTranslate, sizeof(Vec3)) != 0) return false;
    if (mRotCount == 0 && std::memcmp(&node->GetRotate(), &mRestRotate, sizeof(Mat3)) != 0) return false;
    return true;
}

void nixKeyNode::DetachFromNode(Ni3dsAnimationNode* node) const {
    if (!node) return;
    // Only what this key node handed over: another gesture applied since keeps its keys.
    Ni3dsAnimation& a = node->GetAnimation();
    if (a.GetRotationKeys() == mRotKeys) node->SetRotationKeys(nullptr, 0);
    if (a.GetPositionKeys() == mPosKeys) node->SetPositionKeys(nullptr, 0);
    if (a.GetVisibilityKeys() == mVisKeys) node->SetVisibilityKeys(nullptr, 0);
}

// ---- nixKeyMap

nixKeyMap::~nixKeyMap() {
    // Must come before the delete: the model can keep the node alive after this entry is gone, and
    // the node would still point at freed arrays. It also reads a shared key node, which is why
    // the source has to outlive its bindings.
    if (mNode && mKeyNode) mKeyNode->DetachFromNode(mNode);
    if (mOwnsKeyNode) delete mKeyNode;
}

// ---- nixKeyGesture

void nixKeyGesture::Clear() {
    for (nixKeyMap* e : mEntries) delete e;
    mEntries.clear();
}

void nixKeyGesture::AddEntry(Ni3dsAnimationNode* node, nixKeyNode* keyNode) {
    if (keyNode) {
        mEntries.push_back(new nixKeyMap(node, keyNode, false));
        return;
    }
    auto* copy = new nixKeyNode;
    copy->CopyFromNode(node);
    mEntries.push_back(new nixKeyMap(node, copy, true));
}

bool nixKeyGesture::Load(const char* fileName, const char* nodeName) {
    nixModelCache* cache = nixModelCache::GetShared();
    if (!cache || !fileName) return false;
    RefPtr<NiAVObject> object = cache->LoadOrClone(fileName, nodeName, false, nullptr, true);
    if (!object) return false;
    BuildFromScene(NiDynamicCast<NiNode>(object.Get()));
    return true;
}

void nixKeyGesture::BuildFromScene(NiAVObject* root) {
    Clear();
    if (!root) return;
    auto visit = [this](NiAVObject* object) {
        auto* node = NiDynamicCast<Ni3dsAnimationNode>(object);
        if (node && !node->GetName().empty() && node->GetName() != kMaterialHelper) AddEntry(node, nullptr);
    };
    WalkTree(root, visit);
}

void nixKeyGesture::BindToModel(const nixKeyGesture& source, NiAVObject* model) {
    // Keeps the model alive during the rebuild, since Clear drops this gesture's own node
    // references.
    RefPtr<NiAVObject> hold(model);
    ShareKeysOf(NiDynamicCast<NiNode>(model), source);
}

void nixKeyGesture::ShareKeysOf(NiNode* root, const nixKeyGesture& source) {
    if (&source == this) return;  // rebuilding from itself would delete what it shares
    Clear();
    // The source's nodes are only passed along here: BindNodesByName resets them all, so a null
    // root leaves every entry unbound.
    for (const nixKeyMap* e : source.mEntries) AddEntry(e->GetNodePointer(), e->GetKeyNode());
    BindNodesByName(root);
}

bool nixKeyGesture::BindNodesByName(NiNode* root) {
    for (nixKeyMap* e : mEntries) e->SetNode(nullptr);
    if (!root) return false;
    auto visit = [this](NiAVObject* object) {
        auto* node = NiDynamicCast<Ni3dsAnimationNode>(object);
        if (!node || node->GetName().empty()) return;
        // The loop does not stop at a match, so two entries of one name both bind to the first
        // such node, and later nodes of that name get nothing. Apply goes in entry order, so the
        // last entry's keys are the ones that stay.
        for (nixKeyMap* e : mEntries)
            if (!e->GetNodePointer() && e->GetKeyNode() && e->GetKeyNode()->GetName() == node->GetName())
                e->SetNode(node);
    };
    WalkTree(root, visit);
    return true;
}

void nixKeyGesture::Apply() const {
    for (const nixKeyMap* e : mEntries)
        if (e->GetNodePointer() && e->GetKeyNode()) e->GetKeyNode()->ApplyToNode(e->GetNodePointer());
}

bool nixKeyGesture::IsApplied() const {
    // Unbound entries are skipped, so a gesture with nothing bound counts as applied.
    for (const nixKeyMap* e : mEntries)
        if (e->GetNodePointer() && e->GetKeyNode() && !e->GetKeyNode()->IsAppliedTo(e->GetNodePointer())) return false;
    return true;
}

// ---- shuffle

bool ShuffleIntArray(int32_t* array, int32_t n) {
    if (!array || n <= 0) return true;
    std::vector<int32_t> work(array, array + n);
    // Each round moves one random remaining element to the next place: from 10, 20, 30, k = 1 puts
    // 20 first and leaves 10, 30 for the next round.
    for (int32_t i = 0; i < n; ++i) {
        int32_t r = n - i;
        int32_t k = gRandom.Next() % r;
        // The remainder keeps the sign of the draw: with r = 5, a draw of -7 gives -2, which
        // becomes index 3.
        if (k < 0) k += r;
        array[i] = work[size_t(k)];
        work.erase(work.begin() + k);
    }
    return true;
}
