#pragma once
// Render properties attached to scene objects and inherited down the tree.

#include <string>
#include <vector>

#include "platform/NiMath.h"
#include "platform/NiImage.h"
#include "platform/NiObject.h"

class NiProperty : public NiObject {
    NI_DECLARE_RTTI
public:
    enum Type { ALPHA, ZBUFFER, TEXTURE, TEXTURE_MODE, VERTEX_COLOR, MATERIAL, FOG, TRANSPARENT, WIREFRAME, DOUBLE_SIDED, TYPE_COUNT };
    virtual Type GetType() const = 0;
    virtual RefPtr<NiProperty> Clone() const = 0;
    // Renderers compare this counter to know when a property's values changed.
    uint32_t GetRevision() const { return mRevision; }
    void MarkChanged() { ++mRevision; }
    // A name the game gives a property to find it again (e.g. which texture of a figure it is).
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

private:
    uint32_t mRevision = 0;
    std::string mName;
};

// Blending and alpha test. Blend factors use the engine's numbering (BlendFactor), which the model
// files store as plain numbers.
class NiAlphaProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    enum BlendFactor {
        BLEND_ONE = 0,
        BLEND_ZERO = 1,
        BLEND_SRC_COLOR = 2,
        BLEND_INV_SRC_COLOR = 3,
        BLEND_DEST_COLOR = 4,
        BLEND_INV_DEST_COLOR = 5,
        BLEND_SRC_ALPHA = 6,
        BLEND_INV_SRC_ALPHA = 7,
        BLEND_DEST_ALPHA = 8,
        BLEND_INV_DEST_ALPHA = 9,
        BLEND_SRC_ALPHA_SATURATE = 10,
    };
    Type GetType() const override { return ALPHA; }
    RefPtr<NiProperty> Clone() const override { return new NiAlphaProperty(*this); }
    bool blending = false;
    int srcFactor = BLEND_SRC_ALPHA;
    int destFactor = BLEND_INV_SRC_ALPHA;
    bool alphaTest = false;
    // Alpha test function: 0 always, 1 less, 2 equal, 3 less-equal, 4 greater, 5 not-equal, 6 greater-equal, 7 never.
    int testFunction = 4;
    uint8_t testReference = 0;
};

class NiZBufferProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return ZBUFFER; }
    RefPtr<NiProperty> Clone() const override { return new NiZBufferProperty(*this); }
    bool test = true;
    bool write = true;
};

// The image a shape is textured with; the file name is kept even when the image could not be read.
class NiTextureProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return TEXTURE; }
    RefPtr<NiProperty> Clone() const override { return new NiTextureProperty(*this); }
    // The image shown now: the one at the current index (null when that slot is empty).
    NiImage* GetImage() const { return mCurrent < mImages.size() ? mImages[mCurrent].Get() : nullptr; }
    // Puts the image in the current slot.
    void SetImage(NiImage* image) { SetImageAt(mCurrent, image); }

    // A property can hold several images (flip-book textures) and shows one of them.
    size_t GetImageCount() const { return mImages.size(); }
    NiImage* GetImageAt(size_t index) const { return index < mImages.size() ? mImages[index].Get() : nullptr; }
    void SetImageAt(size_t index, NiImage* image) {
        if (index >= mImages.size()) mImages.resize(index + 1);
        mImages[index] = image;
        MarkChanged();
    }
    size_t GetCurrentImage() const { return mCurrent; }
    void SetCurrentImage(size_t index) {
        if (index != mCurrent) { mCurrent = index; MarkChanged(); }
    }
    void RemoveAllImages() { mImages.clear(); mCurrent = 0; MarkChanged(); }

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& name) { mFileName = name; }

private:
    std::vector<RefPtr<NiImage>> mImages;
    size_t mCurrent = 0;
    std::string mFileName;
};

// How a texture is applied and filtered. Mode fields: apply mode (3 modulate, 2 decal, 1 replace...),
// filter (0 nearest, 1 bilinear, 2 trilinear: the Interpolation option) and a third engine mode field.
class NiTextureModeProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return TEXTURE_MODE; }
    RefPtr<NiProperty> Clone() const override { return new NiTextureModeProperty(*this); }
    int applyMode = 3;
    int filterMode = 2;
    int thirdMode = 3;
};

// Vertex colour use: mode 0 ignore vertex colours, 1 use them as emissive/diffuse colour, 2 ambient+diffuse.
class NiVertexColorProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return VERTEX_COLOR; }
    RefPtr<NiProperty> Clone() const override { return new NiVertexColorProperty(*this); }
    int mode = 0;
    // Lighting mode: 0 emissive only, 1 emissive + ambient + diffuse.
    int lightingMode = 1;
};

class NiMaterialProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return MATERIAL; }
    RefPtr<NiProperty> Clone() const override { return new NiMaterialProperty(*this); }
    NiColor ambient{1, 1, 1};
    NiColor diffuse{1, 1, 1};
    NiColor specular{0, 0, 0};
    NiColor emissive{0, 0, 0};
    float shininess = 10.0f;
    float alpha = 1.0f;
};

// Linear fog from the camera: 'depth' is the fraction of the far distance where fog begins.
class NiFogProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return FOG; }
    RefPtr<NiProperty> Clone() const override { return new NiFogProperty(*this); }
    bool fog = false;
    float depth = 1.0f;
    NiColor color{0.5f, 0.5f, 0.5f};
};

// See-through switch: 'on' with 'mode' 0 draws the subtree with pure-black texels left out.
class NiTransparentProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return TRANSPARENT; }
    RefPtr<NiProperty> Clone() const override { return new NiTransparentProperty(*this); }
    int on = 0;
    int mode = 0;
};

class NiWireframeProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return WIREFRAME; }
    RefPtr<NiProperty> Clone() const override { return new NiWireframeProperty(*this); }
    bool wireframe = false;
};

// Which faces of a triangle are drawn. Without this property (or with it off) a triangle is drawn
// only from its front, where its corners run counter-clockwise; a shape seen from both sides (a
// billboard, a fence, a flag) carries it switched on.
class NiDoubleSidedProperty : public NiProperty {
    NI_DECLARE_RTTI
public:
    Type GetType() const override { return DOUBLE_SIDED; }
    RefPtr<NiProperty> Clone() const override { return new NiDoubleSidedProperty(*this); }
    bool doubleSided = true;
};
