/*
 * Creates the landing marker from a model and a texture file found through the game settings, then
 * checks how it starts, where it sits and how it turns. The fixture supplies the settings and the
 * data files, so a test provokes a failure by removing a file or clearing the settings before it
 * calls Create. The spin test works on the bare object and needs none of this.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/LandingMarker.h"
#include "tests/support/FieldFixture.h"

namespace {

using LandingMarkerTest = FieldFixture;

// Gives null both when the model has no such shape and when the shape carries no texture property,
// so callers assert the result before they use it.
NiTextureProperty* TargetTexture(LandingMarker* marker) {
    NiAVObject* shape = marker->GetModel()->GetObjectByName("Target");
    return shape ? static_cast<NiTextureProperty*>(shape->GetProperty(NiProperty::TEXTURE)) : nullptr;
}

TEST_F(LandingMarkerTest, CreatedHiddenSmallAndTextured) {
    RefPtr<LandingMarker> marker = new LandingMarker;
    ASSERT_EQ(marker->Create(), 0);
    EXPECT_TRUE(marker->GetAppCulled());
    EXPECT_FLOAT_EQ(marker->GetScale(), 0.02f);
    EXPECT_EQ(marker->GetTranslate(), Vec3(0.0f, 0.5f, 0.0f));
    NiTextureProperty* texture = TargetTexture(marker);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetImage(), nullptr);
    EXPECT_NE(texture->GetImage()->GetFileName().find("Target.tga"), std::string::npos);
    EXPECT_NE(marker->GetModel()->GetProperty(NiProperty::TEXTURE_MODE), nullptr);
    // The disc lies flat: its world bound is wide but its shape has no height.
    EXPECT_NEAR(marker->GetWorldBound().radius, 1.0f, 0.05f);
}

TEST_F(LandingMarkerTest, MissingTextureKeepsTheModelsOwnAndStillSetsTheMode) {
    Remove("Data/Textures/Fields/Target.tga");
    RefPtr<LandingMarker> marker = new LandingMarker;
    ASSERT_EQ(marker->Create(), 0);
    NiTextureProperty* texture = TargetTexture(marker);
    ASSERT_NE(texture, nullptr);
    // The property outlives the missing file: it has no image but keeps its file name.
    EXPECT_EQ(texture->GetImage(), nullptr);
    EXPECT_EQ(texture->GetFileName(), "Target.tga");
    EXPECT_NE(marker->GetModel()->GetProperty(NiProperty::TEXTURE_MODE), nullptr);
}

TEST_F(LandingMarkerTest, CreationFailsWithoutSettingsOrModel) {
    gGameServices.settings = nullptr;
    RefPtr<LandingMarker> without = new LandingMarker;
    EXPECT_EQ(without->Create(), -1);
    // The settings go back first, so that the second failure can come from the missing model
    // alone.
    gGameServices.settings = &settings;
    Remove("Data/Field/Target.nif");
    RefPtr<LandingMarker> missing = new LandingMarker;
    EXPECT_EQ(missing->Create(), -1);
}

TEST_F(LandingMarkerTest, SitsJustAboveTheGroundWhateverTheHeight) {
    RefPtr<LandingMarker> marker = new LandingMarker;
    ASSERT_EQ(marker->Create(), 0);
    marker->SetPosition(10.0f, 5.0f, 20.0f);
    EXPECT_EQ(marker->GetTranslate(), Vec3(10.0f, 0.015f, 20.0f));
    // No Update is called here, so SetPosition itself must bring the world position up to date.
    EXPECT_EQ(marker->GetWorldTranslate(), Vec3(10.0f, 0.015f, 20.0f));
}

TEST(LandingMarkerSpinTest, SpinsTwentyDegreesASecondAndWrapsOnceAbove360) {
    struct Case {
        float from, dt, expected;
    };
    // At 20 degrees a second, 350 + 20 gives 370 and wraps to 10, while 350 + 10 gives exactly 360
    // and stays, because only an angle above 360 is reduced.
    const Case cases[] = {{0.0f, 0.5f, 10.0f}, {350.0f, 1.0f, 10.0f}, {350.0f, 0.5f, 360.0f}, {360.0f, 0.0f, 360.0f}};
    for (const Case& c : cases) {
        RefPtr<LandingMarker> marker = new LandingMarker;
        marker->SetAngle(c.from);
        marker->Spin(0.0f, c.dt, nullptr);
        EXPECT_FLOAT_EQ(marker->GetAngle(), c.expected) << c.from << " + " << c.dt;
        float a = c.expected * 0.0174533f;
        const Mat3& r = marker->GetRotate();
        // The rows the marker is turned with: (cos, 0, -sin), (0, 1, 0), (sin, 0, cos).
        Vec3 z = r * Vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(z.x, -std::sin(a), 1e-5f);
        EXPECT_NEAR(z.z, std::cos(a), 1e-5f);
        EXPECT_NEAR((r * Vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-6f);
    }
}

}  // namespace
