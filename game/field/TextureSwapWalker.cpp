#include "game/field/TextureSwapWalker.h"

#include <cstring>
#include <string>

#include "platform/NiAVObject.h"

namespace {

std::string BareName(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Models keep their texture's file name on the property without decoding the image; such a
// property shows that image as much as one whose image was read.
const std::string* ShownImageName(const NiTextureProperty& texture) {
    if (NiImage* image = texture.GetImage()) return &image->GetFileName();
    if (!texture.GetFileName().empty()) return &texture.GetFileName();
    return nullptr;
}

}  // namespace

bool TextureSwapWalker::Set(NiObject* root, const char* imageFileName, const char* propertyName,
                            NiTextureProperty* replacement) {
    mMatchByImage = imageFileName != nullptr;
    mName = mMatchByImage ? imageFileName : propertyName;
    mReplacement = replacement;
    bool result = false;
    if (mName && root && mReplacement) result = Walk(root);
    mName = nullptr;
    mReplacement = nullptr;
    return result;
}

bool TextureSwapWalker::Visit(NiObject* object) {
    auto* av = NiDynamicCast<NiAVObject>(object);
    if (!av || !mName || !mReplacement) return true;
    const auto& properties = av->GetProperties();
    for (size_t i = 0; i < properties.size(); ++i) {
        auto* texture = NiDynamicCast<NiTextureProperty>(properties[i].Get());
        if (!texture) continue;
        const std::string* shown = ShownImageName(*texture);
        if (!shown) continue;
        // Images read through the data files are named by their whole path; models name them bare.
        bool match = mMatchByImage ? (*shown == mName || BareName(*shown) == mName) : texture->GetName() == mName;
        if (!match) continue;
        RefPtr<NiProperty> keep = properties[i];  // the list entry goes away below
        av->DetachProperty(keep);
        std::vector<RefPtr<NiProperty>> rest = av->GetProperties();
        av->DetachAllProperties();
        av->AddProperty(mReplacement);
        for (auto& p : rest) av->AddProperty(p);
        break;
    }
    return true;
}
