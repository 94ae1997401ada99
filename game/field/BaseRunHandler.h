#pragma once
// The step of the running offense action: the batter's swing and the computer's take-or-swing
// judgement, the run along the base lanes with its turns, the stop on a base and the walk to the
// bench. The offense role owns one and runs it every frame.

#include <cstdint>

#include "game/field/PlayerRole.h"
#include "platform/NiMath.h"

class OffenseRole;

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
    // The release time of the pitch the computer batter last judged: each pitch is judged once,
    // when he first sees it in the air.
    float mJudgedRelease = -1.0f;

private:
    // The steps of the offense actions, one each.
    // The waiting batter: the computer loads for a pitch; a fidget once its time has come.
    void WaitStep(float t, MatchState* match, PlayerCharacter* figure, OffenseRole* role, bool computer, float skill2);
    // The loaded computer batter swings when the pitch reaches his time, unless he lets it go.
    void LoadedStep(float t, MatchState* match, PlayerCharacter* figure, bool computer, float skill2);
    // The swing: contact or a miss; an accepted hit outside the derby starts the batter running.
    void SwingStep(float t, float dt, MatchState* match, PlayerCharacter* figure, OffenseRole* role);
    // After a missed swing, back to waiting.
    void MissStep(float t, PlayerCharacter* figure, OffenseRole* role, uGesture* running);
    // The bat dropped: the run to first is queued.
    void HitAndRunStep(PlayerCharacter* figure, OffenseRole* role, uGesture* running);
    // The batter-runner sets off for first base.
    void LeaveBoxStep(float t, float dt, MatchState* match, PlayerCharacter* figure);
    // A runner on a base: off when ordered, else now and then a fidget.
    void OnBaseStep(float t, PlayerCharacter* figure, OffenseRole* role);
    // Past first base: he stands on it, facing second.
    void OverrunStep(float t, MatchState* match, PlayerCharacter* figure, OffenseRole* role, uGesture* running);
    // A batter's fidget, cut short by a pitch.
    void BatterFidgetStep(float t, MatchState* match, int32_t action, PlayerCharacter* figure, OffenseRole* role,
                          uGesture* running);
    // A runner's fidget on a base: off when ordered, else back to standing.
    void StretchBackStep(float t, PlayerCharacter* figure, OffenseRole* role, uGesture* running);
    // The runner takes off for the next base.
    void TakeOffStep(PlayerCharacter* figure, OffenseRole* role);
    // Struck out: the out counts once the strike-out clip is over.
    void StruckOutStep(float t, float dt, MatchState* match, PlayerCharacter* figure, OffenseRole* role,
                       uGesture* running);
    // A runner ordered on plays the take-off; false when he has no such order.
    bool TakeOffWhenOrdered(PlayerCharacter* figure, OffenseRole* role);

    void Run(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt);
    void StopOnBase(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t action, uGesture* running);
    void WalkToBench(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt);
    void TurnAndMove(float dt, PlayerCharacter* figure, const Vec3& aim, float* animationDt);
    void Swing(float t, float d, MatchState* match, PlayerCharacter* figure);
    // The timing offset and the take decision for a pitch released since the last one judged.
    void JudgeNewPitch(MatchState* match, float skill2);
};
