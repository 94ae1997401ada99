#pragma once
// Replaces, in a whole subtree, every texture property that shows a given image file (or that
// carries a given name) by another texture property: dirt on the ball, the landing marker's target,
// the field textures and a figure's bat, face and uniform. Made on the caller's stack for one swap.

#include "framework/nixGraphWalker.h"
#include "platform/NiObject.h"
#include "platform/NiProperty.h"

class TextureSwapWalker : public nixGraphWalker {
public:
    TextureSwapWalker() = default;
    ~TextureSwapWalker() override = default;

    // With an image file name, properties showing that image are replaced; with the image file name
    // null, properties carrying propertyName. Nothing happens without a name, a root or a
    // replacement. Answers the walk's result, false when no walk took place.
    bool Set(NiObject* root, const char* imageFileName, const char* propertyName, NiTextureProperty* replacement);

    // Replaces the first matching texture property of the object; never stops the walk.
    bool Visit(NiObject* object) override;

private:
    const char* mName = nullptr;
    RefPtr<NiTextureProperty> mReplacement;
    bool mMatchByImage = false;
};
