#pragma once
// A whole game's world without a window: the full stand-in data set (generated once per test
// program) opened as the game opens it, the shared animations, a scratch settings store and a team
// file of its own in a scratch folder with the default leagues.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/data/TeamDatabase.h"
#include "tests/support/ScratchSettings.h"

#include "tools/revaraza-sim/Simulator.h"

class MatchDataFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The generated data folder shared by every fixture of the program.
    static const std::filesystem::path& DataFolder();
    // Team i of the league in the fixture's team file.
    RefPtr<TeamRecord> Team(int league, int i) const;
    // A value of the game's settings key, as the registry would hold it.
    static void SetSetting(const char* name, const char* value);

    ScratchSettings scratch;
    std::filesystem::path teamFile;
    RefPtr<TeamDatabase> database;
    std::unique_ptr<Simulator> world;
};
