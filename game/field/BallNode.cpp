/*
 * Joins a model, a rigid body and an optional trail into one scene node. Create builds them,
 * AddToPhysics hands the body to the manager, and each launch resets the body, sets its motion and
 * rearms the contact report. During a flight the body calls OnContact, which passes the first
 * contact on to the match state through SetGrounded. Since the body refers back to this node,
 * Destroy has to be called to break the tie, after RemoveFromPhysics, which still needs the body.
 */
#include "game/field/BallNode.h"

#include <cstdio>

#include "framework/nixGeometryHelpers.h"
#include "framework/nixRigidBodyManager.h"
#include "game/data/GameSettings.h"
#include "game/field/BallTrailEffect.h"
#include "game/field/GameServices.h"
#include "game/field/FieldTextures.h"
#include "game/field/MatchState.h"
#include "platform/NiRenderer.h"

NI_IMPLEMENT_RTTI(BallNode, NiNode)

namespace {

constexpr const char* TEXTURE_NAME = "BallText00";

// Walks the whole tree under the object, flagging each triangle shape; child slots of a node may
// be empty and are passed over.
void FlagShapes(NiAVObject* object) {
    if (auto* shape = NiDynamicCast<NiTriShape>(object)) shape->SetShapeFlag(1);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& child : node->GetChildren())
            if (child) FlagShapes(child);
}

}  // namespace

BallNode::BallNode() = default;

BallNode::~BallNode() { Destroy(); }

int32_t BallNode::Create(MatchState* owner) {
    mOwner = owner;
    mBody = new nixRigidBody;
    if (!mBody) return -1;

    GameSettings* settings = gGameServices.settings;
    if (!settings) return -1;
    mModel = new nix3DMaxModel;
    if (!mModel->Load(GameSettings::FieldPath("redWhiteRevaraza1.nif").c_str(), "Scene Root", true, false, false)) {
        mModel = nullptr;
        return -1;
    }

    // Swaps the model's own clean texture, found by its image name, for one carrying TEXTURE_NAME.
    // Later dirt changes look for that name, so this must come before PrepareDirtTextures.
    if (RefPtr<NiTextureProperty> texture = FieldTextures::Get("balltext00.bmp")) {
        texture->SetName(TEXTURE_NAME);
        FieldTextures::SwapByImage(mModel, "balltext00.bmp", texture);
    }
    mModel->AttachProperty(FieldTextures::MakeTextureMode());
    PrepareDirtTextures();

    AttachChild(mModel);
    SetTranslate(Vec3(0.0f, -1.5f, 0.0f));
    SetScale(SCALE);

    mBody->SetObject(this);
    mBody->SetContactCallback(&BallNode::OnContact, 0);
    mBody->SetFloorHeight(FLOOR_HEIGHT);
    mBody->SetAcceleration(Vec3(0.0f, -9.8f, 0.0f));
    mBody->SetSpinLimit(1.0f);
    // Brings the world transform up to date with the position and scale just set; ResetTrail below
    // reads the world position.
    Update(0.0f);

    // With the option off mTrail stays null, and the trail methods then do nothing.
    if (settings->GetBallTrail()) {
        mTrail = new BallTrailEffect;
        mTrail->Build();
        mTrail->SetFollowedObject(this);
        ResetTrail(false, 0.0f);
        gGameServices.AttachToLayer2(mTrail);
        SetHomeRunTrail(false);
        mTrail->Prepare(gGameServices.GetRenderer());
    }
    return 0;
}

void BallNode::AddToPhysics(nixRigidBodyManager* manager) {
    if (!manager || !mBody) return;
    // The shapes are flagged before the manager gets the body.
    FlagShapes(mModel);
    manager->AddBody(mBody, 0.95f, 0.95f, 0.95f);
}

void BallNode::RemoveFromPhysics(nixRigidBodyManager* manager) {
    if (manager && mBody) manager->RemoveBody(mBody);
}

void BallNode::Launch(float x, float y, float z, float speed, const Mat3& spin) {
    if (!mBody) return;
    mBody->Reset();
    // The direction is not normalised, so its length counts too: (0, 0.5, 1) at speed 40 gives the
    // velocity (0, 20, 40).
    mBody->SetVelocity(Vec3(x, y, z) * speed);
    mBody->SetSpinLimit(1.0f);
    mBody->SetSpin(spin);
    mBody->SetDrag(0.001f);
    SetRotate(Mat3::IDENTITY);
    // Only a batted ball sets the launch point; throws and pitches leave the last one in place.
    mLaunchPoint = GetTranslate();
    // Rearms the report, so the next contact counts as the first of this flight.
    mContactReported = 0;
    Update(0.0f);
}

// The speed is given and the launch velocity is worked out from it, with the largest angle as a
// further input. Without a body flightTime is left unset.
void BallNode::Throw(const Vec3& from, const Vec3& to, float speed, const Mat3& spin, float& flightTime,
                     float largestAngleDegrees) {
    if (!mBody) return;
    Vec3 velocity;
    LaunchVelocityForSpeed(from, to, speed, velocity, flightTime, largestAngleDegrees);
    LaunchWithoutDrag(from, velocity, spin);
}

// Here the angle is given instead of the speed, and the velocity and flight time follow from it.
void BallNode::Pitch(const Vec3& from, const Vec3& to, float angleDegrees, const Mat3& spin, float& flightTime) {
    if (!mBody) return;
    Vec3 velocity;
    LaunchVelocityForAngle(from, to, angleDegrees, velocity, flightTime);
    LaunchWithoutDrag(from, velocity, spin);
}

// Throws and pitches fly without drag, turned by their spin, from a fresh flight.
void BallNode::LaunchWithoutDrag(const Vec3& from, const Vec3& velocity, const Mat3& spin) {
    // The ball is moved to the start point first, unlike in Launch, which starts from where the
    // ball already is.
    SetTranslate(from);
    mBody->Reset();
    mBody->SetVelocity(velocity);
    mBody->SetSpinLimit(1.0f);
    mBody->SetSpin(spin);
    mBody->SetDrag(0.0f);
    SetRotate(spin);
    mContactReported = 0;
    Update(0.0f);
}

void BallNode::PredictLanding(Vec3& out) const {
    if (mBody) mBody->PredictLanding(out);
    else out = GetTranslate();
}

void BallNode::AddDirt() {
    // Stops at 7; further calls show the dirtiest texture again.
    if (mDirt < MAX_DIRT) ++mDirt;
    SetDirtTexture(mDirt);
}

void BallNode::SetDirtTexture(int level) {
    NiTextureProperty* texture = GetDirtTexture(level);
    if (!texture || !mModel) return;
    // The new texture takes the shared name before the swap, so that the next change can find it
    // in turn. A level whose texture did not load leaves the current one showing, and mDirt is not
    // touched here.
    texture->SetName(TEXTURE_NAME);
    FieldTextures::SwapByName(mModel, TEXTURE_NAME, texture);
}

// Each dirt level's texture is read and made ready in video memory now, so that the change at an
// inning's end reads and uploads nothing; the ball keeps its clean texture.
void BallNode::PrepareDirtTextures() {
    for (int level = 0; level <= MAX_DIRT; ++level) {
        char name[32];
        // One digit fits levels 0 to 7, giving balltext00.bmp to balltext07.bmp.
        std::snprintf(name, sizeof name, "balltext0%d.bmp", level);
        mDirtTextures[level] = FieldTextures::Get(name);
    }
    NiRenderer* renderer = gGameServices.GetRenderer();
    for (int level = 1; level <= MAX_DIRT; ++level) {
        // Prepare works on the model, so each level has to be on it for a moment.
        SetDirtTexture(level);
        if (renderer) renderer->Prepare(mModel);
    }
    SetDirtTexture(0);
}

void BallNode::UpdateTrail(float time, float dt) {
    if (mTrail) mTrail->Update(time, dt);
}

void BallNode::ResetTrail(bool show, float delay) {
    if (!mTrail) return;
    // Starts the trail from the ball's present place rather than from where it was last followed.
    // This is the world position, so a moved ball needs an Update first.
    mTrail->SetLastPosition(GetWorldTranslate());
    mTrail->SetVisible(show, delay);
}

void BallNode::SetHomeRunTrail(bool homeRun) {
    if (mTrail) mTrail->SetLook(homeRun ? BallTrailEffect::HOME_RUN_LOOK : BallTrailEffect::NORMAL_LOOK);
}

// True marks the flight as reported and tells the owner; false only rearms the report, and the
// owner hears nothing.
void BallNode::SetGrounded(bool grounded) {
    mContactReported = grounded ? 1 : 0;
    if (grounded && mOwner) mOwner->SetBallGrounded(true);
}

bool BallNode::OnContact(nixRigidBody* body, const char* name, uint32_t user) {
    // The cast turns away bodies that carry something other than a ball, and a body whose object
    // Destroy has cleared.
    BallNode* ball = body ? NiDynamicCast<BallNode>(body->GetObject()) : nullptr;
    if (!ball || ball->mContactReported) return false;
    ball->SetGrounded(true);
    return false;
}

// Each part is tested and then set to null, so a second call, such as the destructor's after an
// explicit one, does no harm.
void BallNode::Destroy() {
    if (mBody) {
        mBody->SetObject(nullptr);
        mBody = nullptr;
    }
    if (mModel) {
        DetachChild(mModel);
        mModel = nullptr;
    }
    if (mTrail) {
        // The trail lets go of the ball and leaves its layer before the reference is dropped, so a
        // trail held elsewhere no longer follows this node.
        mTrail->SetFollowedObject(nullptr);
        gGameServices.DetachFromLayer2(mTrail);
        mTrail = nullptr;
    }
    for (auto& texture : mDirtTextures) texture = nullptr;
    mOwner = nullptr;
}
