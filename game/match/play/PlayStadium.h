#pragma once
// What the play manager needs of the stadium it plays in: the field's points, the fence, the walls
// of the ball's physics, its place in the game scene and its lights. The stadium scene answers
// these for a loaded field; FlatStadium stands in with a bare field of grass.

#include <cstdint>
#include <string>

#include "platform/NiMath.h"
#include "platform/NiObject.h"

class NiAVObject;
class nixRigidBodyManager;
class qvtRevarazaScene;

class PlayStadium : public NiObject {
public:
    using ProgressCallback = void (*)(float amount, void* context);
    // Field points as the match state numbers them.
    enum Point { FIRST_BASE = 0, SECOND_BASE = 1, THIRD_BASE = 2, HOME_PLATE = 3, PITCHER = 4, POINT_COUNT = 5 };

    ~PlayStadium() override = default;

    // Level 0-3, field 0-2. False when the field cannot be loaded.
    virtual bool Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) = 0;
    // Why the last load failed, naming the file where one is at fault; empty when nothing is known.
    virtual std::string GetLoadError() const { return {}; }
    virtual Vec3 GetPoint(int32_t point) const = 0;
    // The apex of the fair wedge: the point of the fence the behaviours measure the field against.
    virtual Vec3 GetFencePoint() const = 0;
    // The model whose colours follow the sky light; null when the stadium has none.
    virtual NiAVObject* GetEnvironment() const = 0;
    virtual void AddWalls(nixRigidBodyManager* physics) = 0;
    virtual void RemoveWalls(nixRigidBodyManager* physics) = 0;
    virtual void AttachToScene(qvtRevarazaScene* scene) = 0;
    virtual void DetachFromScene(qvtRevarazaScene* scene) = 0;
    // The light banks: on for a dark sky.
    virtual void SetLights(bool on) = 0;
};
