#pragma once
// The fielding role of position 0. Besides fielding, the pitcher chooses and delivers the pitch: the
// computer picks a delivery time two to four seconds ahead and a kind from the count; a person winds
// up on a key press and picks the kind with the key he releases. The ball leaves the hand half-way
// through the Pitch clip.

#include "game/field/PlayerRole.h"

class PitcherPitchHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};

class PitcherRole : public PlayerRole {
public:
    // Target points of the nine pitch kinds at the plate.
    static const Vec3 PITCH_TARGETS[9];

    explicit PitcherRole(PlayerCharacter* figure);

    void ResetPose(float t) override;
    RoleHandler* CreateHandler4() override;
    int32_t GetFidgetAction() override;
    int32_t GetReadyAction(float t, MatchState* match) override;
    void StartPitch(float t, float dt, MatchState* match) override;
    void SelectPitch(int32_t kind, float t, float dt, MatchState* match) override;

    // The computer's choice of pitch time and kind; answers the action to play (neutral without the ball).
    int32_t ChoosePitch(float t, MatchState* match);
    // The pitch kind of the count; in the two derby modes always a strike kind.
    static int32_t ChooseKind(MatchState* match);
    static int32_t StrikeKind();
    // The steps of the pitcher's actions in mode PITCH_BALL; each answers the next mode.
    // The wind-up: the computer pitcher delivers once his pitch time has come.
    int32_t WindUpStep(float t, float dt, MatchState* match);
    // The release of the delivery.
    int32_t ReleaseStep(float t, float dt, MatchState* match, uGesture* running);
    // Back to the mound after the pitch, then the ready pose.
    int32_t BackToMoundStep(float t, float dt, uGesture* running);
    // The reaction to a strike-out or a walk, then neutral.
    int32_t CheerStep(float t, float dt, int32_t action, uGesture* running);

    struct PitchTarget {
        float angle = 0.0f;
        Vec3 point;
        Mat3 spin;
    };
    // Launch angle, aim point and spin of the pitch; writes the pitch's depth and lateral.
    static PitchTarget ComputePitchTarget(MatchState* match, PlayerCharacter* figure);

private:
    bool CanStartPitch(MatchState* match) const;
};
