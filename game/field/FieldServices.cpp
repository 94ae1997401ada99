/*
 * Gives field objects their textures, layer and sound through one shared instance, built on first
 * use. Each service looks for its own override first and then for the application's object, so a
 * test may replace just one.
 */
#include "game/field/FieldServices.h"

#include "framework/nixBaseApp.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"

FieldServices& GetFieldServices() {
    static FieldServices services;
    return services;
}

nixTextureCache* FieldServices::GetTextureCache() const {
    if (textureCache) return textureCache;
    return theApp ? theApp->mTextureCache : nullptr;
}

int FieldServices::GetTextureFilterMode() const {
    // Zero is a valid override; only a negative value falls through.
    return textureFilterMode >= 0 ? textureFilterMode : gGameServices.textureFilterMode;
}

void FieldServices::AttachToLayer2(NiAVObject* object) const {
    // With neither hook nor scene the call does nothing.
    if (attachToLayer2) attachToLayer2(object);
    else if (gGameServices.scene) gGameServices.scene->AttachToLayer2(object);
}

void FieldServices::DetachFromLayer2(NiAVObject* object) const {
    if (detachFromLayer2) detachFromLayer2(object);
    else if (gGameServices.scene) gGameServices.scene->DetachChild(object);
}

void FieldServices::PlayGroundHit(int sound) const {
    if (playGroundHit) playGroundHit(sound);
    else if (gGameServices.soundEffects) gGameServices.soundEffects->PlayGroundHit(sound);
}
