#pragma once
// The behaviour of a player of the batting side: the batter at the plate, the runners on the bases,
// and the player walking off to his bench. One handler runs the step of the running offense action
// every frame; the base-runner coordinator gives the runners their orders through the runner
// operations and the figure's runner action.

#include "game/field/PlayerRole.h"
#include "platform/NiMath.h"

class BaseRunHandler : public RoleHandler {
public:
    BaseRunHandler();
    // Runs the step of the running action; always answers 0.
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;

    // The runner order step toward field point 'base'.
    void OrderRun(float t, MatchState* match, PlayerCharacter* figure, int32_t base);
    // The take-or-swing judgement of the computer batter for a pitch kind.
    static bool TakesPitch(int32_t kind, float skill2);

    float mTurnTime = 0.0f;
    float mTurnDuration = 0.0f;
    NiQuaternion mTurnFrom, mTurnTo;
    uint8_t mLaneDone = 0;
    Vec3 mLanePoint;
    Vec3 mTurnPointFirst;
    Vec3 mTurnPointSecond;
    float mSwingOffset = 0.0f;
    float mFade = 0.0f;
    uint8_t mTakePitch = 0;
    // The computer batter has made his one take-or-swing judgement for the current pitch.
    uint8_t mJudged = 0;

private:
    void Run(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt);
    void StopOnBase(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t action, uGesture* running);
    void WalkToBench(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt);
    void TurnAndMove(float dt, PlayerCharacter* figure, const Vec3& aim, float* animationDt);
    void Swing(float t, float d, MatchState* match, PlayerCharacter* figure);
};

class OffenseRole : public PlayerRole {
public:
    // The fixed diamond of the lane points.
    static const Vec3 FIRST, SECOND, THIRD;

    explicit OffenseRole(PlayerCharacter* figure);
    ~OffenseRole() override;

    void OnGesture(int32_t animationId, int32_t previousId) override;
    void Update(float t, float dt, MatchState* match, int32_t action, float* animationDt, uGesture* running) override;
    uint8_t IsActionFlagged(int32_t) override { return 0; }
    void ResetPose(float t) override;
    bool IsPlayFinished(uint32_t arg) override;
    int32_t GetFidgetAction() override;
    void OnOut(float t, float dt, MatchState* match, uint8_t angry) override;
    void HoldRunner() override;
    void CommandRunner(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t order, int32_t base) override;
    void OnDirectionInput(float t, float dt, MatchState* match) override;
    void OnDirectionReleased(float, float, MatchState*) override {}
    void CoverBase(float, float, MatchState*, int32_t, int32_t) override {}
    void OnStrikeOut(float t, float dt, MatchState* match) override;
    // The reaction time of every role is drawn; a batting figure does nothing more.
    void NewPlay(int32_t phase, float t, MatchState* match) override { PlayerRole::NewPlay(phase, t, match); }
    void SwingPress(float t, float dt, MatchState* match) override;
    void SwingRelease(float t, float dt, MatchState* match) override;

    void FaceBase(float t, int32_t base, MatchState* match);
    void StandNeutral(float t);
    // Interrupts, empties the queue, queues the offense action and starts it.
    void PlayOffenseNow(int32_t action, float t, float dt);
    // The walk-off of a player who is out or has scored.
    void WalkOff(float t, uint8_t angry);
    // 4 or 5: the walk to the squad's bench, field point 5 + squad number.
    int32_t BenchValue() const;
    BaseRunHandler* GetRunHandler() const { return mRunHandler; }

private:
    BaseRunHandler* mRunHandler = nullptr;
};
