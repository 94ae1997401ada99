#pragma once
// The scene node the game uses for a model: loads its content through the model cache and hangs it
// under itself, directly or under a node turned 90 degrees about X (models are built with Z up).

#include "platform/NiNode.h"

class nixModelCache;

class nix3DMaxModel : public NiNode {
    NI_DECLARE_RTTI
public:
    nix3DMaxModel() = default;
    ~nix3DMaxModel() override;

    // With the application's model cache. False (the node stays empty) when there is no cache or
    // no such model.
    bool Load(const char* name, const char* nodeName, bool clone, bool attachDirectly, bool streamFlag);
    bool Load(nixModelCache* cache, const char* name, const char* nodeName, bool clone, bool attachDirectly,
              bool streamFlag);

    NiNode* GetIntermediateNode() const { return mIntermediate; }
    NiAVObject* GetScene() const { return mScene; }
    bool IsAttachedDirectly() const { return mAttachedDirectly; }

    // The intermediate node's rotation: model Z up becomes world Y up.
    static Mat3 ZUpToYUp();

private:
    RefPtr<NiNode> mIntermediate;
    RefPtr<NiAVObject> mScene;
    bool mAttachedDirectly = false;
};
