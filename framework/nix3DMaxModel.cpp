/*
 * Loads a model through the cache and attaches it below this node, either directly or through a
 * rotated intermediate node. mAttachedDirectly records which way was taken, and the destructor
 * reads it to detach along the same path.
 */
#include "framework/nix3DMaxModel.h"

#include <cmath>

#include "framework/nixModelCache.h"

NI_IMPLEMENT_RTTI(nix3DMaxModel, NiNode)

Mat3 nix3DMaxModel::ZUpToYUp() {
    // At a quarter turn c is about 0 and s is 1, so a model's Z of 1 ends up in Y.
    const float a = 1.5707964f;
    float c = std::cos(a), s = std::sin(a);
    return Mat3(1, 0, 0, 0, c, s, 0, -s, c);
}

nix3DMaxModel::~nix3DMaxModel() {
    if (mScene) {
        if (mAttachedDirectly) {
            DetachChild(mScene);
        } else if (mIntermediate) {
            mIntermediate->DetachChild(mScene);
            DetachChild(mIntermediate);
        }
    }
    mIntermediate = nullptr;
    mScene = nullptr;
}

bool nix3DMaxModel::Load(const char* name, const char* nodeName, bool clone, bool attachDirectly, bool streamFlag) {
    return Load(nixModelCache::GetShared(), name, nodeName, clone, attachDirectly, streamFlag);
}

bool nix3DMaxModel::Load(nixModelCache* cache, const char* name, const char* nodeName, bool clone,
                         bool attachDirectly, bool streamFlag) {
    if (!cache) return false;
    RefPtr<NiAVObject> scene = cache->LoadOrClone(name, nodeName, clone, nullptr, streamFlag);
    if (!scene) return false;
    mScene = scene;
    mAttachedDirectly = attachDirectly;
    if (attachDirectly) {
        AttachChild(mScene);
    } else {
        mIntermediate = new NiNode;
        mIntermediate->AttachChild(mScene);
        AttachChild(mIntermediate);
        mIntermediate->SetRotate(ZUpToYUp());
    }
    // Attaching and turning come first, so that this update covers the new children.
    Update(0.0f);
    return true;
}
