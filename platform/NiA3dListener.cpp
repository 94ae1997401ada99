/*
 * Gives the listener a local transform that makes its world transform match the camera's under any
 * parent, then updates it.
 */
#include "platform/NiA3dListener.h"

#include "platform/NiCamera.h"
#include "platform/NiNode.h"

NI_IMPLEMENT_RTTI(NiA3dListener, NiAVObject)

void NiA3dListener::PlaceAtCamera(const NiCamera& camera) {
    const NiTransform& target = camera.GetWorldTransform();
    if (mParent) {
        // local = parent^-1 * target; the parent's rotation is orthonormal, so its inverse is its transpose.
        const NiTransform& parent = mParent->GetWorldTransform();
        Mat3 inverse = parent.rotate.Transpose();
        // A zero parent scale counts as 1 to avoid dividing by it. With an unrotated parent at x =
        // 10 and scale 2, a camera at x = 14 gives local x = 2 and scale 0.5.
        float s = parent.scale != 0.0f ? parent.scale : 1.0f;
        mLocal.rotate = inverse * target.rotate;
        mLocal.translate = (inverse * (target.translate - parent.translate)) / s;
        mLocal.scale = 1.0f / s;
    } else {
        mLocal.rotate = target.rotate;
        mLocal.translate = target.translate;
        mLocal.scale = 1.0f;
    }
    Update(0.0f);
}

RefPtr<NiAVObject> NiA3dListener::Clone() const { return new NiA3dListener(*this); }
