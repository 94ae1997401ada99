#pragma once
// The listener of the 3D sound system: a scene object whose world position and orientation are
// where the sound is heard from, taken over by NiA3dSoundSystem::Update.

#include "platform/NiAVObject.h"

class NiCamera;

class NiA3dListener : public NiAVObject {
    NI_DECLARE_RTTI
public:
    // The listener's forward and up directions in its own frame; by default those of a camera
    // (forward +x, up +y), so that a listener with a camera's transform hears as the camera sees.
    void SetOrientation(const Vec3& forward, const Vec3& up) { mForward = forward; mUp = up; }
    const Vec3& GetForward() const { return mForward; }
    const Vec3& GetUp() const { return mUp; }

    // Places the listener at the camera's world position, turned as the camera is, whatever node
    // the listener hangs under; updates the listener's world transform.
    void PlaceAtCamera(const NiCamera& camera);

    Vec3 GetWorldForward() const { return mWorld.rotate * mForward; }
    Vec3 GetWorldUp() const { return mWorld.rotate * mUp; }

    RefPtr<NiAVObject> Clone() const override;

private:
    Vec3 mForward = Vec3::UNIT_X;
    Vec3 mUp = Vec3::UNIT_Y;
};
