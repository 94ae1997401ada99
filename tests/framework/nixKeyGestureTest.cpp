#include "framework/nixKeyGesture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "framework/nixKeyFramedModel.h"
#include "framework/nixRandom.h"
#include "framework/uGestureMgr.h"
#include "platform/NiStream.h"
#include "tools/common/ModelWriter.h"

namespace {

const float kHalfPi = 1.5707963f;

RefPtr<Ni3dsBone> Bone(const char* name, Vec3 at = {}) {
    RefPtr<Ni3dsBone> b = new Ni3dsBone;
    b->SetName(name);
    b->SetTranslate(at);
    return b;
}

// An animation file of one clip: "Bip01" swings about z and slides along x over 0..1 s; its child
// "Bip01 Spine" has no keys (rest translation 0,0,5 in the file); "Tail" is a node the figures lack;
// "Scene Root" is keyed too. Written with the model writer and read back, as the game reads it.
RefPtr<NiNode> LoadClip(float slide, const char* clipName) {
    RefPtr<Ni3dsAnimationNode> root = new Ni3dsAnimationNode;
    root->SetName("Scene Root");
    root->SetPositionKeys(new NiPosKey*[1]{new NiPosKey(0.0f, {0, 0, 1})}, 1, true);
    RefPtr<Ni3dsBone> bip = Bone("Bip01");
    bip->SetRotationKeys(new NiRotKey*[2]{new NiRotKey(0.0f, NiQuaternion()),
                                          new NiRotKey(1.0f, NiQuaternion::FromRotation(Mat3::RotationZ(kHalfPi)))},
                         2, true);
    bip->SetPositionKeys(new NiPosKey*[2]{new NiPosKey(0.0f, {0, 0, 0}), new NiPosKey(1.0f, {slide, 0, 0})}, 2, true);
    bip->SetVisibilityKeys(new NiVisKey[2]{{0.0f, 1}, {0.75f, 0}}, 2, true);
    bip->AttachChild(Bone("Bip01 Spine", {0, 0, 5}));
    RefPtr<Ni3dsBone> tail = Bone("Tail");
    tail->SetPositionKeys(new NiPosKey*[1]{new NiPosKey(0.0f, {9, 9, 9})}, 1, true);
    bip->AttachChild(tail);
    root->AttachChild(bip);

    ModelWriterOptions options;
    options.clipName = clipName;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ModelWriter::Write({root.Get()}, bytes, options, &error)) << error;
    NiStream stream;
    EXPECT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastError();
    return NiDynamicCast<NiNode>(stream.GetObjectAt(0));
}

// A figure: "Scene Root" > "Bip01" > "Bip01 Spine" (posed away from its rest) and "Hand".
struct Figure {
    RefPtr<nixKeyFramedModel> model = new nixKeyFramedModel;
    RefPtr<Ni3dsAnimationNode> root = new Ni3dsAnimationNode;
    RefPtr<Ni3dsBone> bip = Bone("Bip01");
    RefPtr<Ni3dsBone> spine = Bone("Bip01 Spine", {3, 3, 3});
    RefPtr<Ni3dsBone> hand = Bone("Hand", {1, 2, 3});
    Figure() {
        root->SetName("Scene Root");
        root->SetTranslate({50, 0, 0});
        bip->AttachChild(spine);
        bip->AttachChild(hand);
        root->AttachChild(bip);
        model->AttachChild(root);
        model->CollectAnimationNodes(root);
    }
};

float ZAngle(const Mat3& m) { return std::atan2(m.m[1][0], m.m[0][0]); }

// The figure's sequencer as the game drives it: a starting clip applies its key gesture, each pose
// idle-updates the model at the clip time.
class FigureSequencer : public uGestureMgr {
public:
    FigureSequencer(nixKeyFramedModel* model, std::vector<nixKeyGesture*> gestures)
        : mModel(model), mGestures(std::move(gestures)) {}
    bool OnGestureStart(int32_t id, int32_t) override {
        if (id >= 0 && size_t(id) < mGestures.size() && mGestures[id]) mGestures[id]->Apply();
        return true;
    }
    void OnGestureUpdate(float, float dt, float, float time) override { mModel->OnIdle(time, dt); }

private:
    nixKeyFramedModel* mModel;
    std::vector<nixKeyGesture*> mGestures;
};

}  // namespace

TEST(nixKeyGestureTest, AClipReadFromAFileHoldsOneEntryPerNamedAnimationNode) {
    RefPtr<NiNode> scene = LoadClip(10.0f, "walk");
    ASSERT_TRUE(scene);
    // Nodes that never become entries: the material helper, an unnamed animation node, a plain node.
    RefPtr<Ni3dsAnimationNode> helper = new Ni3dsAnimationNode;
    helper->SetName("__NDL_MultiMtl_Node");
    scene->AttachChild(helper);
    scene->AttachChild(new Ni3dsAnimationNode);
    RefPtr<NiNode> plain = new NiNode;
    plain->SetName("Plain");
    scene->AttachChild(plain);

    nixKeyGesture gesture;
    gesture.BuildFromScene(scene);
    ASSERT_EQ(gesture.GetEntryCount(), 4u);
    const char* names[] = {"Scene Root", "Bip01", "Bip01 Spine", "Tail"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(gesture.GetEntry(i)->GetKeyNode()->GetName(), names[i]);
    const nixKeyNode* bip = gesture.GetEntry(1)->GetKeyNode();
    EXPECT_EQ(bip->GetRotationKeyCount(), 2);
    EXPECT_EQ(bip->GetPositionKeyCount(), 2);
    EXPECT_EQ(bip->GetVisibilityKeyCount(), 2);
    const nixKeyNode* spine = gesture.GetEntry(2)->GetKeyNode();
    EXPECT_EQ(spine->GetPositionKeyCount() + spine->GetRotationKeyCount(), 0);
    EXPECT_EQ(spine->GetRestTranslation(), Vec3(0, 0, 5));

    gesture.BuildFromScene(nullptr);
    EXPECT_EQ(gesture.GetEntryCount(), 0u);
}

TEST(nixKeyGestureTest, ABoundClipPosesTheFiguresNodesAtChosenTimes) {
    RefPtr<NiNode> scene = LoadClip(10.0f, "walk");
    nixKeyGesture library;
    library.BuildFromScene(scene);
    Figure f;
    nixKeyGesture bound;
    bound.BindToModel(library, f.model);
    ASSERT_EQ(bound.GetEntryCount(), 4u);
    EXPECT_EQ(bound.GetEntry(0)->GetNodePointer(), f.root.Get());
    EXPECT_EQ(bound.GetEntry(1)->GetNodePointer(), f.bip.Get());
    EXPECT_EQ(bound.GetEntry(2)->GetNodePointer(), f.spine.Get());
    EXPECT_EQ(bound.GetEntry(3)->GetNodePointer(), nullptr);  // the figure has no "Tail"
    // Bound entries share the library's key data.
    EXPECT_EQ(bound.GetEntry(1)->GetKeyNode(), library.GetEntry(1)->GetKeyNode());

    bound.Apply();
    // A node without keys in the clip goes back to the clip's rest pose; the root keeps its place.
    EXPECT_EQ(f.spine->GetTranslate(), Vec3(0, 0, 5));
    EXPECT_EQ(f.root->GetTranslate(), Vec3(50, 0, 0));
    EXPECT_EQ(f.hand->GetTranslate(), Vec3(1, 2, 3));

    struct Case { float t; float x; float angle; bool hidden; };
    const Case cases[] = {{0.0f, 0.0f, 0.0f, false}, {0.5f, 5.0f, kHalfPi / 2, false},
                          {0.75f, 7.5f, kHalfPi * 0.75f, true}, {1.0f, 10.0f, kHalfPi, true}};
    for (const Case& c : cases) {
        f.model->OnIdle(c.t, 0.0);
        EXPECT_NEAR(f.bip->GetTranslate().x, c.x, 1e-4) << c.t;
        EXPECT_NEAR(ZAngle(f.bip->GetRotate()), c.angle, 1e-4) << c.t;
        EXPECT_EQ(f.bip->GetHidden(), c.hidden) << c.t;
        EXPECT_EQ(f.hand->GetTranslate(), Vec3(1, 2, 3));  // a node the clip lacks is never moved
        // World data follow: the hand rides on Bip01 under the root keyed to (0,0,1).
        Vec3 hw = f.hand->GetWorldTranslate();
        Vec3 expect = f.bip->GetWorldTranslate() + f.bip->GetWorldRotate() * Vec3(1, 2, 3);
        EXPECT_NEAR((hw - expect).Length(), 0.0f, 1e-4) << c.t;
        EXPECT_NEAR(f.bip->GetWorldTranslate().x, c.x, 1e-4) << c.t;
        EXPECT_NEAR(f.bip->GetWorldTranslate().z, 1.0f, 1e-4) << c.t;
    }
}

TEST(nixKeyGestureTest, TheSequencerHandsOverFromOneClipToTheNextQueuedOne) {
    RefPtr<NiNode> walkScene = LoadClip(10.0f, "walk"), runScene = LoadClip(-40.0f, "run");
    nixKeyGesture walkLib, runLib;
    walkLib.BuildFromScene(walkScene);
    runLib.BuildFromScene(runScene);
    Figure f;
    nixKeyGesture walk, run;
    walk.BindToModel(walkLib, f.model);
    run.BindToModel(runLib, f.model);
    FigureSequencer seq(f.model, {&walk, &run});
    uGesture walkClip(0, 1.0f, false, 0), runClip(1, 1.0f, true, 0);

    seq.QueueGesture(&walkClip);
    seq.SetQueuedId(3);
    seq.StartQueue(0.0f, 0.0f);
    seq.SetFinishSequence(1);
    seq.QueueGesture(&runClip);
    seq.SetQueuedId(4);
    seq.Update(0.5f, 0.5f);
    EXPECT_NEAR(f.bip->GetTranslate().x, 5.0f, 1e-4);
    seq.Update(1.0f, 0.5f);  // the end of the walk itself is still the walk
    EXPECT_NEAR(f.bip->GetTranslate().x, 10.0f, 1e-4);
    seq.Update(1.25f, 0.25f);  // the run takes over, posed at its start in the same frame
    EXPECT_EQ(seq.GetSequenceId(), 4);
    EXPECT_NEAR(f.bip->GetTranslate().x, 0.0f, 1e-4);
    // The looping run follows the clock from its start: 2.0 s later is 0.0 again, 2.5 s in is half-way.
    seq.Update(3.75f, 2.5f);
    EXPECT_NEAR(f.bip->GetTranslate().x, -20.0f, 1e-4);
}

TEST(nixKeyGestureTest, BindingTakesTheFirstNodeOfANameAndRebindingUnbindsFirst) {
    RefPtr<NiNode> scene = LoadClip(10.0f, "walk");
    nixKeyGesture library;
    library.BuildFromScene(scene);
    Figure f;
    RefPtr<Ni3dsBone> second = Bone("Bip01");
    f.spine->AttachChild(second);  // a deeper node of the same name
    nixKeyGesture bound;
    bound.BindToModel(library, f.model);
    EXPECT_EQ(bound.GetEntry(1)->GetNodePointer(), f.bip.Get());

    RefPtr<NiNode> plainModel = new NiNode;
    bound.BindNodesByName(plainModel);
    for (size_t i = 0; i < bound.GetEntryCount(); ++i) EXPECT_EQ(bound.GetEntry(i)->GetNodePointer(), nullptr);
    bound.Apply();  // nothing bound: nothing moves
    EXPECT_EQ(f.bip->GetAnimation().GetRotationKeyCount(), 0);

    // Not a node at all: nothing is bound.
    RefPtr<NiAVObject> leaf = new NiAVObject;
    bound.BindToModel(library, leaf);
    EXPECT_EQ(bound.GetEntryCount(), 4u);
    EXPECT_EQ(bound.GetEntry(1)->GetNodePointer(), nullptr);
}

TEST(nixKeyGestureTest, DeletingABoundGestureTakesOnlyItsOwnKeysOffTheModel) {
    RefPtr<NiNode> walkScene = LoadClip(10.0f, "walk"), runScene = LoadClip(-40.0f, "run");
    nixKeyGesture walkLib, runLib;
    walkLib.BuildFromScene(walkScene);
    runLib.BuildFromScene(runScene);
    Figure f;
    auto* walk = new nixKeyGesture;
    walk->BindToModel(walkLib, f.model);
    walk->Apply();
    EXPECT_EQ(f.bip->GetAnimation().GetPositionKeys(), walkLib.GetEntry(1)->GetKeyNode()->GetPositionKeys());
    delete walk;
    EXPECT_EQ(f.bip->GetAnimation().GetPositionKeyCount(), 0);

    walk = new nixKeyGesture;
    walk->BindToModel(walkLib, f.model);
    nixKeyGesture run;
    run.BindToModel(runLib, f.model);
    walk->Apply();
    run.Apply();
    delete walk;  // the run applied since keeps playing
    EXPECT_EQ(f.bip->GetAnimation().GetPositionKeyCount(), 2);
    f.model->OnIdle(1.0, 0.0);
    EXPECT_NEAR(f.bip->GetTranslate().x, -40.0f, 1e-4);
}

// A clip starting again over its own keys may skip Apply only when Apply would change nothing.
TEST(nixKeyGestureTest, IsAppliedHoldsOnlyWhileApplyingAgainWouldChangeNothing) {
    RefPtr<NiNode> walkScene = LoadClip(10.0f, "walk"), runScene = LoadClip(-40.0f, "run");
    nixKeyGesture walkLib, runLib;
    walkLib.BuildFromScene(walkScene);
    runLib.BuildFromScene(runScene);
    Figure f;
    nixKeyGesture walk, run;
    walk.BindToModel(walkLib, f.model);
    run.BindToModel(runLib, f.model);
    EXPECT_FALSE(walk.IsApplied());  // the spine still stands away from its rest
    walk.Apply();
    EXPECT_TRUE(walk.IsApplied());
    EXPECT_FALSE(run.IsApplied());
    // Poses move only what the keys move: the gesture stays applied through them.
    f.model->OnIdle(0.6, 0.0);
    EXPECT_TRUE(walk.IsApplied());
    // A node without keys moved off its rest, even to a zero of the other sign, is a change.
    const Vec3 rest = f.spine->GetTranslate();
    f.spine->SetTranslate({rest.x == 0.0f ? -0.0f : rest.x + 1.0f, rest.y, rest.z});
    EXPECT_FALSE(walk.IsApplied());
    walk.Apply();
    EXPECT_TRUE(walk.IsApplied());
    EXPECT_EQ(std::memcmp(&f.spine->GetTranslate(), &rest, sizeof(Vec3)), 0);
    // Another gesture's keys in place.
    run.Apply();
    EXPECT_FALSE(walk.IsApplied());
    EXPECT_TRUE(run.IsApplied());
}

TEST(nixKeyFramedModelTest, CollectingTwiceUpdatesTwiceAndTheOneShotFlagPosesOnce) {
    Figure f;  // collected once already: root, Bip01, spine, hand
    EXPECT_EQ(f.model->GetAnimationList().size(), 4u);
    f.model->CollectAnimationNodes(f.root);
    EXPECT_EQ(f.model->GetAnimationList().size(), 8u);

    // A position key on the root moves it; the figure's update order is newest collected first,
    // so a child's pose is finished by its parent's refresh and the world data end up right.
    f.bip->SetPositionKeys(new NiPosKey*[2]{new NiPosKey(0.0f, {0, 0, 0}), new NiPosKey(1.0f, {0, 8, 0})}, 2, true);
    f.model->SetContinuousUpdate(false);
    EXPECT_TRUE(f.model->OnIdle(0.5, 0.1));  // one-shot still set from construction
    EXPECT_NEAR(f.bip->GetTranslate().y, 4.0f, 1e-5);
    EXPECT_NEAR(f.spine->GetWorldTranslate().y, 7.0f, 1e-5);
    EXPECT_FALSE(f.model->GetOneShotUpdate());
    EXPECT_TRUE(f.model->OnIdle(1.0, 0.1));
    EXPECT_NEAR(f.bip->GetTranslate().y, 4.0f, 1e-5);
    f.model->SetOneShotUpdate(true);
    f.model->OnIdle(1.0, 0.1);
    EXPECT_NEAR(f.bip->GetTranslate().y, 8.0f, 1e-5);
}

TEST(ShuffleIntArrayTest, PermutesWithOneDrawPerValue) {
    for (int n : {0, 1, 2, 7}) {
        std::vector<int32_t> a(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) a[size_t(i)] = 100 + i;
        gRandom.Seed(42);
        uint32_t before = gRandom.GetState();
        EXPECT_TRUE(ShuffleIntArray(a.data(), n));
        nixRandom counter(0);
        counter.SetState(before);
        for (int i = 0; i < n; ++i) counter.Next();
        EXPECT_EQ(gRandom.GetState(), counter.GetState()) << "n=" << n;
        std::vector<int32_t> sorted = a;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[size_t(i)], 100 + i);
    }
    // Every order of three turns up over enough draws.
    std::set<std::vector<int32_t>> seen;
    for (int k = 0; k < 200; ++k) {
        std::vector<int32_t> a{1, 2, 3};
        ShuffleIntArray(a.data(), 3);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 6u);
}
