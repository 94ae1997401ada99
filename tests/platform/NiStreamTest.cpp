/*
 * Builds small scenes, writes them to GLB bytes with ModelWriter and loads them back through
 * NiStream, checking classes, names, transforms, keys and properties. The refusal tests start from
 * such good bytes and alter them, either directly or by editing the JSON text inside, and expect
 * Load to fail. After a failed load of a damaged model the stream must hold no objects and must
 * give an error text. The altered places are found by their exact JSON spelling, so these tests
 * also depend on how the writer formats its output.
 */
#include "platform/NiStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/NiBillboardNode.h"
#include "platform/NiProperty.h"
#include "tests/support/GlbEdit.h"
#include "tests/support/SampleModels.h"
#include "tools/common/ModelWriter.h"

namespace {

// Uses EXPECT because ASSERT needs a function returning void; after a failed write the caller
// still gets whatever bytes there are, and the failure is already recorded.
std::vector<uint8_t> WriteModel(const std::vector<NiAVObject*>& roots) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ModelWriter::Write(roots, bytes, {}, &error)) << error;
    return bytes;
}

// The stream belongs to the caller, who keeps it while using the raw pointer returned. The bytes
// are often a temporary that is gone after the call, so loaded objects must not point into them. A
// root of another class gives null, which callers check.
NiAVObject* LoadOne(NiStream& stream, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastError();
    EXPECT_EQ(stream.GetObjectCount(), 1u);
    return NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
}

// Compares within 1e-5 for each element, because converting between a matrix and a quaternion
// leaves rounding errors.
void ExpectMatNear(const Mat3& a, const Mat3& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-5f);
}

}  // namespace

TEST(NiStreamTest, WrittenFigureComesBackWithNamesHierarchyKindsAndTransforms) {
    RefPtr<NiNode> figure = MakeSampleFigure();
    NiStream stream;
    NiAVObject* root = LoadOne(stream, WriteModel({figure}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Scene Root");
    // The exact class is checked, so a node that came back as a base or a derived class would
    // fail.
    EXPECT_TRUE(root->IsExactKindOf(&Ni3dsAnimationNode::ms_RTTI));

    auto* node = static_cast<NiNode*>(root);
    ASSERT_EQ(node->GetChildCount(), 2u);
    NiAVObject* bip = node->GetAt(0);
    NiAVObject* bat = node->GetAt(1);
    EXPECT_EQ(bip->GetName(), "Bip01");
    EXPECT_TRUE(bip->IsExactKindOf(&Ni3dsBone::ms_RTTI));
    EXPECT_EQ(bat->GetName(), "Bat");
    EXPECT_TRUE(bat->IsExactKindOf(&NiNode::ms_RTTI));
    EXPECT_EQ(bat->GetTranslate(), Vec3(20, 0, 120));
    EXPECT_FLOAT_EQ(bat->GetScale(), 2.0f);

    // The search goes below the direct children: the pelvis hangs under Bip01, not under the root.
    NiAVObject* pelvis = root->GetObjectByName("Bip01 Pelvis");
    ASSERT_NE(pelvis, nullptr);
    EXPECT_EQ(pelvis->GetParent(), bip);
    ExpectMatNear(pelvis->GetRotate(), Mat3::RotationX(0.3f));

    auto* body = NiDynamicCast<NiTriShape>(root->GetObjectByName("Body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetParent(), pelvis);
    ASSERT_NE(body->GetData(), nullptr);
    EXPECT_EQ(body->GetData()->vertices.size(), 4u);
    EXPECT_EQ(body->GetData()->vertices[2], Vec3(0.5f, 1, 0));
    // Two triangles share vertices 0 and 2, so the four corners need six indices and must not be
    // duplicated on the way.
    EXPECT_EQ(body->GetData()->triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(body->GetData()->uvs.size(), 4u);
    EXPECT_EQ(body->GetData()->uvs[0].y, 1.0f);
    EXPECT_EQ(body->GetData()->normals.size(), 4u);
    auto* tex = static_cast<NiTextureProperty*>(body->GetProperty(NiProperty::TEXTURE));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetFileName(), "Body.bmp");  // kept though no such file exists
    EXPECT_EQ(tex->GetImage(), nullptr);
}

TEST(NiStreamTest, KeySetsComeBackOnTheirNodes) {
    RefPtr<NiNode> figure = MakeSampleFigure();
    NiStream stream;
    NiAVObject* root = LoadOne(stream, WriteModel({figure}));
    ASSERT_NE(root, nullptr);
    auto* bip = NiDynamicCast<Ni3dsBone>(root->GetObjectByName("Bip01"));
    ASSERT_NE(bip, nullptr);
    const Ni3dsAnimation& a = bip->GetAnimation();
    // The count is asserted before the keys are indexed, as a missing set would otherwise be read
    // out of bounds.
    ASSERT_EQ(a.GetPositionKeyCount(), 2);
    EXPECT_EQ(a.GetPositionKeys()[1]->GetTime(), 1.0f);
    EXPECT_EQ(a.GetPositionKeys()[1]->GetPos(), Vec3(10, 0, 95));
    ASSERT_EQ(a.GetRotationKeyCount(), 1);
    EXPECT_EQ(a.GetRotationKeys()[0]->GetTime(), 0.5f);
    // Compared as a matrix, because a quaternion and its negative are the same rotation and either
    // sign would be right.
    ExpectMatNear(a.GetRotationKeys()[0]->GetQuaternion().ToRotation(), Mat3::RotationZ(0.5f));
    ASSERT_EQ(a.GetVisibilityKeyCount(), 2);
    EXPECT_FLOAT_EQ(a.GetVisibilityKeys()[1].time, 0.75f);
    EXPECT_EQ(a.GetVisibilityKeys()[1].visible, 0);
    EXPECT_EQ(a.GetVisibilityKeys()[0].visible, 1);
    // The latest time of the three sets: positions end at 1.0, visibility at 0.75 and the single
    // rotation key lies at 0.5.
    EXPECT_FLOAT_EQ(a.GetEndKeyTime(), 1.0f);
    // The pelvis had no keys and gets none.
    auto* pelvis = NiDynamicCast<Ni3dsBone>(root->GetObjectByName("Bip01 Pelvis"));
    ASSERT_NE(pelvis, nullptr);
    EXPECT_EQ(pelvis->GetAnimation().GetRotationKeyCount(), 0);
}

// A billboard node has no mesh and so no glTF material to hold its properties; they have to travel
// in the engine's own extras. The quad below it covers properties on a shape.
TEST(NiStreamTest, EngineOnlyPropertiesAndFlagsRoundTrip) {
    RefPtr<NiBillboardNode> board = new NiBillboardNode;
    board->SetName("Trail");
    board->SetMode(1);
    // Culled by the application and hidden are separate flags. The board sets just the first and
    // the quad the second, so a mix-up of the two fails below.
    board->SetAppCulled(true);
    RefPtr<NiZBufferProperty> z = new NiZBufferProperty;
    z->test = false;
    z->write = false;
    board->AttachProperty(z);
    RefPtr<NiDoubleSidedProperty> oneSide = new NiDoubleSidedProperty;
    // An explicit false must come back as a property holding false; dropping it because it
    // resembles glTF's default would lose the setting.
    oneSide->doubleSided = false;
    board->AttachProperty(oneSide);
    RefPtr<NiTriShape> quad = MakeQuadShape("Quad", "BallTrail01.tga");
    quad->AttachProperty(new NiDoubleSidedProperty);
    quad->SetHidden(true);
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->blending = true;
    alpha->srcFactor = 6;
    alpha->destFactor = 0;
    quad->AttachProperty(alpha);
    RefPtr<NiVertexColorProperty> vc = new NiVertexColorProperty;
    vc->mode = 1;
    vc->lightingMode = 0;
    quad->AttachProperty(vc);
    RefPtr<NiMaterialProperty> mat = new NiMaterialProperty;
    mat->diffuse = {0.25f, 0.5f, 0.75f};
    mat->alpha = 0.5f;
    quad->AttachProperty(mat);
    // One colour for each vertex; the last has an alpha of 0.5, so losing the fourth component
    // shows.
    quad->GetData()->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    board->AttachChild(quad);

    NiStream stream;
    auto* root = NiDynamicCast<NiBillboardNode>(LoadOne(stream, WriteModel({board})));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetMode(), 1);
    EXPECT_TRUE(root->GetAppCulled());
    EXPECT_FALSE(root->GetHidden());
    // GetProperty looks up by kind, so the kind asked for must match the class of the static_cast;
    // nothing checks this at run time.
    auto* rz = static_cast<NiZBufferProperty*>(root->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(rz, nullptr);
    EXPECT_FALSE(rz->test);
    EXPECT_FALSE(rz->write);
    auto* rs = static_cast<NiDoubleSidedProperty*>(root->GetProperty(NiProperty::DOUBLE_SIDED));
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(rs->doubleSided);

    auto* rq = NiDynamicCast<NiTriShape>(root->GetAt(0));
    ASSERT_NE(rq, nullptr);
    EXPECT_TRUE(rq->GetHidden());
    auto* rqs = static_cast<NiDoubleSidedProperty*>(rq->GetProperty(NiProperty::DOUBLE_SIDED));
    ASSERT_NE(rqs, nullptr);
    EXPECT_TRUE(rqs->doubleSided);
    auto* ra = static_cast<NiAlphaProperty*>(rq->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(ra, nullptr);
    EXPECT_TRUE(ra->blending);
    EXPECT_EQ(ra->destFactor, 0);
    auto* rvc = static_cast<NiVertexColorProperty*>(rq->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(rvc, nullptr);
    EXPECT_EQ(rvc->mode, 1);
    EXPECT_EQ(rvc->lightingMode, 0);
    auto* rm = static_cast<NiMaterialProperty*>(rq->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(rm, nullptr);
    EXPECT_FLOAT_EQ(rm->diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(rm->alpha, 0.5f);
    // A property that was not attached must not be made up by the loader.
    EXPECT_EQ(rq->GetProperty(NiProperty::FOG), nullptr);
    ASSERT_EQ(rq->GetData()->colors.size(), 4u);
    EXPECT_FLOAT_EQ(rq->GetData()->colors[3].a, 0.5f);
    EXPECT_FLOAT_EQ(rq->GetData()->colors[1].g, 1.0f);
}

// The roots are a node and a shape on purpose: a loader that grouped objects by class could still
// keep two of the same class in order.
TEST(NiStreamTest, SeveralTopLevelObjectsKeepTheirOrder) {
    RefPtr<NiNode> a = new NiNode;
    a->SetName("First");
    RefPtr<NiTriShape> b = MakeQuadShape("Second");
    NiStream stream;
    std::vector<uint8_t> bytes = WriteModel({a, b});
    // LoadOne does not fit here, as it expects exactly one top-level object.
    ASSERT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastError();
    ASSERT_EQ(stream.GetObjectCount(), 2u);
    EXPECT_EQ(static_cast<NiAVObject*>(stream.GetObjectAt(0))->GetName(), "First");
    EXPECT_EQ(static_cast<NiAVObject*>(stream.GetObjectAt(1))->GetName(), "Second");
}

TEST(NiStreamTest, MaterialFromAModellingPackageGivesTextureColourAndAlpha) {
    // Strip our exact property record so only glTF's own material fields remain.
    RefPtr<NiTriShape> quad = MakeQuadShape("Leaf", "textures/Tree01.tga");
    RefPtr<NiMaterialProperty> mat = new NiMaterialProperty;
    mat->diffuse = {0.5f, 0.25f, 1.0f};
    quad->AttachProperty(mat);
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->blending = true;
    quad->AttachProperty(alpha);
    quad->AttachProperty(new NiDoubleSidedProperty);
    std::vector<uint8_t> bytes = WriteModel({quad});
    // The GLB container stores the length of its JSON chunk. The edit below shortens the text by
    // three characters, so the parts are taken apart and joined again instead of being patched in
    // place.
    GlbParts parts;
    ASSERT_TRUE(SplitGlb(bytes, parts));
    EXPECT_NE(parts.json.find("\"doubleSided\":true"), std::string::npos) << "glTF's own field for other readers";
    size_t at = parts.json.find("\"extras\":{\"properties\"");
    // Must hold before the replace: npos as a position would make std::string::replace throw.
    ASSERT_NE(at, std::string::npos);
    // Renaming the key keeps the JSON valid while the loader no longer finds the record, so the
    // properties checked below have to come from the glTF material.
    parts.json.replace(at, std::string("\"extras\":{\"properties\"").size(), "\"extras\":{\"ignored\"");
    bytes = JoinGlb(parts);

    NiStream stream;
    NiAVObject* leaf = LoadOne(stream, bytes);
    ASSERT_NE(leaf, nullptr);
    auto* tex = static_cast<NiTextureProperty*>(leaf->GetProperty(NiProperty::TEXTURE));
    ASSERT_NE(tex, nullptr);
    // The name went in as textures/Tree01.tga; the directory is dropped by the time it is read
    // back.
    EXPECT_EQ(tex->GetFileName(), "Tree01.tga");  // bare file name
    auto* rm = static_cast<NiMaterialProperty*>(leaf->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(rm, nullptr);
    EXPECT_FLOAT_EQ(rm->diffuse.b, 1.0f);
    auto* ra = static_cast<NiAlphaProperty*>(leaf->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(ra, nullptr);
    EXPECT_TRUE(ra->blending);
    auto* rs = static_cast<NiDoubleSidedProperty*>(leaf->GetProperty(NiProperty::DOUBLE_SIDED));
    ASSERT_NE(rs, nullptr) << "glTF's doubleSided";
    EXPECT_TRUE(rs->doubleSided);
}

// The function changes its bytes in place, and may use ASSERT because it returns void.
struct DamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
};

TEST(NiStreamTest, DamagedModelsAreRefusedWithoutObjects) {
    RefPtr<NiNode> figure = MakeSampleFigure();
    const std::vector<uint8_t> good = WriteModel({figure});
    // The strings are captured by value, since the returned function runs later. If the text to
    // replace is missing, ASSERT ends just that function; the load then gets good bytes and the
    // case fails again at EXPECT_FALSE.
    auto edit = [](std::string from, std::string to) {
        return [from, to](std::vector<uint8_t>& b) { ASSERT_TRUE(EditGlbJson(b, from, to)) << from; };
    };
    // A GLB header is 12 bytes: magic, version at 4 and total length at 8, followed by the first
    // chunk's length at 12. Setting byte 11 or 15 to 0x7f therefore raises the top byte of a
    // length to about two billion. Four vertices of three floats take 4 * 12 = 48 bytes, the view
    // size that one edit enlarges. The deepest cases sit inside the root object, so 64 brackets
    // make 65 levels.
    std::vector<DamageCase> cases = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"truncated in description", [](std::vector<uint8_t>& b) { b.resize(60); }},
        {"truncated in data", [](std::vector<uint8_t>& b) { b.resize(b.size() - 16); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"wrong version", [](std::vector<uint8_t>& b) { b[4] = 7; }},
        {"total length past end", [](std::vector<uint8_t>& b) { b[11] = 0x7f; }},
        {"description length past end", [](std::vector<uint8_t>& b) { b[15] = 0x7f; }},
        {"garbage description", edit("{\"accessors\"", "{\"accessors\"::")},
        {"accessor count past its view", edit("\"count\":4", "\"count\":40000")},
        {"accessor offset past its view", edit("\"componentType\":5126,\"count\":4", "\"byteOffset\":4000,\"componentType\":5126,\"count\":4")},
        {"view past its buffer", edit("\"byteLength\":48", "\"byteLength\":480000")},
        {"child index out of range", edit("\"children\":[", "\"children\":[99,")},
        {"node in a cycle", edit("\"children\":[", "\"children\":[0,")},
        {"mesh index out of range", edit("\"mesh\":0", "\"mesh\":42")},
        {"external buffer", edit("\"buffers\":[{", "\"buffers\":[{\"uri\":\"outside.bin\",")},
        {"unknown node class", edit("\"Ni3dsBone\"", "\"NiMystery\"")},
        // Found by fuzzing: 15,000 levels (30 kB) overflowed the stack inside the JSON parser.
        {"description nested too deeply",
         edit("\"buffers\":[{", "\"extras\":" + std::string(15000, '[') + std::string(15000, ']') + ",\"buffers\":[{")},
        {"description nested one level past the limit",
         edit("\"buffers\":[{", "\"extras\":" + std::string(64, '[') + std::string(64, ']') + ",\"buffers\":[{")},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // A new stream for each case, so that objects or an error text left by an earlier one
        // cannot affect the checks.
        NiStream stream;
        EXPECT_FALSE(stream.Load(bytes.data(), bytes.size()));
        EXPECT_EQ(stream.GetObjectCount(), 0u);
        // A refusal has to come with a reason, not just with false.
        EXPECT_FALSE(stream.GetLastError().empty());
    }
}

TEST(NiStreamTest, NestingInsideTextsDoesNotCountAndNestingUpToTheLimitIsRead) {
    RefPtr<NiTriShape> node = MakeQuadShape("Quad");
    // The middle is a backslash and a quote, both of which JSON escapes. A depth count that
    // misread the escapes would take the text as ended there and count the 5000 braces after it as
    // nesting.
    node->SetName(std::string(5000, '[') + "\\\"" + std::string(5000, '{'));
    std::vector<uint8_t> bytes = WriteModel({node});
    NiStream stream;
    NiAVObject* loaded = LoadOne(stream, bytes);
    ASSERT_TRUE(loaded);
    // Also shows that the escaped characters are restored exactly.
    EXPECT_EQ(loaded->GetName(), node->GetName());

    // Up to the limit, nesting is read.
    ASSERT_TRUE(EditGlbJson(bytes, "\"buffers\":[{", "\"extras\":" + std::string(63, '[') + std::string(63, ']') + ",\"buffers\":[{"));
    NiStream deep;
    EXPECT_TRUE(LoadOne(deep, bytes));
}

TEST(NiStreamTest, AnExtrasNumberOutsideTheIntegerRangeReadsAsAbsent) {
    RefPtr<NiBillboardNode> board = new NiBillboardNode;
    board->SetName("Trail");
    board->SetMode(1);
    RefPtr<NiTriShape> quad = MakeQuadShape("Quad");
    board->AttachChild(quad);
    // Kept unchanged, because each edit searches for the mode as first written and would not find
    // it in bytes already edited.
    const std::vector<uint8_t> good = WriteModel({board});
    // 1e10 was found by fuzzing: converting it to an integer is undefined.
    for (const char* value : {"1e10", "-1e10", "2.5e9", "1e308"}) {
        std::vector<uint8_t> bytes = good;
        ASSERT_TRUE(EditGlbJson(bytes, "\"billboard_mode\":1", std::string("\"billboard_mode\":") + value));
        NiStream stream;
        auto* loaded = NiDynamicCast<NiBillboardNode>(LoadOne(stream, bytes));
        ASSERT_TRUE(loaded) << value;
        // Zero is the mode of a board without the entry, so the value is dropped, not clamped to
        // the nearest integer, and the model still loads.
        EXPECT_EQ(loaded->GetMode(), 0) << value;
    }
    std::vector<uint8_t> bytes = good;
    // The largest 32-bit integer is still in range and must come through unchanged, which fixes
    // the upper limit exactly.
    ASSERT_TRUE(EditGlbJson(bytes, "\"billboard_mode\":1", "\"billboard_mode\":2147483647"));
    NiStream stream;
    auto* loaded = NiDynamicCast<NiBillboardNode>(LoadOne(stream, bytes));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetMode(), 2147483647);
}

// WriteModel expects the write to succeed, so the writer lets the bad index through and the check
// has to happen on loading. Index 4 is the first one past four vertices, which catches a limit
// that is off by one.
TEST(NiStreamTest, TriangleIndexPastTheVerticesIsRefused) {
    RefPtr<NiTriShape> quad = MakeQuadShape("Quad");
    quad->GetData()->triangles[4] = 4;  // only vertices 0-3 exist
    std::vector<uint8_t> bytes = WriteModel({quad});
    NiStream stream;
    EXPECT_FALSE(stream.Load(bytes.data(), bytes.size()));
}

TEST(NiStreamTest, ReadingNeverOpensAnotherFile) {
    // A buffer naming a real file on disk must still be refused: models are self-contained.
    auto dir = std::filesystem::temp_directory_path() / "revaraza_nistream_outside";
    // Accepts a directory that already exists, which matters when an earlier run stopped at an
    // ASSERT before reaching the cleanup.
    std::filesystem::create_directories(dir);
    auto outside = dir / "outside.bin";
    {
        // The stream closes at the end of this block, so the zeros are on disk before the load.
        std::ofstream f(outside, std::ios::binary);
        std::vector<char> zeros(1024, 0);
        f.write(zeros.data(), zeros.size());
    }
    RefPtr<NiTriShape> quad = MakeQuadShape("Quad");
    std::vector<uint8_t> bytes = WriteModel({quad});
    // The buffer inserted next takes index 0 and moves the model's own to index 1. This edit comes
    // first because it looks for the numbering as written.
    ASSERT_TRUE(EditGlbJson(bytes, "\"buffer\":0", "\"buffer\":1"));
    // The file exists and has the 1024 bytes stated, so neither a missing file nor a wrong size
    // can explain the refusal; what is left is that the buffer names a file at all.
    ASSERT_TRUE(EditGlbJson(bytes, "\"buffers\":[{", "\"buffers\":[{\"byteLength\":1024,\"uri\":\"" +
                                                         outside.string() + "\"},{"));
    NiStream stream;
    EXPECT_FALSE(stream.Load(bytes.data(), bytes.size()));
    std::filesystem::remove_all(dir);
}
