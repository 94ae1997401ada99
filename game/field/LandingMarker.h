#pragma once
// The spinning target drawn on the ground where a batted ball will come down.

#include <cstdint>

#include "framework/nix3DMaxModel.h"
#include "platform/NiNode.h"

class MatchState;

class LandingMarker : public NiNode {
    NI_DECLARE_RTTI
public:
    static constexpr float HEIGHT = 0.015f;

    LandingMarker() = default;
    ~LandingMarker() override;

    // Loads the marker, hidden; 0, or -1 without game settings or model.
    int32_t Create();
    void ApplyTexture();
    // 20 degrees a second about the vertical.
    void Spin(float time, float dt, MatchState* state);
    // On the ground at (x, z), whatever y is.
    void SetPosition(float x, float y, float z);

    float GetAngle() const { return mAngle; }
    void SetAngle(float degrees) { mAngle = degrees; }
    nix3DMaxModel* GetModel() const { return mModel; }

private:
    RefPtr<nix3DMaxModel> mModel;
    float mAngle = 0.0f;
};
