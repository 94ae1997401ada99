/*
 * Turns a binary glTF model held in memory into engine objects. NiStream::Load checks the
 * container's sizes and nesting, lets tinygltf parse it with file access refused and images left
 * undecoded, then hands the parsed model to a Reader. The Reader builds the node tree from the
 * scene's roots, with shapes, materials and properties, and only then reads the animations,
 * because they look up their targets among the built nodes. Failures travel up as false with the
 * reason in an error string that Load and the Reader share, and Load publishes its objects only
 * after everything has been read.
 */
#include "platform/NiStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiBillboardNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"

namespace {

using tinygltf::Value;

// ---- file-system callbacks that refuse everything: a model is one self-contained buffer.
bool NoFileExists(const std::string&, void*) { return false; }
std::string NoExpand(const std::string& path, void*) { return path; }
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "model refers to an outside file: " + path + "\n";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are never decoded here; a texture keeps its file name and the game loads the image itself.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                        int, void*) {
    // True tells tinygltf that the image was handled; false would make it fail the whole model.
    return true;
}

// Assembles the value byte by byte, lowest first, so neither the host's byte order nor the
// alignment of p matters. The bytes 02 00 00 00 give 2.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The container's own sizes are checked before the parser sees them.
// The JSON parser descends once per level of nesting: a description nested thousands deep would
// overflow the stack, so the depth is measured first. No model of ours comes near the limit.
constexpr int MAX_JSON_NESTING = 64;

// Scans the text once without recursion and returns the greatest number of brackets open at one
// time: {"a":[1,[2]]} gives 3. Brackets inside strings do not count.
int JsonNesting(const uint8_t* text, size_t size) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool CheckContainer(const uint8_t* data, size_t size, std::string& error) {
    // The 12-byte file header and the 8-byte header of the first chunk must both be present before
    // the fixed offsets below are read.
    if (!data || size < 20) { error = "file too short for a model"; return false; }
    if (std::memcmp(data, "glTF", 4) != 0) { error = "not a model file (bad magic)"; return false; }
    if (ReadU32(data + 4) != 2) { error = "unsupported model container version"; return false; }
    // The lengths are widened to 64 bits so that sums such as 20 + jsonLen cannot wrap round and
    // pass the comparison with total.
    uint64_t total = ReadU32(data + 8);
    if (total > size || total < 20) { error = "model length past the end of the data"; return false; }
    uint64_t jsonLen = ReadU32(data + 12);
    if (ReadU32(data + 16) != 0x4E4F534Au) { error = "model lacks its description chunk"; return false; }
    if (20 + jsonLen > total) { error = "model description past the end of the data"; return false; }
    if (JsonNesting(data + 20, size_t(jsonLen)) > MAX_JSON_NESTING) { error = "model description nested too deeply"; return false; }
    // The next chunk starts on a multiple of four: a description of 41 bytes ends at 61, and (61 +
    // 3) & ~3 gives 64. The data chunk is optional, so having no room for another chunk header is
    // not an error.
    uint64_t at = (20 + jsonLen + 3) & ~uint64_t(3);
    if (at + 8 <= total) {
        uint64_t binLen = ReadU32(data + at);
        if (at + 8 + binLen > total) { error = "model data chunk past the end of the data"; return false; }
    }
    return true;
}

// ---- extras helpers (tolerant of wrong types: a wrong type reads as absent)
const Value* Member(const Value& v, const char* key) {
    // The object test comes first, so the helpers below can be called on extras of any type,
    // including none at all.
    if (!v.IsObject() || !v.Has(key)) return nullptr;
    return &v.Get(key);
}
bool GetBool(const Value& v, const char* key, bool def) {
    const Value* m = Member(v, key);
    if (!m) return def;
    if (m->IsBool()) return m->Get<bool>();
    // Flags may also be written as numbers, with 0 meaning false.
    if (m->IsNumber()) return m->GetNumberAsDouble() != 0.0;
    return def;
}
// A number outside the integer range reads as absent, like a wrong type.
int GetInt(const Value& v, const char* key, int def) {
    const Value* m = Member(v, key);
    if (!m || !m->IsNumber()) return def;
    double d = m->GetNumberAsDouble();
    // The range is tested before the cast, because converting a double that does not fit in an int
    // is undefined. NaN fails both comparisons and also gives the default.
    return d >= double(INT_MIN) && d <= double(INT_MAX) ? int(d) : def;
}
float GetFloat(const Value& v, const char* key, float def) {
    const Value* m = Member(v, key);
    return (m && m->IsNumber()) ? float(m->GetNumberAsDouble()) : def;
}
std::string GetString(const Value& v, const char* key) {
    const Value* m = Member(v, key);
    return (m && m->IsString()) ? m->Get<std::string>() : std::string();
}
NiColor GetColor(const Value& v, const char* key, NiColor def) {
    const Value* m = Member(v, key);
    // A colour is taken whole or not at all: fewer than three entries, or a non-number among the
    // first three, gives the default. Entries after the third are ignored.
    if (!m || !m->IsArray() || m->ArrayLen() < 3) return def;
    for (int i = 0; i < 3; ++i)
        if (!m->Get(i).IsNumber()) return def;
    return {float(m->Get(0).GetNumberAsDouble()), float(m->Get(1).GetNumberAsDouble()),
            float(m->Get(2).GetNumberAsDouble())};
}

std::string BareFileName(const std::string& uri) {
    // Both kinds of slash count as separators, so "art\\skin/face.bmp" becomes "face.bmp" and a
    // name without a slash passes through unchanged.
    size_t cut = uri.find_last_of("/\\");
    return cut == std::string::npos ? uri : uri.substr(cut + 1);
}

// Engine properties written as one JSON object (see docs/model-format.md).
void ReadProperties(const Value& p, NiAVObject* target) {
    // Each key that is present attaches one new property, and fields missing from its object keep
    // the values the property was constructed with. An empty "alpha" object therefore still
    // attaches an alpha property with its defaults. Unknown keys are ignored.
    if (!p.IsObject()) return;
    if (const Value* a = Member(p, "alpha")) {
        RefPtr<NiAlphaProperty> prop = new NiAlphaProperty;
        prop->blending = GetBool(*a, "blending", prop->blending);
        prop->srcFactor = GetInt(*a, "src", prop->srcFactor);
        prop->destFactor = GetInt(*a, "dest", prop->destFactor);
        prop->alphaTest = GetBool(*a, "test", prop->alphaTest);
        prop->testFunction = GetInt(*a, "testFunction", prop->testFunction);
        prop->testReference = uint8_t(GetInt(*a, "testRef", prop->testReference));
        target->AttachProperty(prop);
    }
    if (const Value* z = Member(p, "zbuffer")) {
        RefPtr<NiZBufferProperty> prop = new NiZBufferProperty;
        prop->test = GetBool(*z, "test", prop->test);
        prop->write = GetBool(*z, "write", prop->write);
        target->AttachProperty(prop);
    }
    // The value is the file name itself, not an object; any other type attaches no texture. Only
    // the bare name is kept, whatever folder the file was exported from.
    if (const Value* t = Member(p, "texture"); t && t->IsString()) {
        RefPtr<NiTextureProperty> prop = new NiTextureProperty;
        prop->SetFileName(BareFileName(t->Get<std::string>()));
        target->AttachProperty(prop);
    }
    if (const Value* t = Member(p, "textureMode")) {
        RefPtr<NiTextureModeProperty> prop = new NiTextureModeProperty;
        prop->applyMode = GetInt(*t, "apply", prop->applyMode);
        prop->filterMode = GetInt(*t, "filter", prop->filterMode);
        prop->thirdMode = GetInt(*t, "third", prop->thirdMode);
        target->AttachProperty(prop);
    }
    if (const Value* vc = Member(p, "vertexColor")) {
        RefPtr<NiVertexColorProperty> prop = new NiVertexColorProperty;
        prop->mode = GetInt(*vc, "mode", prop->mode);
        prop->lightingMode = GetInt(*vc, "lighting", prop->lightingMode);
        target->AttachProperty(prop);
    }
    if (const Value* m = Member(p, "material")) {
        RefPtr<NiMaterialProperty> prop = new NiMaterialProperty;
        prop->ambient = GetColor(*m, "ambient", prop->ambient);
        prop->diffuse = GetColor(*m, "diffuse", prop->diffuse);
        prop->specular = GetColor(*m, "specular", prop->specular);
        prop->emissive = GetColor(*m, "emissive", prop->emissive);
        prop->shininess = GetFloat(*m, "shininess", prop->shininess);
        prop->alpha = GetFloat(*m, "alpha", prop->alpha);
        target->AttachProperty(prop);
    }
    if (const Value* f = Member(p, "fog")) {
        RefPtr<NiFogProperty> prop = new NiFogProperty;
        prop->fog = GetBool(*f, "on", prop->fog);
        prop->depth = GetFloat(*f, "depth", prop->depth);
        prop->color = GetColor(*f, "color", prop->color);
        target->AttachProperty(prop);
    }
    if (const Value* t = Member(p, "transparent")) {
        RefPtr<NiTransparentProperty> prop = new NiTransparentProperty;
        prop->on = GetInt(*t, "on", prop->on);
        prop->mode = GetInt(*t, "mode", prop->mode);
        target->AttachProperty(prop);
    }
    if (const Value* w = Member(p, "wireframe")) {
        RefPtr<NiWireframeProperty> prop = new NiWireframeProperty;
        // The value is the flag itself, as a boolean or a number. Any other type still attaches
        // the property, with the flag off.
        prop->wireframe = w->IsBool() ? w->Get<bool>() : (w->IsNumber() && w->GetNumberAsDouble() != 0.0);
        target->AttachProperty(prop);
    }
    if (const Value* d = Member(p, "doubleSided")) {
        RefPtr<NiDoubleSidedProperty> prop = new NiDoubleSidedProperty;
        prop->doubleSided = d->IsBool() ? d->Get<bool>() : (d->IsNumber() && d->GetNumberAsDouble() != 0.0);
        target->AttachProperty(prop);
    }
}

class Reader {
public:
    Reader(const tinygltf::Model& model, std::string& error) : mModel(model), mError(error) {}

    bool Read(std::vector<RefPtr<NiObject>>& out);

private:
    // Returns false so that a caller can record the reason and leave in one statement. A later
    // call replaces the earlier text, so callers that merely pass a failure on must not call it
    // again.
    bool Fail(const std::string& why) { mError = why; return false; }

    // Checked access to an accessor's elements: calls each(i, bytes of element i).
    bool ForEachElement(int accessorIndex, int wantType, const std::function<bool(size_t, const uint8_t*, int)>& each,
                        size_t* countOut);
    bool ReadFloats(int accessorIndex, int components, std::vector<float>& out, size_t* count);
    bool ReadShape(const tinygltf::Primitive& prim, const std::string& name, RefPtr<NiTriShape>& out,
                   bool levelOfDetail = false);
    void ApplyMaterial(int materialIndex, NiAVObject* shape);
    bool BuildNode(int index, RefPtr<NiAVObject>& out, int depth);
    bool ReadAnimations();

    const tinygltf::Model& mModel;
    std::string& mError;
    std::vector<int> mState;  // 0 unvisited, 1 on the path, 2 built
    // Indexed like the model's nodes, null until a node is built. These pointers do not own
    // anything; the tree being built must stay alive while they are used.
    std::vector<NiAVObject*> mBuilt;
};

// All index and size checks come before the first callback, so the callback may read one full
// element at its pointer. A callback that returns false ends the walk and must have set the error
// itself, since none is set here. The count is written only on success.
bool Reader::ForEachElement(int accessorIndex, int wantType,
                            const std::function<bool(size_t, const uint8_t*, int)>& each, size_t* countOut) {
    if (accessorIndex < 0 || size_t(accessorIndex) >= mModel.accessors.size()) return Fail("accessor out of range");
    const tinygltf::Accessor& acc = mModel.accessors[accessorIndex];
    if (acc.sparse.isSparse) return Fail("sparse accessors are not supported");
    if (wantType >= 0 && acc.type != wantType) return Fail("accessor has the wrong element type");
    int compSize = tinygltf::GetComponentSizeInBytes(uint32_t(acc.componentType));
    int comps = tinygltf::GetNumComponentsInType(uint32_t(acc.type));
    if (compSize <= 0 || comps <= 0) return Fail("accessor of unknown component type");
    size_t elemSize = size_t(compSize) * size_t(comps);
    if (acc.bufferView < 0 || size_t(acc.bufferView) >= mModel.bufferViews.size())
        return Fail("accessor without a valid buffer view");
    const tinygltf::BufferView& view = mModel.bufferViews[acc.bufferView];
    if (view.buffer < 0 || size_t(view.buffer) >= mModel.buffers.size()) return Fail("buffer view without a buffer");
    const std::vector<unsigned char>& buf = mModel.buffers[view.buffer].data;
    // Subtracting from the buffer size after the offset has been checked avoids an addition that
    // could overflow.
    if (view.byteOffset > buf.size() || view.byteLength > buf.size() - view.byteOffset)
        return Fail("buffer view past the end of its buffer");
    // A stride of 0 means the elements are packed tightly. A larger stride skips over interleaved
    // data between them.
    size_t stride = view.byteStride ? view.byteStride : elemSize;
    if (stride < elemSize) return Fail("buffer view stride shorter than its elements");
    size_t count = acc.count;
    if (count > 0) {
        if (acc.byteOffset > view.byteLength) return Fail("accessor past the end of its view");
        // The last element needs only its own size, not a full stride. With 12-byte elements, a
        // stride of 16 and 44 bytes of room, (44 - 12) / 16 = 2, so count may be 3, and the third
        // ends at 2 * 16 + 12 = 44. The min keeps the subtraction from wrapping when there is less
        // room than one element.
        size_t room = view.byteLength - acc.byteOffset;
        if (count - 1 > (room - std::min(room, elemSize)) / stride || elemSize > room)
            return Fail("accessor past the end of its view");
    }
    const uint8_t* base = buf.data() + view.byteOffset + acc.byteOffset;
    for (size_t i = 0; i < count; ++i)
        if (!each(i, base + i * stride, acc.componentType)) return false;
    if (countOut) *countOut = count;
    return true;
}

// Multi-byte values are copied with memcpy because p need not be aligned. Normalised integers map
// their full range to 0..1, so a byte of 255 gives 1.0. Types not listed give 0, but ReadFloats
// turns those away beforehand.
float ComponentAsFloat(const uint8_t* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0f : float(p[0]);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v; std::memcpy(&v, p, 2); return normalized ? v / 65535.0f : float(v);
        }
        default: return 0.0f;
    }
}

bool Reader::ReadFloats(int accessorIndex, int components, std::vector<float>& out, size_t* count) {
    // ForEachElement repeats this test, but the accessor is already read here, before that call.
    if (accessorIndex < 0 || size_t(accessorIndex) >= mModel.accessors.size()) return Fail("accessor out of range");
    const tinygltf::Accessor& acc = mModel.accessors[accessorIndex];
    int type = acc.componentType;
    // Plain integers are refused; bytes and shorts pass only when marked as normalised.
    if (type != TINYGLTF_COMPONENT_TYPE_FLOAT && !(acc.normalized && (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                                                      type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)))
        return Fail("accessor is not of float values");
    int comps = tinygltf::GetNumComponentsInType(uint32_t(acc.type));
    if (comps != components) return Fail("accessor has the wrong element type");
    int compSize = tinygltf::GetComponentSizeInBytes(uint32_t(type));
    // Clearing first lets callers reuse one vector for several attributes. Values are appended
    // flat, so component c of element i ends up at i * components + c.
    out.clear();
    // The element type is passed as -1, which skips that check, because the number of components
    // has been compared above.
    return ForEachElement(accessorIndex, -1, [&](size_t, const uint8_t* p, int t) {
        for (int c = 0; c < components; ++c) out.push_back(ComponentAsFloat(p + c * compSize, t, acc.normalized));
        return true;
    }, count);
}

bool Reader::ReadShape(const tinygltf::Primitive& prim, const std::string& name, RefPtr<NiTriShape>& out,
                       bool levelOfDetail) {
    // tinygltf leaves the mode at -1 when none is given, and triangles are glTF's default.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return Fail("only triangle meshes are supported");
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return Fail("mesh without positions");
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    std::vector<float> f;
    size_t n = 0;
    if (!ReadFloats(pos->second, 3, f, &n)) return false;
    // Exactly 65536 vertices are allowed, since the highest index is then 65535, the largest a
    // uint16_t holds.
    if (n > 65536) return Fail("mesh has more vertices than 16-bit indices reach");
    data->vertices.resize(n);
    for (size_t i = 0; i < n; ++i) data->vertices[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};

    // Reads an optional attribute: 0 means absent, 1 read, and -1 failed with the error already
    // set. The count must equal that of the positions, because the loops below index every array
    // up to n.
    auto attr = [&](const char* key, int comps, std::vector<float>& dst) -> int {
        auto it = prim.attributes.find(key);
        if (it == prim.attributes.end()) return 0;
        size_t m = 0;
        if (!ReadFloats(it->second, comps, dst, &m)) return -1;
        if (m != n) { Fail(std::string("mesh attribute count differs from its positions: ") + key); return -1; }
        return 1;
    };
    int r = attr("NORMAL", 3, f);
    if (r < 0) return false;
    if (r > 0) {
        data->normals.resize(n);
        for (size_t i = 0; i < n; ++i) data->normals[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    }
    r = attr("TEXCOORD_0", 2, f);
    if (r < 0) return false;
    if (r > 0) {
        data->uvs.resize(n);
        for (size_t i = 0; i < n; ++i) data->uvs[i] = {f[i * 2], f[i * 2 + 1]};
    }
    auto col = prim.attributes.find("COLOR_0");
    if (col != prim.attributes.end()) {
        // A negative index becomes a huge size_t and is caught by the same comparison. The check
        // must come before the accessor's type is read on the next line.
        if (size_t(col->second) >= mModel.accessors.size()) return Fail("accessor out of range");
        // Three-component colours get an alpha of 1 below. Any other type is requested as four
        // components, and ReadFloats fails if it has a different number.
        int comps = mModel.accessors[col->second].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        r = attr("COLOR_0", comps, f);
        if (r < 0) return false;
        data->colors.resize(n);
        for (size_t i = 0; i < n; ++i)
            data->colors[i] = {f[i * comps], f[i * comps + 1], f[i * comps + 2], comps == 4 ? f[i * comps + 3] : 1.0f};
    }

    if (prim.indices >= 0) {
        bool ok = ForEachElement(prim.indices, TINYGLTF_TYPE_SCALAR, [&](size_t, const uint8_t* p, int t) {
            uint32_t v;
            if (t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) v = p[0];
            else if (t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) { uint16_t s; std::memcpy(&s, p, 2); v = s; }
            else if (t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) std::memcpy(&v, p, 4);
            else return Fail("indices of an unsupported type");
            // The test must come before the narrowing to 16 bits: index 65537 would otherwise turn
            // into 1 and point at a wrong vertex without any error.
            if (v >= n) return Fail("triangle index past the vertices");
            data->triangles.push_back(uint16_t(v));
            return true;
        }, nullptr);
        if (!ok) return false;
    } else {
        // Without indices the vertices are used in file order, each three in a row forming a
        // triangle.
        for (size_t i = 0; i < n; ++i) data->triangles.push_back(uint16_t(i));
    }
    if (data->triangles.size() % 3 != 0) return Fail("triangle list not a multiple of three indices");

    out = levelOfDetail ? new NiClod(data) : new NiTriShape(data);
    out->SetName(name);
    ApplyMaterial(prim.material, out);
    return true;
}

void Reader::ApplyMaterial(int materialIndex, NiAVObject* shape) {
    // A primitive without a material has index -1; the shape then simply gets no properties, which
    // is not an error.
    if (materialIndex < 0 || size_t(materialIndex) >= mModel.materials.size()) return;
    const tinygltf::Material& mat = mModel.materials[materialIndex];
    if (const Value* props = Member(mat.extras, "properties")) {
        // Written by our own tools: the engine's properties exactly.
        ReadProperties(*props, shape);
        return;
    }
    // A material from a modelling package: take what glTF itself says.
    RefPtr<NiMaterialProperty> m = new NiMaterialProperty;
    const auto& pbr = mat.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4) {
        m->diffuse = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]), float(pbr.baseColorFactor[2])};
        // glTF has one base colour, so it serves as both the diffuse and the ambient colour.
        m->ambient = m->diffuse;
        m->alpha = float(pbr.baseColorFactor[3]);
    }
    if (mat.emissiveFactor.size() == 3)
        m->emissive = {float(mat.emissiveFactor[0]), float(mat.emissiveFactor[1]), float(mat.emissiveFactor[2])};
    shape->AttachProperty(m);
    // The file is reached in two steps, from texture to image. An index out of range at either
    // step leaves the shape untextured instead of failing the model.
    int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && size_t(tex) < mModel.textures.size()) {
        int src = mModel.textures[tex].source;
        if (src >= 0 && size_t(src) < mModel.images.size()) {
            const tinygltf::Image& img = mModel.images[src];
            // An image without a URI, such as one embedded in the buffer, is identified by its
            // name instead.
            std::string file = !img.uri.empty() ? BareFileName(img.uri) : img.name;
            RefPtr<NiTextureProperty> t = new NiTextureProperty;
            t->SetFileName(file);
            shape->AttachProperty(t);
        }
    }
    if (mat.doubleSided) shape->AttachProperty(new NiDoubleSidedProperty);
    // Other alpha modes attach no alpha property.
    if (mat.alphaMode == "BLEND") {
        RefPtr<NiAlphaProperty> a = new NiAlphaProperty;
        a->blending = true;
        shape->AttachProperty(a);
    } else if (mat.alphaMode == "MASK") {
        RefPtr<NiAlphaProperty> a = new NiAlphaProperty;
        a->alphaTest = true;
        a->testFunction = 6;
        double c = std::clamp(mat.alphaCutoff, 0.0, 1.0);
        // Adding 0.5 rounds to the nearest step: a cutoff of 0.5 gives 127.5 + 0.5 = 128. The
        // clamp keeps the result within a byte.
        a->testReference = uint8_t(c * 255.0 + 0.5);
        shape->AttachProperty(a);
    }
}

void ApplyTransform(const tinygltf::Node& node, NiAVObject* obj) {
    NiTransform t;
    if (node.matrix.size() == 16) {
        const auto& m = node.matrix;  // column-major
        Vec3 c0{float(m[0]), float(m[1]), float(m[2])};
        Vec3 c1{float(m[4]), float(m[5]), float(m[6])};
        Vec3 c2{float(m[8]), float(m[9]), float(m[10])};
        // The engine transform has a single scale, taken from the length of the first column.
        // Dividing all three columns by it leaves a pure rotation only if they share that length:
        // columns of length 2 give scale 2 and unit columns. A zero length skips the division.
        float s = c0.Length();
        if (s > 0.0f) { c0 = c0 / s; c1 = c1 / s; c2 = c2 / s; }
        t.rotate = Mat3::FromColumns(c0, c1, c2);
        t.translate = {float(m[12]), float(m[13]), float(m[14])};
        t.scale = s;
    } else {
        if (node.translation.size() == 3)
            t.translate = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
        // glTF stores quaternions as x, y, z, w, whereas NiQuaternion takes w first.
        if (node.rotation.size() == 4)
            t.rotate = NiQuaternion(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                                    float(node.rotation[2])).ToRotation();
        // Only the x factor is used, so the file's scale is expected to be uniform.
        if (node.scale.size() == 3) t.scale = float(node.scale[0]);
    }
    obj->SetLocalTransform(t);
}

bool Reader::BuildNode(int index, RefPtr<NiAVObject>& out, int depth) {
    // Far deeper than any figure's skeleton; keeps a hostile file from exhausting the stack.
    if (depth > 512) return Fail("model hierarchy too deep");
    if (index < 0 || size_t(index) >= mModel.nodes.size()) return Fail("node index out of range");
    // Any state other than 0 means the node has been entered before. This stops cycles, which
    // would recurse for ever, as well as a node shared by two parents. It relies on the state
    // being set before the children are visited.
    if (mState[index] != 0) return Fail("node used twice in the hierarchy");
    mState[index] = 1;
    const tinygltf::Node& node = mModel.nodes[index];
    std::string cls = GetString(node.extras, "ni_class");
    const tinygltf::Mesh* mesh = nullptr;
    if (node.mesh >= 0) {
        if (size_t(node.mesh) >= mModel.meshes.size()) return Fail("node mesh out of range");
        mesh = &mModel.meshes[node.mesh];
    }

    RefPtr<NiAVObject> obj;
    // A node that holds just one primitive and has no children becomes the shape itself, with no
    // group node around it. With children or several primitives it must be a group, and a class of
    // NiTriShape or NiClod then fails as unknown in the chain below.
    bool shapeLeaf = mesh && mesh->primitives.size() == 1 && node.children.empty() &&
                     (cls.empty() || cls == "NiTriShape" || cls == "NiClod");
    if (shapeLeaf) {
        RefPtr<NiTriShape> shape;
        if (!ReadShape(mesh->primitives[0], node.name, shape, cls == "NiClod")) return false;
        obj = shape.Get();
    } else {
        RefPtr<NiNode> n;
        if (cls.empty() || cls == "NiNode") n = new NiNode;
        else if (cls == "Ni3dsAnimationNode") n = new Ni3dsAnimationNode;
        else if (cls == "Ni3dsBone") n = new Ni3dsBone;
        else if (cls == "NiBillboardNode") {
            auto* b = new NiBillboardNode;
            b->SetMode(GetInt(node.extras, "billboard_mode", 0));
            n = b;
        } else return Fail("unknown node class " + cls);
        n->SetName(node.name);
        if (mesh) {
            for (size_t p = 0; p < mesh->primitives.size(); ++p) {
                RefPtr<NiTriShape> shape;
                // All shapes of one mesh get the same name, and the node's name is used when the
                // mesh has none.
                std::string shapeName = mesh->name.empty() ? node.name : mesh->name;
                if (!ReadShape(mesh->primitives[p], shapeName, shape)) return false;
                n->AttachChild(shape);
            }
        }
        for (int c : node.children) {
            RefPtr<NiAVObject> child;
            // The child is built completely, with its own subtree, before it is attached. A
            // failure further down unwinds through here, and the RefPtrs release what had been
            // built.
            if (!BuildNode(c, child, depth + 1)) return false;
            n->AttachChild(child);
        }
        obj = n.Get();
    }
    ApplyTransform(node, obj);
    obj->SetHidden(GetBool(node.extras, "hidden", false));
    obj->SetAppCulled(GetBool(node.extras, "app_culled", false));
    // Node properties are attached after those of the material, which ReadShape has already put on
    // a leaf shape.
    if (const Value* props = Member(node.extras, "properties")) ReadProperties(*props, obj);
    mState[index] = 2;
    // Recorded only once the node is complete; ReadAnimations finds its targets through this
    // entry.
    mBuilt[index] = obj;
    out = obj;
    return true;
}

bool Reader::ReadAnimations() {
    // Keys are gathered per node and handed over at the end, so a failure leaves no half-set node.
    struct Keys {
        std::vector<NiRotKey*> rot;
        std::vector<NiPosKey*> pos;
        std::vector<NiVisKey> vis;
        bool hasRot = false, hasPos = false, hasVis = false;
    };
    // Keyed by node index, so channels from several animations that target the same node collect
    // in one entry, in file order.
    std::map<int, Keys> keys;
    // The gathered keys are raw pointers that nothing else owns yet, so each failing exit below
    // must call this before it returns.
    auto cleanup = [&]() {
        for (auto& [i, k] : keys) {
            for (auto* r : k.rot) delete r;
            for (auto* p : k.pos) delete p;
        }
    };
    // Null means that the index is out of range or the node is not an animation node; such tracks
    // are skipped, not treated as errors.
    auto target = [&](int node) -> Ni3dsAnimationNode* {
        if (node < 0 || size_t(node) >= mBuilt.size()) return nullptr;
        return NiDynamicCast<Ni3dsAnimationNode>(mBuilt[node]);
    };

    for (const tinygltf::Animation& anim : mModel.animations) {
        for (const tinygltf::AnimationChannel& ch : anim.channels) {
            if (!target(ch.target_node)) continue;  // only animation nodes carry keys
            // Scale and morph weight channels are skipped before their samplers are looked at.
            if (ch.target_path != "translation" && ch.target_path != "rotation") continue;
            if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size()) {
                cleanup();
                return Fail("animation channel without a sampler");
            }
            const tinygltf::AnimationSampler& s = anim.samplers[ch.sampler];
            std::vector<float> times, values;
            size_t nt = 0, nv = 0;
            bool rot = ch.target_path == "rotation";
            if (!ReadFloats(s.input, 1, times, &nt) || !ReadFloats(s.output, rot ? 4 : 3, values, &nv)) {
                cleanup();
                return false;
            }
            bool cubic = s.interpolation == "CUBICSPLINE";
            // A cubic spline stores three values per key (in-tangent, value, out-tangent), so 5
            // times need 15 values. This equality also keeps the indexing below within the array.
            if (nv != (cubic ? nt * 3 : nt)) {
                cleanup();
                return Fail("animation sampler has a different count of times and values");
            }
            Keys& k = keys[ch.target_node];
            for (size_t i = 0; i < nt; ++i) {
                // For cubic keys the middle of each triple is the value itself: key 0 reads
                // element 1 and key 1 reads element 4. The tangents are dropped.
                size_t vi = cubic ? i * 3 + 1 : i;
                if (rot) {
                    const float* q = &values[vi * 4];
                    k.rot.push_back(new NiRotKey(times[i], NiQuaternion(q[3], q[0], q[1], q[2])));
                } else {
                    const float* p = &values[vi * 3];
                    k.pos.push_back(new NiPosKey(times[i], Vec3(p[0], p[1], p[2])));
                }
            }
            (rot ? k.hasRot : k.hasPos) = true;
        }
        // Visibility has no channel type of its own here, so it comes from the animation's extras
        // as a list of tracks, each with a node index and parallel arrays of times and flags.
        if (const Value* vis = Member(anim.extras, "visibility"); vis && vis->IsArray()) {
            for (size_t i = 0; i < vis->ArrayLen(); ++i) {
                const Value& track = vis->Get(int(i));
                // A track without a usable node number gets -1, which target turns into null, so
                // it is skipped.
                int node = GetInt(track, "node", -1);
                if (!target(node)) continue;
                const Value* t = Member(track, "times");
                const Value* v = Member(track, "visible");
                if (!t || !v || !t->IsArray() || !v->IsArray() || t->ArrayLen() != v->ArrayLen()) {
                    cleanup();
                    return Fail("visibility track with unequal times and values");
                }
                Keys& k = keys[node];
                for (size_t j = 0; j < t->ArrayLen(); ++j) {
                    const Value& tv = t->Get(int(j));
                    const Value& vv = v->Get(int(j));
                    bool on = vv.IsBool() ? vv.Get<bool>() : (vv.IsNumber() && vv.GetNumberAsDouble() != 0.0);
                    // A time that is not a number counts as 0, and a flag that is neither a
                    // boolean nor a number counts as hidden.
                    k.vis.push_back({tv.IsNumber() ? float(tv.GetNumberAsDouble()) : 0.0f, uint8_t(on ? 1 : 0)});
                }
                k.hasVis = true;
            }
        }
    }

    // Nothing below can report a failure, so cleanup is not needed from here on. Setters are
    // called only for kinds of key that were actually gathered.
    for (auto& [index, k] : keys) {
        Ni3dsAnimationNode* node = target(index);
        if (!k.rot.empty()) {
            // Rotation and position keys go over as an array of pointers to the gathered keys,
            // whereas visibility keys are copied by value. None of them is deleted here
            // afterwards.
            NiRotKey** arr = new NiRotKey*[k.rot.size()];
            std::copy(k.rot.begin(), k.rot.end(), arr);
            node->SetRotationKeys(arr, int(k.rot.size()), true);
        }
        if (!k.pos.empty()) {
            NiPosKey** arr = new NiPosKey*[k.pos.size()];
            std::copy(k.pos.begin(), k.pos.end(), arr);
            node->SetPositionKeys(arr, int(k.pos.size()), true);
        }
        if (!k.vis.empty()) {
            NiVisKey* arr = new NiVisKey[k.vis.size()];
            std::copy(k.vis.begin(), k.vis.end(), arr);
            node->SetVisibilityKeys(arr, int(k.vis.size()), true);
        }
    }
    return true;
}

bool Reader::Read(std::vector<RefPtr<NiObject>>& out) {
    mState.assign(mModel.nodes.size(), 0);
    mBuilt.assign(mModel.nodes.size(), nullptr);
    std::vector<int> roots;
    // The file's default scene is preferred, then the first scene. -1 means there are no scenes,
    // and the roots are worked out from the node list instead.
    int scene = mModel.defaultScene >= 0 ? mModel.defaultScene : (mModel.scenes.empty() ? -1 : 0);
    if (scene >= 0) {
        if (size_t(scene) >= mModel.scenes.size()) return Fail("default scene out of range");
        roots = mModel.scenes[scene].nodes;
    } else {
        // A node that no other node lists as a child is a root. Child indices out of range are
        // passed over here; BuildNode reports them when it reaches them.
        std::vector<bool> isChild(mModel.nodes.size(), false);
        for (const auto& n : mModel.nodes)
            for (int c : n.children)
                if (c >= 0 && size_t(c) < isChild.size()) isChild[c] = true;
        for (size_t i = 0; i < mModel.nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(int(i));
    }
    // Holds the roots while the animations are read, which keeps the nodes behind the raw pointers
    // in mBuilt alive.
    std::vector<RefPtr<NiObject>> objects;
    for (int r : roots) {
        RefPtr<NiAVObject> obj;
        if (!BuildNode(r, obj, 0)) return false;
        objects.emplace_back(obj.Get());
    }
    if (!ReadAnimations()) return false;
    // The result is moved out only now, so a failure leaves the caller's vector untouched.
    out = std::move(objects);
    return true;
}

}  // namespace

bool NiStream::Load(const uint8_t* data, size_t size) {
    // Old results go first, so after a failed load the stream holds no objects and only an error
    // text.
    mObjects.clear();
    mError.clear();
    if (!CheckContainer(data, size, mError)) return false;

    tinygltf::TinyGLTF loader;
    // The callbacks and the image loader must be set before parsing, which is when tinygltf uses
    // them.
    loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
    loader.SetImageLoader(&KeepImageUndecoded, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    // An exception from the parser becomes an ordinary failure, so callers only have to check the
    // return value.
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, data, unsigned(size), "");
    } catch (...) {
        ok = false;
        err = "model description could not be parsed";
    }
    if (!ok) {
        // The parser may fail without giving a text, and a failed load should still carry a
        // reason. Its warnings are not passed on.
        mError = err.empty() ? "model could not be parsed" : err;
        return false;
    }
    std::vector<RefPtr<NiObject>> objects;
    Reader reader(model, mError);
    if (!reader.Read(objects)) return false;
    mObjects = std::move(objects);
    return true;
}
