#pragma once
// A test with the headless game open on the stand-in data, under scratch settings.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

class OpenSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SimData::Get().Error(), "");
        std::string error;
        ASSERT_TRUE(simulator.Open(SimData::Get().Folder(), error)) << error;
    }

    // The settings come first: the simulator reads them.
    ScratchSettings scratch;
    Simulator simulator;
};
