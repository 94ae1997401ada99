/*
 * Builds a scene on its display once sound is up and publishes it in gGameServices; teardown
 * resets the services before shutting the scene down.
 */
#include "tests/support/GameSceneFixture.h"

#include "game/field/GameServices.h"

void GameSceneTest::SetUp() {
    SoundDeviceTest::SetUp();
    display = new NiHeadlessRenderer;
    scene = new qvtRevarazaScene;
    scene->SetDisplay(display);
    ASSERT_TRUE(scene->Init());
    gGameServices.scene = scene;
}

void GameSceneTest::TearDown() {
    ResetGameServices();
    if (scene) scene->Shutdown();
    scene = nullptr;
    SoundDeviceTest::TearDown();
}
