/*
 * Small helpers that load field textures through the application's cache, swap them inside a model
 * and build the shared texture mode.
 */
#include "game/field/FieldTextures.h"

#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/TextureSwapWalker.h"
#include "platform/NiNode.h"

namespace FieldTextures {


RefPtr<NiTextureProperty> Get(const char* fileName) {
    nixTextureCache* cache = gGameServices.GetTextureCache();
    if (!cache) return nullptr;
    return cache->GetTexture(GameSettings::FieldTexturePath(fileName).c_str(), 2, nullptr);
}

void SwapByImage(NiAVObject* root, const char* imageFileName, NiTextureProperty* texture) {
    // The null argument is the criterion not used: property name here, image file in SwapByName.
    TextureSwapWalker().Set(root, imageFileName, nullptr, texture);
}

void SwapByName(NiAVObject* root, const char* propertyName, NiTextureProperty* texture) {
    TextureSwapWalker().Set(root, nullptr, propertyName, texture);
}

RefPtr<NiTextureModeProperty> MakeTextureMode() {
    RefPtr<NiTextureModeProperty> mode = new NiTextureModeProperty;
    mode->applyMode = 3;
    // Read once, so later filtering changes do not reach modes already made.
    mode->filterMode = gGameServices.GetTextureFilterMode();
    mode->thirdMode = 3;
    return mode;
}

}  // namespace FieldTextures
