// revaraza-sim's tournaments: a whole tournament through the game session on the generated data,
// its bracket advancing round by round to one champion, and the team file it writes holding the
// box scores of the games played on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "platform/PlatformCodePage.h"
#include "tools/revaraza-sim/Simulator.h"

namespace fs = std::filesystem;

namespace {

std::string Trim(const char* name) {
    std::string s = name;
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Per team and player name, the six counters of the box score.
using Totals = std::map<std::string, std::map<std::string, std::vector<int32_t>>>;

Totals SeasonTotals(const fs::path& file) {
    Totals out;
    RefPtr<TeamDatabase> database = new TeamDatabase;
    EXPECT_TRUE(database->Open(file.c_str()));
    TeamList* list = database->GetTeamList();
    for (int i = 0; list && i < list->Count(); ++i) {
        TeamRecord* team = list->At(i);
        // The leagues repeat names, told apart by leading blanks: the men's league alone.
        if (team->mLeague != LEAGUE_MENS) continue;
        for (int k = 0; k < TeamRecord::kPlayerCount; ++k)
            if (const PlayerRecord* p = team->GetPlayer(k))
                out[Trim(team->GetName())][p->GetName()] = {
                    p->mSeasonCounters[COUNTER_AT_BATS], p->mSeasonCounters[COUNTER_HITS],
                    p->mSeasonCounters[COUNTER_RUNS],    p->mSeasonCounters[COUNTER_RBI],
                    p->mSeasonCounters[COUNTER_HOME_RUNS], p->mSeasonCounters[COUNTER_WALKS]};
    }
    database->Close();
    return out;
}

}  // namespace

// One tournament from a seed: eight teams at each level played, every round whole and in order,
// the later rounds between the winners before them, one champion; the team file's season counters
// grow by exactly the box scores of the games on screen, and the off-screen games add nothing.
TEST(SimTournament, AWholeTournamentAdvancesToOneChampionAndItsGamesReachTheTeamFile) {
    ASSERT_EQ(SimData::Get().Error(), "");
    ScratchSettings scratch;
    Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.Open(SimData::Get().Folder(), error)) << error;
    const fs::path file = scratch.Root() / "teams.asa";
    {
        RefPtr<TeamDatabase> fresh = new TeamDatabase;
        ASSERT_TRUE(fresh->Open(file.c_str()));  // the default leagues, written
        fresh->Close();
    }
    const Totals before = SeasonTotals(file);
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.mode = SIM_TOURNAMENT;
    options.league = 1;
    options.teamFile = file.string();
    SimTournament tournament;
    ASSERT_TRUE(simulator.PlayTournament(options, 5, tournament)) << tournament.failure;
    EXPECT_EQ(CheckSimTournament(tournament), "");
    ASSERT_FALSE(tournament.games.empty());
    EXPECT_FALSE(tournament.champion.empty());
    EXPECT_EQ(tournament.bracket.size() % 7, 0u);
    // Eight different teams in each level's first round, the player's team first.
    for (size_t level = 0; level * 7 < tournament.bracket.size(); ++level) {
        std::map<std::string, int> teams;
        for (size_t g = 0; g < 4; ++g) {
            const SimBracketGame& game = tournament.bracket[level * 7 + g];
            ++teams[game.first];
            ++teams[game.second];
        }
        EXPECT_EQ(teams.size(), 8u) << "level " << level;
        EXPECT_EQ(tournament.bracket[level * 7].first, tournament.team);
    }
    // Exactly one game of each round on screen.
    size_t onScreen = 0;
    for (const SimBracketGame& g : tournament.bracket) onScreen += g.onScreen;
    EXPECT_EQ(onScreen, tournament.games.size());
    const std::string json = FormatTournamentJson(tournament);
    const std::string champion = Cp1252ToUtf8(tournament.champion);
    EXPECT_NE(json.find("\"champion\":\"" + champion + "\""), std::string::npos) << json;
    EXPECT_NE(FormatTournamentText(tournament).find("champion " + champion), std::string::npos);
    // Each game on screen reports the time it took.
    for (const SimGame& game : tournament.games) EXPECT_GT(game.wallSeconds, 0.0);

    Totals expected = before;
    for (const SimGame& game : tournament.games)
        for (const SimSide* side : {&game.visitors, &game.home})
            for (const SimPlayer& p : side->players) {
                std::vector<int32_t>& row = expected[side->team][p.name];
                ASSERT_EQ(row.size(), 6u) << side->team << " " << p.name;
                const int32_t box[6] = {p.ab, p.h, p.r, p.rbi, p.hr, p.bb};
                for (int c = 0; c < 6; ++c) row[size_t(c)] += box[c];
            }
    EXPECT_TRUE(SeasonTotals(file) == expected) << "the season counters are not the box scores' sums";
    EXPECT_FALSE(SeasonTotals(file) == before);
}

TEST(SimTournament, TheModeAndTheTeamFileAreOptions) {
    SimOptions options;
    std::string error;
    const char* argv[] = {"revaraza-sim", "--mode", "tournament", "--team-file", "t.asa"};
    ASSERT_EQ(ParseSimOptions(5, argv, options, error), 0) << error;
    EXPECT_EQ(options.mode, SIM_TOURNAMENT);
    EXPECT_EQ(options.teamFile, "t.asa");
    EXPECT_STREQ(SimModeName(SIM_TOURNAMENT), "tournament");
    const char* bad[] = {"revaraza-sim", "--team-file", ""};
    EXPECT_EQ(ParseSimOptions(3, bad, options, error), 2);
}
