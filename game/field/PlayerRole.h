#pragma once
// A behaviour of one player on the field: the base of the fielding roles and of the offense role.
// The figure asks its current role every frame what to do (Update) and tells it when a clip starts.
//
// A fielding role works in six modes, one handler each. Every frame the handler of the current mode
// looks at the figure's running action and answers the next mode; a higher answer hands the frame on
// to that mode's handler, a lower one takes effect in the next frame. Actions are rows of up to three
// clips played one after the other on the figure's gesture sequencer.

#include <cstdint>

#include "platform/NiMath.h"
#include "platform/NiObject.h"

class MatchState;
class PlayerCharacter;
class uGesture;

// One mode's decision. Handlers hold no state.
class RoleHandler : public NiObject {
public:
    // Answers the next mode.
    virtual int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                           float* animationDt, uGesture* running) = 0;
};

// Rows of animation ids; -1 ends a row early.
extern const int32_t FieldActionTable[50][3];
extern const int32_t OffenseActionTable[24][3];
// 1 for the fielding actions a far figure may stop animating.
extern const uint8_t ActionFlagTable[52];

class PlayerRole : public NiObject {
public:
    static constexpr float CATCH_REACH2 = 3.0625f;   // 1.75 m
    static constexpr float LOW_BALL = 0.75f;
    static constexpr float TAG_DISTANCE2 = 16.0f;    // 4 m
    static constexpr float BACKUP_MARGIN2 = 9.0f;
    static constexpr float COVER_DISTANCE2 = 4.0f;   // 2 m
    static constexpr float CUTOFF_DISTANCE = 40.0f;
    static constexpr float THROW_HEIGHT = 1.25f;

    PlayerRole();
    ~PlayerRole() override;

    // ---- what the figure calls
    // A clip of the figure starts; previousId is the clip that ran before it (-1 none).
    virtual void OnGesture(int32_t animationId, int32_t previousId);
    // The per-frame decision. 'action' is the figure's running sequence id, 'animationDt' the step
    // the figure will play its clips with (a role may change it), 'running' the clip playing now.
    virtual void Update(float t, float dt, MatchState* match, int32_t action, float* animationDt, uGesture* running);
    // 1 for an action a figure far from the camera may stop animating.
    virtual uint8_t IsActionFlagged(int32_t action);
    // Puts the figure back into its neutral pose for the next play.
    virtual void ResetPose(float t) = 0;
    virtual RoleHandler* CreateHandler0();
    virtual RoleHandler* CreateHandler1();
    virtual RoleHandler* CreateHandler2();
    virtual RoleHandler* CreateHandler3();
    virtual RoleHandler* CreateHandler4();
    virtual RoleHandler* CreateHandler5();
    virtual bool IsPlayFinished(uint32_t arg);
    virtual int32_t GetFidgetAction();
    virtual int32_t GetReadyAction(float t, MatchState* match);
    virtual void OnOut(float t, float dt, MatchState* match, uint8_t angry) { (void)t, (void)dt, (void)match, (void)angry; }
    virtual void HoldRunner() {}
    virtual void CommandRunner(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t order, int32_t base) {
        (void)t, (void)dt, (void)match, (void)figure, (void)order, (void)base;
    }
    virtual void OnDirectionInput(float t, float dt, MatchState* match);
    virtual void OnDirectionReleased(float t, float dt, MatchState* match);
    // The base-cover rule of a position, run for every fielder but the chaser and his back-up.
    virtual void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) {
        (void)t, (void)dt, (void)match, (void)chaser, (void)backup;
    }
    virtual void OnStrikeOut(float t, float dt, MatchState* match);
    virtual void NewPlay(int32_t phase, float t, MatchState* match);
    // The batter's and the pitcher's commands; other roles ignore them.
    virtual void SwingPress(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void SwingRelease(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void StartPitch(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void SelectPitch(int32_t kind, float t, float dt, MatchState* match) { (void)kind, (void)t, (void)dt, (void)match; }

    // ---- modes
    void CreateHandlers();
    void SetMode(int32_t m);
    int32_t GetMode() const { return mMode; }
    RoleHandler* GetHandler(int32_t m) const { return m >= 0 && m < 6 ? mHandlers[m] : nullptr; }

    // ---- actions
    void PlayFieldAction(PlayerCharacter* figure, int32_t action);
    void PlayOffenseAction(PlayerCharacter* figure, int32_t action);
    void PlayActionNow(int32_t action, float t, float dt);
    void ToNeutral(float t, float dt) { PlayActionNow(0, t, dt); }
    void SetNextFidgetTime(float t);
    float GetNextFidgetTime() const { return mNextFidgetTime; }
    // Whether the running clip is the figure's clip of entry k of the action's row.
    bool IsRowClip(uGesture* running, int32_t action, int k, bool offense = false) const;

    // ---- facing and points
    void FacePoint(const Vec3& p);
    void FaceHome(MatchState* match);
    void SetHomePoint(float x, float y, float z) { mHomePoint = Vec3(x, y, z); }
    const Vec3& GetHomePoint() const { return mHomePoint; }
    void SetStandingPoint(float x, float y, float z, int32_t i) { if (i >= 0 && i < 5) mStandingPoints[i] = Vec3(x, y, z); }
    Vec3 GetStandingPoint() const { return mStandingPoints[mStandingIndex >= 0 && mStandingIndex < 5 ? mStandingIndex : 0]; }
    void NextStandingPoint() { mStandingIndex = (mStandingIndex + 1) % 5; }
    void SetStartPoint(float x, float y, float z) { mStartPoint = Vec3(x, y, z); }
    const Vec3& GetStartPoint() const { return mStartPoint; }
    Vec3 GetBatterOffset() const;
    void SetTarget(float x, float y, float z) { mTarget = Vec3(x, y, z); }
    const Vec3& GetTarget() const { return mTarget; }
    void SetReceivePoint(float x, float y, float z) { mReceivePoint = mTarget = Vec3(x, y, z); }
    void SetFigure(PlayerCharacter* figure) { mFigure = figure; }
    PlayerCharacter* GetFigure() const { return mFigure; }
    // The squad's outfield shift between pitches; false (and nothing done) once a pitch is under way.
    bool ShiftStandingPoint(float t, float dt, MatchState* match);
    // The figure was put back on its spot.
    void OnReturnToPosition(MatchState* match) { FaceHome(match); }

    // ---- tests of the figure and the match
    bool IsHolder(MatchState* match) const;
    bool IsActivePlayer() const;
    uint8_t IsReady(MatchState* match);
    bool CanThrowNow(MatchState* match);
    int32_t ChooseReceiver(int32_t base, MatchState* match) const;
    static Vec3 CutoffPoint(MatchState* match);

    // ---- fielding steps (each answers the next mode; 'mode' is the answer by default)
    int32_t IdleStep(float t, float dt, MatchState* match, int32_t mode);
    int32_t MoveStep(float t, float dt, MatchState* match, int32_t mode, float* animationDt);
    int32_t ArriveNeutralStep(float t, int32_t mode);
    int32_t ChaseStep(float t, float dt, MatchState* match, int32_t mode, float* animationDt);
    int32_t WaitForBallStep(float t, float dt, MatchState* match, int32_t mode);
    int32_t StandingCatchStep(float t, float dt, MatchState* match, int32_t mode, uGesture* running);
    int32_t ThrowStep(float t, float dt, MatchState* match, int32_t mode, int32_t action, uGesture* running);
    int32_t TagBaseStep(float t, float dt, int32_t mode, uGesture* running);
    int32_t FaceRunnerStep(float t, float dt, MatchState* match, int32_t mode);
    int32_t ChaserCatchStep(float t, float dt, MatchState* match, int32_t mode, int32_t action, uGesture* running);
    int32_t SteeredCatchStep(float t, float dt, MatchState* match, int32_t mode, int32_t action, uGesture* running);
    int32_t FidgetStep(float t, float dt, int32_t mode, int32_t action, uGesture* running);

    // ---- commands
    void ChaseBall(MatchState* match, float t, float dt);
    void ThrowToFirst(float t, float dt, MatchState* match, uint8_t flag = 0) { ThrowToBase(0, t, dt, match); (void)flag; }
    void ThrowToSecond(float t, float dt, MatchState* match, uint8_t flag = 0) { ThrowToBase(1, t, dt, match); (void)flag; }
    void ThrowToThird(float t, float dt, MatchState* match, uint8_t flag = 0) { ThrowToBase(2, t, dt, match); (void)flag; }
    void ThrowToHome(float t, float dt, MatchState* match, uint8_t flag = 0) { ThrowToBase(3, t, dt, match); (void)flag; }
    void ThrowToChosenBase(float t, float dt, MatchState* match);
    void ThrowToPitcher(float t, float dt, MatchState* match);
    void ThrowButtonDown(float t, float dt, MatchState* match);

    Vec3 mHomePoint;
    Vec3 mStandingPoints[5] = {};
    Vec3 mStartPoint;
    Vec3 mBatterOffsetRight = {0.33f, 0.0f, 0.0f};
    Vec3 mBatterOffsetLeft = {-0.33f, 0.0f, 0.0f};
    float mNextFidgetTime = 0.0f;
    float mReactionTime = 0.0f;
    float mPitchTime = 0.0f;
    int32_t mBaseValue = 6;     // offense role: the base the runner is bound for, 6 none
    int32_t mState = 0;         // fielders: chase state (2 ball, 4 catch point, 7 wait); offense: RunnerLocation
    uint8_t mMoveInputEnabled = 1;
    Vec3 mReceivePoint;
    uint8_t mThrown = 0;
    uint8_t mWaitForReceiver = 0;
    uint8_t mCatching = 0;      // the ball sits in the glove hand while set
    uint8_t mPitched = 0;
    float mBaseTouchTime = 0.0f;
    Vec3 mTarget;
    int32_t mCoverPartner = -1;
    uint8_t mBackingUp = 0;
    int32_t mStandingIndex = 0;
    uint8_t mWindUp = 0;
    int32_t mRunnerBase = 6;

protected:
    // The throw animation toward the figure's throw target.
    void StartThrowAnimation(float t, float dt, MatchState* match);
    void ThrowToBase(int32_t base, float t, float dt, MatchState* match);
    // Throws to the squad's chosen base; false when the squad names none.
    bool ThrowToSquadChoice(float t, float dt, MatchState* match);
    // The catch of a ball the figure reached: action 'low' below the low-ball height, else 'high'.
    void PlayPickUp(float t, float dt, MatchState* match, int32_t low, int32_t high);
    bool BallWithinReach(MatchState* match, const Vec3& from) const;
    void ResetMoveInput(MatchState* match);
    void PlayCatchSound();

    int32_t mMode = 0;
    RoleHandler* mHandlers[6] = {};
    RoleHandler* mCurrentHandler = nullptr;
    PlayerCharacter* mFigure = nullptr;  // not counted
};

class ThrowBallHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};
class CatchBallHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};
class BackupCatcherHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};
class BackupBaseHandler : public RoleHandler {
public:
    int32_t Handle(float, float, MatchState*, int32_t, PlayerCharacter*, float*, uGesture*) override { return 4; }
};
class PitchBallHandler : public RoleHandler {
public:
    int32_t Handle(float, float, MatchState*, int32_t, PlayerCharacter*, float*, uGesture*) override { return 5; }
};
class GetReadyHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};
