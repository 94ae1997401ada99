#pragma once
// The game ball: carries the ball model, moves under its own rigid body (gravity, drag, bounces),
// drags the optional trail, gets dirtier inning by inning and tells the match state of its first
// ground contact in every flight.

#include <cstdint>

#include "framework/nix3DMaxModel.h"
#include "framework/nixRigidBody.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"

class BallTrailEffect;
class MatchState;
class nixRigidBodyManager;

class BallNode : public NiNode {
    NI_DECLARE_RTTI
public:
    static constexpr float SCALE = 0.00635f;
    static constexpr float FLOOR_HEIGHT = 0.05f;
    static constexpr int MAX_DIRT = 7;

    BallNode();
    ~BallNode() override;

    // Body, model, dirt textures (every level read and made ready in video memory, the clean one
    // shown), trail (when the BallTrail option is on). 0, or -1 when the body
    // cannot be made, the game settings are missing or the model does not load.
    int32_t Create(MatchState* owner);
    void AddToPhysics(nixRigidBodyManager* manager);
    void RemoveFromPhysics(nixRigidBodyManager* manager);

    // A batted ball: from where it is, along (x, y, z) x speed.
    void Launch(float x, float y, float z, float speed, const Mat3& spin);
    // A fielder's throw; flightTime gets the time to reach 'to'.
    void Throw(const Vec3& from, const Vec3& to, float speed, const Mat3& spin, float& flightTime,
               float largestAngleDegrees);
    void Pitch(const Vec3& from, const Vec3& to, float angleDegrees, const Mat3& spin, float& flightTime);
    void PredictLanding(Vec3& out) const;

    void AddDirt();
    void SetDirtTexture(int level);
    int GetDirt() const { return mDirt; }
    // The texture of a dirt level, read when the ball was made; null when it did not load.
    NiTextureProperty* GetDirtTexture(int level) const {
        return level >= 0 && level <= MAX_DIRT ? mDirtTextures[level].Get() : nullptr;
    }

    void UpdateTrail(float time, float dt);
    void ResetTrail(bool show, float delay);
    void SetHomeRunTrail(bool homeRun);

    RefPtr<nixRigidBody> GetRigidBody() const { return mBody; }
    nix3DMaxModel* GetModel() const { return mModel; }
    BallTrailEffect* GetTrail() const { return mTrail; }
    MatchState* GetOwner() const { return mOwner; }
    const Vec3& GetLaunchPoint() const { return mLaunchPoint; }
    bool IsContactReported() const { return mContactReported != 0; }
    void SetGrounded(bool grounded);

    // Lets go of body, model, dirt textures, trail and owner (the body holds this node: without it neither is freed).
    void Destroy();

    // The body's contact callback: reports the first contact of a flight; false keeps the bounce.
    static bool OnContact(nixRigidBody* body, const char* name, uint32_t user);

private:
    void PrepareDirtTextures();
    void LaunchWithoutDrag(const Vec3& from, const Vec3& velocity, const Mat3& spin);
    uint8_t mContactReported = 0;
    RefPtr<nixRigidBody> mBody;
    RefPtr<nix3DMaxModel> mModel;
    RefPtr<BallTrailEffect> mTrail;
    MatchState* mOwner = nullptr;
    int mDirt = 0;
    RefPtr<NiTextureProperty> mDirtTextures[MAX_DIRT + 1];
    Vec3 mLaunchPoint;
};
