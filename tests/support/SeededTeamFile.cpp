/*
 * Seeds the shared random generator and has the team database create its file from it.
 */
#include "tests/support/SeededTeamFile.h"

#include "framework/nixRandom.h"
#include "game/data/TeamDatabase.h"
#include "platform/NiObject.h"
#include "shell/app/RevarazaApp.h"

bool WriteSeededTeamFile(const std::filesystem::path& folder, uint32_t seed) {
    std::error_code ec;
    // An old file must go first, or its teams could be kept instead of drawn from the seed.
    std::filesystem::remove(folder / RevarazaApp::TEAM_FILE, ec);
    gRandom.Seed(seed);
    RefPtr<TeamDatabase> database = new TeamDatabase;
    const bool made = database->Open((folder / RevarazaApp::TEAM_FILE).c_str());
    database->Close();
    return made && std::filesystem::is_regular_file(folder / RevarazaApp::TEAM_FILE);
}
