#pragma once
// The game objects that the application object holds and the game code reaches: the scene root for
// the whole run, and the current game's sound-effect bank and shadow manager while a game runs.
// The application fills these in; each is null while it does not exist.

class qvtRevarazaScene;
class SoundEffectBank;
class FieldShadows;

struct GameServices {
    qvtRevarazaScene* scene = nullptr;
    SoundEffectBank* soundEffects = nullptr;
    FieldShadows* shadows = nullptr;
    // The renderer's texture filtering (0-2), copied from the Interpolation option.
    int textureFilterMode = 2;
};

extern GameServices gGameServices;
