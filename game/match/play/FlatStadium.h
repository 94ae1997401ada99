#pragma once
// A bare field of grass: the diamond's points, one flat ground and a ring of fence as the ball's
// walls, no models and no lights. It plays a game where no stadium files are wanted (headless
// runs, tests); the ground answers contacts as the stadium's ground does.

#include "game/match/play/PlayStadium.h"
#include "platform/NiNode.h"

class FlatStadium : public PlayStadium {
public:
    // Half the side of the square of ground, metres: well beyond where a ball stops dead.
    static constexpr float GROUND_HALF = 150.0f;
    // The fence: a ring about home plate just beyond the ground-rule distance, where a fielder
    // held to the field of play still reaches a ball lying against it; low enough to clear.
    static constexpr float FENCE_RADIUS = 86.5f;
    // The apex of the wedge the fielders may run in: far enough behind the plate that a ball rolling
    // foul along the lines stays within their reach, as the stadium's walls would keep it.
    static constexpr float WEDGE_APEX = -30.0f;
    static constexpr float FENCE_HEIGHT = 3.0f;
    static constexpr int FENCE_PANELS = 72;
    // The backstop behind home plate, just behind the nearest line the fielders may stand on.
    static constexpr float BACKSTOP_DEPTH = -7.5f;

    bool Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) override;
    Vec3 GetPoint(int32_t point) const override;
    Vec3 GetFencePoint() const override { return Vec3(0.0f, 0.0f, WEDGE_APEX); }
    NiAVObject* GetEnvironment() const override { return nullptr; }
    void AddWalls(nixRigidBodyManager* physics) override;
    void RemoveWalls(nixRigidBodyManager* physics) override;
    void AttachToScene(qvtRevarazaScene*) override {}
    void DetachFromScene(qvtRevarazaScene*) override {}
    void SetLights(bool) override {}

private:
    RefPtr<NiNode> mGround, mFence;
    bool mWallAdded = false;
};
