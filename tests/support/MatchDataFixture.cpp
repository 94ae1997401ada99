/*
 * Generates the data folder on the first DataFolder() call and removes it when the program ends,
 * while each test's SetUp opens its own simulator and team file. Team() searches that file's list,
 * so it needs a SetUp that got through.
 */
#include "tests/support/MatchDataFixture.h"

#include <cstdio>
#include <string>

#include <stdlib.h>

#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "platform/PlatformSettings.h"
#include "tools/revaraza-data/Generator.h"
#include "tools/revaraza-sim/Simulator.h"
#include "tests/support/TestTemp.h"

namespace fs = std::filesystem;

namespace {

struct GeneratedData {
    fs::path path;
    GeneratedData() {
        path = MakeTestTempFolder("revaraza-match-data");
        // Kept when no folder could be made, since GenerateDataSet is then not called to set the
        // text.
        std::string error = "no scratch folder";
        if (path.empty() || !GenerateDataSet(path, DataPiece::Registry(), &error))
            std::fprintf(stderr, "stand-in data not generated: %s\n", error.c_str());
    }
    ~GeneratedData() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const fs::path& MatchDataFixture::DataFolder() {
    static GeneratedData data;
    return data.path;
}

void MatchDataFixture::SetUp() {
    world = std::make_unique<Simulator>();
    std::string error;
    ASSERT_TRUE(world->Open(DataFolder(), error)) << error;
    teamFile = scratch.Root() / "qvt.asa";
    database = new TeamDatabase;
    ASSERT_TRUE(database->Open(teamFile.c_str()));
    ASSERT_GT(database->GetTeamList()->Count(), 2);
}

void MatchDataFixture::TearDown() {
    // gtest runs TearDown even after a fatal failure in SetUp, so the database may not have been
    // made.
    if (database) database->Close();
    database = nullptr;
    world.reset();
}

RefPtr<TeamRecord> MatchDataFixture::Team(int league, int i) const {
    TeamList* list = database->GetTeamList();
    int seen = 0;
    for (int k = 0; k < list->Count(); ++k) {
        TeamRecord* team = list->At(k);
        // The && stops before seen++ for other leagues, so i counts matches only: with leagues 0,
        // 1, 1, Team(1, 1) is the third entry. An i past the last match gives null.
        if (team && int(team->mLeague) == league && seen++ == i) return team;
    }
    return nullptr;
}

void MatchDataFixture::SetSetting(const char* name, const char* value) {
    ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), name, value));
}
