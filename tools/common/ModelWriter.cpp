/*
 * Turns trees of engine scene objects into a binary glTF model. ModelWriter::Write feeds each root
 * to a Builder, which walks the tree depth first and appends nodes, meshes, materials and keys to
 * one tinygltf model, all numeric data going into a single shared buffer. Parts refer to each
 * other by index, so each is appended before its index is used. What glTF has no field for goes
 * into "extras". Finish adds the scene and the animation, and the result is serialised in memory;
 * WriteFile then saves it.
 */
#include "tools/common/ModelWriter.h"

#include <cstring>
#include <fstream>
#include <sstream>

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

Value Num(double d) { return Value(d); }
Value Int(int i) { return Value(i); }
Value Bool(bool b) { return Value(b); }
Value Color(const NiColor& c) { return Value(Value::Array{Num(c.r), Num(c.g), Num(c.b)}); }

// Collects one model: AddRoot for each tree, then Finish once. After a failed AddRoot the model
// holds half-built nodes, so the builder must be discarded, as Write does.
class Builder {
public:
    explicit Builder(const ModelWriterOptions& options) : mOptions(options) {
        mModel.asset.version = "2.0";
        mModel.asset.generator = "revaraza ModelWriter";
        // Buffer 0 has to exist before the first AddView, which indexes it without a check.
        mModel.buffers.emplace_back();
    }

    bool AddRoot(NiAVObject* root) {
        int index = AddNode(root);
        if (index < 0) return false;
        mRoots.push_back(index);
        return true;
    }

    // Returns a reference into the builder, which must therefore outlive its use. A second call
    // would append another scene.
    tinygltf::Model& Finish() {
        tinygltf::Scene scene;
        scene.nodes = mRoots;
        mModel.scenes.push_back(scene);
        mModel.defaultScene = 0;
        if (!mAnimation.channels.empty() || !mVisibility.empty()) {
            mAnimation.name = mOptions.clipName;
            // glTF's own animation channels move, turn, scale or morph but can't switch a node on
            // and off, so visibility travels as extra data.
            if (!mVisibility.empty()) mAnimation.extras = Value(Value::Object{{"visibility", Value(mVisibility)}});
            mModel.animations.push_back(mAnimation);
        }
        return mModel;
    }

    // Set before a method returns -1; meaningful only after AddRoot has returned false.
    std::string error;

private:
    // Appends raw bytes and returns the index of their view. Padding goes in front so that each
    // view starts on a four-byte boundary: after 6 bytes of indices, two zeros are added and the
    // next view starts at 8. The padding belongs to no view.
    int AddView(const void* data, size_t bytes) {
        auto& buf = mModel.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buf.size();
        view.byteLength = bytes;
        const auto* p = static_cast<const uint8_t*>(data);
        buf.insert(buf.end(), p, p + bytes);
        mModel.bufferViews.push_back(view);
        return int(mModel.bufferViews.size() - 1);
    }

    // Describes 'count' tightly packed elements of elemBytes each. With bounds, the data is read
    // as floats, 'comps' to an element, so only float data may ask for them.
    int AddAccessor(const void* data, size_t count, int type, int componentType, size_t elemBytes,
                    bool withBounds = false, int comps = 0) {
        tinygltf::Accessor acc;
        acc.bufferView = AddView(data, count * elemBytes);
        acc.count = count;
        acc.type = type;
        acc.componentType = componentType;
        if (withBounds && count > 0) {
            // glTF requires minimum and maximum for positions and for animation times. Both start
            // from the first element, so the result is right for all-negative data too.
            const float* f = static_cast<const float*>(data);
            acc.minValues.assign(f, f + comps);
            acc.maxValues.assign(f, f + comps);
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < comps; ++c) {
                    acc.minValues[c] = std::min(acc.minValues[c], double(f[i * comps + c]));
                    acc.maxValues[c] = std::max(acc.maxValues[c], double(f[i * comps + c]));
                }
        }
        mModel.accessors.push_back(acc);
        return int(mModel.accessors.size() - 1);
    }

    // Records the engine's property values unchanged, one key per kind, so a reader can restore
    // what glTF's material can't express. A second property of the same kind would replace the
    // first, and kinds not listed here are left out.
    Value PropertiesOf(const NiAVObject* obj) {
        Value::Object p;
        for (const RefPtr<NiProperty>& prop : obj->GetProperties()) {
            if (auto* a = NiDynamicCast<NiAlphaProperty>(prop.Get())) {
                p["alpha"] = Value(Value::Object{{"blending", Bool(a->blending)}, {"src", Int(a->srcFactor)},
                                                 {"dest", Int(a->destFactor)}, {"test", Bool(a->alphaTest)},
                                                 {"testFunction", Int(a->testFunction)},
                                                 {"testRef", Int(a->testReference)}});
            } else if (auto* z = NiDynamicCast<NiZBufferProperty>(prop.Get())) {
                p["zbuffer"] = Value(Value::Object{{"test", Bool(z->test)}, {"write", Bool(z->write)}});
            } else if (auto* t = NiDynamicCast<NiTextureProperty>(prop.Get())) {
                p["texture"] = Value(t->GetFileName());
            } else if (auto* m = NiDynamicCast<NiTextureModeProperty>(prop.Get())) {
                p["textureMode"] = Value(Value::Object{{"apply", Int(m->applyMode)}, {"filter", Int(m->filterMode)},
                                                       {"third", Int(m->thirdMode)}});
            } else if (auto* v = NiDynamicCast<NiVertexColorProperty>(prop.Get())) {
                p["vertexColor"] = Value(Value::Object{{"mode", Int(v->mode)}, {"lighting", Int(v->lightingMode)}});
            } else if (auto* mat = NiDynamicCast<NiMaterialProperty>(prop.Get())) {
                p["material"] = Value(Value::Object{{"ambient", Color(mat->ambient)}, {"diffuse", Color(mat->diffuse)},
                                                    {"specular", Color(mat->specular)},
                                                    {"emissive", Color(mat->emissive)},
                                                    {"shininess", Num(mat->shininess)}, {"alpha", Num(mat->alpha)}});
            } else if (auto* f = NiDynamicCast<NiFogProperty>(prop.Get())) {
                p["fog"] = Value(Value::Object{{"on", Bool(f->fog)}, {"depth", Num(f->depth)}, {"color", Color(f->color)}});
            } else if (auto* tr = NiDynamicCast<NiTransparentProperty>(prop.Get())) {
                p["transparent"] = Value(Value::Object{{"on", Int(tr->on)}, {"mode", Int(tr->mode)}});
            } else if (auto* w = NiDynamicCast<NiWireframeProperty>(prop.Get())) {
                p["wireframe"] = Bool(w->wireframe);
            } else if (auto* d = NiDynamicCast<NiDoubleSidedProperty>(prop.Get())) {
                p["doubleSided"] = Bool(d->doubleSided);
            }
        }
        return Value(std::move(p));
    }

    // The shape's properties go in its material: exactly in extras, and as glTF's own fields as far as
    // they reach, so that modelling packages show the colour and texture.
    int AddMaterial(const NiAVObject* shape) {
        // Each shape gets a material of its own; equal ones aren't merged.
        tinygltf::Material mat;
        mat.name = shape->GetName();
        mat.extras = Value(Value::Object{{"properties", PropertiesOf(shape)}});
        // glTF's default is 1, fully metallic, which would make plain coloured surfaces look dark.
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        // The cast relies on GetProperty returning either null or the type that belongs to the
        // requested slot.
        if (auto* m = static_cast<NiMaterialProperty*>(shape->GetProperty(NiProperty::MATERIAL))) {
            mat.pbrMetallicRoughness.baseColorFactor = {m->diffuse.r, m->diffuse.g, m->diffuse.b, m->alpha};
            mat.emissiveFactor = {m->emissive.r, m->emissive.g, m->emissive.b};
        }
        // glTF reaches a picture in two steps, material to texture and texture to image, so the
        // image is appended first. Only the file name is stored, not the pixels.
        if (auto* t = static_cast<NiTextureProperty*>(shape->GetProperty(NiProperty::TEXTURE))) {
            tinygltf::Image img;
            img.uri = t->GetFileName();
            img.name = t->GetFileName();
            mModel.images.push_back(img);
            tinygltf::Texture tex;
            tex.source = int(mModel.images.size() - 1);
            mModel.textures.push_back(tex);
            mat.pbrMetallicRoughness.baseColorTexture.index = int(mModel.textures.size() - 1);
        }
        if (auto* a = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA))) {
            // Blending wins when both are on, because glTF allows one mode; extras still hold both
            // flags. The 0 to 255 reference is scaled to 0 to 1, so 128 becomes about 0.502.
            if (a->blending) mat.alphaMode = "BLEND";
            else if (a->alphaTest) { mat.alphaMode = "MASK"; mat.alphaCutoff = a->testReference / 255.0; }
        }
        if (auto* d = static_cast<NiDoubleSidedProperty*>(shape->GetProperty(NiProperty::DOUBLE_SIDED)))
            mat.doubleSided = d->doubleSided;
        mModel.materials.push_back(mat);
        return int(mModel.materials.size() - 1);
    }

    // Makes one mesh with a single primitive from a shape. Missing data or an empty vertex list is
    // an error, which abandons the whole model.
    int AddMesh(const NiTriBasedGeom* shape) {
        const NiTriShapeData* data = shape->GetData();
        if (!data || data->vertices.empty()) {
            error = "shape without vertices: " + shape->GetName();
            return -1;
        }
        size_t n = data->vertices.size();
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.attributes["POSITION"] = AddAccessor(data->vertices.data(), n, TINYGLTF_TYPE_VEC3,
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, 12, true, 3);
        // Attributes of a primitive must all have one element per vertex, so normals, texture
        // coordinates and colours are written only when their count matches and are otherwise left
        // out.
        if (data->normals.size() == n)
            prim.attributes["NORMAL"] = AddAccessor(data->normals.data(), n, TINYGLTF_TYPE_VEC3,
                                                    TINYGLTF_COMPONENT_TYPE_FLOAT, 12);
        if (data->uvs.size() == n)
            prim.attributes["TEXCOORD_0"] = AddAccessor(data->uvs.data(), n, TINYGLTF_TYPE_VEC2,
                                                        TINYGLTF_COMPONENT_TYPE_FLOAT, 8);
        if (data->colors.size() == n)
            prim.attributes["COLOR_0"] = AddAccessor(data->colors.data(), n, TINYGLTF_TYPE_VEC4,
                                                     TINYGLTF_COMPONENT_TYPE_FLOAT, 16);
        // The list is flat, one 16-bit index per element: two triangles give a count of 6.
        prim.indices = AddAccessor(data->triangles.data(), data->triangles.size(), TINYGLTF_TYPE_SCALAR,
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 2);
        prim.material = AddMaterial(shape);
        tinygltf::Mesh mesh;
        mesh.name = shape->GetName();
        mesh.primitives.push_back(prim);
        mModel.meshes.push_back(mesh);
        return int(mModel.meshes.size() - 1);
    }

    // Converts a node's keys. Rotation and position become glTF channels aimed at 'index', each
    // with its own time list; visibility goes into mVisibility for Finish to attach.
    void AddKeys(const Ni3dsAnimationNode* node, int index) {
        const Ni3dsAnimation& a = node->GetAnimation();
        // 'values' must hold one group of components for each time. Five rotation keys, for
        // example, need 20 floats, stored as 5 elements of 16 bytes.
        auto addChannel = [&](const char* path, const std::vector<float>& times, const std::vector<float>& values,
                              int type) {
            tinygltf::AnimationSampler s;
            s.input = AddAccessor(times.data(), times.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, 4,
                                  true, 1);
            int comps = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
            s.output = AddAccessor(values.data(), times.size(), type, TINYGLTF_COMPONENT_TYPE_FLOAT, comps * 4);
            s.interpolation = "LINEAR";
            mAnimation.samplers.push_back(s);
            tinygltf::AnimationChannel ch;
            ch.sampler = int(mAnimation.samplers.size() - 1);
            ch.target_node = index;
            ch.target_path = path;
            mAnimation.channels.push_back(ch);
        };
        if (a.GetRotationKeyCount() > 0) {
            std::vector<float> t, v;
            for (int i = 0; i < a.GetRotationKeyCount(); ++i) {
                const NiRotKey* k = a.GetRotationKeys()[i];
                // Time and value are skipped together, which keeps both lists in step.
                if (!k) continue;
                const NiQuaternion& q = k->GetQuaternion();
                t.push_back(k->GetTime());
                // glTF expects the scalar part last.
                v.insert(v.end(), {q.x, q.y, q.z, q.w});
            }
            // Still empty if every key was null; a channel without keys is not written.
            if (!t.empty()) addChannel("rotation", t, v, TINYGLTF_TYPE_VEC4);
        }
        if (a.GetPositionKeyCount() > 0) {
            std::vector<float> t, v;
            for (int i = 0; i < a.GetPositionKeyCount(); ++i) {
                const NiPosKey* k = a.GetPositionKeys()[i];
                if (!k) continue;
                t.push_back(k->GetTime());
                v.insert(v.end(), {k->GetPos().x, k->GetPos().y, k->GetPos().z});
            }
            if (!t.empty()) addChannel("translation", t, v, TINYGLTF_TYPE_VEC3);
        }
        // The two arrays run in parallel, with visibility as 1 or 0. The node index ties the track
        // to its node, as there is no channel to do it.
        if (a.GetVisibilityKeyCount() > 0) {
            Value::Array times, visible;
            for (int i = 0; i < a.GetVisibilityKeyCount(); ++i) {
                times.push_back(Num(a.GetVisibilityKeys()[i].time));
                visible.push_back(Int(a.GetVisibilityKeys()[i].visible ? 1 : 0));
            }
            mVisibility.push_back(Value(Value::Object{
                {"node", Int(index)}, {"times", Value(times)}, {"visible", Value(visible)}}));
        }
    }

    // Adds the object and everything below it, and returns its node index or -1 with 'error' set.
    // Recursion is as deep as the tree.
    int AddNode(NiAVObject* obj) {
        if (!obj) {
            error = "null object";
            return -1;
        }
        // The slot is claimed before any child is added, so a parent's index is lower than its
        // children's. The node is filled in a local copy because adding children can reallocate
        // the vector and would break a reference into it.
        int index = int(mModel.nodes.size());
        mModel.nodes.emplace_back();
        tinygltf::Node node;
        node.name = obj->GetName();
        const NiTransform& t = obj->GetLocalTransform();
        // Translation, rotation and scale are written only when they differ from glTF's defaults,
        // which mean the same as leaving them out.
        if (t.translate != Vec3::ZERO) node.translation = {t.translate.x, t.translate.y, t.translate.z};
        if (!(t.rotate == Mat3::IDENTITY)) {
            NiQuaternion q = NiQuaternion::FromRotation(t.rotate);
            node.rotation = {q.x, q.y, q.z, q.w};
        }
        // The engine's single scale factor is repeated for all three axes.
        if (t.scale != 1.0f) node.scale = {t.scale, t.scale, t.scale};

        Value::Object extras;
        if (obj->GetHidden()) extras["hidden"] = Bool(true);
        if (obj->GetAppCulled()) extras["app_culled"] = Bool(true);
        // A shape's properties are stored with its material by AddMesh, so they aren't repeated on
        // the node.
        if (auto* shape = NiDynamicCast<NiTriBasedGeom>(obj)) {
            if (NiDynamicCast<NiClod>(obj)) extras["ni_class"] = Value(std::string("NiClod"));
            node.mesh = AddMesh(shape);
            if (node.mesh < 0) return -1;
        } else {
            // The tests run in this order and the first match names the class: an object that is
            // both is recorded as Ni3dsBone. Other classes get no ni_class entry.
            if (NiDynamicCast<Ni3dsBone>(obj)) extras["ni_class"] = Value(std::string("Ni3dsBone"));
            else if (NiDynamicCast<Ni3dsAnimationNode>(obj)) extras["ni_class"] = Value(std::string("Ni3dsAnimationNode"));
            else if (auto* b = NiDynamicCast<NiBillboardNode>(obj)) {
                extras["ni_class"] = Value(std::string("NiBillboardNode"));
                extras["billboard_mode"] = Int(b->GetMode());
            }
            if (!obj->GetProperties().empty()) extras["properties"] = PropertiesOf(obj);
            if (auto* n = NiDynamicCast<NiNode>(obj)) {
                for (const RefPtr<NiAVObject>& child : n->GetChildren()) {
                    // An empty child slot is passed over, although a null root is an error.
                    if (!child) continue;
                    int c = AddNode(child);
                    if (c < 0) return -1;
                    node.children.push_back(c);
                }
            }
            // Outside the class chain above, so a bone that is also an animation node gets its
            // keys as well.
            if (auto* a = NiDynamicCast<Ni3dsAnimationNode>(obj)) AddKeys(a, index);
        }
        if (!extras.empty()) node.extras = Value(std::move(extras));
        // Stored by index, which stays valid however much the vector has grown.
        mModel.nodes[index] = std::move(node);
        return index;
    }

    // A reference, not a copy: the options must live as long as the builder.
    const ModelWriterOptions& mOptions;
    tinygltf::Model mModel;
    std::vector<int> mRoots;
    tinygltf::Animation mAnimation;
    // One entry per node with visibility keys, gathered over all roots.
    Value::Array mVisibility;
};

}  // namespace

// Serialises all roots into one scene. 'out' is assigned only at the very end, so it keeps its old
// contents on failure. 'error' may be null.
bool ModelWriter::Write(const std::vector<NiAVObject*>& roots, std::vector<uint8_t>& out,
                        const ModelWriterOptions& options, std::string* error) {
    Builder builder(options);
    for (NiAVObject* root : roots) {
        if (!builder.AddRoot(root)) {
            if (error) *error = builder.error;
            return false;
        }
    }
    tinygltf::Model& model = builder.Finish();
    // A model of bare nodes (a map of marks) has no geometry: an empty data chunk would not read back.
    if (model.buffers.size() == 1 && model.buffers[0].data.empty()) model.buffers.clear();
    tinygltf::TinyGLTF writer;
    // Without an image writer the images keep their uris: textures stay outside files, named only.
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream stream;
    // The last two arguments turn pretty printing off and select the binary form, so text and
    // buffer end up in one block.
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) {
        if (error) *error = "model could not be serialised";
        return false;
    }
    std::string bytes = stream.str();
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Encodes completely before opening the file, so a model that can't be built doesn't truncate an
// existing one.
bool ModelWriter::WriteFile(const std::string& path, const std::vector<NiAVObject*>& roots,
                            const ModelWriterOptions& options, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!Write(roots, bytes, options, error)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing first makes the check below include the final flush.
    f.close();
    if (!f) {
        if (error) *error = "could not write " + path;
        return false;
    }
    return true;
}
