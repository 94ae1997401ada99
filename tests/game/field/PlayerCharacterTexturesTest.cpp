/*
 * Checks which images a figure's two models show, first after creation and then after its textures
 * are applied and swapped one at a time. Each check walks a model into a set of "property=image"
 * strings and searches it for fragments. The replacement pictures exist only as fake data files,
 * and the figure gets at them through a texture cache put into the global services for the length
 * of the test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/nixTextureCache.h"
#include "game/data/TeamRecord.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "platform/NiNode.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/PlayerDataFixture.h"
#include "tools/common/ImageWriter.h"

namespace {

// What a model shows: "name=image" for every texture property in it.
void CollectTextures(NiAVObject* object, std::set<std::string>& out) {
    if (!object) return;
    for (const auto& p : object->GetProperties())
        if (auto* t = NiDynamicCast<NiTextureProperty>(p.Get())) {
            // The file name comes from the loaded image if there is one, otherwise from the
            // property itself, so defaults that were never loaded are listed too.
            const std::string image = t->GetImage() ? t->GetImage()->GetFileName() : t->GetFileName();
            out.insert(t->GetName() + "=" + image);
        }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& child : node->GetChildren()) CollectTextures(child, out);
}

std::set<std::string> Textures(NiAVObject* model) {
    std::set<std::string> out;
    CollectTextures(model, out);
    return out;
}

// Plain substring search: a bare file name matches under any property, while a needle starting
// with "body=" also ties the image to that property.
bool Shows(const std::set<std::string>& textures, const std::string& needle) {
    for (const auto& t : textures)
        if (t.find(needle) != std::string::npos) return true;
    return false;
}

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    return ImageWriter::EncodeTga(4, 4, rgba.data());
}

TEST(PlayerCharacterTextures, UniformFaceAndBatReplaceTheDefaultsAndLaterSwapsGoByName) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<PlayerRecord> record = new PlayerRecord;
    record->mSex = 1;
    record->mFace = 4;
    record->mBat = 2;
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    ASSERT_EQ(figure->Create(record, 3, 7, 1), 0);
    // Creation leaves the models' own default pictures in place although the record already names
    // face 4 and bat 2.
    const auto before = Textures(figure->GetBatterModel());
    ASSERT_TRUE(Shows(before, "SBMale.tga"));
    ASSERT_TRUE(Shows(before, "MaleFace01.tga"));
    ASSERT_TRUE(Shows(before, "bat01.tga"));

    FakeDataFiles files;
    for (const char* name : {"Data\\Textures\\Uniforms\\Team02.tga", "Data\\Textures\\Uniforms\\Team05.tga",
                             "Data\\Textures\\Faces\\MaleFace05.tga", "Data\\Textures\\Faces\\MaleFace07.tga",
                             "Data\\Textures\\Bats\\bat03.tga"})
        files.Add(name, Picture());
    nixTextureCache cache;
    gGameServices.textureCache = &cache;

    // Uniform 7 resolves to Team02, face 4 to MaleFace05 and bat 2 to bat03, so face and bat
    // indices count from zero while file names count from one.
    figure->ApplyTextures(7, 1, 4, 2);
    auto batter = Textures(figure->GetBatterModel());
    auto fielder = Textures(figure->GetFielderModel());
    for (const auto* model : {&batter, &fielder}) {
        EXPECT_TRUE(Shows(*model, "body=Data\\Textures\\Uniforms\\Team02.tga"));
        EXPECT_TRUE(Shows(*model, "face=Data\\Textures\\Faces\\MaleFace05.tga"));
        EXPECT_FALSE(Shows(*model, "SBMale.tga"));
        EXPECT_FALSE(Shows(*model, "MaleFace01.tga"));
    }
    EXPECT_TRUE(Shows(batter, "bat=Data\\Textures\\Bats\\bat03.tga"));
    EXPECT_FALSE(Shows(batter, "bat01.tga"));

    figure->SetFaceTexture(6);
    figure->SetUniform(10);
    batter = Textures(figure->GetBatterModel());
    fielder = Textures(figure->GetFielderModel());
    for (const auto* model : {&batter, &fielder}) {
        EXPECT_TRUE(Shows(*model, "face=Data\\Textures\\Faces\\MaleFace07.tga"));
        EXPECT_FALSE(Shows(*model, "MaleFace05.tga"));
        EXPECT_TRUE(Shows(*model, "body=Data\\Textures\\Uniforms\\Team05.tga"));
    }
    EXPECT_EQ(figure->GetUniform(), 10u);
    // Textures that are not there, or names outside the tables, change nothing.
    figure->SetBatTexture(4);
    figure->SetBatTexture(99);
    figure->SetFaceTexture(3);
    // Bat 4 and face 3 lead to no file added above and 99 is no bat, so the set must equal the one
    // taken after the last successful swap.
    EXPECT_EQ(Textures(figure->GetBatterModel()), batter);
    // The cache is a local, so the global pointer must be cleared before it goes. The checks since
    // it was set are EXPECTs, which do not return early and skip this.
    gGameServices.textureCache = nullptr;
}

}  // namespace
