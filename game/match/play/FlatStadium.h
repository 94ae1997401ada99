#pragma once
// A bare field of grass: the diamond's points, one flat ground as the ball's wall, no fence, no
// models and no lights. It plays a game where no stadium files are wanted (headless runs, tests);
// the ground answers contacts as the stadium's ground does.

#include "game/match/play/PlayStadium.h"
#include "platform/NiNode.h"

class FlatStadium : public PlayStadium {
public:
    // Half the side of the square of ground, metres: well beyond where a ball stops dead.
    static constexpr float GROUND_HALF = 150.0f;

    bool Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) override;
    Vec3 GetPoint(int32_t point) const override;
    Vec3 GetFencePoint() const override { return Vec3(0.0f, 0.0f, -1.0f); }
    NiAVObject* GetEnvironment() const override { return nullptr; }
    void AddWalls(nixRigidBodyManager* physics) override;
    void RemoveWalls(nixRigidBodyManager* physics) override;
    void AttachToScene(qvtRevarazaScene*) override {}
    void DetachFromScene(qvtRevarazaScene*) override {}
    void SetLights(bool) override {}

private:
    RefPtr<NiNode> mGround;
    bool mWallAdded = false;
};
