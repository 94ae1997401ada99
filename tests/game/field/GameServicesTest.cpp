#include <gtest/gtest.h>

#include <vector>

#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/FieldShadows.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "platform/NiNode.h"

namespace {
class NoShadows : public FieldShadows {
public:
    void AddCaster(NiAVObject*) override {}
    bool AddReceiver(NiTriBasedGeom*) override { return false; }
};
}  // namespace

// A test that leaves an entry or a hook behind hands it to every test after it: the reset must put
// back all of them, and what it leaves must be harmless to call.
TEST(GameServices, ResetClearsEveryEntryAndHookAndWhatRemainsDoesNothing) {
    nixTextureCache cache;
    GameSettings settings;
    std::vector<int> sounds;
    int attached = 0, detached = 0;
    SoundEffectBank bank;
    NoShadows shadows;
    RefPtr<qvtRevarazaScene> scene = new qvtRevarazaScene;
    GameServices& services = gGameServices;
    services.settings = &settings;
    services.textureFilterMode = 0;
    services.textureCache = &cache;
    services.scene = scene;
    services.soundEffects = &bank;
    services.shadows = &shadows;
    services.attachToLayer2 = [&](NiAVObject*) { ++attached; };
    services.detachFromLayer2 = [&](NiAVObject*) { ++detached; };
    services.playGroundHit = [&](int sound) { sounds.push_back(sound); };
    services.anyInputReleased = [] { return true; };

    RefPtr<NiNode> node = new NiNode;
    services.AttachToLayer2(node);
    services.DetachFromLayer2(node);
    services.PlayGroundHit(2);
    // The hooks stand in for the scene and the sound-effect bank.
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(sounds, std::vector<int>{2});
    EXPECT_EQ(services.GetTextureCache(), &cache);
    EXPECT_TRUE(services.AnyInputReleased());

    ResetGameServices();
    EXPECT_EQ(services.scene, nullptr);
    EXPECT_EQ(services.soundEffects, nullptr);
    EXPECT_EQ(services.shadows, nullptr);
    EXPECT_EQ(services.settings, nullptr);
    EXPECT_EQ(services.textureCache, nullptr);
    EXPECT_EQ(services.GetTextureFilterMode(), 2);
    EXPECT_FALSE(services.attachToLayer2);
    EXPECT_FALSE(services.detachFromLayer2);
    EXPECT_FALSE(services.playGroundHit);
    EXPECT_FALSE(services.anyInputReleased);
    // No scene, no sound bank and no application: each call is a quiet no-op.
    services.AttachToLayer2(node);
    services.DetachFromLayer2(node);
    services.PlayGroundHit(1);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(services.GetTextureCache(), nullptr);
    EXPECT_EQ(services.GetRenderer(), nullptr);
    EXPECT_EQ(services.GetDebugText(), nullptr);
    EXPECT_EQ(services.GetWidth(), 640);
    EXPECT_EQ(services.GetHeight(), 480);
    EXPECT_FALSE(services.AnyInputPressed());
    EXPECT_FALSE(services.AnyInputReleased());
    EXPECT_NE(services.GetSoundSystem(), nullptr);
}
