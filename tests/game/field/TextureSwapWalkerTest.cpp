// The texture-swap and geometry-collect walkers on small trees.

#include <gtest/gtest.h>

#include <vector>

#include "game/field/GeometryCollectWalker.h"
#include "game/field/TextureSwapWalker.h"
#include "game/match/presentation/ShadowManager.h"
#include "platform/NiGeometry.h"
#include "platform/NiLight.h"
#include "platform/NiNode.h"
#include "tests/support/SceneFixtures.h"

namespace {

using namespace scenefix;

// A texture property showing an image of the given file name (none: no image at all).
RefPtr<NiTextureProperty> Texture(const char* imageFile, const char* name = "") {
    RefPtr<NiTextureProperty> t = new NiTextureProperty;
    // With a null file name the property keeps no image at all, which is how the name-matching
    // test gets a property that has the right name but shows nothing.
    if (imageFile) {
        RefPtr<NiImage> image = MakeImage(2, 2, 200, 10, 10);
        image->SetFileName(imageFile);
        t->SetImage(image);
    }
    t->SetName(name);
    return t;
}

// The expected lists also fix where the replacement goes: the matched property is taken out and
// the new one stands at the front. For a, the list material, aFirst, aSecond becomes replacement,
// material, aSecond, so the second match on the same object is left alone.
TEST(TextureSwapWalker, ReplacesTheFirstMatchOfEveryObjectInTheSubtree) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> inner = new NiNode;
    RefPtr<NiTriShape> a = MakeQuad(1, 0), b = MakeQuad(1, 0);
    root->AttachChild(a);
    root->AttachChild(inner);
    inner->AttachChild(b);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    RefPtr<NiTextureProperty> aFirst = Texture("Target.tga"), aSecond = Texture("Target.tga");
    a->AttachProperty(material);
    a->AddProperty(aFirst);
    a->AddProperty(aSecond);
    // Case matters; the inner node's own property is reached as well as the leaves'.
    RefPtr<NiTextureProperty> other = Texture("target.tga"), bMatch = Texture("Data\\Field\\Target.tga");
    b->AddProperty(other);
    b->AddProperty(bMatch);
    RefPtr<NiTextureProperty> innerMatch = Texture("Target.tga");
    inner->AddProperty(innerMatch);

    RefPtr<NiTextureProperty> replacement = Texture("TargetLit.tga");
    TextureSwapWalker walker;
    // The null third argument leaves out the property name, so the file name alone decides. One
    // walker call covers a, inner and b, and they all share the same replacement object.
    EXPECT_TRUE(walker.Set(root, "Target.tga", nullptr, replacement));

    using List = std::vector<NiProperty*>;
    // Raw pointers let one comparison check identity, order and length together.
    auto list = [](NiAVObject* o) {
        List out;
        for (auto& p : o->GetProperties()) out.push_back(p.Get());
        return out;
    };
    EXPECT_EQ(list(a), (List{replacement.Get(), material.Get(), aSecond.Get()}));
    // bMatch carries a folder path and is still replaced, so the path before the file name plays
    // no part in the match.
    EXPECT_EQ(list(b), (List{replacement.Get(), other.Get()}));
    EXPECT_EQ(list(inner), (List{replacement.Get()}));
}

TEST(TextureSwapWalker, MatchesByPropertyNameOnlyWhenAnImageIsShown) {
    RefPtr<NiTriShape> shape = MakeQuad(1, 0);
    RefPtr<NiTextureProperty> noImage = Texture(nullptr, "bat");
    RefPtr<NiTextureProperty> longer = Texture("x.tga", "bats");
    RefPtr<NiTextureProperty> bat = Texture("bat01.tga", "bat");
    // Both near misses come before the real match. A walker that ignored the missing image would
    // take noImage, and one that compared only the first letters would take longer.
    for (auto* p : {noImage.Get(), longer.Get(), bat.Get()}) shape->AddProperty(p);
    RefPtr<NiTextureProperty> replacement = Texture("bat03.tga", "bat");
    // The root here is a bare shape with no node above it, so the walker has to treat the root
    // itself as a candidate. The null file name leaves the property name as the sole criterion.
    TextureSwapWalker().Set(shape, nullptr, "bat", replacement);
    ASSERT_EQ(shape->GetProperties().size(), 3u);
    // The match was last in the list, yet the replacement is first, and the two survivors keep
    // their order behind it.
    EXPECT_EQ(shape->GetProperties()[0].Get(), replacement.Get());
    EXPECT_EQ(shape->GetProperties()[1].Get(), noImage.Get());
    EXPECT_EQ(shape->GetProperties()[2].Get(), longer.Get());
}

TEST(TextureSwapWalker, AModelTextureNamedButNotDecodedCountsAsShown) {
    RefPtr<NiTriShape> shape = MakeQuad(1, 0);
    RefPtr<NiTextureProperty> fromModel = new NiTextureProperty;
    // The file name is set on the property and no image is attached, unlike in Texture(), where
    // the image carries the name. The walker has to accept either source.
    fromModel->SetFileName("balltext00.bmp");
    shape->AddProperty(fromModel);
    RefPtr<NiTextureProperty> dirty = Texture("balltext02.bmp");
    TextureSwapWalker().Set(shape, "balltext00.bmp", nullptr, dirty);
    EXPECT_EQ(shape->GetProperties()[0].Get(), dirty.Get());
}

TEST(TextureSwapWalker, MissingRootNameOrReplacementChangesNothing) {
    RefPtr<NiTriShape> shape = MakeQuad(1, 0);
    // File name and property name are both filled in, so the first two calls fail for their null
    // root or replacement and not for want of a match.
    RefPtr<NiTextureProperty> original = Texture("Target.tga", "Target");
    shape->AddProperty(original);
    RefPtr<NiTextureProperty> replacement = Texture("other.tga");
    TextureSwapWalker walker;
    EXPECT_FALSE(walker.Set(nullptr, "Target.tga", nullptr, replacement));
    EXPECT_FALSE(walker.Set(shape, "Target.tga", nullptr, nullptr));
    // With neither a file name nor a property name there is nothing to match by, and the walker
    // must not read that as matching everything.
    EXPECT_FALSE(walker.Set(shape, nullptr, nullptr, replacement));
    ASSERT_EQ(shape->GetProperties().size(), 1u);
    EXPECT_EQ(shape->GetProperties()[0].Get(), original.Get());
}

// Records what it is handed, as the game's manager would register it with shadows on.
class RecordingShadows : public ShadowManager {
public:
    // The pointer is noted before the base class is asked, so a shape is listed whatever the base
    // returns, and that result goes back to the walker unchanged.
    bool AddReceiver(NiTriBasedGeom* geometry) override {
        received.push_back(geometry);
        return ShadowManager::AddReceiver(geometry);
    }
    // These pointers own nothing; the shapes live as long as the test's own references to them.
    std::vector<NiTriBasedGeom*> received;
};

// The light and the inner node sit among the shapes so that a walker passing on every object would
// add extra entries.
TEST(GeometryCollectWalker, HandsEveryTriangleShapeAndNothingElse) {
    RefPtr<NiNode> field = new NiNode;
    RefPtr<NiNode> inner = new NiNode;
    RefPtr<NiTriShape> a = MakeQuad(1, 0), b = MakeQuad(2, 0);
    RefPtr<NiLight> light = new NiLight;
    field->AttachChild(a);
    field->AttachChild(light);
    field->AttachChild(inner);
    inner->AttachChild(b);
    RecordingShadows shadows;
    GeometryCollectWalker(&shadows).Apply(field);
    // Comparing whole vectors checks order and count too: a shape handed over twice would fail as
    // surely as a missing one.
    EXPECT_EQ(shadows.received, (std::vector<NiTriBasedGeom*>{a.Get(), b.Get()}));
}

}  // namespace
