#pragma once
// What the field objects (ball, trail, markers, match state) need of the game around them: the
// texture filtering the application applied, the texture cache, the scene's third render layer and
// the ground-hit sound. They come from the application's game objects (GameServices) unless a hook
// here stands in for them (tests do). What
// is missing is simply not used: no sound stays silent, no layer leaves the trail undrawn.

#include <functional>

class NiAVObject;
class nixTextureCache;

struct FieldServices {
    // The Interpolation option as applied at start-up; below 0, the application's value.
    int textureFilterMode = -1;
    // Null: the application's texture cache.
    nixTextureCache* textureCache = nullptr;
    std::function<void(NiAVObject*)> attachToLayer2;
    std::function<void(NiAVObject*)> detachFromLayer2;
    // One of the three ground-hit sounds, 0-2.
    std::function<void(int)> playGroundHit;

    nixTextureCache* GetTextureCache() const;
    int GetTextureFilterMode() const;
    void AttachToLayer2(NiAVObject* object) const;
    void DetachFromLayer2(NiAVObject* object) const;
    void PlayGroundHit(int sound) const;
};

FieldServices& GetFieldServices();
