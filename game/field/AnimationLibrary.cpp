#include "game/field/AnimationLibrary.h"

#include <new>
#include <string>

#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"

nixKeyGesture* AnimationLibrary[kAnimationCount] = {};

namespace {

// The progress step: 1/109 in single precision, as the progress bar expects it.
constexpr float kProgressStep = 0.0091743115f;

void LoadEntry(nixKeyGesture* entry, int id) {
    std::string path = GameSettings::AnimationPath(GetAnimationFile(id));
    entry->Load(path.c_str(), "Scene Root");  // a failed load leaves the entry empty
}

// Frees the entries when the program ends, so nothing of the library outlives it.
struct LibraryOwner {
    ~LibraryOwner() { ClearAnimationLibrary(); }
} sOwner;

}  // namespace

void LoadAnimationLibrary(AnimationLoadCallback callback, void* arg) {
    if (!gGameServices.settings) return;
    for (int id = 0; id < kAnimationCount; ++id) {
        // An entry made earlier (by a preview, or an earlier load) is kept as it is: figures' gestures
        // point into its key data, so replacing or reloading it would leave them dangling.
        if (!AnimationLibrary[id]) {
            AnimationLibrary[id] = new (std::nothrow) nixKeyGesture;
            if (!AnimationLibrary[id]) continue;
            LoadEntry(AnimationLibrary[id], id);
        }
        if (callback) callback(float(id + 1) * kProgressStep, arg);
    }
}

nixKeyGesture* GetOrLoadAnimation(int id) {
    if (id < 0 || id >= kAnimationCount || !gGameServices.settings) return nullptr;
    if (!AnimationLibrary[id]) {
        AnimationLibrary[id] = new (std::nothrow) nixKeyGesture;
        if (AnimationLibrary[id]) LoadEntry(AnimationLibrary[id], id);
    }
    return AnimationLibrary[id];
}

void ClearAnimationLibrary() {
    for (nixKeyGesture*& entry : AnimationLibrary) {
        delete entry;
        entry = nullptr;
    }
}
