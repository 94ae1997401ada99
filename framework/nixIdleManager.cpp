/*
 * Hands each registered object the time, the step since the last update and a briefly lent
 * context.
 */
#include "framework/nixIdleManager.h"

void nixIdleManager::Update(double t, NiObject* context) {
    double dt = (mLastTime == 0.0) ? 0.0 : t - mLastTime;
    for (nixIdleObject* object : mObjects) {
        object->SetContext(context);
        object->OnIdle(t, dt);
        object->SetContext(nullptr);
    }
    mLastTime = t;
}
