#pragma once
// The step of the running offense action: the batter's swing and the computer's take-or-swing
// judgement, the run along the base lanes with its turns, the stop on a base and the walk to the
// bench. The offense role owns one and runs it every frame.

#include <cstdint>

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
