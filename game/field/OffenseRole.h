#pragma once
// The behaviour of a player of the batting side: the batter at the plate, the runners on the bases,
// and the player walking off to his bench. One handler runs the step of the running offense action
// every frame; the base-runner coordinator gives the runners their orders through the runner
// operations and the figure's runner action.

#include "game/field/BaseRunHandler.h"
#include "game/field/PlayerRole.h"
#include "platform/NiMath.h"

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
    // The swing and the miss that follows it, queued and started for the figure.
    void StartSwing(PlayerCharacter* figure, float t, float dt);
    // The whoosh of the bat.
    static void PlaySwingSound();
    // 4 or 5: the walk to the squad's bench, field point 5 + squad number.
    int32_t BenchValue() const;
    BaseRunHandler* GetRunHandler() const { return mRunHandler; }

private:
    BaseRunHandler* mRunHandler = nullptr;
};
