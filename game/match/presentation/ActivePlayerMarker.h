#pragma once
// The small spinning ring at the feet of the fielder the human player controls.

#include <cstdint>

#include "framework/nix3DMaxModel.h"
#include "platform/NiNode.h"

class MatchState;

class ActivePlayerMarker : public NiNode {
    NI_DECLARE_RTTI
public:
    static constexpr float HEIGHT = 0.03f;
    static constexpr float SCALE = 0.1f;
    static constexpr float DEGREES_PER_SECOND = 90.0f;

    ActivePlayerMarker() = default;
    ~ActivePlayerMarker() override;
    using NiNode::Update;

    // Loads the model and its texture under the node; 0, or -1 without game settings or model.
    int32_t Load();
    void ApplyTexture();
    // Follows and spins under the match state's active fielder; without one the marker keeps its
    // place and its angle.
    void Update(float t, float dt, MatchState* match);
    // On the ground under (x, z), whatever y is.
    void SetPosition(float x, float y, float z);
    void Unload();

    float GetAngle() const { return mAngle; }
    void SetAngle(float degrees) { mAngle = degrees; }
    nix3DMaxModel* GetModel() const { return mModel; }

private:
    RefPtr<nix3DMaxModel> mModel;
    float mAngle = 0.0f;
};
