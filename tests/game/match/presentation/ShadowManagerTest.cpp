// The shadow manager stays off whatever the option says, and answers every call as the game's
// callers expect of it.

#include <gtest/gtest.h>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/match/presentation/ShadowManager.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/PlatformSettings.h"
#include "tests/support/SceneFixtures.h"
#include "tests/support/ScratchSettings.h"

namespace {

using namespace scenefix;

TEST(ShadowManager, StaysOffWhateverTheOptionSays) {
    ScratchSettings settings;
    // With the option switched on first, a manager that obeyed it would report itself enabled
    // below, so the test can tell the difference.
    ASSERT_TRUE(RegSetInt(GameSettings::GetRegistryKey(), "Shadows", 1));
    ShadowManager shadows;
    EXPECT_TRUE(shadows.Init());
    EXPECT_FALSE(shadows.IsEnabled());
    EXPECT_EQ(shadows.GetShadowRenderer(), nullptr);
    RefPtr<NiTriShape> shape = MakeQuad(1, 0);
    RefPtr<NiNode> figure = new NiNode;
    // Read before AddCaster, so the later comparison shows that a caster which is turned away uses
    // up no id.
    int32_t nextId = ShadowManager::GetNextCasterId();
    EXPECT_TRUE(shadows.AddReceiver(shape));
    EXPECT_TRUE(shadows.AddReceiver(nullptr));
    shadows.AddCaster(figure);
    EXPECT_EQ(shadows.GetCasterCount(), 0u);
    EXPECT_EQ(ShadowManager::GetNextCasterId(), nextId);
    shadows.Render(1.0f);
}

TEST(ShadowManager, InitWritesTheShadowsDefaultWhenMissing) {
    ScratchSettings settings;
    std::string text;
    // The value has to be absent beforehand, or the "0" found afterwards could not be put down to
    // Init.
    ASSERT_FALSE(PlatformSettings::GetValue(GameSettings::GetRegistryKey(), "Shadows", &text));
    ShadowManager shadows;
    shadows.Init();
    ASSERT_TRUE(PlatformSettings::GetValue(GameSettings::GetRegistryKey(), "Shadows", &text));
    EXPECT_EQ(text, "0");
}

TEST(ShadowManager, HiddenFlagFollowsTheCallsWithoutARenderer) {
    ShadowManager shadows;
    EXPECT_FALSE(shadows.AreShadowsHidden());
    shadows.SetShadowsHidden(true);
    EXPECT_TRUE(shadows.AreShadowsHidden());
    // Setting the flag twice checks that it is a plain state, neither a toggle nor a count: the
    // single false below is enough to clear it.
    shadows.SetShadowsHidden(true);
    EXPECT_TRUE(shadows.AreShadowsHidden());
    shadows.SetShadowsHidden(false);
    EXPECT_FALSE(shadows.AreShadowsHidden());
}

}  // namespace
