/*
 * Keeps one program-wide list of counted actions and applies them in turn with a null context.
 */
#include "platform/NiAction.h"

#include <algorithm>

NI_IMPLEMENT_RTTI(NiAction, NiObject)
NI_IMPLEMENT_RTTI(NiCameraAction, NiAction)

static std::vector<RefPtr<NiAction>>& Actions() {
    static std::vector<RefPtr<NiAction>> actions;
    return actions;
}

void NiActionList::Add(NiAction* action) {
    if (action) Actions().emplace_back(action);
}

void NiActionList::Remove(NiAction* action) {
    std::erase_if(Actions(), [&](const RefPtr<NiAction>& a) { return a.Get() == action; });
}

void NiActionList::RemoveAll() { Actions().clear(); }

size_t NiActionList::GetCount() { return Actions().size(); }

void NiActionList::Run(float time) {
    // An action removed during the run stays alive through this copy and still gets its turn; one
    // added waits for the next run.
    std::vector<RefPtr<NiAction>> copy = Actions();
    for (auto& a : copy) a->Apply(time, nullptr);
}
