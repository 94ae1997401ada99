#pragma once
// What a role asks of the squad its figure plays for: its figures by position, the player a person
// steers, the hand-over of a throw and the computer's choice of base. The squad implements it and
// gives it to each of its figures (PlayerCharacter::SetRoleSquad); a figure without one plays alone.

#include <cstdint>

#include "platform/NiMath.h"

class MatchState;
class PlayerCharacter;

class RoleSquad {
public:
    virtual ~RoleSquad() = default;
    // The figure of fielding position 0-9; null outside that range.
    virtual PlayerCharacter* GetCharacter(int32_t position) = 0;
    // The figure at the squad's active index; null when none.
    virtual PlayerCharacter* GetActiveCharacter() = 0;
    // -1 clears it.
    virtual void SetActivePlayer(int32_t position) = 0;
    // The squad number: 0 the home team, 1 the visiting team.
    virtual int32_t GetSide() const = 0;
    // The squad is leaving the field at the change of sides.
    virtual bool IsChangingSides() const = 0;
    // Names the receiver, sends him to the target, sets the thrower's throw target and the ball
    // status; false when the throw is refused.
    virtual bool ThrowToPlayer(float t, float dt, int32_t from, int32_t to, const Vec3& target, MatchState* match) = 0;
    // 0-3 a base (first, second, third, home); anything else no throw.
    virtual int32_t ChooseThrowTarget(int32_t position, MatchState* match) = 0;
};
