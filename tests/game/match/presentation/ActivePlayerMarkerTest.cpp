// The active player marker on the generated ring: loading, its place under the active fielder and
// its spin.

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/match/presentation/ActivePlayerMarker.h"
#include "tests/support/FieldFixture.h"
#include "tools/revaraza-data/MarkerPiece.h"

namespace {

// Fixture that puts the generated marker files beside those FieldFixture serves, from the
// constructor, so a test starts with the full set and takes away only what it wants missing.
class ActivePlayerMarkerTest : public FieldFixture {
protected:
    ActivePlayerMarkerTest() { ServeMarker(); }
    // Adds the files but removes none, so leaving one out works only after Remove has dropped the
    // earlier set. The exception is compared with the path as MarkerData gives it, before GameName
    // converts it.
    void ServeMarker(const std::string& except = "") {
        for (auto& [path, bytes] : MarkerData::Files())
            if (path != except) files->Add(GameName(path), bytes);
    }
    // Needs a loaded model, since GetModel is followed unchecked. A missing shape or a missing
    // property both give null, which the callers assert against before they read the image.
    static NiTextureProperty* RingTexture(ActivePlayerMarker* marker) {
        NiAVObject* shape = marker->GetModel()->GetObjectByName("Active Player Marker");
        return shape ? static_cast<NiTextureProperty*>(shape->GetProperty(NiProperty::TEXTURE)) : nullptr;
    }
    // A figure standing at p.
    static RefPtr<PlayerCharacter> FigureAt(const Vec3& p) {
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        figure->SetTranslate(p);
        // Runs after SetTranslate so that the world position is worked out from the new place. The
        // cast makes the call resolve to NiAVObject's one-argument Update.
        static_cast<NiAVObject*>(figure.Get())->Update(0.0f);
        return figure;
    }
};

TEST_F(ActivePlayerMarkerTest, LoadsTheRingSmallTexturedAndJustAboveTheGround) {
    RefPtr<ActivePlayerMarker> marker = new ActivePlayerMarker;
    ASSERT_EQ(marker->Load(), 0);
    ASSERT_NE(marker->GetModel(), nullptr);
    EXPECT_EQ(marker->GetModel()->GetParent(), marker.Get());
    EXPECT_FLOAT_EQ(marker->GetScale(), 0.1f);
    EXPECT_EQ(marker->GetTranslate(), Vec3(0.0f, 0.05f, 0.0f));
    EXPECT_FLOAT_EQ(marker->GetAngle(), 0.0f);
    NiTextureProperty* texture = RingTexture(marker);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetImage(), nullptr);
    EXPECT_NE(texture->GetImage()->GetFileName().find("Active Player Marker.tga"), std::string::npos);
    EXPECT_NE(marker->GetModel()->GetProperty(NiProperty::TEXTURE_MODE), nullptr);
    // The ring lies flat on the ground: 1.2 m across in the world, no height.
    EXPECT_NEAR(marker->GetWorldBound().radius, 0.6f, 0.05f);
    EXPECT_NEAR(marker->GetWorldBound().center.y, 0.05f, 1e-3f);
}

TEST_F(ActivePlayerMarkerTest, LoadFailsWithoutSettingsOrModelAndUnloadLetsGo) {
    gGameServices.settings = nullptr;
    RefPtr<ActivePlayerMarker> without = new ActivePlayerMarker;
    EXPECT_EQ(without->Load(), -1);
    // Restored before the next part, so that the failure there comes from the missing model and
    // not from the settings.
    gGameServices.settings = &settings;

    Remove("Data/Field/Active Player Marker.nif");  // serves the ball's files again, without ours
    // The texture is served again and only the model held back, which leaves the model as the
    // single cause of the failure.
    ServeMarker("Data/Field/Active Player Marker.nif");
    RefPtr<ActivePlayerMarker> missing = new ActivePlayerMarker;
    EXPECT_EQ(missing->Load(), -1);
    EXPECT_EQ(missing->GetModel(), nullptr);
    EXPECT_EQ(missing->GetChildCount(), 0u);

    ServeMarker();
    RefPtr<ActivePlayerMarker> marker = new ActivePlayerMarker;
    ASSERT_EQ(marker->Load(), 0);
    EXPECT_EQ(marker->GetChildCount(), 1u);
    marker->Unload();
    EXPECT_EQ(marker->GetModel(), nullptr);
    EXPECT_EQ(marker->GetChildCount(), 0u);
    // A second Unload finds nothing loaded and has to cope with that.
    marker->Unload();
}

TEST_F(ActivePlayerMarkerTest, AMissingTextureKeepsTheModelsOwn) {
    Remove("Data/Textures/Fields/Active Player Marker.tga");
    ServeMarker("Data/Textures/Fields/Active Player Marker.tga");
    RefPtr<ActivePlayerMarker> marker = new ActivePlayerMarker;
    ASSERT_EQ(marker->Load(), 0);
    NiTextureProperty* texture = RingTexture(marker);
    ASSERT_NE(texture, nullptr);
    // The ring still has its texture property, but with no image in it: a missing texture does not
    // make Load fail, while a missing model does.
    EXPECT_EQ(texture->GetImage(), nullptr);
    EXPECT_NE(marker->GetModel()->GetProperty(NiProperty::TEXTURE_MODE), nullptr);
}

TEST_F(ActivePlayerMarkerTest, FollowsTheActiveFielderAtThreeCentimetresWhateverHisHeight) {
    RefPtr<ActivePlayerMarker> marker = new ActivePlayerMarker;
    ASSERT_EQ(marker->Load(), 0);
    MatchState match;
    // The height of 1.4 is there to show up if the marker copied it; only x and z may be taken
    // over.
    RefPtr<PlayerCharacter> fielder = FigureAt(Vec3(12.0f, 1.4f, 30.0f));
    match.mActiveFielder = fielder;
    marker->Update(1.0f, 0.5f, &match);
    EXPECT_EQ(marker->GetTranslate(), Vec3(12.0f, 0.03f, 30.0f));
    EXPECT_EQ(marker->GetWorldTranslate(), Vec3(12.0f, 0.03f, 30.0f));
    // Half a second at 90 degrees a second gives 45.
    EXPECT_FLOAT_EQ(marker->GetAngle(), 45.0f);

    // Without an active fielder it neither moves nor spins.
    match.mActiveFielder = nullptr;
    marker->Update(2.0f, 0.5f, &match);
    marker->Update(2.5f, 0.5f, nullptr);
    EXPECT_EQ(marker->GetTranslate(), Vec3(12.0f, 0.03f, 30.0f));
    EXPECT_FLOAT_EQ(marker->GetAngle(), 45.0f);

    marker->SetPosition(-3.0f, 7.0f, 4.0f);
    // World position is read with no Update in between, so SetPosition must refresh it itself, and
    // its height argument of 7 must be ignored.
    EXPECT_EQ(marker->GetWorldTranslate(), Vec3(-3.0f, 0.03f, 4.0f));
}

TEST_F(ActivePlayerMarkerTest, SpinsNinetyDegreesASecondWrappingOnceAbove360) {
    // Never loaded: the spin must work on the node alone, without a model.
    RefPtr<ActivePlayerMarker> marker = new ActivePlayerMarker;
    MatchState match;
    RefPtr<PlayerCharacter> fielder = FigureAt(Vec3(0.0f, 0.0f, 20.0f));
    match.mActiveFielder = fielder;
    // Seconds of one frame each, and the angle after it.
    struct Step { float dt, angle; };
    // The wrap takes off 360 once, and only when the angle is above 360. So 360 stays, and the
    // next second gives 450 - 360 = 90. The eight-second frame gives 90 + 720 = 810, less 360 is
    // 450, and the last one 450 + 90 - 360 = 180.
    const Step steps[] = {{1.0f, 90.0f}, {1.0f, 180.0f}, {1.0f, 270.0f}, {1.0f, 360.0f}, {1.0f, 90.0f},
                          {0.0f, 90.0f}, {8.0f, 450.0f}, {1.0f, 180.0f}};
    for (const Step& s : steps) {
        marker->Update(0.0f, s.dt, &match);
        EXPECT_FLOAT_EQ(marker->GetAngle(), s.angle) << "after dt " << s.dt;
        // The turn is by the angle about the vertical, whatever its size: rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos).
        float a = s.angle * 0.017453292f;
        const Mat3& r = marker->GetRotate();
        // Turning the unit axes reads out the matrix's third and first columns, which pins the
        // direction of the turn as well as its size.
        Vec3 z = r * Vec3(0.0f, 0.0f, 1.0f), x = r * Vec3(1.0f, 0.0f, 0.0f);
        EXPECT_NEAR(z.x, -std::sin(a), 1e-5f);
        EXPECT_NEAR(z.z, std::cos(a), 1e-5f);
        EXPECT_NEAR(x.x, std::cos(a), 1e-5f);
        EXPECT_NEAR(x.z, std::sin(a), 1e-5f);
        EXPECT_NEAR((r * Vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-6f);
    }
}

}  // namespace
