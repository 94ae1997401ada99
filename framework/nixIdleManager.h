#pragma once
// Gives every registered idle object the frame time, in the order they were added. Owners add their
// object to the list and remove it before it dies; the manager never owns them.

#include <list>

#include "framework/nixIdleObject.h"

class nixIdleManager {
public:
    virtual ~nixIdleManager() = default;

    // dt is 0 when the previous t was exactly 0.0 (also at the first update), else t - previous t.
    // Each object gets the context for its OnIdle call only. The time is kept even with no objects.
    void Update(double t, NiObject* context);
    void UpdateNow(double t) { Update(t, nullptr); }

    std::list<nixIdleObject*>& GetObjects() { return mObjects; }
    void Add(nixIdleObject* object) { mObjects.push_back(object); }
    // Removes every entry equal to the object.
    void Remove(nixIdleObject* object) { mObjects.remove(object); }
    void Clear() { mObjects.clear(); }
    double GetLastTime() const { return mLastTime; }

private:
    std::list<nixIdleObject*> mObjects;
    double mLastTime = 0.0;
};
