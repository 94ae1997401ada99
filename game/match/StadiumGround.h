#pragma once
// The stadium ground as a wall of the ball's physics: its factors and the callback that rewrites
// them at every contact (a dead stop far out, a low skip otherwise, now and then a lively hop).

#include <cstdint>

#include "framework/nixRigidBody.h"

namespace StadiumGround {

constexpr float HORIZONTAL = 0.97f;
constexpr float VERTICAL = 0.25f;
constexpr float SPIN = 0.95f;
constexpr float FENCE_FACTOR = 0.25f;
// Squared distances from home plate: about 97.5 m (dead stop) and 22.86 m (the lively infield).
constexpr float DEAD_STOP_SQUARED = 9513.333f;
constexpr float INFIELD_SQUARED = 522.583f;

// Always false, so the built-in bounce follows with the rewritten factors.
bool OnContact(nixRigidBody* body, WALL_DATA* copy, const char* name, uint32_t user);

}  // namespace StadiumGround
