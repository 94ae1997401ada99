#include "game/field/FieldServices.h"

#include "framework/nixBaseApp.h"

FieldServices& GetFieldServices() {
    static FieldServices services;
    return services;
}

nixTextureCache* FieldServices::GetTextureCache() const {
    if (textureCache) return textureCache;
    return theApp ? theApp->mTextureCache : nullptr;
}
