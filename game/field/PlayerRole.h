#pragma once
// A behaviour of one player on the field: the base of the fielding roles and of the offense role.
// The figure it drives asks it every frame what to do and tells it when a clip starts. This file
// holds what the figure calls; the roles' own workings belong to their classes.

#include <cstdint>

#include "platform/NiMath.h"
#include "platform/NiObject.h"

class MatchState;
class PlayerCharacter;
class uGesture;

class PlayerRole : public NiObject {
public:
    PlayerRole() = default;
    ~PlayerRole() override = default;

    // A clip of the figure starts; previousId is the clip that ran before it (-1 none).
    virtual void OnGesture(int32_t animationId, int32_t previousId) { (void)animationId, (void)previousId; }
    // The per-frame decision. 'action' is the figure's running sequence id, 'animationDt' the step
    // the figure will play its clips with (a role may change it), 'running' the clip playing now.
    virtual void Update(float t, float dt, MatchState* match, int32_t action, float* animationDt, uGesture* running) {
        (void)t, (void)dt, (void)match, (void)action, (void)animationDt, (void)running;
    }
    // 1 for an action a figure far from the camera may stop animating.
    virtual uint8_t IsActionFlagged(int32_t action) { (void)action; return 0; }
    // Puts the figure back into its neutral pose for the next play.
    virtual void ResetPose(uint32_t arg) = 0;
    virtual bool IsPlayFinished(uint32_t arg) { (void)arg; return true; }
    virtual void OnOut(float t, float dt, MatchState* match, uint8_t angry) { (void)t, (void)dt, (void)match, (void)angry; }
    virtual void OnStrikeOut(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void OnDirectionInput(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void OnDirectionReleased(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void NewPlay(int32_t phase, float t, MatchState* match) { (void)phase, (void)t, (void)match; }
    // Offense role: the coordinator's hold, and its order to a runner toward a base.
    virtual void HoldRunner() {}
    virtual void CommandRunner(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t order, int32_t base) {
        (void)t, (void)dt, (void)match, (void)figure, (void)order, (void)base;
    }
    // The base-cover rule of a position, run for every fielder but the chaser and his back-up.
    virtual void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) {
        (void)t, (void)dt, (void)match, (void)chaser, (void)backup;
    }

    // The squad's orders to a fielding role, in their least form: the mode and target they set.
    void SetMode(int32_t m) { mMode = m; }
    int32_t GetMode() const { return mMode; }
    void SetTarget(float x, float y, float z) { mTarget = Vec3(x, y, z); }
    const Vec3& GetTarget() const { return mTarget; }
    void ToNeutral(float t, float dt) { (void)t, (void)dt; }
    void ChaseBall(MatchState* match, float t, float dt) { (void)match, (void)t, (void)dt; SetMode(1); }
    void ThrowButtonDown(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    void ThrowToFirst(float t, float dt, MatchState* match, uint8_t flag = 0) { (void)t, (void)dt, (void)match, (void)flag; }
    void ThrowToSecond(float t, float dt, MatchState* match, uint8_t flag = 0) { (void)t, (void)dt, (void)match, (void)flag; }
    void ThrowToThird(float t, float dt, MatchState* match, uint8_t flag = 0) { (void)t, (void)dt, (void)match, (void)flag; }
    void ThrowToHome(float t, float dt, MatchState* match, uint8_t flag = 0) { (void)t, (void)dt, (void)match, (void)flag; }
    void ThrowToChosenBase(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    // The batter's and the pitcher's commands; other roles ignore them.
    virtual void SwingPress(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void SwingRelease(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void StartPitch(float t, float dt, MatchState* match) { (void)t, (void)dt, (void)match; }
    virtual void SelectPitch(int32_t kind, float t, float dt, MatchState* match) { (void)kind, (void)t, (void)dt, (void)match; }

    Vec3 GetStandingPoint() const { return mStandingPoints[mStandingIndex >= 0 && mStandingIndex < 5 ? mStandingIndex : 0]; }
    void SetFigure(PlayerCharacter* figure) { mFigure = figure; }
    PlayerCharacter* GetFigure() const { return mFigure; }

    Vec3 mStandingPoints[5] = {};
    int32_t mStandingIndex = 0;
    int32_t mBaseValue = 6;     // offense role: the base the runner is bound for, 6 none
    int32_t mState = 0;         // offense role: where the runner is (0 on the bench)
    uint8_t mCatching = 0;      // the ball sits in the glove hand while set
    float mBaseTouchTime = 0.0f;  // offense role: when the runner last reached a base
    Vec3 mTarget;
    int32_t mCoverPartner = -1;   // the position that covers this fielder's base; -1 none
    uint8_t mBackingUp = 0;       // set by the squad while this fielder backs up the chaser
    int32_t mRunnerBase = 6;      // offense role: the base the runner last reached, 6 none

protected:
    int32_t mMode = 0;
    PlayerCharacter* mFigure = nullptr;  // not counted
};
