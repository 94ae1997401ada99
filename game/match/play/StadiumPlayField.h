/*
 * Adapts the stadium scene to the PlayStadium interface by holding one scene and forwarding each
 * call to it.
 */
#pragma once
// The generated ballpark (the stadium scene) as the stadium the play manager plays in.

#include "game/match/play/PlayStadium.h"
#include "game/match/presentation/StadiumScene.h"

class StadiumPlayField : public PlayStadium {
public:
    bool Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) override;
    Vec3 GetPoint(int32_t point) const override;
    Vec3 GetFencePoint() const override;
    NiAVObject* GetEnvironment() const override;
    std::string GetLoadError() const override { return mPark->GetLoadError(); }
    void AddWalls(nixRigidBodyManager* physics) override { mPark->AddWalls(physics); }
    void RemoveWalls(nixRigidBodyManager* physics) override { mPark->RemoveWalls(physics); }
    void AttachToScene(qvtRevarazaScene* scene) override { mPark->AttachToScene(scene); }
    void DetachFromScene(qvtRevarazaScene* scene) override { mPark->DetachFromScene(scene); }
    void SetLights(bool on) override { mPark->SetLights(on); }

    // The pointer is borrowed: the scene lives only as long as this object or another RefPtr holds
    // it.
    StadiumScene* GetPark() const { return mPark; }
    // For PlayManager::SetStadiumMaker.
    static PlayStadium* Make() { return new StadiumPlayField; }

private:
    // Made together with the object and never replaced, so the forwarding methods use it without a
    // null check.
    RefPtr<StadiumScene> mPark = new StadiumScene;
};
