/*
 * Keeps one process-wide list of callback and user-pointer pairs and hands each raw SDL event to
 * them in the order they were added.
 */
#include "platform/PlatformEvents.h"

#include <algorithm>
#include <utility>
#include <vector>

static std::vector<std::pair<PlatformRawEventObserver, void*>>& Observers() {
    static std::vector<std::pair<PlatformRawEventObserver, void*>> observers;
    return observers;
}

void PlatformAddRawEventObserver(PlatformRawEventObserver observer, void* user) {
    Observers().emplace_back(observer, user);
}

void PlatformRemoveRawEventObserver(PlatformRawEventObserver observer, void* user) {
    auto& list = Observers();
    // Both halves must match; a pair added twice loses both entries, and an unknown one changes
    // nothing.
    list.erase(std::remove(list.begin(), list.end(), std::make_pair(observer, user)), list.end());
}

void PlatformNotifyRawEvent(const SDL_Event& event) {
    auto observers = Observers();  // a copy: observers may remove themselves
    for (auto& [observer, user] : observers) observer(event, user);
}
