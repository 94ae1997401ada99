#pragma once
// Texture helpers shared by the ball and the markers: a texture from the field texture folder
// through the texture cache, the swap of a model's textures by name, and the texture mode the
// field objects are filtered with.

#include <string>

#include "platform/NiAVObject.h"
#include "platform/NiProperty.h"

namespace FieldTextures {

// The field texture of that file name (kind 2, no loader); null when it does not load.
RefPtr<NiTextureProperty> Get(const char* fileName);
// Replaces every texture property in the subtree that shows the image file, or that carries the
// property name.
void SwapByImage(NiAVObject* root, const char* imageFileName, NiTextureProperty* texture);
void SwapByName(NiAVObject* root, const char* propertyName, NiTextureProperty* texture);
// Modulate, the application's filtering, 3: what the ball, trail and markers use.
RefPtr<NiTextureModeProperty> MakeTextureMode();

}  // namespace FieldTextures
