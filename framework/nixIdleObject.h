#pragma once
// Objects that want the frame time once a frame. The manager hands each registered object a context
// for the length of one OnIdle call.

#include "platform/NiObject.h"

class nixIdleObject {
public:
    virtual ~nixIdleObject() = default;
    // The object's per-frame work: t the frame time in seconds, dt the seconds since the manager's
    // previous update. The answer is not used by the manager.
    virtual bool OnIdle(double t, double dt) = 0;

    NiObject* GetContext() const { return mContext; }
    void SetContext(NiObject* context) { mContext = context; }

private:
    RefPtr<NiObject> mContext;
};
