#pragma once
// The fielding positions but the pitcher: where each stands, which base it covers while another
// fielder plays the ball and who covers its own base. The catcher squats behind the plate for every
// pitch through a handler of its own.

#include "game/field/PlayerRole.h"

class CatcherReadyHandler : public RoleHandler {
public:
    int32_t Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure, float* animationDt,
                   uGesture* running) override;
};

// A position on the ground: home point at 'degrees' (positive toward third base) and 'distance'.
class FieldingPositionRole : public PlayerRole {
public:
    FieldingPositionRole(PlayerCharacter* figure, float degrees, float distance, int32_t coverPartner);
    // Queues the neutral pose with sequence id 0 and puts the figure on its start point.
    void ResetPose(float t) override;

protected:
    // Sets standing point i on the position's own angle at the distance.
    void SetStandingDistance(int32_t i, float distance);
    // Sends the fielder to p unless his target already lies within 2 m of it.
    void GoTo(float t, float dt, const Vec3& p);
    float mAngle = 0.0f;
};

class CatcherRole : public FieldingPositionRole {
public:
    explicit CatcherRole(PlayerCharacter* figure);
    RoleHandler* CreateHandler5() override;
    int32_t GetReadyAction(float, MatchState*) override { return FIELD_NEUTRAL; }
    // Out of the squat once the ball is in play: neutral when the rise is over.
    int32_t StandUpStep(float t, float dt, uGesture* running);
};

class FirstBaseRole : public FieldingPositionRole {
public:
    explicit FirstBaseRole(PlayerCharacter* figure);
    void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) override;
};

class SecondBaseRole : public FieldingPositionRole {
public:
    explicit SecondBaseRole(PlayerCharacter* figure);
    void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) override;
};

class ThirdBaseRole : public FieldingPositionRole {
public:
    explicit ThirdBaseRole(PlayerCharacter* figure);
    void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) override;
};

class ShortstopRole : public FieldingPositionRole {
public:
    explicit ShortstopRole(PlayerCharacter* figure);
    void CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) override;
};

class LeftFieldRole : public FieldingPositionRole {
public:
    explicit LeftFieldRole(PlayerCharacter* figure);
};

class LeftCenterRole : public FieldingPositionRole {
public:
    explicit LeftCenterRole(PlayerCharacter* figure);
};

class RightCenterRole : public FieldingPositionRole {
public:
    explicit RightCenterRole(PlayerCharacter* figure);
};

class RightFieldRole : public FieldingPositionRole {
public:
    explicit RightFieldRole(PlayerCharacter* figure);
};
