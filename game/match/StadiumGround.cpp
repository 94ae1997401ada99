/*
 * Sets the ground's bounce factors at each contact by the ball's squared distance from the origin;
 * FlatStadium passes OnContact to the physics with its ground wall.
 */
#include "game/match/StadiumGround.h"

#include "framework/nixRandom.h"

namespace StadiumGround {

bool OnContact(nixRigidBody* body, WALL_DATA* copy, const char* name, uint32_t user) {
    NiAVObject* ball = body ? body->GetObject() : nullptr;
    if (!ball || !copy) return false;
    const Vec3& p = ball->GetWorldTranslate();
    float squared = p.x * p.x + p.y * p.y + p.z * p.z;
    if (squared > DEAD_STOP_SQUARED) {
        copy->horizontal = copy->vertical = copy->spinFactor = 0.0f;
        return false;
    }
    copy->vertical = 0.2f;
    if (gRandom.Next() % 100 < 15 && body->GetSpeed() < 5.0f) {
        int draw = gRandom.Next() % 100;
        // A draw of 50 gives 1.3 in the infield and 1.15 beyond it.
        copy->vertical = 1.0f + float(draw) * 0.01f * (squared <= INFIELD_SQUARED ? 0.6f : 0.3f);
    }
    return false;
}

}  // namespace StadiumGround
