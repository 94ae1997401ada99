#pragma once
// Time-driven engine actions: objects the engine applies once a frame with the frame time, such as
// camera actions that move something along with a camera. The application runs the per-frame list.

#include <vector>

#include "platform/NiCamera.h"
#include "platform/NiObject.h"

class NiAction : public NiObject {
    NI_DECLARE_RTTI
public:
    // One application at the frame time; context is the engine's and may be null. Answers whether
    // the action did its work.
    virtual bool Apply(float time, NiObject* context) = 0;
};

// An action bound to a camera (not counted: the camera's owner keeps the binding valid).
class NiCameraAction : public NiAction {
    NI_DECLARE_RTTI
public:
    NiCamera* GetCamera() const { return mCamera; }
    void SetCamera(NiCamera* camera) { mCamera = camera; }

private:
    NiCamera* mCamera = nullptr;
};

// The engine's per-frame action list. Listed actions are kept alive until removed.
class NiActionList {
public:
    static void Add(NiAction* action);
    // Removes every entry of the action.
    static void Remove(NiAction* action);
    static void RemoveAll();
    static size_t GetCount();
    // Applies every listed action in the order added (a copy of the list, so actions may remove themselves).
    static void Run(float time);
};
