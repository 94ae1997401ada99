#pragma once
// The one road from game code to the objects the application holds for it. The owners fill in their
// entries (the application the scene root for the whole run and the settings, the game session its
// sound-effect bank and shadow manager while its game runs) and clear each when the object goes; the
// framework objects every application has (devices, renderer, debug text, texture cache, idle
// manager, sound system, frame rate) are answered from the application object here, so game code
// never reads it itself. A test sets the entries it needs, and the hooks that stand in for the scene,
// the sound and the released input, and calls ResetGameServices() when it ends. What is missing is
// simply not used: no sound stays silent, no layer leaves the trail undrawn.

#include <functional>

class qvtRevarazaScene;
class SoundEffectBank;
class FieldShadows;
class GameSettings;
class NiAVObject;
class NiRenderer;
class NiA3dSoundSystem;
class nixTextureCache;
class nixDebugText;
class nixIdleManager;
class nixMouse;
class nixJoyStick;
class nixInstallSettings;
class PlatformWindow;

struct GameServices {
    qvtRevarazaScene* scene = nullptr;
    SoundEffectBank* soundEffects = nullptr;
    FieldShadows* shadows = nullptr;
    // The application's settings object, for game code that needs the options; null until start-up
    // made it (the animation library and the figures do nothing without it).
    GameSettings* settings = nullptr;
    // The renderer's texture filtering (0-2), copied from the Interpolation option.
    int textureFilterMode = 2;
    // Null: the application's texture cache.
    nixTextureCache* textureCache = nullptr;
    // Stand-ins for the scene's third render layer and the ground-hit sound; unset, the scene and the
    // sound-effect bank above serve.
    std::function<void(NiAVObject*)> attachToLayer2;
    std::function<void(NiAVObject*)> detachFromLayer2;
    // One of the three ground-hit sounds, 0-2.
    std::function<void(int)> playGroundHit;
    // Stand-in for the devices' answer to "was any input released since the last poll"; unset, the
    // application's devices answer.
    std::function<bool()> anyInputReleased;

    nixTextureCache* GetTextureCache() const;
    int GetTextureFilterMode() const { return textureFilterMode; }
    void AttachToLayer2(NiAVObject* object) const;
    void DetachFromLayer2(NiAVObject* object) const;
    void PlayGroundHit(int sound) const;

    // The application object's own services; null (0, false) while there is no application.
    NiRenderer* GetRenderer() const;
    nixDebugText* GetDebugText() const;
    nixIdleManager* GetIdleManager() const;
    nixMouse* GetMouse() const;
    nixJoyStick* GetJoyStick() const;
    PlatformWindow* GetWindow() const;
    int GetFramesPerSecond() const;
    // The size of the picture; 640 x 480 while there is no application.
    int GetWidth() const;
    int GetHeight() const;
    nixInstallSettings* GetInstallSettings() const;
    bool AnyInputPressed() const;
    bool AnyInputReleased() const;
    // The sound system exists for the whole run, with or without an application.
    NiA3dSoundSystem* GetSoundSystem() const;
};

extern GameServices gGameServices;

// Puts every entry and hook back to what a fresh process has.
void ResetGameServices();
