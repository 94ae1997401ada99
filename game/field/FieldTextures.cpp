#include "game/field/FieldTextures.h"

#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/FieldServices.h"
#include "platform/NiNode.h"

namespace FieldTextures {

namespace {

std::string Bare(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Matches(const NiTextureProperty* t, const std::string& name) {
    if (Bare(t->GetFileName()) == name) return true;
    const NiImage* image = t->GetImage();
    return image && Bare(image->GetFileName()) == name;
}

void SwapIn(NiAVObject* object, const std::string& name, NiTextureProperty* texture, int& count) {
    auto* current = static_cast<NiTextureProperty*>(object->GetProperty(NiProperty::TEXTURE));
    if (current && current != texture && Matches(current, name)) {
        object->AttachProperty(texture);
        ++count;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& child : node->GetChildren())
            if (child) SwapIn(child, name, texture, count);
}

}  // namespace

RefPtr<NiTextureProperty> Get(const char* fileName) {
    nixTextureCache* cache = GetFieldServices().GetTextureCache();
    if (!cache) return nullptr;
    return cache->GetTexture(GameSettings::FieldTexturePath(fileName).c_str(), 2, nullptr);
}

int Swap(NiAVObject* root, const std::string& name, NiTextureProperty* texture) {
    int count = 0;
    if (root && texture) SwapIn(root, name, texture, count);
    return count;
}

RefPtr<NiTextureModeProperty> MakeTextureMode() {
    RefPtr<NiTextureModeProperty> mode = new NiTextureModeProperty;
    mode->applyMode = 3;
    mode->filterMode = GetFieldServices().textureFilterMode;
    mode->thirdMode = 3;
    return mode;
}

}  // namespace FieldTextures
