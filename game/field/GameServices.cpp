/*
 * Forwards calls from game code to whatever currently provides a service. Where a hook or override
 * is set in gGameServices it wins; otherwise the scene, sound bank or application object answers,
 * and without one the call does nothing or returns the fallback value. Nothing is cached, so
 * setting or clearing an entry takes effect on the next call.
 */
#include "game/field/GameServices.h"

#include "framework/nixBaseApp.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/qvtRevarazaScene.h"
#include "platform/NiA3dSoundSystem.h"

GameServices gGameServices;

// Assigning a fresh object also destroys the stored hooks and whatever they captured. The objects
// behind the plain pointers are only forgotten, not deleted.
void ResetGameServices() { gGameServices = GameServices{}; }

nixTextureCache* GameServices::GetTextureCache() const {
    if (textureCache) return textureCache;
    return theApp ? theApp->mTextureCache : nullptr;
}

void GameServices::AttachToLayer2(NiAVObject* object) const {
    if (attachToLayer2) attachToLayer2(object);
    else if (scene) scene->AttachToLayer2(object);
}

void GameServices::DetachFromLayer2(NiAVObject* object) const {
    // Each hook is tested separately, so with only attachToLayer2 set the detach still goes to the
    // scene, if there is one.
    if (detachFromLayer2) detachFromLayer2(object);
    else if (scene) scene->DetachChild(object);
}

void GameServices::PlayGroundHit(int sound) const {
    if (playGroundHit) playGroundHit(sound);
    else if (soundEffects) soundEffects->PlayGroundHit(sound);
}

NiRenderer* GameServices::GetRenderer() const { return theApp ? theApp->GetRenderer().Get() : nullptr; }
nixDebugText* GameServices::GetDebugText() const { return theApp ? theApp->mDebugText : nullptr; }
nixIdleManager* GameServices::GetIdleManager() const { return theApp ? theApp->mIdleManager : nullptr; }
nixMouse* GameServices::GetMouse() const { return theApp ? theApp->mMouse : nullptr; }
nixJoyStick* GameServices::GetJoyStick() const { return theApp ? theApp->mJoyStick : nullptr; }
PlatformWindow* GameServices::GetWindow() const { return theApp ? theApp->mWindow : nullptr; }
int GameServices::GetFramesPerSecond() const { return theApp ? theApp->mFramesPerSecond : 0; }
int GameServices::GetWidth() const { return theApp ? theApp->mWidth : 640; }
int GameServices::GetHeight() const { return theApp ? theApp->mHeight : 480; }
nixInstallSettings* GameServices::GetInstallSettings() const { return theApp ? theApp->mInstallSettings : nullptr; }
bool GameServices::AnyInputPressed() const { return theApp && theApp->AnyInputPressed(); }
bool GameServices::AnyInputReleased() const {
    // The hook comes before the application test, so it answers even when theApp is null.
    if (anyInputReleased) return anyInputReleased();
    return theApp && theApp->AnyInputReleased();
}
NiA3dSoundSystem* GameServices::GetSoundSystem() const { return NiA3dSoundSystem::GetSoundSystem(); }
