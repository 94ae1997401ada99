#pragma once
// The game scene built on the headless renderer, with the sound system on its null device, and
// made the game's scene (its lights are what the sky drives) for the length of one test.

#include "game/field/qvtRevarazaScene.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/SoundDevice.h"

class GameSceneTest : public SoundDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RefPtr<NiHeadlessRenderer> display;
    RefPtr<qvtRevarazaScene> scene;
};
