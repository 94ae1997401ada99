#pragma once
// A node that turns its subtree to face the camera when drawn.

#include "platform/NiNode.h"

class NiBillboardNode : public NiNode {
    NI_DECLARE_RTTI
public:
    // 0: always face the camera (turn about every axis); 1: turn about the node's own up (y) axis only.
    enum Mode { ALWAYS_FACE_CAMERA = 0, ROTATE_ABOUT_UP = 1 };

    int GetMode() const { return mMode; }
    void SetMode(int mode) { mMode = mode; }
    // True for billboards whose drawing hook (OnDraw) turns them itself: renderers then leave the
    // turning to the hook.
    virtual bool TurnsItself() const { return false; }
    RefPtr<NiAVObject> Clone() const override { return new NiBillboardNode(*this); }

private:
    int mMode = ALWAYS_FACE_CAMERA;
};
