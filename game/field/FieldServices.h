#pragma once
// What the field objects (ball, trail, markers, match state) need of the game around them, handed
// in by whoever starts the game: the settings, the texture filtering the application applied, the
// texture cache, the scene's third render layer and the ground-hit sound. Anything left unset is
// simply not used: a missing sound stays silent, a missing layer leaves the trail undrawn.

#include <functional>

class GameSettings;
class NiAVObject;
class nixTextureCache;

struct FieldServices {
    GameSettings* settings = nullptr;  // null before start-up created them
    int textureFilterMode = 2;         // the Interpolation option as applied at start-up
    // Null: the application's texture cache.
    nixTextureCache* textureCache = nullptr;
    std::function<void(NiAVObject*)> attachToLayer2;
    std::function<void(NiAVObject*)> detachFromLayer2;
    // One of the three ground-hit sounds, 0-2.
    std::function<void(int)> playGroundHit;

    nixTextureCache* GetTextureCache() const;
};

FieldServices& GetFieldServices();
