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

// The actions of the fielding roles: the rows of FieldActionTable, named by their clips or their use.
// A figure's running sequence id is the action it plays.
enum FieldAction : int32_t {
    FIELD_NEUTRAL = 0,
    FIELD_RUN = 1,                          // Neutral2Run, Run: on the way to a target
    FIELD_ARRIVE = 2,                       // Neutral: reached the target
    FIELD_READY_FOR_PLAY = 3,               // Neutral2ReadyForPlay, ReadyForPlay
    FIELD_CHASE = 4,                        // ReadyForPlay2Run, Run: after the ball
    FIELD_CATCH = 5,
    FIELD_RUN_CATCH_LOW = 6,
    FIELD_RUN_CATCH_MID = 7,
    FIELD_RUN_CATCH_HIGH = 8,
    FIELD_THROW_FAR = 9,
    FIELD_THROW_NEAR = 10,
    FIELD_WAIT_FOR_BALL = 11,               // Neutral: on the catch point, the ball still in the air
    FIELD_CATCH_THROW_NEAR = 12,
    FIELD_CATCH_THROW_FAR = 13,
    FIELD_RUN_CATCH_LOW_THROW_NEAR = 14,
    FIELD_RUN_CATCH_MID_THROW_NEAR = 15,
    FIELD_RUN_CATCH_HIGH_THROW_NEAR = 16,
    FIELD_RUN_CATCH_LOW_THROW_FAR = 17,
    FIELD_RUN_CATCH_MID_THROW_FAR = 18,
    FIELD_RUN_CATCH_HIGH_THROW_FAR = 19,
    FIELD_STANDING_CATCH = 20,              // CatchBall, Neutral: the catch of a throw
    FIELD_THROW = 21,                       // ThrowNear, Neutral
    FIELD_THROW_LONG = 22,                  // ThrowFar, Neutral
    FIELD_TAG_BASE = 23,                    // TagBase, TagBase2Neutral, Neutral
    FIELD_FACE_RUNNER = 24,                 // Neutral: on a base with the ball, waiting for the runner
    FIELD_GROUNDER = 25,
    FIELD_READY_GROUNDER = 26,
    FIELD_CHASER_PICK_UP_LOW = 27,          // the chaser takes a low ball (NeutralGrounder, Neutral)
    FIELD_CHASER_PICK_UP_HIGH = 28,         // ... a higher one (CatchBall, Neutral)
    FIELD_STEERED_PICK_UP_LOW = 29,         // the same for the fielder the human player steers
    FIELD_STEERED_PICK_UP_HIGH = 30,
    FIELD_HAND_INTO_GLOVE = 31,             // 31-35: the fielders' fidgets
    FIELD_KICK_DIRT = 32,
    FIELD_NECK_ROLL = 33,
    FIELD_SHOULDER_ROLL = 34,
    FIELD_TAP_FOOT = 35,
    FIELD_BALL_INTO_GLOVE = 36,             // 36-40: the pitcher's fidgets
    FIELD_KICK_RUBBER = 37,
    FIELD_LOOK_AT_GLOVE = 38,
    FIELD_LOOK_LEFT = 39,
    FIELD_LOOK_RIGHT = 40,
    FIELD_WIND_UP = 41,                     // Neutral2ReadyForPitch, ReadyForPitch
    FIELD_PITCH = 42,                       // Pitch, ReadyForAction
    FIELD_BACK_TO_MOUND = 43,               // Back2Mound, ReadyForPitch
    FIELD_READY_FOR_PITCH = 44,
    FIELD_SQUAT = 45,                       // Neutral2Squat, Squat
    FIELD_SQUAT_TO_NEUTRAL = 46,
    FIELD_CATCHER_THROW = 47,
    FIELD_STRUCK_EM_OUT = 48,
    FIELD_WALKED_EM = 49,
    FIELD_ACTION_COUNT = 50,
};

// The actions of the offense role: the rows of OffenseActionTable.
enum OffenseAction : int32_t {
    OFFENSE_WAIT = 0,                       // SemiReadyWag: the batter waits for the pitch
    OFFENSE_LOAD = 1,                       // SemiReadyWag2CoilWag, CoilWag
    OFFENSE_SWING = 2,
    OFFENSE_MISS = 3,                       // Miss, SemiReadyWag
    OFFENSE_HIT_AND_RUN = 4,                // the batter drops the bat
    OFFENSE_RUN = 5,                        // BatterRun: running to a base
    OFFENSE_LEAVE_BOX = 6,                  // BatterRun: the batter-runner sets off for first
    OFFENSE_ON_BASE = 7,                    // Neutral
    OFFENSE_OVERRUN = 8,                    // OverRun, Neutral: past first base
    OFFENSE_BANG_PLATE = 9,                 // 9-13: the batter's fidgets
    OFFENSE_HALF_SWING = 10,
    OFFENSE_HEAD_ROLL = 11,
    OFFENSE_WRIST_ROLL = 12,
    OFFENSE_KICK_BAT_BOX = 13,
    OFFENSE_SLIDE = 14,                     // Slide, BrushPants, Neutral
    OFFENSE_STOP = 15,                      // Run2Neutral, Neutral
    OFFENSE_UNUSED_16 = 16,                 // BatterRun, never played
    OFFENSE_UNUSED_17 = 17,                 // BatterRun, never played
    OFFENSE_STRETCH_BACK = 18,              // the runner's fidget on a base
    OFFENSE_TAKE_OFF = 19,                  // Neutral2ReadyForRun, ReadyForRun, BatterRun
    OFFENSE_SCORED = 20,                    // BatterRun: walking to the bench after scoring
    OFFENSE_WALK_OFF = 21,                  // Neutral2Jog, BatterRun: out, walking to the bench
    OFFENSE_STRUCK_OUT = 22,                // StrikeOut, SemiReadyWag
    OFFENSE_WALK_OFF_ANGRY = 23,            // Mad, Neutral2Jog, BatterRun
    OFFENSE_ACTION_COUNT = 24,
};

// Rows of animation ids; -1 ends a row early.
extern const int32_t FieldActionTable[FIELD_ACTION_COUNT][3];
extern const int32_t OffenseActionTable[OFFENSE_ACTION_COUNT][3];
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
    void ToNeutral(float t, float dt) { PlayActionNow(FIELD_NEUTRAL, t, dt); }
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
    // The pitcher's ready pose (also a fielder's put on it): on to the ready action of the role.
    int32_t ReadyForPitchStep(float t, float dt, MatchState* match);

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
