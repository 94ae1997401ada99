#pragma once
// The animated figure of one player on the field: two models of the player (one posed for
// fielding, one for batting) driven by the same skeleton animations, the player's record, the roles
// that decide what the figure does, and the gesture sequencer that plays the chosen clips.
//
// Each frame the squad calls Update: the current role decides, the sequencer plays, and the clip's
// time poses the models through the PlayerModel gate.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nix3DMaxModel.h"
#include "framework/nixKeyGesture.h"
#include "framework/uGestureMgr.h"
#include "game/data/GameDataTables.h"
#include "game/data/PlayerRecord.h"
#include "game/data/PolymorphicBase.h"
#include "game/field/PlayerModel.h"
#include "game/field/PlayerRole.h"
#include "platform/NiProperty.h"

class MatchState;
class RoleSquad;
class TeamSquad;
class BaseRunnerCoordinator;
class NiAVObject;

class PlayerCharacter : public PlayerModel, public uGestureMgr, public PolymorphicBase {
    NI_DECLARE_RTTI
public:
    PlayerCharacter();
    ~PlayerCharacter() override;

    // ---- creation and models
    // Both models of the record's sex and build, their gestures, clips and named nodes. 0 when both
    // models loaded; -1 otherwise (without the fielder model nothing else is built).
    int32_t Create(RefPtr<PlayerRecord> record, int32_t position, uint32_t uniform, int32_t level);
    // The team editor's figure: the batter model only (the cached scene itself) with the two idle
    // clips. 0 or -1.
    int32_t CreatePreview(RefPtr<PlayerRecord> record, int32_t position, uint32_t uniform);
    // Rebuilds a preview's batter model after the record's sex or build changed.
    void ReloadModel(uint32_t ignored);
    void SetRecord(RefPtr<PlayerRecord> record) { mRecord = record; }
    PlayerRecord* GetRecord() const { return mRecord; }
    // The first texturing of freshly loaded models: the uniform, the face of the sex and the bat
    // replace the models' default images and are named "body", "face" and "bat".
    void ApplyTextures(uint32_t uniform, uint8_t male, uint32_t face, uint32_t bat);
    // Later changes (the team editor): each replaces the texture of its name. A texture that is not
    // found changes nothing.
    void SetUniform(uint32_t uniform);
    void SetFaceTexture(uint32_t face);
    void SetBatTexture(uint32_t bat);
    // The squad's teardown: roles, nodes, both models, every clip and key gesture.
    void ReleaseModels();
    // Scales the model root from centimetres to metres, collects its animation nodes and takes the
    // model's own key tracks off them, so that only the figure's gestures drive it.
    bool CollectAnimationNodes(NiAVObject* modelRoot) override;
    // Run and throw speeds from the record's skills and the level; 'human' for a squad a person plays.
    void ComputeAbilities();
    void SetSquad(TeamSquad* squad, bool humanControlled) { mSquad = squad; mHumanControlled = humanControlled; }
    TeamSquad* GetSquad() const { return mSquad; }
    // What the roles ask of the squad; the squad hands itself in beside SetSquad.
    void SetRoleSquad(RoleSquad* squad) { mRoleSquad = squad; }
    RoleSquad* GetRoleSquad() const { return mRoleSquad; }
    bool IsHumanControlled() const { return mHumanControlled; }
    static float LevelFactor(int32_t level, bool humanControlled);

    // ---- gesture tables
    void CreatePositionGestures(NiAVObject* model);
    void CreatePositionClips();
    void BindBatterGestures(NiAVObject* model);
    void CreateBatterGestures();
    void BindPreviewGestures(NiAVObject* model);
    // The clip of an animation, the left-handed variant for a left-handed batter; null when none.
    uGesture* MapGesture(int32_t id) const;
    void DeleteClips();
    void DeleteKeyGestures();
    uGesture* GetClip(int32_t id) const { return id >= 0 && id < kAnimationCount ? mClips[id] : nullptr; }
    nixKeyGesture* GetKeyGesture(int32_t id) const { return id >= 0 && id < kAnimationCount ? mKeyGestures[id] : nullptr; }

    // ---- role and side
    void SetRoles(RefPtr<PlayerRole> offense, RefPtr<PlayerRole> fielding);
    PlayerRole* GetRole() const { return mCurrentRole; }
    PlayerRole* GetFieldingRole() const { return mFieldingRole; }
    PlayerRole* GetOffenseRole() const { return mOffenseRole; }
    void UseOffenseRole() { mCurrentRole = mOffenseRole; }
    uint8_t IsBatting() const { return mBatting; }
    bool BatsLeft() const { return mRecord && mRecord->mBatsLeft != 0; }
    void PrepareToBat(float t);
    // Puts the figure on its side for a half-inning.
    void SetBatting(uint8_t batting, MatchState* match);
    void Hide();
    void ShowBatterModel(uint8_t flag);
    // 0 shows the bat, 1 hides it.
    void ShowBat(uint8_t hidden);
    void SetAlpha(uint8_t fade, float alpha);
    float GetAlpha() const { return mAlpha; }
    NiMaterialProperty* GetMaterial() const { return mMaterial; }
    NiVertexColorProperty* GetVertexColors() const { return mVertexColors; }

    // ---- per frame and play
    bool Update(float t, float dt, MatchState* match);
    // The node's refresh: the hidden one of the two models is left as it is and refreshed when it
    // is shown again, which halves the work of every figure's frame.
    // With pose on demand (PlayerModel::SetPoseOnDemand) only the figure's own world transform is
    // brought up to date here; the models below it wait for FlushPose.
    void Update(float time) override;
    // Evaluates the pose and the refresh left waiting by pose on demand. Everything in the figure that
    // reads a posed node or changes the models runs it first; a renderer walking the tree would too.
    void FlushPose() const;
    void NewPlay(int32_t phase, float t, MatchState* match);
    void ResetFieldingPose();
    void SetSequenceId(int32_t id) { uGestureMgr::SetSequenceId(id); }
    bool IsPlayFinished(uint32_t arg) const { return mCurrentRole ? mCurrentRole->IsPlayFinished(arg) : true; }
    void PutOut(float t, float dt, MatchState* match, uint8_t angry);
    void NotifyStrikeOut(float t, float dt, MatchState* match);
    int32_t SetRunnerAction(int32_t action) { return mRunnerAction = action; }
    int32_t GetRunnerAction() const { return mRunnerAction; }
    void SetRunnerDestination(int32_t base) { mRunnerDestination = base; }
    int32_t GetRunnerDestination() const { return mRunnerDestination; }
    void SetRunnerCoordinator(BaseRunnerCoordinator* coordinator) { mRunnerCoordinator = coordinator; }
    BaseRunnerCoordinator* GetRunnerCoordinator() const { return mRunnerCoordinator; }
    void PlayBatterIdle();
    void SetThrowRequested(uint8_t flag) { mThrowRequested = flag; }
    uint8_t IsThrowRequested() const { return mThrowRequested; }
    void SetThrowTarget(const Vec3& target) { mThrowTarget = target; }
    const Vec3& GetThrowTarget() const { return mThrowTarget; }
    uint8_t IsOut() const { return mOut; }
    // When set, the match state's active fielder becomes this figure, with its position.
    void SetMine(uint8_t flag, MatchState* match);
    bool HasBall(MatchState* match) const;
    // The first base (field points 0-3) within 0.5 m of the ball in the ground plane; -1 when none.
    int32_t FindBaseNearBall(MatchState* match) const;
    bool IsInsidePlayingField(const Vec3& p, MatchState* match) const;
    // Puts the figure on its role's standing point, refreshed, and has the role face home.
    void ReturnToPosition(float t, float dt, MatchState* match);
    // The outfield shift between pitches; answers 0, or the ball status when a pitch is under way.
    int32_t ShiftStandingPoint(float t, float dt, MatchState* match);
    void CountDownStartDelay(float dt) {
        mStartDelay -= dt;
        if (mStartDelay < 0.0f) mStartPending = 0;
    }

    // ---- commands of the human player, passed to the current role
    void SwingPress(float t, float dt, MatchState* match) { if (mCurrentRole) mCurrentRole->SwingPress(t, dt, match); }
    void SwingRelease(float t, float dt, MatchState* match) { if (mCurrentRole) mCurrentRole->SwingRelease(t, dt, match); }
    void StartPitch(float t, float dt, MatchState* match) { if (mCurrentRole) mCurrentRole->StartPitch(t, dt, match); }
    void SelectPitch(int32_t kind, float t, float dt, MatchState* match) {
        if (mCurrentRole) mCurrentRole->SelectPitch(kind, t, dt, match);
    }

    // ---- bat contact
    struct ContactResult {
        Vec3 direction;
        Mat3 spin;
        float speed = 0.0f;
        float verticalAngle = 0.0f;
        float horizontalAngle = 0.0f;
        float offset = 0.0f;
    };
    static constexpr float CONTACT_LEAD = 0.34f;
    static constexpr float HIT_POINT_OFFSET = 0.6403f;
    static float GetEarliestSwingOffset() { return -0.13f; }
    static float GetLatestSwingOffset() { return 0.04f; }
    void GetHitPoint(Vec3& out, MatchState* match) const;
    float GetPitchArrivalTime(MatchState* match) const;
    float GetOptimalSwingTime(MatchState* match) const;
    void PredictPitchPosition(Vec3& out, MatchState* match) const;
    bool TestSwingContact(float t, float dt, MatchState* match, PlayerCharacter* batter);
    bool ComputeContact(float t, MatchState* match, PlayerCharacter* batter, ContactResult& out);
    // The bat sound of a contact's offset (clamped to [-1, 1]).
    static int BatSoundForOffset(float offset);

    // ---- sequencer hooks
    bool OnGestureStart(int32_t animationId, int32_t previousId) override;
    void OnGestureUpdate(float t, float dt, float start, float time) override;
    int32_t GetCurrentAnimation() const { return mCurrentAnimation; }

    // The camera whose distance decides whether a far figure is posed; the game scene installs the
    // source of its active camera. Without one (or without a camera) the distance test is skipped.
    using CameraSource = NiAVObject* (*)();
    static void SetCameraSource(CameraSource source) { sCameraSource = source; }

    // ---- positions (copies, world space)
    void GetPosition(Vec3& out) const { out = GetWorldTranslate(); }
    void GetThrowHandPosition(Vec3& out) const { out = WorldOf(mThrowHand); }
    void GetGloveHandPosition(Vec3& out) const { out = WorldOf(mGloveHand); }
    void GetBallHandPosition(Vec3& out) const;
    void GetFielderRootPosition(Vec3& out) const { out = WorldOf(mFielderRoot); }
    void GetBatterRootPosition(Vec3& out) const { out = WorldOf(mBatterRoot); }
    void GetBatterFootPosition(Vec3& out) const { out = WorldOf(mBatterFoot); }
    void GetFootPosition(Vec3& out) const;
    void GetPoint03Position(Vec3& out) const { out = WorldOf(mBatPoints[2]); }
    static bool IsNear(const Vec3& a, const Vec3& b);
    // The first of the four bases within 0.5 m of the ball in the ground plane; -1 when none.
    static int32_t FindBaseNear(const Vec3 bases[4], const Vec3& ball);
    // Whether a point may be walked to: anything between plays; else not behind the nearest depth,
    // inside the 90-degree wedge that opens from the apex, and within the radius of home plate.
    static bool IsInsidePlayingArea(const Vec3& p, bool timeOut, float nearestDepth, const Vec3& apex, float radius,
                                    const Vec3& home);
    // Columns side, up, forward of a frame looking from 'from' to 'to'; identity and false when the
    // direction is degenerate.
    static bool BuildFacingMatrix(const Vec3& from, const Vec3& to, const Vec3& up, Mat3& out);

    // ---- movement
    // One step along the figure's facing at its run speed; the legs play in proportion.
    void MoveForward(float dt, float* animationDt);
    // One step toward the target: the steered step for the squad's active player, else a step along
    // the facing that stays inside the playing field.
    void RunStep(const Vec3& target, float dt, float* animationDt, MatchState* match);
    void SteerStep(const Vec3& target, float dt, float* animationDt, MatchState* match);
    void OnDirectionInput(float t, float dt, const Vec3* vector, float turnRate, uint32_t flag, MatchState* match,
                          uint32_t bits);
    void OnDirectionReleased(float t, float dt, MatchState* match);

    // ---- state
    float GetRunSpeed() const { return mRunSpeed; }
    float GetThrowSpeed() const { return mThrowSpeed; }
    float GetSwingWindow() const { return mSwingWindow; }
    void SetSwingWindow(float w) { mSwingWindow = w; }
    int32_t GetFieldPosition() const { return mPositionIndex; }
    int32_t GetLevel() const { return mLevel; }
    uint32_t GetUniform() const { return mUniform; }
    uint8_t IsMine() const { return mMine; }
    uint8_t IsStartPending() const { return mStartPending; }
    float GetStartDelay() const { return mStartDelay; }
    nix3DMaxModel* GetFielderModel() const { return mFielderModel; }
    nix3DMaxModel* GetBatterModel() const { return mBatterModel; }
    NiNode* GetThrowHand() const { return mThrowHand; }
    NiNode* GetGloveHand() const { return mGloveHand; }
    NiNode* GetFielderRoot() const { return mFielderRoot; }
    NiNode* GetBatterRoot() const { return mBatterRoot; }
    NiNode* GetFielderFoot() const { return mFielderFoot; }
    NiNode* GetBatterFoot() const { return mBatterFoot; }
    NiNode* GetBatPoint(int i) const {
        FlushPose();
        return i >= 0 && i < 3 ? mBatPoints[i].Get() : nullptr;
    }
    NiNode* GetBat() const {
        FlushPose();
        return mBat;
    }
    uint32_t GetDirectionBits() const { return mDirectionBits; }
    uint32_t GetPreviousDirectionBits() const { return mPreviousDirectionBits; }
    uint8_t IsDirectionHeld() const { return mDirectionHeld; }
    uint8_t IsTurnLatched() const { return mTurnLatched; }
    float GetTurnRate() const { return mTurnRate; }
    const Vec3& GetSteerVector() const { return mSteerVector; }

    // The model file of the record's sex and build, in the folder the ModelRes option picks.
    static std::string ModelPath(bool male, uint32_t build, bool batter);

private:
    Vec3 WorldOf(const NiNode* node) const;
    // Where a node stands once the waiting pose and refresh are taken, worked out along its own
    // branch alone; false when the branch holds a node only the whole refresh can answer for.
    bool WorldOfWaiting(const NiNode* node, Vec3& out) const;
    // The nodes from a read node up to the figure, nearest first, with their animation parts and
    // whether the figure's pose reaches them; kept until the models change.
    struct Branch {
        const NiNode* target = nullptr;
        size_t listSize = 0;  // of the pose's list when the branch was taken
        std::vector<NiAVObject*> nodes;
        std::vector<Ni3dsAnimation*> animations;
        std::vector<bool> posed;
    };
    const Branch* FindBranch(const NiNode* node) const;
    // A model of the file loaded and hung under the figure; null when it cannot be made.
    RefPtr<nix3DMaxModel> LoadModel(const std::string& path, bool clone);
    void BindKeyGesture(int32_t id, NiAVObject* model);
    void MakeClip(int32_t id);
    static NiNode* FindNode(NiAVObject* model, const char* name);
    // A model refreshed on its own first takes the waiting refresh of the whole figure.
    void Refresh(NiAVObject* object) {
        if (!object) return;
        if (object != this) FlushPose();
        object->Update(0.0f);
    }
    void UpdateModels(float time);
    bool CullingChanges(bool batterCulled, bool fielderCulled) const;

    nixKeyGesture* mKeyGestures[kAnimationCount] = {};
    uGesture* mClips[kAnimationCount] = {};
    uint8_t mBatting = 0;
    RefPtr<nix3DMaxModel> mFielderModel;
    RefPtr<nix3DMaxModel> mBatterModel;
    RefPtr<NiNode> mThrowHand, mGloveHand, mFielderRoot, mBatterRoot, mFielderFoot, mBatterFoot;
    RefPtr<NiNode> mBatPoints[3];
    RefPtr<NiNode> mBat;
    PlayerRole* mCurrentRole = nullptr;  // one of the two below; not counted
    RefPtr<PlayerRole> mOffenseRole;
    RefPtr<PlayerRole> mFieldingRole;
    RefPtr<PlayerRecord> mRecord;
    int32_t mPositionIndex = -1;
    int32_t mCurrentAnimation = -1;
    uint8_t mMine = 0;
    uint32_t mUniform = 0;
    TeamSquad* mSquad = nullptr;  // not counted
    RoleSquad* mRoleSquad = nullptr;  // not counted
    bool mHumanControlled = false;
    Vec3 mThrowTarget = Vec3::ZERO;
    BaseRunnerCoordinator* mRunnerCoordinator = nullptr;  // not counted
    int32_t mRunnerDestination = 0;
    int32_t mRunnerAction = 3;  // nothing to do
    float mTurnRate = 0.0f;
    Vec3 mSteerVector = Vec3::ZERO;
    uint32_t mDirectionBits = 0;
    uint32_t mPreviousDirectionBits = 0;
    uint8_t mDirectionHeld = 0;
    uint8_t mTurnLatched = 0;
    uint8_t mTurnSign = 0;
    uint8_t mOut = 0;
    RefPtr<NiMaterialProperty> mMaterial;
    RefPtr<NiVertexColorProperty> mVertexColors;
    uint8_t mStartPending = 0;
    float mStartDelay = 0.0f;
    int32_t mLevel = -1;
    float mRunSpeed = 0.0f;
    float mThrowSpeed = 0.0f;
    float mSwingWindow = 0.0f;
    float mAlpha = 0.0f;
    uint8_t mThrowRequested = 0;
    bool mRefreshed = false;  // the pose of this frame has refreshed the tree already
    mutable bool mModelsStale = false;  // pose on demand: the models wait for a refresh at mStaleTime
    mutable float mStaleTime = 0.0f;
    mutable std::vector<Branch> mBranches;

    static inline CameraSource sCameraSource = nullptr;
};
