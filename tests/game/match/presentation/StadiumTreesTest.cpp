// The stadium's finishing touches: trees planted where the backdrop marks them, the park picture and
// turn of the surroundings, the textures each model takes from the texture cache, and the materials.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/nix3DMaxModel.h"
#include "framework/nixCutout.h"
#include "framework/nixRandom.h"
#include "framework/nixTextureCache.h"
#include "game/match/presentation/StadiumScene.h"
#include "platform/NiGeometry.h"
#include "tests/support/GeneratedStadium.h"
#include "tools/common/ModelWriter.h"

namespace {

// The name is borrowed, not copied, so the text behind it has to live until Backdrop has built its
// nodes.
struct Mark {
    const char* name;
    Vec3 world;
};

// A backdrop of bare marks at world positions (written Z up, as the generator writes them).
std::vector<uint8_t> Backdrop(const std::vector<Mark>& marks) {
    // World (x, y, z) is stored as (x, -z, y), which the stadium's own turn from Z up to Y up
    // undoes: a mark wanted at (12, 1.5, 130) is written as (12, -130, 1.5) and its tree is
    // expected back at (12, 1.5, 130).
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Field");
    for (const Mark& m : marks) {
        RefPtr<NiNode> node = new NiNode;
        node->SetName(m.name);
        node->SetTranslate(Vec3(m.world.x, -m.world.z, m.world.y));
        root->AttachChild(node);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ModelWriter::Write({root}, bytes));
    return bytes;
}

class StadiumTreesTest : public ::testing::Test {
protected:
    // Every backdrop of field 0 becomes the given one, whichever variant is drawn.
    void UseBackdrop(const std::vector<Mark>& marks) {
        // Must be called before Load, which reads the files. The same bytes go under each
        // variant's name, for example BackDrop0103.nif for variant 3, so the test doesn't depend
        // on the random choice.
        std::vector<uint8_t> bytes = Backdrop(marks);
        for (int v = 1; v <= StadiumScene::BACKDROP_VARIANTS; ++v) {
            char name[48];
            std::snprintf(name, sizeof name, "Data/Field/BackDrop01%02d.nif", v);
            data.Replace(name, bytes);
        }
    }
    RefPtr<StadiumScene> Load(int field = 0) {
        RefPtr<StadiumScene> stadium = new StadiumScene;
        // A failed load is reported with its reason but doesn't stop the test here, because this
        // helper has to return a stadium. The next to last argument is false, so the surroundings
        // get a freshly drawn turn.
        EXPECT_TRUE(stadium->Load(2, field, nullptr, nullptr, 1.0f, false, false)) << stadium->GetLoadError();
        return stadium;
    }
    // Whether a texture property is found under a node.
    static bool Holds(NiAVObject* object, const NiProperty* texture) {
        // Compares by identity, not by name: the very property object must hang on the node or on
        // something below it. A null texture is never found, so a picture missing from the cache
        // can't make a positive check pass.
        if (!object || !texture) return false;
        for (const auto& p : object->GetProperties())
            if (p.Get() == texture) return true;
        if (auto* node = NiDynamicCast<NiNode>(object))
            for (const auto& child : node->GetChildren())
                if (Holds(child, texture)) return true;
        return false;
    }
    // The first texture property under a node that the model file named after the given picture.
    static NiTextureProperty* OwnTexture(NiAVObject* object, const std::string& file) {
        // Searches depth first and matches the bare file name, on the property or on its image.
        // The tests count on a cached texture not answering to that bare name, so a null result
        // means the model's own texture has been replaced.
        if (!object) return nullptr;
        for (const auto& p : object->GetProperties())
            if (auto* t = NiDynamicCast<NiTextureProperty>(p.Get()))
                if (t->GetFileName() == file || (t->GetImage() && t->GetImage()->GetFileName() == file)) return t;
        if (auto* node = NiDynamicCast<NiNode>(object))
            for (const auto& child : node->GetChildren())
                if (NiTextureProperty* t = OwnTexture(child, file)) return t;
        return nullptr;
    }
    RefPtr<NiTextureProperty> Cached(const char* file) {
        // Asks the cache in the same way as the stadium is expected to, so that it hands back the
        // same object and the pointer comparisons in Holds can succeed.
        return data.textures.GetTexture(GameSettings::FieldTexturePath(file).c_str(), 2, nullptr);
    }

    GeneratedStadium data;
};

TEST_F(StadiumTreesTest, AMarkNamedAfterAKindPlantsOneTreeThere) {
    // The characters after the kind's name don't matter for the match, and "bench" holds no kind,
    // so two marks give one tree.
    UseBackdrop({{"PineFull_A03", {12.0f, 1.5f, 130.0f}}, {"bench", {0, 0, 100}}});
    RefPtr<StadiumScene> stadium = Load();
    ASSERT_EQ(stadium->GetTreeCount(), 1);
    nixCutout* tree = stadium->GetTree(0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetParent(), stadium.Get());
    EXPECT_NEAR(tree->GetTranslate().x, 12.0f, 1e-4f);
    EXPECT_NEAR(tree->GetTranslate().y, 1.5f, 1e-4f);
    EXPECT_NEAR(tree->GetTranslate().z, 130.0f, 1e-4f);
    // The size and the texture slot both come from the kind: PineFull_A is kind 6 and is drawn at
    // scale 6.
    EXPECT_FLOAT_EQ(tree->GetScale(), 6.0f);
    // A squared distance, so 90000 stands for 300 units.
    EXPECT_FLOAT_EQ(tree->mOrientDistanceSquared, 90000.0f);
    EXPECT_EQ(tree->GetTransparencyMode(), nixCutout::SEE_THROUGH);
    ASSERT_NE(stadium->GetTreeTexture(6), nullptr);
    // The same object as in the cache, not a second copy of the picture.
    EXPECT_EQ(stadium->GetTreeTexture(6), Cached("PineFull_A.tga").Get());
    // Only the kind that grows here was fetched.
    for (int kind = 0; kind < StadiumScene::TREE_KINDS; ++kind)
        if (kind != 6) {
            EXPECT_EQ(stadium->GetTreeTexture(kind), nullptr) << kind;
        }
}

TEST_F(StadiumTreesTest, ANameWithTwoKindsPlantsTwoAndThe41stMarkIsIgnored) {
    std::vector<Mark> marks = {{"Shrub_A+LeafyRound_B", {5, 0, 120}}};
    std::vector<std::string> names;
    // The names are completed before any pointer into them is taken. Pushing another string could
    // move the vector's contents and leave earlier c_str() pointers dangling, even for short
    // names.
    for (int i = 0; i < 45; ++i) names.push_back("LeafyTall_B" + std::to_string(i));
    for (int i = 0; i < 45; ++i) marks.push_back({names[size_t(i)].c_str(), {float(i), 0.0f, 150.0f}});
    UseBackdrop(marks);
    RefPtr<StadiumScene> stadium = Load();
    // The marks ask for 2 + 45 = 47 trees, more than the limit, so planting has to stop partway
    // through the second group.
    ASSERT_EQ(stadium->GetTreeCount(), StadiumScene::MAX_TREES);
    // The shared mark comes first in the walk: kinds in table order, LeafyRound_B (7.0) before Shrub_A (2.0).
    EXPECT_FLOAT_EQ(stadium->GetTree(0)->GetScale(), 7.0f);
    EXPECT_FLOAT_EQ(stadium->GetTree(1)->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(stadium->GetTree(2)->GetScale(), 7.5f);
    // Trees 0 and 1 belong to the shared mark, so tree 2 is LeafyTall mark 0 and tree 39 is mark
    // 37, which stands at x = 37.
    EXPECT_FLOAT_EQ(stadium->GetTree(39)->GetTranslate().x, 37.0f);
}

TEST_F(StadiumTreesTest, ABackdropWithoutTreesFetchesNoTreePictures) {
    // An ordinary name and an empty one: neither may be taken for a kind.
    UseBackdrop({{"rock", {0, 0, 120}}, {"", {1, 0, 120}}});
    RefPtr<StadiumScene> stadium = Load();
    EXPECT_EQ(stadium->GetTreeCount(), 0);
    // Looks through the names of the files asked for during the load, so a picture fetched and
    // then left unused would be caught too.
    for (const std::string& name : data.files->Asked())
        for (int kind = 0; kind < StadiumScene::TREE_KINDS; ++kind)
            EXPECT_EQ(name.find(StadiumScene::TREE_KIND_TABLE[kind].name), std::string::npos) << name;
}

TEST_F(StadiumTreesTest, AMissingTreePictureMeansNoTreesOfThatKind) {
    UseBackdrop({{"PineFull_B1", {0, 0, 120}}, {"PineFull_C1", {3, 0, 120}}});
    // Removed before Load, so the cache has no earlier copy to offer from this test.
    data.Remove("Data/Textures/Fields/PineFull_B.tga");
    RefPtr<StadiumScene> stadium = Load();
    // The mark without a picture uses up no place: the tree at x = 3 comes second in the backdrop
    // but gets index 0.
    ASSERT_EQ(stadium->GetTreeCount(), 1);
    EXPECT_FLOAT_EQ(stadium->GetTree(0)->GetTranslate().x, 3.0f);
}

TEST_F(StadiumTreesTest, TheGeneratedBackdropsPlantTheirFieldsTrees) {
    // Every generated backdrop marks between 28 and 40 trees, each of a kind with a picture.
    for (int field = 0; field < StadiumScene::FIELD_COUNT; ++field) {
        RefPtr<StadiumScene> stadium = Load(field);
        // The backdrop variant is drawn at random, so this lower bound has to hold for each
        // variant of the field.
        EXPECT_GE(stadium->GetTreeCount(), 28) << field;
        for (int i = 0; i < stadium->GetTreeCount(); ++i) {
            const Vec3& p = stadium->GetTree(i)->GetTranslate();
            // Outside the playing area, on the ground.
            EXPECT_GT(std::sqrt(p.x * p.x + p.z * p.z), 40.0f) << field << " tree " << i;
            EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        }
    }
}

TEST_F(StadiumTreesTest, TheParkPictureFollowsTheField) {
    // The field number and the one park picture that its surroundings must show.
    struct Case {
        int field;
        const char* shown;
    };
    for (const Case& c : {Case{0, "park1_01.tga"}, Case{1, "park2_01.tga"}, Case{2, "park3_01.tga"}}) {
        RefPtr<StadiumScene> stadium = Load(c.field);
        EXPECT_TRUE(Holds(stadium->GetEnvironment(), Cached(c.shown))) << c.field;
        // The model file names park3_01.tga itself. That texture must be gone for field 2 as well,
        // where the cached picture of the same name takes its place.
        EXPECT_EQ(OwnTexture(stadium->GetEnvironment(), "park3_01.tga"), nullptr) << c.field;
        for (const char* other : {"park1_01.tga", "park2_01.tga", "park3_01.tga"})
            if (std::string(other) != c.shown) {
                // Exactly one of the three park pictures may be present, so a swap that adds a
                // texture without removing the former one fails here.
                EXPECT_FALSE(Holds(stadium->GetEnvironment(), Cached(other))) << c.field;
            }
    }
}

TEST_F(StadiumTreesTest, TheSurroundingsTurnAboutTheVertical) {
    for (uint32_t seed : {3u, 17u, 99u}) {
        gRandom.Seed(seed);
        // A second generator with the same seed foretells the draw. This works because the turn is
        // the first number that Load takes; a draw placed ahead of it would break the test.
        nixRandom copy(seed);
        // Whole degrees from 0 to 59.
        int turn = int(copy.Next() % 60);
        RefPtr<StadiumScene> stadium = Load();
        EXPECT_EQ(stadium->GetEnvironmentTurn(), turn);
        NiAVObject* scene = stadium->GetEnvironment()->GetScene();
        ASSERT_NE(scene, nullptr);
        // Degrees to radians. A turn of 30 gives a cosine of about 0.866 and a sine of 0.5 in the
        // matrix below.
        float a = float(turn) * 0.017453292f;
        const Mat3& r = scene->GetRotate();
        // The signs fix the direction of the turn: plus sine in the first row, minus sine in the
        // second. The third axis is the model's own up axis and stays as it is.
        EXPECT_NEAR(r.m[0][0], std::cos(a), 1e-5f);
        EXPECT_NEAR(r.m[0][1], std::sin(a), 1e-5f);
        EXPECT_NEAR(r.m[1][0], -std::sin(a), 1e-5f);
        EXPECT_FLOAT_EQ(r.m[2][2], 1.0f);
        // The surroundings' ground stays level: its turned up axis is still world up.
        stadium->GetEnvironment()->Update(0.0f);
        // The model is built Z up, so its third axis is the one to follow into the world. The
        // world rotation is current only after the Update above.
        Vec3 up = scene->GetWorldRotate() * Vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    }
    // Keeping the turn of a stadium never loaded keeps 0: the file's own rotation is replaced by none.
    RefPtr<StadiumScene> stadium = new StadiumScene;
    // The next to last argument, true here, asks Load to keep the turn that the object already
    // has.
    ASSERT_TRUE(stadium->Load(2, 0, nullptr, nullptr, 1.0f, true, false));
    const Mat3& r = stadium->GetEnvironment()->GetScene()->GetRotate();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(r.m[i][j], i == j ? 1.0f : 0.0f);
}

TEST_F(StadiumTreesTest, EachModelShowsTheCachedTexturesOfItsList) {
    RefPtr<StadiumScene> stadium = Load();
    // A model and the bare file name of a picture that it names itself.
    struct Case {
        NiAVObject* model;
        const char* file;
    };
    for (const Case& c : {Case{stadium->GetFieldModel(), "fakegrass2.bmp"}, Case{stadium->GetFieldModel(), "agregate02.bmp"},
                          Case{stadium->GetFieldModel(), "rough chalk.bmp"},
                          Case{stadium->GetFenceModel(), "High Fence01.tga"},
                          Case{stadium->GetCrowd(), "crowd_01.tga"}, Case{stadium->GetPieces(), "scoreboard.tga"},
                          Case{stadium->GetPieces(), "LightGlow.tga"}}) {
        RefPtr<NiTextureProperty> t = Cached(c.file);
        // Checked first, because Holds answers false for a null texture and would blame the model
        // for a picture missing from the cache.
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_TRUE(Holds(c.model, t)) << c.file;
        EXPECT_EQ(OwnTexture(c.model, c.file), nullptr) << c.file << ": the model's own is gone";
        ASSERT_NE(t->GetImage(), nullptr) << c.file;
        // The picture must really have been read: an image that carries just a file name has no
        // pixels.
        EXPECT_NE(t->GetImage()->GetRawData(), nullptr) << c.file;
    }
}

TEST_F(StadiumTreesTest, AMissingTextureLeavesTheModelsOwn) {
    data.Remove("Data/Textures/Fields/agregate02.bmp");
    RefPtr<StadiumScene> stadium = Load();
    // Found by its bare name, so it is the texture that came with the model.
    NiTextureProperty* dirt = OwnTexture(stadium->GetFieldModel(), "agregate02.bmp");
    ASSERT_NE(dirt, nullptr);
    // The model file gives the name of the picture but not its pixels, so what remains has either
    // no image or an image without data.
    EXPECT_TRUE(dirt->GetImage() == nullptr || dirt->GetImage()->GetRawData() == nullptr);
    // The others are still swapped.
    EXPECT_TRUE(Holds(stadium->GetFieldModel(), Cached("fakegrass2.bmp")));
    EXPECT_EQ(OwnTexture(stadium->GetFieldModel(), "fakegrass2.bmp"), nullptr);
}

TEST_F(StadiumTreesTest, MaterialsAndTheSharedTextureModeSitOnTheirModels) {
    RefPtr<StadiumScene> stadium = Load();
    // The ambient level is the one value that differs between the slots: 0.6 for the fence, 0.8
    // for the others.
    struct Case {
        StadiumScene::MaterialSlot slot;
        NiAVObject* model;
        float ambient;
    };
    for (const Case& c : {Case{StadiumScene::MATERIAL_FIELD, stadium->GetFieldModel(), 0.8f},
                          Case{StadiumScene::MATERIAL_FENCE, stadium->GetFenceModel(), 0.6f},
                          Case{StadiumScene::MATERIAL_CROWD, stadium->GetCrowd(), 0.8f},
                          Case{StadiumScene::MATERIAL_PIECES, stadium->GetPieces(), 0.8f}}) {
        NiMaterialProperty* m = stadium->GetMaterial(c.slot);
        ASSERT_NE(m, nullptr);
        // Compared by pointer: the model's root carries the very property that the stadium hands
        // out, so a later change to the stadium's material reaches the model.
        EXPECT_EQ(c.model->GetProperty(NiProperty::MATERIAL), m);
        EXPECT_EQ(c.model->GetProperty(NiProperty::VERTEX_COLOR), stadium->GetVertexColors(c.slot));
        EXPECT_EQ(stadium->GetVertexColors(c.slot)->mode, 2);
        // Red and blue together show that the ambient colour is grey; the other colours are
        // sampled in one channel.
        EXPECT_FLOAT_EQ(m->ambient.r, c.ambient);
        EXPECT_FLOAT_EQ(m->ambient.b, c.ambient);
        EXPECT_FLOAT_EQ(m->diffuse.g, 1.0f);
        EXPECT_FLOAT_EQ(m->emissive.r, 0.0f);
        EXPECT_FLOAT_EQ(m->shininess, 0.0f);
    }
    // The getters return different types, and a braced list in a range-based for needs one common
    // type, hence the casts.
    for (NiAVObject* model : {static_cast<NiAVObject*>(stadium->GetFieldModel()),
                              static_cast<NiAVObject*>(stadium->GetFenceModel()),
                              static_cast<NiAVObject*>(stadium->GetEnvironment()),
                              static_cast<NiAVObject*>(stadium->GetCrowd()),
                              static_cast<NiAVObject*>(stadium->GetPieces())})
        EXPECT_EQ(model->GetProperty(NiProperty::TEXTURE_MODE), StadiumScene::GetSharedTextureMode());
    // One property object serves all five models, so its values are checked once, and changing
    // them would change each of those models.
    EXPECT_EQ(StadiumScene::GetSharedTextureMode()->applyMode, 3);
    EXPECT_EQ(StadiumScene::GetSharedTextureMode()->filterMode, 1);
    // The physics and the backdrop are never drawn and carry none of it.
    EXPECT_EQ(stadium->GetFieldPhysics()->GetProperty(NiProperty::TEXTURE_MODE), nullptr);
    EXPECT_EQ(stadium->GetBackdrop()->GetProperty(NiProperty::MATERIAL), nullptr);
}

}  // namespace
