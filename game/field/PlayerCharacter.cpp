/*
 * Builds and runs one player on the field: a fielder model and a batter model under one node, of
 * which one at most is shown, with key gestures bound to their nodes and clips for the sequencer.
 * Each frame the current role moves the figure and may change the animation step, then the
 * sequencer poses it. With posing on demand, poses and refreshes wait until something needs them,
 * so code that changes models, culling or parent must call FlushPose first. The last part turns
 * swing timing, pitch and skills into a batted ball.
 */
#include "game/field/PlayerCharacter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/nixGraphWalker.h"
#include "framework/nixRandom.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/BallNode.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerRoleSquad.h"
#include "game/field/TextureSwapWalker.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/field/FieldPlayManager.h"

NI_IMPLEMENT_RTTI(PlayerCharacter, PlayerModel)

namespace {

// The speed the running clips are made for: their legs match it at animation rate 1.
constexpr float kClipRunSpeed = 5.852813f;
constexpr int32_t kSwingId = 28, kLeftSwingId = 59;
constexpr float kSwingRate = 10.0f;
constexpr int32_t kBatterIdleId = 17, kLeftBatterIdleId = 50;
constexpr float kFarFromCamera2 = 1600.0f;  // 40 m

// Squared length, so the limits it is compared with are squares too: 0.25 means half a metre and
// 1.0 a whole one.
float Length2(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A vector of length 1e-6 or less becomes zero.
Vec3 Normalised(const Vec3& v) {
    float length = std::sqrt(Length2(v));
    return length <= 1e-6f ? Vec3::ZERO : v / length;
}

}  // namespace

PlayerCharacter::PlayerCharacter() {
    // The material hangs on the figure's own node, so models without one of their own inherit it
    // and SetAlpha fades them as one.
    mMaterial = new NiMaterialProperty;
    mMaterial->ambient = {1, 1, 1};
    mMaterial->diffuse = {1, 1, 1};
    mMaterial->specular = {0, 0, 0};
    mMaterial->emissive = {0, 0, 0};
    mMaterial->shininess = 0.0f;
    mMaterial->alpha = 1.0f;
    AttachProperty(mMaterial);
    mVertexColors = new NiVertexColorProperty;
    mVertexColors->mode = 4;
    AttachProperty(mVertexColors);
}

PlayerCharacter::~PlayerCharacter() {
    // The sequencer only points at the clips: empty it before they go.
    DeleteClips();
    DeleteKeyGestures();
}

// ---- creation and models

std::string PlayerCharacter::ModelPath(bool male, uint32_t build, bool batter) {
    const char* name = batter ? GetBatterModelName(male, build) : GetFielderModelName(male, build);
    GameSettings settings;  // the options live in the settings store, so any settings object reads them
    return settings.GetModelRes() == 0 ? GameSettings::LowResAnimationPath(name) : GameSettings::AnimationPath(name);
}

RefPtr<nix3DMaxModel> PlayerCharacter::LoadModel(const std::string& path, bool clone) {
    RefPtr<nix3DMaxModel> model = new (std::nothrow) nix3DMaxModel;
    // A failed load answers null, and the half-made model goes with its last reference on return.
    if (!model || !model->Load(path.c_str(), "Scene Root", clone, false, true)) return nullptr;
    return model;
}

// Null for a missing model, a missing name or an object that is not a node. Callers store the null
// as it is, and WorldOf answers the zero vector for it.
NiNode* PlayerCharacter::FindNode(NiAVObject* model, const char* name) {
    if (!model) return nullptr;
    nixGraphSearcher searcher;
    return NiDynamicCast<NiNode>(searcher.Find(model, name));
}

bool PlayerCharacter::CollectAnimationNodes(NiAVObject* modelRoot) {
    if (!modelRoot) return false;
    modelRoot->SetScale(0.01f);  // model files are in centimetres
    Refresh(modelRoot);
    bool result = nixKeyFramedModel::CollectAnimationNodes(modelRoot);
    nixAnimAdjuster adjuster;
    // The figure refreshes its whole tree once after posing (Update, OnGestureUpdate), so the nodes
    // need not each refresh their own subtree as they are posed.
    adjuster.updateFlag = false;
    adjuster.Apply(modelRoot);
    nixAnimEraser eraser;
    eraser.Apply(modelRoot);
    return result;
}

// Answers 0 only when both models have loaded. If just the batter model fails, the figure keeps a
// working fielder model and the result is -1.
int32_t PlayerCharacter::Create(RefPtr<PlayerRecord> record, int32_t position, uint32_t uniform, int32_t level) {
    FlushPose();
    // The cached branches lead into the nodes and animations of the previous models, so they are
    // dropped before the models change.
    mBranches.clear();
    mRecord = record;
    mUniform = uniform;
    mPositionIndex = position;
    mLevel = level;
    int32_t result = -1;
    // Without a record the figure is a male of plain build and keeps the textures of the model
    // files.
    const bool male = mRecord ? mRecord->mSex == 1 : true;
    const uint32_t build = mRecord ? mRecord->mBuild : BUILD_PLAIN;

    mFielderModel = LoadModel(ModelPath(male, build, false), true);
    if (mFielderModel) {
        AttachChild(mFielderModel);
        CollectAnimationNodes(mFielderModel);
        CreatePositionGestures(mFielderModel);
        CreatePositionClips();

        mBatterModel = LoadModel(ModelPath(male, build, true), true);
        if (mBatterModel) {
            AttachChild(mBatterModel);
            CollectAnimationNodes(mBatterModel);
            // Binding replaces what an id had before, so an animation in both the position's and
            // the batter's tables ends up bound to the batter model.
            BindBatterGestures(mBatterModel);
            CreateBatterGestures();
            mBatPoints[0] = FindNode(mBatterModel, "Point01");
            mBatPoints[1] = FindNode(mBatterModel, "Point02");
            mBatPoints[2] = FindNode(mBatterModel, "Point03");
            result = 0;
        }

        mThrowHand = FindNode(mFielderModel, "ThrowHand");
        mGloveHand = FindNode(mFielderModel, "GloveHand");
        mBat = FindNode(mBatterModel, "Bat");
        mFielderRoot = FindNode(mFielderModel, "Bip01");
        mBatterRoot = FindNode(mBatterModel, "Bip01");
        mFielderFoot = FindNode(mFielderModel, "Bip01 L Foot");
        mBatterFoot = FindNode(mBatterModel, "Bip01 L Foot");
        if (mRecord) {
            // Must come before the three setters: it puts in the textures named body, face and
            // bat, and the setters find them by those names.
            ApplyTextures(uniform, male, mRecord->mFace, mRecord->mBat);
            SetBatTexture(mRecord->mBat);
            SetFaceTexture(mRecord->mFace);
            SetUniform(uniform);
        }
    }
    Refresh(mBatterModel);
    Refresh(mFielderModel);
    Refresh(this);
    return result;
}

// A batter-only figure: the fielder model is taken off, clips are made for the whole batter table,
// but keys are bound just for the two idle animations.
int32_t PlayerCharacter::CreatePreview(RefPtr<PlayerRecord> record, int32_t position, uint32_t uniform) {
    FlushPose();
    mBranches.clear();
    mRecord = record;
    mUniform = uniform;
    mPositionIndex = position;
    if (mFielderModel) {
        DetachChild(mFielderModel);
        mFielderModel = nullptr;
    }
    int32_t result = -1;
    const bool male = mRecord ? mRecord->mSex == 1 : true;
    const uint32_t build = mRecord ? mRecord->mBuild : BUILD_PLAIN;
    mBatterModel = LoadModel(ModelPath(male, build, true), false);
    if (mBatterModel) {
        if (mRecord) ApplyTextures(uniform, male, mRecord->mFace, mRecord->mBat);
        AttachChild(mBatterModel);
        CollectAnimationNodes(mBatterModel);
        BindPreviewGestures(mBatterModel);
        CreateBatterGestures();
        result = 0;
    }
    Refresh(mBatterModel);
    Refresh(this);
    return result;
}

// Reads sex, build, face and bat from the record as it is now, so a changed record shows after
// this call. Of the gestures, only the two idle ones are bound again.
void PlayerCharacter::ReloadModel(uint32_t ignored) {
    FlushPose();
    mBranches.clear();
    (void)ignored;
    if (mBatterModel) {
        DetachChild(mBatterModel);
        mBatterModel = nullptr;
    }
    // The collected nodes of the old model go with it; the fielder model's (if any) are kept.
    ClearAnimationNodes();
    // Just the base class's collecting is repeated. The scale, the adjuster and the eraser were
    // already applied to the fielder model when it was loaded.
    if (mFielderModel) nixKeyFramedModel::CollectAnimationNodes(mFielderModel);
    const bool male = mRecord ? mRecord->mSex == 1 : true;
    const uint32_t build = mRecord ? mRecord->mBuild : BUILD_PLAIN;
    mBatterModel = LoadModel(ModelPath(male, build, true), false);
    if (mBatterModel) {
        if (mRecord) ApplyTextures(mUniform, male, mRecord->mFace, mRecord->mBat);
        AttachChild(mBatterModel);
        CollectAnimationNodes(mBatterModel);
        for (int32_t id : {kBatterIdleId, kLeftBatterIdleId}) BindKeyGesture(id, mBatterModel);
    } else {
        // These gestures were bound to the nodes of the model that has just gone; with no new
        // model to bind to, they have to go as well.
        for (int32_t id : {kBatterIdleId, kLeftBatterIdleId}) {
            delete mKeyGestures[id];
            mKeyGestures[id] = nullptr;
        }
    }
    Refresh(mBatterModel);
    Refresh(this);
}

void PlayerCharacter::ReleaseModels() {
    FlushPose();
    mBranches.clear();
    mCurrentRole = nullptr;
    mOffenseRole = nullptr;
    mFieldingRole = nullptr;
    // Node references, collected nodes and cached branches all lead into the models, so they are
    // let go before the models are detached.
    mThrowHand = mGloveHand = mFielderRoot = mBatterRoot = mFielderFoot = mBatterFoot = nullptr;
    for (RefPtr<NiNode>& p : mBatPoints) p = nullptr;
    mBat = nullptr;
    ClearAnimationNodes();
    for (RefPtr<nix3DMaxModel>* model : {&mBatterModel, &mFielderModel})
        if (*model) {
            DetachChild(*model);
            *model = nullptr;
        }
    DeleteClips();
    DeleteKeyGestures();
}

// A level outside 0 to 3 gives 1.0 even to a human player. Inside the range a human gets 1.1 at
// every level, while the computer rises from 0.8 at level 0 to 1.1 at level 3.
float PlayerCharacter::LevelFactor(int32_t level, bool humanControlled) {
    if (level < 0 || level > 3) return 1.0f;
    if (humanControlled) return 1.1f;
    static const float kFactors[4] = {0.8f, 0.9f, 1.0f, 1.1f};
    return kFactors[level];
}

// Reads level, control and record at the time of the call, so a later change of these has no
// effect on the speeds until it is called again.
void PlayerCharacter::ComputeAbilities() {
    const float factor = LevelFactor(mLevel, mHumanControlled);
    const float throwSkill = mRecord ? mRecord->mSkills[PlayerRecord::SKILL_THROW] : 0.0f;
    const float speedSkill = mRecord ? mRecord->mSkills[PlayerRecord::SKILL_SPEED] : 0.0f;
    // The factor scales just the skill's share: skill 0.5 at factor 1.0 gives 4.4704 + 22.352,
    // about 26.8, and skill 0 gives 22.352 at every level.
    mThrowSpeed = factor * throwSkill * 8.9408f + 22.352f;
    float fast = 0, slow = 0, scale = 0;
    GetRunSpeedAndScale(&fast, &scale);
    GetRunSpeedAndReducedScale(&slow, &scale);
    // Here the factor scales the whole speed. Skill 0 runs at the slow speed and skill 1 at the
    // fast one, with a straight line between.
    mRunSpeed = factor * (slow + (fast - slow) * speedSkill);
}

// ---- gesture tables

void PlayerCharacter::BindKeyGesture(int32_t id, NiAVObject* model) {
    // The old gesture is deleted first. When the library has no animation for the id, the new one
    // stays in its slot unbound.
    delete mKeyGestures[id];
    mKeyGestures[id] = new (std::nothrow) nixKeyGesture;
    if (mKeyGestures[id] && AnimationLibrary[id]) mKeyGestures[id]->BindToModel(*AnimationLibrary[id], model);
}

void PlayerCharacter::MakeClip(int32_t id) {
    // An existing clip is kept: the sequencer may be pointing at it.
    if (!mClips[id]) mClips[id] = new (std::nothrow) uGesture(id, GetAnimationDuration(id), IsAnimationLooping(id), 0);
}

void PlayerCharacter::CreatePositionGestures(NiAVObject* model) {
    for (int k = 0; k < GetPositionAnimationCount(mPositionIndex); ++k) BindKeyGesture(GetPositionAnimation(mPositionIndex, k), model);
}

void PlayerCharacter::CreatePositionClips() {
    for (int k = 0; k < GetPositionAnimationCount(mPositionIndex); ++k) MakeClip(GetPositionAnimation(mPositionIndex, k));
}

void PlayerCharacter::BindBatterGestures(NiAVObject* model) {
    for (int k = 0; k < GetBatterAnimationCount(); ++k) BindKeyGesture(GetBatterAnimation(k), model);
}

void PlayerCharacter::CreateBatterGestures() {
    for (int k = 0; k < GetBatterAnimationCount(); ++k) MakeClip(GetBatterAnimation(k));
    for (int32_t id : {kSwingId, kLeftSwingId})
        if (mClips[id]) mClips[id]->SetRate(kSwingRate);  // the 7.2 s swing plays in 0.72 s
}

void PlayerCharacter::BindPreviewGestures(NiAVObject* model) {
    if (!gGameServices.settings) return;
    for (int32_t id : {kBatterIdleId, kLeftBatterIdleId}) {
        // Loaded before the binding, because BindKeyGesture takes only what the library already
        // holds.
        GetOrLoadAnimation(id);
        BindKeyGesture(id, model);
    }
}

// Callers compare the running clip with this pointer, as the pitcher's release does, so an id must
// keep the same clip object while it may be playing.
uGesture* PlayerCharacter::MapGesture(int32_t id) const { return GetClip(GetHandedAnimation(!BatsLeft(), id)); }

// The queue and the sequence hold pointers to the clips and are emptied first. The slots are set
// to null so that MakeClip can fill them again.
void PlayerCharacter::DeleteClips() {
    ClearQueue();
    ClearSequence();
    for (uGesture*& clip : mClips) {
        delete clip;
        clip = nullptr;
    }
}

void PlayerCharacter::DeleteKeyGestures() {
    for (nixKeyGesture*& gesture : mKeyGestures) {
        delete gesture;
        gesture = nullptr;
    }
}

// ---- role and side

void PlayerCharacter::SetRoles(RefPtr<PlayerRole> offense, RefPtr<PlayerRole> fielding) {
    mOffenseRole = offense;
    mFieldingRole = fielding;
}

// The role is set before ResetPose, which is called through it, and the batter model is shown
// before that pose is taken.
void PlayerCharacter::PrepareToBat(float arg) {
    mOut = 0;
    ShowBatterModel(1);
    mCurrentRole = mOffenseRole;
    ShowBat(0);
    // Starts the fade-in. The frame update adds 0.5 a second while the offense role is current, so
    // full opacity comes after 1.9 seconds.
    mAlpha = 0.05f;
    SetAlpha(1, 0.05f);
    mRunnerAction = 2;  // go to
    mRunnerDestination = 0;
    if (mCurrentRole) mCurrentRole->ResetPose(arg);
    SetForceUpdate();
}

// Culling the figure itself also stops its frame update, so a hidden player runs neither role nor
// sequencer.
void PlayerCharacter::Hide() {
    if (CullingChanges(true, true)) FlushPose();
    SetAppCulled(true);
    if (mFielderModel) mFielderModel->SetAppCulled(true);
    if (mBatterModel) mBatterModel->SetAppCulled(true);
    if (mOffenseRole) {
        mOffenseRole->mState = 0;  // on the bench
        mOffenseRole->mBaseValue = 6;
    }
}

// Shows one model, hides the other and makes the figure itself visible again. A caller who wants
// it hidden must cull it after this call, as SetBatting does.
void PlayerCharacter::ShowBatterModel(uint8_t flag) {
    if (CullingChanges(!flag, flag != 0)) FlushPose();
    if (mBatterModel) mBatterModel->SetAppCulled(!flag);
    if (mFielderModel) mFielderModel->SetAppCulled(flag != 0);
    SetAppCulled(false);
    Refresh(this);
}

// The models' culling picks what a refresh reaches: a waiting refresh is taken under the old choice.
bool PlayerCharacter::CullingChanges(bool batterCulled, bool fielderCulled) const {
    return (mBatterModel && mBatterModel->GetAppCulled() != batterCulled) ||
           (mFielderModel && mFielderModel->GetAppCulled() != fielderCulled);
}

// The figure's own transform is brought up to date at once and just its children wait. Its own
// world position can therefore be read without a flush, while hands and feet have to go through
// WorldOf.
void PlayerCharacter::Update(float time) {
    UpdateLocal(time);
    UpdateWorldTransform();
    if (GetPoseOnDemand()) {
        // A later refresh replaces a waiting one whole: nothing below changed between them.
        mModelsStale = true;
        mStaleTime = time;
        return;
    }
    FlushPose();  // whatever waits from before posing on demand was turned off
    UpdateModels(time);
}

// A hidden model is left out and keeps its last world transforms; WorldOfWaiting relies on this
// when it answers for a node of a hidden model.
void PlayerCharacter::UpdateModels(float time) {
    for (auto& child : mChildren)
        if (!(child->GetAppCulled() && (child == mBatterModel || child == mFielderModel))) child->Update(time);
    UpdateWorldBound();
}

// The pose comes first because it changes the nodes' local transforms, and the refresh then
// carries these into the world ones. It is const so that the position getters can call it.
void PlayerCharacter::FlushPose() const {
    if (!mModelsStale && !IsPosePending()) return;
    auto* self = const_cast<PlayerCharacter*>(this);
    self->PosePendingNow();
    if (mModelsStale) {
        mModelsStale = false;
        self->UpdateModels(mStaleTime);
    }
}

// The flag means hidden: 0 shows the bat and any other value culls it.
void PlayerCharacter::ShowBat(uint8_t hidden) {
    if (mBat) mBat->SetAppCulled(hidden != 0);
}

// With fade 0 the given alpha is ignored and the figure is opaque.
void PlayerCharacter::SetAlpha(uint8_t fade, float alpha) {
    mMaterial->alpha = fade ? alpha : 1.0f;
    mMaterial->MarkChanged();
}

// ---- per frame and play

bool PlayerCharacter::Update(float t, float dt, MatchState* match) {
    if (GetAppCulled()) return true;
    // The role may replace this step to fit the legs to the ground covered. The fade goes on with
    // the real dt.
    float step = dt;
    if (mCurrentRole) mCurrentRole->Update(t, dt, match, GetSequenceId(), &step, GetCurrentGesture());
    if (mCurrentRole && mCurrentRole == mOffenseRole.Get() && mAlpha < 1.0f) {
        mAlpha += 0.5f * dt;
        if (mAlpha > 1.0f) mAlpha = 1.0f;
        SetAlpha(1, mAlpha);
    }
    // Cleared before the sequencer runs, because OnGestureUpdate sets it when a pose has already
    // led to a refresh; this saves a second one in the same frame.
    mRefreshed = false;
    uGestureMgr::Update(t, step);
    if (!mRefreshed) Refresh(this);  // nothing posed: the role may still have moved the figure
    return true;
}

void PlayerCharacter::NewPlay(int32_t phase, float t, MatchState* match) {
    mThrowRequested = 0;
    if (mCurrentRole) mCurrentRole->NewPlay(phase, t, match);
}

void PlayerCharacter::ResetFieldingPose() {
    if (mFieldingRole) mFieldingRole->ResetPose(0.0f);
    // ResetPose leaves its gesture in the queue, and this call makes it the running one.
    TakeQueueAndRestart();
}

void PlayerCharacter::PutOut(float t, float dt, MatchState* match, uint8_t angry) {
    // The role is told first, so in OnOut the figure's mOut still has its old value.
    if (mCurrentRole) mCurrentRole->OnOut(t, dt, match, angry);
    mOut = 1;
}

void PlayerCharacter::NotifyStrikeOut(float t, float dt, MatchState* match) {
    if (mCurrentRole) mCurrentRole->OnStrikeOut(t, dt, match);
}

void PlayerCharacter::PlayBatterIdle() {
    ClearQueue();
    QueueGesture(MapGesture(kBatterIdleId));
    SetQueuedId(0);
    TakeQueueAndRestart();
}

// ---- sequencer hooks

bool PlayerCharacter::OnGestureStart(int32_t animationId, int32_t previousId) {
    mCurrentAnimation = animationId;
    // Most clips start again over the keys already in place; only a real change of keys has to take
    // the waiting pose first, so that the new keys never reach a pose of the clip before.
    if (nixKeyGesture* gesture = GetKeyGesture(animationId))
        if (!GetPoseOnDemand() || !gesture->IsApplied()) {
            FlushPose();
            gesture->Apply();
        }
    // The role hears of the new clip after its keys are in place, so whatever it does then works
    // with the new animation.
    if (mCurrentRole) mCurrentRole->OnGesture(animationId, previousId);
    SetForceUpdate();
    return true;
}

void PlayerCharacter::OnGestureUpdate(float t, float dt, float start, float time) {
    (void)t, (void)start;
    bool paused = false;
    // A flagged action is paused when the figure is more than 40 m from the camera. Without a
    // camera, or in a role that flags nothing such as the offense role, the clip keeps running.
    if (mCurrentRole && mCurrentRole->IsActionFlagged(GetSequenceId())) {
        NiAVObject* camera = sCameraSource ? sCameraSource() : nullptr;
        if (camera) paused = Length2(GetTranslate() - camera->GetWorldTranslate()) > kFarFromCamera2;
    }
    SetPaused(paused ? 1 : 0);
    if (!GetPoseOnDemand()) FlushPose();  // a pose left waiting comes before this one
    // Both branches answer whether there is a new pose. The refresh then follows at once or is
    // itself left waiting, as Update decides.
    if (GetPoseOnDemand() ? DeferIdleUpdate(time) : IdleUpdate(time, dt)) {
        Refresh(this);
        mRefreshed = true;
    }
}

// ---- positions

Vec3 PlayerCharacter::WorldOf(const NiNode* node) const {
    // A missing node answers the zero vector. While a refresh waits, the short way along one
    // branch is tried first, and the whole figure is posed only if that fails.
    if (!node) return Vec3::ZERO;
    Vec3 out;
    if (mModelsStale && WorldOfWaiting(node, out)) return out;
    FlushPose();
    return node->GetWorldTranslate();
}

const PlayerCharacter::Branch* PlayerCharacter::FindBranch(const NiNode* node) const {
    const std::vector<Ni3dsAnimation*>& posed = GetAnimationList();
    for (const Branch& b : mBranches)
        if (b.target == node) return b.listSize == posed.size() ? &b : nullptr;
    Branch b;
    b.target = node;
    b.listSize = posed.size();
    // Climbs from the node to the figure, so the lists run from the node outwards and their last
    // entry is the figure's direct child, usually a model.
    for (NiAVObject* o = const_cast<NiNode*>(node); o != this; o = o->GetParent()) {
        if (!o) return nullptr;  // not in this figure
        auto* animated = NiDynamicCast<Ni3dsAnimationNode>(o);
        Ni3dsAnimation* a = animated ? &animated->GetAnimation() : nullptr;
        b.nodes.push_back(o);
        b.animations.push_back(a);
        b.posed.push_back(a && std::find(posed.begin(), posed.end(), a) != posed.end());
    }
    if (b.nodes.empty()) return nullptr;
    // The answered pointer goes into this vector, so it holds only until another branch is added
    // or the branches are cleared.
    mBranches.push_back(std::move(b));
    return &mBranches.back();
}

bool PlayerCharacter::WorldOfWaiting(const NiNode* node, Vec3& out) const {
    // The play reads a hand or a foot most frames; posing and refreshing the whole figure for it
    // would cost many times the few nodes between the figure and that one.
    const Branch* branch = FindBranch(node);
    if (!branch) return false;
    const size_t depth = branch->nodes.size();
    const NiAVObject* model = branch->nodes[depth - 1];
    if (model->GetAppCulled() && (model == mBatterModel || model == mFielderModel)) {
        out = node->GetWorldTranslate();  // the refresh leaves a hidden model alone
        return true;
    }
    const bool posing = IsPosePending();
    for (size_t i = 0; i < depth; ++i) {
        const Ni3dsAnimation* a = branch->animations[i];
        if (!a) continue;
        // A node on the engine clock poses itself in the refresh, one that refreshes its own subtree
        // in the pose: both are the whole refresh's to do.
        if (a->timingMode == Ni3dsAnimation::ENGINE_CLOCK && !a->timingFlag) return false;
        if (posing && branch->posed[i] && a->updateFlag) return false;
    }
    // The pose of these few nodes now is the one the waiting pose gives them later: the same keys
    // at the same time.
    NiTransform world = GetWorldTransform();
    // Goes backwards through the list, from the model down to the node, posing each node before
    // its local transform is read. The nodes' stored world transforms are not touched, and the
    // waiting refresh stays due.
    for (size_t i = depth; i-- > 0;) {
        if (posing && branch->posed[i]) branch->animations[i]->Update(GetPendingTime());
        world = world * branch->nodes[i]->GetLocalTransform();
    }
    out = world.translate;
    return true;
}

// The glove counts while the role is catching, the throwing hand at other times and when there is
// no role.
void PlayerCharacter::GetBallHandPosition(Vec3& out) const {
    out = (mCurrentRole && mCurrentRole->mCatching) ? WorldOf(mGloveHand) : WorldOf(mThrowHand);
}

// For a batter the animated skeleton is asked, because its clips can carry the body away from the
// figure's own position; a fielder stands where the figure is.
void PlayerCharacter::GetFootPosition(Vec3& out) const {
    if (mBatting) out = mCurrentAnimation == 14 ? WorldOf(mBatterFoot) : WorldOf(mBatterRoot);
    else out = GetWorldTranslate();
}

bool PlayerCharacter::IsNear(const Vec3& a, const Vec3& b) { return Length2(a - b) <= 1.0f; }

// The ball's height is ignored, and the first base in order closer than 0.5 m wins. A ball 1.8 up
// and 0.3 off on both axes has a squared distance of 0.18 and counts as at the base.
int32_t PlayerCharacter::FindBaseNear(const Vec3 bases[4], const Vec3& ball) {
    const Vec3 ground = {ball.x, 0.0f, ball.z};
    for (int32_t i = 0; i < 4; ++i)
        if (Length2(bases[i] - ground) < 0.25f) return i;
    return -1;
}

bool PlayerCharacter::IsInsidePlayingArea(const Vec3& p, bool timeOut, float nearestDepth, const Vec3& apex,
                                          float radius, const Vec3& home) {
    if (timeOut) return true;
    if (p.z < nearestDepth) return false;
    const Vec3 d = p - apex;
    // Keeps the area to a wedge with sides at 45 degrees through the apex: 10 across and 12 deep
    // is inside, 12 across and 10 deep is outside. During a time-out every point counts as inside.
    if (std::fabs(d.z) < std::fabs(d.x)) return false;
    return Length2(p - home) < radius * radius;
}

// The third column is the forward direction that the movement code runs along. False, with the
// identity in out, when the points almost coincide or the direction is parallel to up.
bool PlayerCharacter::BuildFacingMatrix(const Vec3& from, const Vec3& to, const Vec3& up, Mat3& out) {
    out = Mat3::IDENTITY;
    Vec3 f = to - from;
    if (Length2(f) < 1e-10f) return false;
    f = Normalised(f);
    const Vec3 s = Normalised(Cross(up, f));
    if (Length2(s) < 0.5f) return false;
    const Vec3 u = Normalised(Cross(f, s));
    if (Length2(u) < 0.5f) return false;
    out = Mat3::FromColumns(s, u, f);
    return true;
}

// ---- movement

void PlayerCharacter::MoveForward(float dt, float* animationDt) {
    SetTranslate(GetWorldTranslate() + GetRotate().GetColumn(2) * (mRunSpeed * dt));
    // The clip advances by distance rather than time: at speed 7.0 a frame of 0.02 s becomes about
    // 0.0239 s of animation, which keeps the feet from sliding.
    if (animationDt) *animationDt = mRunSpeed * dt / kClipRunSpeed;
}

void PlayerCharacter::OnDirectionInput(float t, float dt, const Vec3* vector, float turnRate, uint32_t flag,
                                       MatchState* match, uint32_t bits) {
    (void)flag;
    mTurnRate = turnRate;
    // Without a vector the last steering vector stays in force.
    if (vector) mSteerVector = *vector;
    mDirectionHeld = 1;
    const uint32_t old = mDirectionBits;
    // A direction that is merely held on does not overwrite the previous one; it takes a change of
    // bits.
    if (bits != old) mPreviousDirectionBits = old;
    // Coming from no direction at all, the old turn is forgotten and SteerStep chooses the side
    // afresh.
    if ((old & 0xF) == 0) mTurnLatched = 0;
    mDirectionBits = bits;
    if (mCurrentRole) mCurrentRole->OnDirectionInput(t, dt, match);
}

void PlayerCharacter::OnDirectionReleased(float t, float dt, MatchState* match) {
    mDirectionBits = 0;
    mPreviousDirectionBits = 0;
    mDirectionHeld = 0;
    mTurnLatched = 0;
    if (mCurrentRole) mCurrentRole->OnDirectionReleased(t, dt, match);
}

// ---- side, ball and field

void PlayerCharacter::SetBatting(uint8_t batting, MatchState* match) {
    // A waiting pose and refresh are taken while the figure still has its old parent and culling.
    FlushPose();
    qvtRevarazaScene* scene = gGameServices.scene;
    if (scene) {
        RefPtr<PlayerCharacter> keep = this;  // the layer may hold the last count
        scene->DetachChild(this);
    }
    if (batting) {
        // A player of the batting side waits hidden and without a role until PrepareToBat gives
        // him the offense role.
        mCurrentRole = nullptr;
        ShowBatterModel(1);
        if (mBatterModel) mBatterModel->SetAppCulled(true);
        SetAppCulled(true);
        Hide();
        if (scene) scene->AttachToLayer2(this);
        mBatting = 1;
        return;
    }
    mCurrentRole = mFieldingRole;
    ShowBatterModel(0);
    if (match) {
        Vec3 bench;
        match->GetBasePoint(bench, MatchState::HOME_BENCH_POINT + (mRoleSquad ? mRoleSquad->GetSide() : 0));
        SetTranslate(bench);
    }
    mStartPending = 1;
    // Each figure draws its own delay, from 0 to just under one second.
    mStartDelay = static_cast<float>(gRandom.Next() % 1500) * 0.00066667f;
    SetAppCulled(false);
    if (scene) {
        if (mPositionIndex == 1) scene->AttachToLayer2(this);
        else scene->AttachToLayer0(this);
    }
    mBatting = 0;
}

// Taking the flag away does not change the match, which keeps its active fielder until another
// figure is given the flag.
void PlayerCharacter::SetMine(uint8_t flag, MatchState* match) {
    mMine = flag;
    if (flag && match) {
        match->mActiveFielder = this;
        match->mActivePosition = mPositionIndex;
    }
}

namespace {

// A texture of the player folders through the texture cache, named for later swaps; null when the
// name or the file is missing.
RefPtr<NiTextureProperty> PlayerTexture(std::string (*folder)(const char*), const char* fileName, const char* name) {
    nixTextureCache* cache = gGameServices.GetTextureCache();
    if (!cache || !fileName) return nullptr;
    RefPtr<NiTextureProperty> texture = cache->GetTexture(folder(fileName).c_str(), 2, nullptr);
    if (texture) texture->SetName(name);
    return texture;
}

}  // namespace

// Finds the textures by the file names inside the model files, which differ by sex. Where the
// wanted texture cannot be had, the model keeps its own.
void PlayerCharacter::ApplyTextures(uint32_t uniform, uint8_t male, uint32_t face, uint32_t bat) {
    NiAVObject* models[2] = {mBatterModel, mFielderModel};
    if (auto t = PlayerTexture(&GameSettings::UniformTexturePath, GetUniformTextureName(static_cast<int>(uniform)), "body"))
        for (NiAVObject* m : models) TextureSwapWalker().Set(m, male ? "SBMale.tga" : "SBFemale.tga", nullptr, t);
    if (auto t = PlayerTexture(&GameSettings::FaceTexturePath, GetFaceTextureName(static_cast<int>(face), male != 0), "face"))
        for (NiAVObject* m : models) TextureSwapWalker().Set(m, male ? "MaleFace01.tga" : "FemaleFace01.tga", nullptr, t);
    if (auto t = PlayerTexture(&GameSettings::BatTexturePath, GetBatTextureName(static_cast<int>(bat)), "bat"))
        TextureSwapWalker().Set(mBatterModel, "bat01.tga", nullptr, t);
    Refresh(mBatterModel);
    Refresh(mFielderModel);
}

void PlayerCharacter::SetUniform(uint32_t uniform) {
    // Stored even when the texture is missing, since ReloadModel reads the uniform from here.
    mUniform = uniform;
    auto t = PlayerTexture(&GameSettings::UniformTexturePath, GetUniformTextureName(static_cast<int>(uniform)), "body");
    if (!t) return;
    for (NiAVObject* m : {static_cast<NiAVObject*>(mBatterModel), static_cast<NiAVObject*>(mFielderModel)}) {
        TextureSwapWalker().Set(m, nullptr, "body", t);
        Refresh(m);
    }
}

void PlayerCharacter::SetFaceTexture(uint32_t face) {
    const bool male = mRecord ? mRecord->mSex == 1 : true;
    auto t = PlayerTexture(&GameSettings::FaceTexturePath, GetFaceTextureName(static_cast<int>(face), male), "face");
    if (!t) return;
    for (NiAVObject* m : {static_cast<NiAVObject*>(mBatterModel), static_cast<NiAVObject*>(mFielderModel)}) {
        TextureSwapWalker().Set(m, nullptr, "face", t);
        Refresh(m);
    }
}

void PlayerCharacter::SetBatTexture(uint32_t bat) {
    auto t = PlayerTexture(&GameSettings::BatTexturePath, GetBatTextureName(static_cast<int>(bat)), "bat");
    if (!t) return;
    TextureSwapWalker().Set(mBatterModel, nullptr, "bat", t);
    Refresh(mBatterModel);
}

bool PlayerCharacter::HasBall(MatchState* match) const { return match && match->GetBallHolder() == this; }

int32_t PlayerCharacter::FindBaseNearBall(MatchState* match) const {
    if (!match || !match->GetBall()) return -1;
    Vec3 bases[4];
    for (int i = 0; i < 4; ++i) match->GetBasePoint(bases[i], i);
    return FindBaseNear(bases, match->GetBall()->GetWorldTranslate());
}

bool PlayerCharacter::IsInsidePlayingField(const Vec3& p, MatchState* match) const {
    if (!match) return true;
    Vec3 home;
    match->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
    const float depth = match->mPlayingAreaNearestDepth, radius = match->mPlayingAreaRadius;
    const Vec3& apex = match->mPlayingAreaApex;
    if (IsInsidePlayingArea(p, match->IsTimeOut(), depth, apex, radius, home)) return true;
    // A loose ball that has come down and rolled beyond the edge (against the fence, onto the foul
    // ground by the lines) is fetched where it lies: while it lies there, the edge gives way as far
    // as the ball. The walls keep the ball, and the fielders after it, in the park.
    BallNode* ball = match->GetBall();
    if (!ball || match->GetBallHolder() || !match->mBallGrounded) return false;
    Vec3 at = ball->GetWorldTranslate();
    at.y = 0.0f;
    // With the ball inside the area the ordinary edge holds, and the point has already failed that
    // test.
    if (IsInsidePlayingArea(at, false, depth, apex, radius, home)) return false;
    // Reaches 2 m past the ball but is no smaller than the normal radius: with radius 60 and the
    // ball 61 from home the limit is 63. The wedge is not tested here, just the near depth.
    const float reach = std::max(radius, std::sqrt(Length2(at - home)) + 2.0f);
    return p.z >= depth && Length2(p - home) < reach * reach;
}

void PlayerCharacter::ReturnToPosition(float t, float dt, MatchState* match) {
    (void)t, (void)dt;
    if (!mCurrentRole) return;
    SetTranslate(mCurrentRole->GetStandingPoint());
    Refresh(this);
    mCurrentRole->OnReturnToPosition(match);
}

// Answers 0 when the fielding role has shifted its point or there is no match, otherwise the ball
// status.
int32_t PlayerCharacter::ShiftStandingPoint(float t, float dt, MatchState* match) {
    if (!match) return 0;
    if (!mFieldingRole || !mFieldingRole->ShiftStandingPoint(t, dt, match)) return match->GetBallStatus();
    return 0;
}

// ---- movement

void PlayerCharacter::RunStep(const Vec3& target, float dt, float* animationDt, MatchState* match) {
    // The squad's active figure is steered; the others run straight along the way they already
    // face, so their heading must be set before this call.
    if (mRoleSquad && mRoleSquad->GetActiveCharacter() == this) {
        SteerStep(target, dt, animationDt, match);
        return;
    }
    const Vec3 next = GetWorldTranslate() + GetRotate().GetColumn(2) * (mRunSpeed * dt);
    // At the edge the figure stays put and the animation step is left as the caller set it.
    if (!IsInsidePlayingField(next, match)) return;
    SetTranslate(next);
    if (animationDt) *animationDt = mRunSpeed * dt / kClipRunSpeed;
}

// With a loose ball the figure turns by itself towards the ball or its landing point; once
// somebody holds the ball, the direction bits turn it.
void PlayerCharacter::SteerStep(const Vec3& target, float dt, float* animationDt, MatchState* match) {
    (void)target;
    if (!match) return;
    const float now = match->mTime;
    float speed = mRunSpeed;
    const Vec3 p = GetWorldTranslate();
    Mat3 m = Mat3::IDENTITY;
    BallNode* ball = match->GetBall();
    const Vec3 ballPos = ball ? ball->GetWorldTranslate() : Vec3::ZERO;
    if (!match->GetBallHolder()) {
        Vec3 aim = ballPos;
        if (!match->mBallGrounded) {
            Vec3 t;
            match->GetBallTarget(t);
            // Within about 0.28 m of the target of a ball that is still in the air the figure
            // stops and faces the ball; further away it runs for the target.
            if ((p - t).SqrLength() < 0.08f) speed = 0.0f;
            else aim = t;
        }
        aim.y = 0.0f;
        if (!BuildFacingMatrix(p, aim, Vec3::UNIT_Y, m)) m = Mat3::IDENTITY;
        const BallStatus s = match->GetBallStatus();
        const Vec3 near = {ballPos.x, p.y, ballPos.z};
        // Goes over to catching when the ball is at most 2 m up and less than 1.75 m away over the
        // ground, the square root of 3.0625. A home run is left alone.
        if ((s == BALL_THROWN || (s == BALL_IN_FLIGHT && match->GetPlayState() != HOME_RUN)) && ballPos.y <= 2.0f &&
            (near - p).SqrLength() < 3.0625f && mCurrentRole) {
            SetFinishSequence(0);
            ClearQueue();
            SetSequenceId(FIELD_CHASE);
            mCurrentRole->PlayFieldAction(this, FIELD_CHASE);
            StartQueue(now, dt);
            mCurrentRole->SetMode(CATCH_BALL);
            StartQueue(now, dt);
        }
    } else {
        const Mat3 r = GetRotate();
        const uint32_t bits = mDirectionBits;
        // Bits 1 and 2 choose the side of the turn and latch it. Bit 8 alone keeps a latched side;
        // without any of these three the latch ends.
        if (bits & 1u) { mTurnLatched = 1; mTurnSign = 1; }
        else if (bits & 2u) { mTurnLatched = 1; mTurnSign = 0; }
        else if (!(bits & 8u)) mTurnLatched = 0;
        float a = mTurnRate;
        if ((bits & 8u) && !(bits & 3u)) {
            if (mTurnLatched) a = mTurnSign ? std::fabs(mTurnRate) : -std::fabs(mTurnRate);
            else {
                // With no side latched, the present heading picks one: for an unturned figure the
                // sum has x = 1, so the rate is positive. Latching it keeps the figure from
                // swinging back and forth as its heading passes the point where the choice would
                // flip.
                const Vec3 v = r.GetColumn(0) + r.GetColumn(2);
                if (v.x < 0.0f) { a = -std::fabs(mTurnRate); mTurnSign = 0; }
                else { a = std::fabs(mTurnRate); mTurnSign = 1; }
                mTurnLatched = 1;
            }
        }
        const float th = a * dt, c = std::cos(th), sn = std::sin(th);
        m = r * Mat3(c, 0, -sn, 0, 1, 0, sn, 0, c);
        // A ball holder without a held direction stands still: the neutral action is started, and
        // the return skips both the turn and the step.
        if (match->GetBallHolder() == this && !mDirectionHeld) {
            SetFinishSequence(0);
            ClearQueue();
            SetSequenceId(FIELD_CHASE);
            if (mCurrentRole) mCurrentRole->PlayFieldAction(this, FIELD_NEUTRAL);
            SetSequenceId(FIELD_RUN_CATCH_MID);
            StartQueue(now, dt);
            return;
        }
    }
    // Turned before the edge is tested, so a figure stopped there can still turn away from it.
    SetRotate(m);
    const Vec3 next = p + m.GetColumn(2) * (speed * dt);
    if (!IsInsidePlayingField(next, match)) return;
    SetTranslate(next);
    // Speed 0 gives an animation step of 0, so the legs rest while the figure waits under the
    // ball.
    if (animationDt) *animationDt = speed * dt / kClipRunSpeed;
}

// ---- bat contact

void PlayerCharacter::GetHitPoint(Vec3& out, MatchState* match) const {
    (void)match;
    out = GetWorldTranslate() + Vec3(0.0f, 0.0f, HIT_POINT_OFFSET);
}

float PlayerCharacter::GetPitchArrivalTime(MatchState* match) const {
    Vec3 h;
    GetHitPoint(h, match);
    const float dx = h.x - match->mPitchStart.x, dz = h.z - match->mPitchStart.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // The pitch speed is the ground speed taken at the release, so 15 m at 10 m/s arrives 1.5 s
    // after the pitch time. A speed of 0 answers the pitch time itself instead of dividing by
    // zero.
    return match->mPitchTime + (match->mPitchSpeed > 0.0f ? distance / match->mPitchSpeed : 0.0f);
}

float PlayerCharacter::GetOptimalSwingTime(MatchState* match) const { return GetPitchArrivalTime(match) - CONTACT_LEAD; }

void PlayerCharacter::PredictPitchPosition(Vec3& out, MatchState* match) const {
    // Adding the lead that GetOptimalSwingTime took off makes s the whole flight from release to
    // arrival. The ground velocity is taken as constant over it; without a ball the answer is the
    // point below the release.
    const float s = (GetOptimalSwingTime(match) + CONTACT_LEAD) - match->mPitchReleaseTime;
    Vec3 v = Vec3::ZERO;
    if (BallNode* ball = match->GetBall()) v = ball->GetVelocity();
    out = Vec3(match->mPitchStart.x + v.x * s, 0.0f, match->mPitchStart.z + v.z * s);
}

int PlayerCharacter::BatSoundForOffset(float o) {
    // The bands are the same on both sides, and a value on a border goes to the inner one: 0.2
    // gives 1, 0.45 gives 2, -0.75 gives 5.
    o = std::clamp(o, -1.0f, 1.0f);
    if (o >= -0.2f && o <= 0.2f) return 1;
    if (o >= -0.6f && o <= -0.2f) return 2;
    if (o >= -1.0f && o <= -0.6f) return 5;
    if (o >= 0.2f && o <= 0.6f) return 2;
    return 5;
}

// Meant to be asked again each frame of the pitch: it is false before the moment of contact and
// also for a miss, and true once the ball has been launched.
bool PlayerCharacter::TestSwingContact(float t, float dt, MatchState* match, PlayerCharacter* batter) {
    if (!match || match->GetBallStatus() != BALL_PITCHED) return false;
    const float d = match->mSwingTime - GetOptimalSwingTime(match);
    // Contact follows the press by the lead plus half the timing error. A press 0.1 s late
    // therefore meets the ball 0.15 s after its arrival time, a press at the best time exactly on
    // it.
    mSwingWindow = CONTACT_LEAD + 0.5f * d;
    if (!(t > match->mSwingTime + mSwingWindow)) return false;
    ContactResult c;
    if (!ComputeContact(t, match, batter, c)) return false;
    const int sound = BatSoundForOffset(c.offset);
    if (RefPtr<BallNode> ball = match->GetBall()) {
        // The frame's step along the new path, not into the ground: a ball struck down from just
        // above it would start below the ground and never meet it.
        Vec3 p = ball->GetTranslate() + c.direction * (c.speed * dt);
        p.y = std::max(p.y, BallNode::FLOOR_HEIGHT);
        ball->SetTranslate(p);
        ball->Launch(c.direction.x, c.direction.y, c.direction.z, c.speed, c.spin);
    }
    match->mHitDirection = c.horizontalAngle;
    match->mHitAngle = c.verticalAngle;
    match->mHitSpeed = c.speed;
    if (gGameServices.soundEffects) gGameServices.soundEffects->PlayBat(sound);
    return true;
}

// A null batter means this figure. The timing and depth tests come before the first random draw,
// so a miss leaves the random sequence as it was.
bool PlayerCharacter::ComputeContact(float t, MatchState* match, PlayerCharacter* batter, ContactResult& out) {
    (void)t;
    if (!batter) batter = this;
    const float d = match->mSwingTime - GetOptimalSwingTime(match);
    if (!(d >= GetEarliestSwingOffset() && d <= GetLatestSwingOffset())) return false;
    Vec3 h, b;
    GetHitPoint(h, match);
    PredictPitchPosition(b, match);
    const Vec3 dd = h - b;
    // The pitch's predicted depth must lie within reach of the hit point: at most 0.3 beyond it
    // and 1.0 short of it along z.
    if (!(dd.z >= -0.3f && dd.z <= 1.0f)) return false;
    PlayerRecord* record = batter->GetRecord();
    const float skill1 = record ? record->mSkills[PlayerRecord::SKILL_POWER] : 0.0f;
    const float skill2 = record ? record->mSkills[PlayerRecord::SKILL_CONTACT] : 0.0f;
    // The error is measured from 0.13 s early: -0.13 gives 0 and 0.04 gives 1. With contact skill
    // 0.25, P is then -0.75 and 0.75, and at -0.045 it is 0. A higher contact skill pulls P
    // towards 0.
    const float u = std::fabs(d + 0.13f) / 0.17f;
    const float P = (2.0f * u - 1.0f) * (1.0f - skill2);
    float A = static_cast<float>(gRandom.Next() % 50 - 5);
    // The base angle is -5 to 44 degrees and is mirrored for a positive P.
    if (P > 0.0f) A = -A;
    const bool left = batter->BatsLeft();
    const Vec3 far = left ? Vec3(-0.67f, 0, 1.14f) : Vec3(0.67f, 0, 1.14f);
    const Vec3 nearC = left ? Vec3(-0.05f, 0, -0.44f) : Vec3(0.05f, 0, -0.44f);
    const Vec3 centre = left ? Vec3(-0.36f, 0, 0.35f) : Vec3(0.36f, 0, 0.35f);
    const Vec3 pos = batter->GetWorldTranslate();
    // The place in the batter's box, 0 at its centre and 1 or -1 at its edges: a right-hander at x
    // = 0.515 has xn = 0.5. For a left-hander the half width comes out negative, so 1 means the
    // far side for both.
    const float xn = (pos.x - centre.x) / ((far.x - nearC.x) * 0.5f);
    const float zn = (pos.z - centre.z) / ((far.z - nearC.z) * 0.5f);
    const float lateral = match->mPitchLateral, depth = match->mPitchDepth;
    const float R = static_cast<float>(gRandom.Next() % 15);
    // The place of pitch and batter bends the angle by a random weight: for a right-hander in the
    // middle of the box, a lateral of 1 and R = 14 take 7 degrees off. The left-hander's formula
    // is the mirror image.
    const float hAngle = left ? -A - 0.5f * R * (xn + lateral) : A - 0.5f * R * (lateral - xn);
    float p = 0.0f;
    if (batter->mRoleSquad || batter->mSquad) {
        const int32_t mode = match->mPlayManager ? match->mPlayManager->GetPlayMode() : 0;
        p = skill1 * (FieldPlayManager::IsDerby(mode) ? 0.7f : 0.4f);
    }
    const int r = gRandom.Next() % 100;
    float v, speed;
    // The chance of a high, hard hit: power 0.5 gives 20 in 100, or 35 in a derby. A batter with
    // no squad has none.
    if (p * 100.0f > static_cast<float>(r)) {
        v = 40.0f + static_cast<float>(gRandom.Next() % 10);
        speed = 20.0f + 10.0f * skill1 + static_cast<float>(gRandom.Next() % 10);
    } else {
        // The ordinary hit follows timing and place: P = 0.5 with the pitch level with the
        // batter's place gives 10 + 45 * 0.3 = 23.5 degrees, and with power 0.5 a speed of 20. A
        // lower P gives a flatter but faster ball.
        v = 10.0f + 45.0f * (0.6f * P + 0.4f * (lateral - xn));
        speed = 15.0f + 20.0f * (1.0f - P) * skill1;
    }
    const float hr = hAngle * 0.0174533f, vr = v * 0.0174533f;
    // A positive horizontal angle goes towards negative x. At 0 across and 30 up the direction is
    // (0, 0.5, 0.866).
    Vec3 dir(-std::sin(hr), std::sin(vr) * std::cos(hr), std::cos(vr) * std::cos(hr));
    if (dir.Length() <= 1e-6f) dir = Vec3::ZERO;
    else dir = dir / dir.Length();
    const float cv = std::cos(vr), sv = std::sin(vr);
    out.direction = dir;
    out.spin = Mat3((1.0f - cv) + cv, 0, 0, 0, cv, sv, 0, -sv, cv);
    out.speed = speed;
    out.verticalAngle = v;
    out.horizontalAngle = hAngle;
    // Used for the choice of bat sound: P = 0.5 and a depth difference of 0.5 give 0.5, which is
    // sound 2.
    out.offset = 0.6f * P + 0.4f * (depth - zn);
    return true;
}
