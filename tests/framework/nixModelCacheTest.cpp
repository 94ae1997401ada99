/*
 * Checks how model scenes are loaded, cached and hung under a model node. The fixture writes
 * sample scenes to bytes and serves them as in-memory files that count their reads, which shows
 * whether a request was answered from the cache. The cache keeps one entry per pair of file and
 * node name, and hands out either a clone or the cached object itself. The last tests put
 * nix3DMaxModel on top, which takes a scene from a cache and attaches it below itself, with or
 * without a node that turns the axes.
 */
#include "framework/nixModelCache.h"

#include <gtest/gtest.h>

#include "framework/nix3DMaxModel.h"
#include "framework/nixGraphWalker.h"
#include "platform/NiProperty.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/SampleModels.h"
#include "tools/common/ModelWriter.h"

namespace {

// Uses EXPECT because GoogleTest's fatal assertions need a function that returns void; a failed
// write marks the test as failed and still returns the bytes.
std::vector<uint8_t> Model(const std::vector<NiAVObject*>& roots) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ModelWriter::Write(roots, bytes));
    return bytes;
}

// Every test gets its own files and cache, so read and entry counts start at zero.
class nixModelCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        RefPtr<NiNode> figure = MakeSampleFigure();
        files.Add("Player.nif", Model({figure}));
        RefPtr<NiNode> a = new NiNode;
        a->SetName("Stands");
        RefPtr<NiTriShape> b = MakeQuadShape("Grass", "grass.bmp");
        // Two roots without a common parent, for the case where the loader has to supply one.
        files.Add("Two.nif", Model({a, b}));
        // The file can be opened but ends after eight bytes, so loading fails in the parsing and
        // not in the lookup.
        files.Add("Broken.nif", {'g', 'l', 'T', 'F', 2, 0, 0, 0});
    }
    FakeDataFiles files;
    nixModelCache cache;
};

}  // namespace

TEST_F(nixModelCacheTest, CloneRequestsReadTheFileOnceAndAnswerDistinctClones) {
    // The third argument asks for a clone. The first request reads the file and fills the entry,
    // the second only copies it.
    RefPtr<NiAVObject> one = cache.LoadOrClone("Player.nif", "Scene Root", true, nullptr, false);
    RefPtr<NiAVObject> two = cache.LoadOrClone("Player.nif", "Scene Root", true, nullptr, false);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one.Get(), two.Get());
    EXPECT_EQ(files.Reads("Player.nif"), 1);
    ASSERT_EQ(cache.GetEntryCount(), 1u);
    // Even the first caller gets a copy, so nothing done to an answer can reach the cached
    // original.
    EXPECT_NE(cache.GetEntry(0).scene.Get(), one.Get());
    // Clones keep node names and kinds, and are independent of each other.
    EXPECT_EQ(one->GetName(), "Scene Root");
    ASSERT_NE(two->GetObjectByName("Bip01 Pelvis"), nullptr);
    // Renaming a node in one clone must leave the name in the other clone and in the cached scene.
    one->GetObjectByName("Bip01 Pelvis")->SetName("changed");
    EXPECT_NE(two->GetObjectByName("Bip01 Pelvis"), nullptr);
    EXPECT_NE(cache.GetEntry(0).scene->GetObjectByName("Bip01 Pelvis"), nullptr);
    EXPECT_NE(NiDynamicCast<Ni3dsBone>(two->GetObjectByName("Bip01")), nullptr);
}

TEST_F(nixModelCacheTest, SharedLoadsReadAgainButKeepOneEntryPerName) {
    RefPtr<NiAVObject> first = cache.LoadOrClone("Player.nif", "Scene Root", false, nullptr, false);
    // Without cloning, the file is read again and the new object replaces the old one in the
    // entry. The first object then lives on through the caller's reference alone.
    RefPtr<NiAVObject> second = cache.LoadOrClone("Player.nif", "Scene Root", false, nullptr, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(files.Reads("Player.nif"), 2);
    ASSERT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_EQ(cache.GetEntry(0).scene.Get(), second.Get());  // the answer is the cached object itself
    EXPECT_EQ(first->GetName(), "Scene Root");                 // the earlier caller's object lives on
    // A clone request now clones the cached object without reading.
    RefPtr<NiAVObject> clone = cache.LoadOrClone("Player.nif", "Scene Root", true, nullptr, false);
    EXPECT_EQ(files.Reads("Player.nif"), 2);
    EXPECT_NE(clone.Get(), second.Get());
}

TEST_F(nixModelCacheTest, NodeNamesPickAndSeparateEntries) {
    RefPtr<NiAVObject> bat = cache.LoadOrClone("Player.nif", "Bat", true, nullptr, false);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->GetName(), "Bat");
    // Only the subtree is kept.
    EXPECT_EQ(cache.GetEntry(0).scene->GetParent(), nullptr);  // detached from the file's tree
    RefPtr<NiAVObject> whole = cache.LoadOrClone("Player.nif", nullptr, true, nullptr, false);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetName(), "Scene Root");
    EXPECT_EQ(cache.GetEntryCount(), 2u);
    EXPECT_EQ(cache.GetEntry(1).nodeName, "");
    // A null node name matches only the entry without one, so this does not read again.
    cache.LoadOrClone("Player.nif", nullptr, true, nullptr, false);
    // One read for "Bat" and one for the whole file; the repeated request adds none.
    EXPECT_EQ(files.Reads("Player.nif"), 2);
}

// Covers a node that is not in the file, a file that is not there, a damaged file and a null file
// name. The entry count is checked after all four, so a failure leaves nothing behind that a later
// request could find.
TEST_F(nixModelCacheTest, MissingFileNodeOrDamagedFileAnswersNullAndCachesNothing) {
    EXPECT_EQ(cache.LoadOrClone("Player.nif", "No Such Node", true, nullptr, false), nullptr);
    EXPECT_EQ(cache.LoadOrClone("Absent.nif", nullptr, true, nullptr, false), nullptr);
    EXPECT_EQ(cache.LoadOrClone("Broken.nif", nullptr, false, nullptr, false), nullptr);
    EXPECT_EQ(cache.LoadOrClone(nullptr, nullptr, true, nullptr, false), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST_F(nixModelCacheTest, TwoTopLevelObjectsWithoutNodeNameAreGatheredUnderANewNode) {
    RefPtr<NiAVObject> scene = cache.LoadOrClone("Two.nif", nullptr, false, nullptr, false);
    auto* group = NiDynamicCast<NiNode>(scene.Get());
    ASSERT_NE(group, nullptr);
    // The children keep the order of the roots in the file.
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetAt(0)->GetName(), "Stands");
    EXPECT_EQ(group->GetAt(1)->GetName(), "Grass");
}

TEST_F(nixModelCacheTest, ModelNodeTurnsZUpIntoYUp) {
    RefPtr<nix3DMaxModel> model = new nix3DMaxModel;
    EXPECT_FALSE(model->Load(nullptr, "Player.nif", "Scene Root", true, false, false));  // no cache
    // With the fifth argument false, the scene hangs under an intermediate node, which hangs under
    // the model node. That node carries the turn, so the scene's own transforms can stay as they
    // were loaded.
    ASSERT_TRUE(model->Load(&cache, "Player.nif", "Scene Root", true, false, false));
    ASSERT_NE(model->GetIntermediateNode(), nullptr);
    EXPECT_EQ(model->GetScene()->GetParent(), model->GetIntermediateNode());
    EXPECT_EQ(model->GetIntermediateNode()->GetParent(), model.Get());
    // "Bip01" sits 95 cm up the model's Z axis: in the world it is 95 up Y.
    NiAVObject* bip = model->GetObjectByName("Bip01");
    ASSERT_NE(bip, nullptr);
    Vec3 p = bip->GetWorldTranslate();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 95.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // The bat at model (20, 0, 120) lands at world (20, 120, 0).
    Vec3 bat = model->GetObjectByName("Bat")->GetWorldTranslate();
    EXPECT_NEAR(bat.x, 20.0f, 1e-4f);
    EXPECT_NEAR(bat.y, 120.0f, 1e-4f);
    EXPECT_NEAR(bat.z, 0.0f, 1e-4f);
    // A static_cast leaves a null pointer null, so the check after it still catches a missing
    // property.
    auto* tex = static_cast<NiTextureProperty*>(model->GetObjectByName("BatMesh")->GetProperty(NiProperty::TEXTURE));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetFileName(), "bat1.tga");

    RefPtr<nix3DMaxModel> direct = new nix3DMaxModel;
    // With the fifth argument true there is no intermediate node and no turn: "Bip01" keeps its 95
    // on Z.
    ASSERT_TRUE(direct->Load(&cache, "Player.nif", "Scene Root", true, true, false));
    EXPECT_EQ(direct->GetIntermediateNode(), nullptr);
    EXPECT_EQ(direct->GetScene()->GetParent(), direct.Get());
    EXPECT_NEAR(direct->GetObjectByName("Bip01")->GetWorldTranslate().z, 95.0f, 1e-4f);
}

TEST_F(nixModelCacheTest, ModelNodeUsesTheApplicationsCacheAndLetsGoOfItsScene) {
    RefPtr<nix3DMaxModel> model = new nix3DMaxModel;
    // This form of Load takes no cache and relies on the shared one, so it has to fail while none
    // is set.
    nixModelCache::SetShared(nullptr);
    EXPECT_FALSE(model->Load("Player.nif", "Scene Root", false, false, false));
    nixModelCache::SetShared(&cache);
    ASSERT_TRUE(model->Load("Player.nif", "Scene Root", false, false, false));
    // The shared pointer refers to a member of this fixture and must not outlive the test. The
    // model already has its scene and no longer needs it.
    nixModelCache::SetShared(nullptr);
    RefPtr<NiAVObject> shared = cache.GetEntry(0).scene;
    // No clone was asked for, so the model node holds the cached object itself.
    EXPECT_EQ(shared.Get(), model->GetScene());
    // Drops the last reference to the model node. It has to detach the scene as it goes, or the
    // cached object would name a parent that no longer exists.
    model = nullptr;
    // The shared object survives the model node and is no longer hung under it.
    EXPECT_EQ(shared->GetParent(), nullptr);
    EXPECT_EQ(shared->GetName(), "Scene Root");
}

TEST_F(nixModelCacheTest, AFailedLoadLeavesTheModelNodeEmpty) {
    RefPtr<nix3DMaxModel> model = new nix3DMaxModel;
    EXPECT_FALSE(model->Load(&cache, "Broken.nif", nullptr, true, false, false));
    // No children at all means that a failed load does not leave an empty intermediate node
    // attached either.
    EXPECT_EQ(model->GetChildCount(), 0u);
    EXPECT_EQ(model->GetScene(), nullptr);
}
