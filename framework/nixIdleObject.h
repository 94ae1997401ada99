#pragma once
// Objects that get the frame time once per frame from their owner or the idle manager.

#include "platform/NiObject.h"

class nixIdleObject {
public:
    virtual ~nixIdleObject() = default;
    // The per-frame work: t is the frame time in seconds, dt the seconds since the previous update.
    virtual bool OnIdle(double t, double dt) = 0;

    // The context handed in by the idle manager for the duration of one OnIdle call; null otherwise.
    RefPtr<NiObject> mContext;
};
