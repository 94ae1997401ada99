#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/nixGraphWalker.h"
#include "framework/nixRegistry.h"
#include "game/data/TeamRecord.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/PlayerCharacter.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/PlayerDataFixture.h"
#include "tests/support/ScratchSettings.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/PlayerFigures.h"

namespace {

class FakeRole : public PlayerRole {
public:
    void ResetPose(float arg) override { ++resets; lastReset = static_cast<uint32_t>(arg); }
    uint8_t IsActionFlagged(int32_t action) override { return action == flaggedAction; }
    void OnGesture(int32_t id, int32_t previous) override { starts.push_back({id, previous}); }
    void Update(float, float, MatchState*, int32_t action, float* animationDt, uGesture*) override {
        ++updates;
        lastAction = action;
        if (stepOverride >= 0) *animationDt = stepOverride;
    }
    int resets = 0, updates = 0;
    uint32_t lastReset = 99;
    int32_t flaggedAction = -2, lastAction = -9;
    float stepOverride = -1;
    std::vector<std::pair<int32_t, int32_t>> starts;
};

RefPtr<PlayerRecord> MakeRecord(uint8_t sex, uint32_t build, bool batsLeft = false) {
    RefPtr<PlayerRecord> r = new PlayerRecord;
    r->mSex = sex;
    r->mBuild = build;
    r->mBatsLeft = batsLeft;
    return r;
}

// The local rotation the keys of a library entry give a bone at a key time.
Mat3 KeyedRotation(int id, const std::string& bone, float keyTime) {
    const nixKeyGesture& g = *AnimationLibrary[id];
    for (size_t i = 0; i < g.GetEntryCount(); ++i) {
        const nixKeyNode* k = g.GetEntry(i)->GetKeyNode();
        if (k->GetName() != bone) continue;
        RefPtr<Ni3dsAnimationNode> probe = new Ni3dsAnimationNode;
        probe->SetRotationKeys(k->GetRotationKeys(), k->GetRotationKeyCount());
        probe->GetAnimation().Evaluate(keyTime);
        Mat3 r = probe->GetRotate();
        probe->SetRotationKeys(nullptr, 0);
        return r;
    }
    ADD_FAILURE() << "no keys for " << bone;
    return Mat3::IDENTITY;
}

Mat3 LocalRotation(NiAVObject* model, const char* bone) {
    nixGraphSearcher s;
    NiAVObject* node = s.Find(model, bone);
    EXPECT_NE(node, nullptr) << bone;
    return node ? node->GetRotate() : Mat3::IDENTITY;
}

void ExpectNear(const Mat3& a, const Mat3& b, const std::string& what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
}

bool DiffersFromIdentity(const Mat3& m) {
    float d = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) d += std::fabs(m.m[r][c] - Mat3::IDENTITY.m[r][c]);
    return d > 0.05f;
}

int CountKeyGestures(const PlayerCharacter& f) {
    int n = 0;
    for (int id = 0; id < kAnimationCount; ++id) n += f.GetKeyGesture(id) != nullptr;
    return n;
}

NiAVObject* gCamera = nullptr;
NiAVObject* TestCamera() { return gCamera; }

}  // namespace

// A figure made from a team slot: the models of the record's sex and build from the folder the
// ModelRes option names, the named nodes, and gestures and clips for exactly its two lists.
TEST(PlayerCharacter, IsCreatedFromATeamSlotWithItsModelsNodesAndTables) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<TeamRecord> team = new TeamRecord;
    ASSERT_TRUE(team->SetPlayer(MakeRecord(0, BUILD_BRUTE), 0));

    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(team->GetPlayer(0), 0, 3, 2), 0);
    const auto& asked = data.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Data\\Animations\\LowRes\\FemaleFielderBrute.NIF"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Data\\Animations\\LowRes\\FemaleBatterBrute.NIF"), asked.end());
    EXPECT_EQ(data.LooseReads(), 0);

    for (NiNode* node : {figure->GetThrowHand(), figure->GetGloveHand(), figure->GetFielderRoot(), figure->GetBatterRoot(),
                         figure->GetFielderFoot(), figure->GetBatterFoot(), figure->GetBat(), figure->GetBatPoint(0),
                         figure->GetBatPoint(1), figure->GetBatPoint(2)})
        EXPECT_NE(node, nullptr);
    EXPECT_EQ(figure->GetBat()->GetName(), "Bat");
    EXPECT_EQ(figure->GetBatPoint(2)->GetName(), "Point03");
    EXPECT_EQ(figure->GetFielderModel()->GetScale(), 0.01f);
    // An upright figure of about 1.8 m: the root stands 0.95 m up in world metres, Y up.
    Vec3 root;
    figure->GetFielderRootPosition(root);
    EXPECT_NEAR(root.y, 0.95f, 0.02f);
    EXPECT_NEAR(root.x, 0.0f, 0.02f);

    // Pitcher: its 40 ids and the 47 batter ids; never the left-handed extras nor the model rows.
    EXPECT_EQ(CountKeyGestures(*figure), 40 + 47);
    for (int id : {62, 63, 64, 84, 85, 86, 97, 108}) {
        EXPECT_EQ(figure->GetKeyGesture(id), nullptr) << id;
        EXPECT_EQ(figure->GetClip(id), nullptr) << id;
    }
    for (int id : {0, 3, 11, 65, 83, 12, 96, 15, 46, 49, 61, 47, 48}) {
        ASSERT_NE(figure->GetClip(id), nullptr) << id;
        EXPECT_EQ(figure->GetClip(id)->GetId(), id);
        EXPECT_FLOAT_EQ(figure->GetClip(id)->GetDuration(), GetAnimationDuration(id));
        EXPECT_EQ(figure->GetClip(id)->IsLooping(), IsAnimationLooping(id));
    }
    EXPECT_FLOAT_EQ(figure->GetClip(28)->GetRate(), 10.0f);
    EXPECT_FLOAT_EQ(figure->GetClip(59)->GetRate(), 10.0f);
    EXPECT_FLOAT_EQ(figure->GetClip(27)->GetRate(), 1.0f);
    // Position gestures drive the fielder model's bones, batter gestures the batter model's.
    const nixKeyMap* fielding = figure->GetKeyGesture(3)->GetEntry(1);
    const nixKeyMap* batting = figure->GetKeyGesture(28)->GetEntry(1);
    ASSERT_NE(fielding->GetNodePointer(), nullptr);
    ASSERT_NE(batting->GetNodePointer(), nullptr);
    nixGraphSearcher s;
    EXPECT_EQ(s.Find(figure->GetFielderModel(), fielding->GetKeyNode()->GetName().c_str()), fielding->GetNodePointer());
    EXPECT_EQ(s.Find(figure->GetBatterModel(), batting->GetKeyNode()->GetName().c_str()), batting->GetNodePointer());
    figure->ReleaseModels();
}

TEST(PlayerCharacter, EachPositionGetsItsListAndTheBatterList) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    struct Case { int position, count; };
    for (Case c : {Case{0, 40}, Case{1, 29}, Case{2, 25}, Case{9, 25}}) {
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        ASSERT_EQ(figure->Create(MakeRecord(1, BUILD_PLAIN), c.position, 0, 0), 0);
        EXPECT_EQ(CountKeyGestures(*figure), c.count + 47) << c.position;
        EXPECT_EQ(figure->GetClip(87) != nullptr, c.position == 1) << c.position;  // the catcher's squat
        figure->ReleaseModels();
    }
}

TEST(PlayerCharacter, ModelResolutionOptionPicksTheFolder) {
    PlayerData data;
    ASSERT_TRUE(GameSettings().SetModelRes(1));
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(MakeRecord(1, BUILD_SKINNY), 4, 0, 1), 0);
    const auto& asked = data.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Data\\Animations\\MaleFielderSkinny.NIF"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Data\\Animations\\MaleBatterSkinny.NIF"), asked.end());
    figure->ReleaseModels();
}

// The sequencer poses the models at the clip time: the bones hold what the clip's keys give at
// that time, the swing runs ten times fast and ends 0.72 s after its start.
TEST(PlayerCharacter, SequencerPosesTheModelsAtTheClipTime) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(MakeRecord(1, BUILD_PLAIN), 0, 0, 2), 0);

    figure->ShowBatterModel(0);
    figure->ClearQueue();
    figure->QueueGesture(figure->MapGesture(3));  // Pitch
    figure->SetQueuedId(42);
    figure->StartQueue(10.0f, 0.0f);
    EXPECT_EQ(figure->GetCurrentAnimation(), 3);
    for (float t : {10.3f, 10.8333f, 11.2f}) {
        figure->Update(t, t - (t == 10.3f ? 10.0f : t == 10.8333f ? 10.3f : 10.8333f), nullptr);
        Mat3 want = KeyedRotation(3, "Bip01 R UpperArm", t - 10.0f);
        EXPECT_TRUE(DiffersFromIdentity(want)) << t;
        ExpectNear(LocalRotation(figure->GetFielderModel(), "Bip01 R UpperArm"), want, "pitch at " + std::to_string(t));
    }
    // The throw hand moved with the arm: it is a world position in metres near the figure.
    Vec3 hand;
    figure->GetThrowHandPosition(hand);
    EXPECT_GT(hand.y, 0.5f);
    EXPECT_LT(std::fabs(hand.x) + std::fabs(hand.z), 1.5f);

    figure->ShowBatterModel(1);
    figure->ClearQueue();
    figure->QueueGesture(figure->MapGesture(28));
    figure->StartQueue(20.0f, 0.0f);
    figure->Update(20.36f, 0.36f, nullptr);
    ExpectNear(LocalRotation(figure->GetBatterModel(), "Bip01 Spine"), KeyedRotation(28, "Bip01 Spine", 3.6f), "swing");
    figure->Update(20.70f, 0.34f, nullptr);
    EXPECT_EQ(figure->GetCurrentIndex(), 0);
    float start = 0, time = 0;
    figure->GetTimes(start, time);
    EXPECT_FLOAT_EQ(start, 20.0f);  // still the first run of the clip at 0.70 s
    figure->Update(20.73f, 0.03f, nullptr);
    figure->GetTimes(start, time);
    EXPECT_FLOAT_EQ(start, 20.73f);  // over after 0.72 s: started again
    figure->ReleaseModels();
}

TEST(PlayerCharacter, LeftHandedBattersGetTheMirroredClips) {
    PlayerData data;
    struct Case { bool left; int asked, got; };
    RefPtr<PlayerCharacter> right = new PlayerCharacter, left = new PlayerCharacter;
    ASSERT_EQ(right->Create(MakeRecord(1, BUILD_PLAIN), 2, 0, 0), 0);
    ASSERT_EQ(left->Create(MakeRecord(1, BUILD_PLAIN, true), 2, 0, 0), 0);
    for (Case c : {Case{true, 28, 59}, Case{true, 44, 49}, Case{true, 45, 49}, Case{true, 46, 49}, Case{true, 17, 50},
                   Case{true, 70, 70}, Case{true, 96, 96}, Case{false, 28, 28}, Case{false, 44, 44}}) {
        PlayerCharacter& f = c.left ? *left : *right;
        ASSERT_NE(f.MapGesture(c.asked), nullptr) << c.asked;
        EXPECT_EQ(f.MapGesture(c.asked)->GetId(), c.got) << c.left << " " << c.asked;
    }
    EXPECT_EQ(right->MapGesture(3), nullptr);  // a pitcher's clip the third baseman does not have
    right->ReleaseModels();
    left->ReleaseModels();
}

// A model that cannot be loaded: the figure is not built (without the fielder model nothing at
// all; without the batter model the fielder side is complete) and every operation stays safe.
TEST(PlayerCharacter, MissingModelsAreGuarded) {
    struct Case { bool fielder, batter; int fieldingGestures, batterGestures; };
    for (Case c : {Case{false, false, 0, 0}, Case{false, true, 0, 0}, Case{true, false, 25, 0}}) {
        PlayerData data;
        LoadAnimationLibrary(nullptr, nullptr);
        FakeDataFiles files;  // only the models of the case exist
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        auto add = [&](bool batter) {
            std::vector<uint8_t> bytes;
            RefPtr<NiNode> model = BuildPlayerFigure(true, batter, BUILD_PLAIN);
            ASSERT_TRUE(ModelWriter::Write({model.Get()}, bytes));
            files.Add(std::string("Data\\Animations\\LowRes\\") + (batter ? "MaleBatter.NIF" : "MaleFielder.NIF"), bytes);
        };
        if (c.fielder) add(false);
        if (c.batter) add(true);
        EXPECT_EQ(figure->Create(MakeRecord(1, BUILD_PLAIN), 5, 0, 0), -1);
        int fielding = 0, batting = 0;
        for (int k = 0; k < GetPositionAnimationCount(5); ++k) fielding += figure->GetKeyGesture(GetPositionAnimation(5, k)) != nullptr;
        for (int k = 0; k < GetBatterAnimationCount(); ++k) batting += figure->GetKeyGesture(GetBatterAnimation(k)) != nullptr;
        EXPECT_EQ(fielding, c.fieldingGestures);
        EXPECT_EQ(batting, c.batterGestures);
        EXPECT_EQ(figure->GetBatterModel(), nullptr);
        EXPECT_EQ(figure->GetFielderModel() != nullptr, c.fielder);
        EXPECT_EQ(figure->GetThrowHand() != nullptr, c.fielder);
        EXPECT_EQ(figure->GetBat(), nullptr);
        // Nothing here may reach for a missing node or model.
        Vec3 p{1, 1, 1};
        figure->GetPoint03Position(p);
        EXPECT_EQ(p, Vec3::ZERO);
        figure->GetBatterFootPosition(p);
        figure->ShowBat(1);
        figure->ShowBatterModel(1);
        figure->PrepareToBat(0);
        figure->Hide();
        figure->ShowBatterModel(0);
        figure->ClearQueue();
        figure->QueueGesture(figure->MapGesture(68));
        figure->StartQueue(0.0f, 0.0f);
        EXPECT_TRUE(figure->Update(0.5f, 0.5f, nullptr));
        figure->ReleaseModels();
    }
}

// A figure far from the camera whose role flags the running action is not posed; a missing camera
// (or none installed) skips the test, so the figure is posed.
TEST(PlayerCharacter, FarFlaggedFiguresArePausedAndAMissingCameraIsSkipped) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(MakeRecord(1, BUILD_PLAIN), 3, 0, 0), 0);
    RefPtr<FakeRole> role = new FakeRole;
    figure->SetRoles(role, new FakeRole);
    figure->PrepareToBat(7);
    EXPECT_EQ(figure->GetRole(), role.Get());
    EXPECT_EQ(role->resets, 1);
    EXPECT_EQ(role->lastReset, 7u);
    RefPtr<NiNode> camera = new NiNode;
    struct Case { bool source; bool hasCamera; float distance; int32_t flagged; bool paused; };
    const Case cases[] = {
        {true, true, 41, 3, true}, {true, true, 39, 3, false}, {true, true, 41, 5, false},
        {true, false, 41, 3, false}, {false, true, 41, 3, false},
    };
    for (const Case& c : cases) {
        gCamera = c.hasCamera ? camera.Get() : nullptr;
        PlayerCharacter::SetCameraSource(c.source ? &TestCamera : nullptr);
        camera->SetTranslate({0, 0, c.distance});
        camera->Update(0.0f);
        role->flaggedAction = c.flagged;
        figure->ClearQueue();
        figure->QueueGesture(figure->MapGesture(17));  // CoilWag: the bat wags all through the clip
        figure->SetQueuedId(3);
        figure->StartQueue(0.0f, 0.0f);  // a clip's start is always posed
        const Mat3 before = LocalRotation(figure->GetBatterModel(), "Bip01 R Hand");
        figure->OnGestureUpdate(0.25f, 0.25f, 0.0f, 0.25f);
        EXPECT_EQ(figure->IsPaused(), c.paused) << c.distance << " " << c.flagged;
        const Mat3 after = LocalRotation(figure->GetBatterModel(), "Bip01 R Hand");
        EXPECT_EQ(before == after, c.paused) << c.distance << " " << c.flagged;
    }
    PlayerCharacter::SetCameraSource(nullptr);
    gCamera = nullptr;
    figure->ReleaseModels();
}

// A new batter: the offense role, the batter model with its bat, and a fade from 0.05 that climbs
// 0.5 a second to 1.0 while the role asks for each frame.
TEST(PlayerCharacter, NewBatterFadesInAndTheRoleDrivesTheStep) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(MakeRecord(1, BUILD_PLAIN), 6, 0, 0), 0);
    RefPtr<FakeRole> role = new FakeRole;
    figure->SetRoles(role, new FakeRole);
    figure->ShowBat(1);
    EXPECT_TRUE(figure->GetBat()->GetAppCulled());
    figure->PrepareToBat(0);
    EXPECT_FALSE(figure->GetBat()->GetAppCulled());
    EXPECT_FALSE(figure->GetBatterModel()->GetAppCulled());
    EXPECT_TRUE(figure->GetFielderModel()->GetAppCulled());
    EXPECT_EQ(figure->GetRunnerAction(), 2);
    EXPECT_FLOAT_EQ(figure->GetMaterial()->alpha, 0.05f);
    figure->PlayBatterIdle();
    EXPECT_EQ(figure->GetSequence().size(), 1u);
    EXPECT_EQ(figure->GetSequenceId(), 0);
    struct Step { float dt, alpha; };
    float t = 0;
    for (Step s : {Step{1.0f, 0.55f}, Step{0.5f, 0.8f}, Step{0.5f, 1.0f}, Step{1.0f, 1.0f}}) {
        t += s.dt;
        figure->Update(t, s.dt, nullptr);
        EXPECT_NEAR(figure->GetMaterial()->alpha, s.alpha, 1e-5f) << t;
    }
    EXPECT_EQ(role->updates, 4);
    EXPECT_EQ(role->lastAction, 0);
    EXPECT_EQ(figure->GetCurrentAnimation(), 17);
    // The role's step replaces the frame step of the clip: a looping clip follows the frame clock,
    // so use a one-shot clip to see it.
    figure->ClearQueue();
    figure->QueueGesture(figure->MapGesture(15));
    figure->StartQueue(t, 0.0f);
    role->stepOverride = 0.0f;
    figure->Update(t + 0.5f, 0.5f, nullptr);
    float start = 0, time = 1;
    figure->GetTimes(start, time);
    EXPECT_FLOAT_EQ(time, 0.0f);
    // A hidden figure neither asks its role nor animates.
    figure->Hide();
    EXPECT_EQ(role->mState, 0);
    EXPECT_EQ(role->mBaseValue, 6);
    figure->Update(t + 1.0f, 0.5f, nullptr);
    EXPECT_EQ(role->updates, 5);
    EXPECT_TRUE(figure->GetBatterModel()->GetAppCulled());
    figure->ReleaseModels();
}

TEST(PlayerCharacter, AbilitiesFollowTheLevelAndWhoControlsTheSquad) {
    // The figure reads the options, which writes their defaults: into this test's own folder.
    ScratchSettings scratch;
    struct Case { int level; bool human; float skill; float throwSpeed; float factor; };
    for (Case c : {Case{0, false, 0.5f, 25.9283f, 0.8f}, Case{1, false, 1.0f, 30.3987f, 0.9f}, Case{3, false, 0.0f, 22.352f, 1.1f},
                   Case{0, true, 0.5f, 27.2694f, 1.1f}, Case{2, true, 0.5f, 27.2694f, 1.1f}, Case{-1, false, 1.0f, 31.2928f, 1.0f},
                   Case{4, true, 1.0f, 31.2928f, 1.0f}}) {
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        RefPtr<PlayerRecord> record = MakeRecord(1, BUILD_PLAIN);
        record->mSkills[0] = c.skill;
        record->mSkills[5] = 0.3f;
        figure->Create(record, 0, 0, c.level);  // no data: the speeds need only the record
        figure->SetSquad(nullptr, c.human);
        figure->ComputeAbilities();
        EXPECT_NEAR(figure->GetThrowSpeed(), c.throwSpeed, 1e-3f) << c.level << " " << c.human;
        EXPECT_NEAR(figure->GetRunSpeed(), c.factor * 5.852813f, 1e-4f) << c.level << " " << c.human;
        // Running: one step along the facing at the run speed; the legs follow in proportion.
        float legs = 0;
        figure->MoveForward(0.5f, &legs);
        EXPECT_NEAR(figure->GetTranslate().z, 0.5f * c.factor * 5.852813f, 1e-4f);
        EXPECT_NEAR(legs, 0.5f * c.factor, 1e-5f);
    }
}

TEST(PlayerCharacter, GeometryHelpers) {
    EXPECT_TRUE(PlayerCharacter::IsNear({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(PlayerCharacter::IsNear({0, 0, 0}, {0.6f, 0, 0.8f}));
    EXPECT_FALSE(PlayerCharacter::IsNear({0, 0, 0}, {1.001f, 0, 0}));

    const Vec3 bases[4] = {{-13.7682f, 0, 14.015f}, {0, 0, 27.4f}, {13.7682f, 0, 14.015f}, {0, 0, 0}};
    struct BallCase { Vec3 ball; int base; };
    for (BallCase c : {BallCase{{0.4f, 3.0f, 27.4f}, 1}, BallCase{{0.6f, 0, 27.4f}, -1}, BallCase{{0, 0, 0.3f}, 3},
                       BallCase{{-13.7682f, 0, 14.515f}, -1}, BallCase{{50, 0, 50}, -1}})
        EXPECT_EQ(PlayerCharacter::FindBaseNear(bases, c.ball), c.base) << c.ball.x << " " << c.ball.z;

    struct AreaCase { Vec3 p; bool timeOut; bool inside; };
    const Vec3 apex = {0, 0, 0}, home = {0, 0, 0};
    for (AreaCase c : {AreaCase{{0, 0, 30}, false, true}, AreaCase{{0, 0, -7}, false, false}, AreaCase{{0, 0, -7}, true, true},
                       AreaCase{{20, 0, 10}, false, false}, AreaCase{{-13.7682f, 0, 14.015f}, false, true},
                       AreaCase{{0, 0, 85.7f}, false, true}, AreaCase{{0, 0, 85.9f}, false, false},
                       AreaCase{{500, 0, 0}, true, true}})
        EXPECT_EQ(PlayerCharacter::IsInsidePlayingArea(c.p, c.timeOut, -6.8f, apex, 85.8f, home), c.inside)
            << c.p.x << " " << c.p.z << " " << c.timeOut;

    Mat3 m;
    EXPECT_TRUE(PlayerCharacter::BuildFacingMatrix({1, 0, 1}, {1, 0, 5}, {0, 1, 0}, m));
    ExpectNear(m, Mat3::IDENTITY, "facing +z");
    EXPECT_TRUE(PlayerCharacter::BuildFacingMatrix({0, 0, 0}, {3, 0, 0}, {0, 1, 0}, m));
    EXPECT_NEAR(m.GetColumn(2).x, 1.0f, 1e-6f);  // forward
    EXPECT_NEAR(m.GetColumn(0).z, -1.0f, 1e-6f); // side = up x forward
    EXPECT_NEAR(m.GetColumn(1).y, 1.0f, 1e-6f);
    m.m[0][1] = 5;
    EXPECT_FALSE(PlayerCharacter::BuildFacingMatrix({1, 2, 3}, {1, 2, 3}, {0, 1, 0}, m));
    ExpectNear(m, Mat3::IDENTITY, "no direction");
    EXPECT_FALSE(PlayerCharacter::BuildFacingMatrix({0, 0, 0}, {0, 4, 0}, {0, 1, 0}, m));
    ExpectNear(m, Mat3::IDENTITY, "looking straight up");
}

// The team editor's figure works before the start-up load: its two idle clips are loaded into the
// library on the spot, and a changed build swaps the model under a running clip.
TEST(PlayerCharacter, PreviewLoadsItsIdleClipsAndReloadsItsModel) {
    PlayerData data;
    ASSERT_EQ(AnimationLibrary[17], nullptr);
    RefPtr<PlayerRecord> record = MakeRecord(1, BUILD_PLAIN);
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->CreatePreview(record, 0, 0), 0);
    EXPECT_EQ(figure->GetFielderModel(), nullptr);
    ASSERT_NE(AnimationLibrary[17], nullptr);
    ASSERT_NE(AnimationLibrary[50], nullptr);
    EXPECT_EQ(AnimationLibrary[28], nullptr);
    EXPECT_GT(AnimationLibrary[17]->GetEntryCount(), 0u);
    EXPECT_EQ(CountKeyGestures(*figure), 2);
    figure->PlayBatterIdle();
    figure->Update(0.0f, 0.0f, nullptr);
    figure->Update(0.25f, 0.25f, nullptr);
    EXPECT_FLOAT_EQ(figure->GetMaterial()->alpha, 1.0f);  // no role: no fade
    ExpectNear(LocalRotation(figure->GetBatterModel(), "Bip01 R Hand"), KeyedRotation(17, "Bip01 R Hand", 0.25f), "preview");

    // Held, so that the new model cannot be given the old one's address.
    RefPtr<NiAVObject> old = figure->GetBatterModel();
    record->mSex = 0;
    record->mBuild = BUILD_LARGER;
    figure->ReloadModel(0);
    ASSERT_NE(figure->GetBatterModel(), nullptr);
    EXPECT_NE(figure->GetBatterModel(), old.Get());
    const auto& asked = data.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Data\\Animations\\LowRes\\FemaleBatterLarger.NIF"), asked.end());
    // The clip keeps running on the new model; the old model's nodes are no longer posed.
    figure->PlayBatterIdle();
    figure->Update(1.0f, 0.0f, nullptr);
    figure->Update(1.5f, 0.5f, nullptr);
    ExpectNear(LocalRotation(figure->GetBatterModel(), "Bip01 R Hand"), KeyedRotation(17, "Bip01 R Hand", 0.5f), "reloaded");
    figure->ReleaseModels();
}
