/*
 * Builds a small object tree in memory and checks how walkers pass over it. A recording walker
 * turns each visit into a "name@depth" string, so one vector comparison covers order, depth and
 * stopping point together. The search and hook tests use the same tree and rely on its child
 * positions. The animation test builds its own keyed nodes, runs one adjuster after another over
 * them, each starting from what the last one left, and erases the keys at the end.
 */
#include "framework/nixGraphWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

namespace {

RefPtr<NiNode> Node(const char* name) {
    RefPtr<NiNode> n = new NiNode;
    n->SetName(name);
    return n;
}

// root > (a > (a1, a2), b > (b1), leaf)
RefPtr<NiNode> SmallTree() {
    // The order of attaching fixes the positions that later tests use with GetAt: a is 0, b is 1
    // and leaf is 2.
    RefPtr<NiNode> root = Node("root");
    RefPtr<NiNode> a = Node("a");
    a->AttachChild(Node("a1"));
    a->AttachChild(Node("a2"));
    RefPtr<NiNode> b = Node("b");
    b->AttachChild(Node("b1"));
    root->AttachChild(a);
    root->AttachChild(b);
    RefPtr<NiTriShape> leaf = new NiTriShape;
    leaf->SetName("leaf");
    root->AttachChild(leaf);
    return root;
}

class Recorder : public nixGraphWalker {
public:
    // The object is recorded before its name is compared, so the one that stops the walk is itself
    // in the list. A null object fails the cast and is recorded as "(null)".
    bool Visit(NiObject* object) override {
        auto* av = NiDynamicCast<NiAVObject>(object);
        std::string name = av ? av->GetName() : "(null)";
        seen.push_back(name + "@" + std::to_string(GetDepth()));
        return name != stopAt;
    }
    std::vector<std::string> seen;
    std::string stopAt;
};

}  // namespace

TEST(nixGraphWalkerTest, VisitsDepthFirstInChildOrderWithDepth) {
    RefPtr<NiNode> root = SmallTree();
    Recorder r;
    EXPECT_TRUE(r.Walk(root));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"root@0", "a@1", "a1@2", "a2@2", "b@1", "b1@2", "leaf@1"}));
    EXPECT_EQ(r.GetDepth(), 0);
}

TEST(nixGraphWalkerTest, AFalseVisitEndsTheWalkAtEveryLevel) {
    RefPtr<NiNode> root = SmallTree();
    struct Case { const char* stopAt; std::vector<std::string> want; };
    // Stopping at a1 must also leave out a2, b and leaf: the false answer has to pass up through a
    // and root, not just end the loop over a's children.
    for (const Case& c : std::vector<Case>{
             {"a", {"root@0", "a@1"}},  // children of a are not visited, nor is b
             {"a1", {"root@0", "a@1", "a1@2"}},
             {"root", {"root@0"}},
         }) {
        SCOPED_TRACE(c.stopAt);
        Recorder r;
        r.stopAt = c.stopAt;
        EXPECT_FALSE(r.Walk(root));
        EXPECT_EQ(r.seen, c.want);
        // The depth must unwind on an early stop too. A stop at a1 happens at depth 2, and a
        // leftover 2 would shift the depths of the walker's next run.
        EXPECT_EQ(r.GetDepth(), 0);
    }
}

TEST(nixGraphWalkerTest, LeafAndNullRootAreVisitedAlone) {
    RefPtr<NiTriShape> leaf = new NiTriShape;
    leaf->SetName("leaf");
    Recorder r;
    EXPECT_TRUE(r.Walk(leaf));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"leaf@0"}));
    Recorder n;
    n.Walk(nullptr);
    EXPECT_EQ(n.seen, (std::vector<std::string>{"(null)@0"}));
}

TEST(nixGraphSearcherTest, FindsTheFirstInWalkOrder) {
    RefPtr<NiNode> root = SmallTree();
    // Same name on a parent and a later subtree's child: the parent comes first.
    NiNode* a = static_cast<NiNode*>(root->GetAt(0));
    NiNode* b = static_cast<NiNode*>(root->GetAt(1));
    // After the three renames the tree is root > (a > (a1, twin), twin > (a), leaf). Each of the
    // two names occurs twice, and for "twin" a level-by-level search would answer b instead of the
    // deeper node under a.
    b->GetAt(0)->SetName("a");
    static_cast<NiNode*>(a)->GetAt(1)->SetName("twin");
    b->SetName("twin");
    nixGraphSearcher s;
    EXPECT_EQ(s.Find(root, "a"), a);
    EXPECT_EQ(s.Find(root, "twin"), a->GetAt(1));  // a's subtree before b
    EXPECT_EQ(s.Find(root, "leaf"), root->GetAt(2));
    // The searcher has just found "leaf", so a null answer here also shows that an earlier hit
    // does not carry over.
    EXPECT_EQ(s.Find(root, "LEAF"), nullptr);  // case-sensitive
    EXPECT_EQ(s.Find(root, "nothing"), nullptr);
    EXPECT_EQ(s.Find(root, nullptr), nullptr);
    EXPECT_EQ(s.Find(nullptr, "a"), nullptr);
}

TEST(nixGraphHookTest, CallsTheFunctionForEveryObjectAndNeedsOne) {
    RefPtr<NiNode> root = SmallTree();
    nixGraphHook hook;
    int count = 0;
    // The lambda captures nothing and reaches the count through the user pointer. Returning true
    // keeps the walk going.
    auto counter = [](NiObject*, void* user) { ++*static_cast<int*>(user); return true; };
    EXPECT_TRUE(hook.Run(root, counter, &count));
    EXPECT_EQ(count, 7);
    // Changing what it finds: hide every node named b*.
    auto hideB = [](NiObject* o, void*) {
        auto* av = NiDynamicCast<NiAVObject>(o);
        if (av && av->GetName()[0] == 'b') av->SetHidden(true);
        return true;
    };
    EXPECT_TRUE(hook.Run(root, hideB, nullptr));
    EXPECT_TRUE(root->GetAt(1)->GetHidden());
    EXPECT_FALSE(root->GetAt(0)->GetHidden());
    count = 0;
    EXPECT_FALSE(hook.Run(root, nullptr, &count));
    // A null root is refused without a call, unlike Walk, which visits the null once.
    EXPECT_FALSE(hook.Run(nullptr, counter, &count));
    EXPECT_EQ(count, 0);
}

TEST(nixAnimWalkersTest, AdjusterSetsTimingAndEraserFreesKeysOfAnimationNodesOnly) {
    RefPtr<NiNode> root = Node("root");
    RefPtr<Ni3dsAnimationNode> anim = new Ni3dsAnimationNode;
    RefPtr<Ni3dsBone> bone = new Ni3dsBone;
    // These values differ from what the adjuster sets by default, so the checks below cannot pass
    // on untouched data.
    anim->GetAnimation().timingMode = 2;
    anim->GetAnimation().timingFlag = true;
    bone->GetAnimation().timingMode = 1;
    anim->AttachChild(bone);
    root->AttachChild(anim);
    // Position keys are an array of pointers to separate keys, visibility keys one array of
    // values, so the eraser meets both layouts.
    bone->SetPositionKeys(new NiPosKey*[1]{new NiPosKey(0.0f, {})}, 1, true);
    anim->SetVisibilityKeys(new NiVisKey[1]{{0.0f, 1}}, 1, true);

    nixAnimAdjuster adjust;
    adjust.Apply(root);
    // The cast gives both list elements the same type, which the braced list needs.
    for (Ni3dsAnimationNode* n : {anim.Get(), static_cast<Ni3dsAnimationNode*>(bone.Get())}) {
        const Ni3dsAnimation& a = n->GetAnimation();
        EXPECT_EQ(a.timingMode, 1);
        EXPECT_FALSE(a.timingFlag);
        EXPECT_EQ(a.cycleType, 0);
        EXPECT_TRUE(a.updateFlag);
        EXPECT_EQ(a.frequency, 1.0f);
    }
    nixAnimAdjuster still;
    // Mode 0 turns the timing flag on, where mode 1 turned it off.
    still.timingMode = 0;
    still.cycleType = 2;
    still.frequency = 0.5f;
    still.Apply(root);
    EXPECT_TRUE(bone->GetAnimation().timingFlag);
    EXPECT_EQ(bone->GetAnimation().cycleType, 2);
    EXPECT_EQ(bone->GetAnimation().frequency, 0.5f);
    nixAnimAdjuster odd;
    odd.timingMode = 7;  // leaves the flag as it is
    odd.Apply(root);
    EXPECT_TRUE(bone->GetAnimation().timingFlag);

    nixAnimEraser erase;
    erase.Apply(root);  // LeakSanitizer reports the keys if they are dropped without freeing
    EXPECT_EQ(bone->GetAnimation().GetPositionKeyCount(), 0);
    EXPECT_EQ(bone->GetAnimation().GetPositionKeys(), nullptr);
    EXPECT_EQ(anim->GetAnimation().GetVisibilityKeyCount(), 0);
}
