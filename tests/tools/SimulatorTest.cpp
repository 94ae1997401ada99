// revaraza-sim: its options, and whole games from a seed on the generated stand-in data, played by
// the game's own play manager, squads and figures at the fixed step. A regular game is the slow
// case (half a minute under the sanitizers), so most games here are Home Run Derbies, which run
// the same frame and rules in a fraction of it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/match/play/FlatStadium.h"
#include "game/match/play/StadiumPlayField.h"
#include "game/match/session/DerbyHighScores.h"
#include "tests/support/MatchDataFixture.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace fs = std::filesystem;

namespace {

class SimulatorTest : public OpenSimulatorTest {
protected:
    SimGame Play(const SimOptions& options, uint32_t seed) {
        SimGame game;
        EXPECT_TRUE(simulator.Play(options, seed, game)) << game.failure;
        return game;
    }
    // The game's JSON line without its wall time, the one field that may differ between runs.
    static std::string WithoutWallTime(const SimGame& game) {
        std::string json = FormatSimJson(game);
        const size_t at = json.find("\"wall_seconds\":");
        if (at == std::string::npos) return json;
        const size_t end = json.find_first_of(",}", at);
        return json.erase(at, end - at);
    }
};

SimOptions Derby(int32_t league, int32_t level, int32_t outs, int32_t mode = PlayManager::PLAY_DERBY_BOTH) {
    SimOptions o;
    o.flatField = true;  // the stand-in data here has no stadium
    o.mode = mode;
    o.league = league;
    o.level = level;
    o.outs = outs;
    return o;
}

TEST_F(SimulatorTest, ARegularGameHasTheShapeOfSoftball) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    const SimGame game = Play(options, 5);
    SCOPED_TRACE(FormatSimText(game));
    EXPECT_EQ(CheckSimGame(game, options), "");
    EXPECT_GE(game.innings, 7);
    ASSERT_GE(game.halves.size(), 13u);
    for (size_t i = 0; i + 1 < game.halves.size(); ++i) EXPECT_EQ(game.halves[i], 3) << "half " << i + 1;
    EXPECT_LE(game.halves.back(), 3);
    int32_t line = 0, scored = 0, atBats = 0;
    for (int32_t r : game.visitors.line) line += r;
    for (const SimPlayer& p : game.visitors.players) scored += p.r, atBats += p.ab;
    EXPECT_EQ(line, game.visitors.runs);
    EXPECT_EQ(scored, game.visitors.runs);
    EXPECT_GT(atBats, 0);
    EXPECT_NE(game.winner, "tie");
    EXPECT_EQ(game.winner, game.home.runs > game.visitors.runs ? "home" : "visitors");
    // Every play ended one way or another, and pitches were thrown and judged.
    int32_t ends = 0;
    for (int32_t e : game.ends) ends += e;
    EXPECT_EQ(ends, game.plays);
    EXPECT_GT(game.ends[PLAY_END_PITCH], 0);
    EXPECT_GT(game.pitches, 0);
    EXPECT_GT(game.simSeconds, 600.0);
}

// Seed 6 ends in the bottom of the seventh on a home run over the fence whose winning run scores
// before the ball comes down: the home run is still a hit. No batter of the game has more home
// runs than hits.
TEST_F(SimulatorTest, AHomeRunThatWinsTheGameBeforeItLandsIsStillAHit) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    const SimGame game = Play(options, 6);
    SCOPED_TRACE(FormatSimText(game));
    ASSERT_EQ(game.winner, "home");
    ASSERT_EQ(game.halves.size(), 14u);
    EXPECT_LT(game.halves.back(), 3) << "the game ends before the third out of its last half";
    int32_t homeRuns = 0;
    for (const SimSide* side : {&game.visitors, &game.home}) {
        for (const SimPlayer& p : side->players) {
            EXPECT_LE(p.hr, p.h) << p.name;
            homeRuns += p.hr;
        }
    }
    EXPECT_GT(homeRuns, 0);
}

TEST_F(SimulatorTest, DerbySidesBatUntilTheirOutsLimitOverLeaguesAndLevels) {
    struct Case {
        int32_t league, level, outs;
    } cases[] = {{0, 0, 10}, {1, 3, 10}, {2, 1, 15}};
    for (const Case& c : cases) {
        const SimOptions options = Derby(c.league, c.level, c.outs);
        const SimGame game = Play(options, 11);
        SCOPED_TRACE(FormatSimJson(game));
        EXPECT_EQ(CheckSimGame(game, options), "");
        ASSERT_EQ(game.halves.size(), 2u);
        EXPECT_EQ(game.halves[0], c.outs);
        EXPECT_EQ(game.halves[1], c.outs);
        // Only home runs score in the derby; each is its batter's.
        for (const SimSide* side : {&game.visitors, &game.home}) {
            int32_t homeRuns = 0;
            for (const SimPlayer& p : side->players) homeRuns += p.hr;
            EXPECT_EQ(homeRuns, side->runs) << side->team;
        }
    }
}

TEST_F(SimulatorTest, TheDerbyAgainstATargetPlaysOneSideAndWritesTheComputedScore) {
    const SimOptions options = Derby(1, 0, 10, PlayManager::PLAY_DERBY_TARGET);
    const SimGame game = Play(options, 3);
    SCOPED_TRACE(FormatSimJson(game));
    EXPECT_EQ(CheckSimGame(game, options), "");
    ASSERT_EQ(game.halves.size(), 1u);
    EXPECT_EQ(game.halves[0], 10);
    ASSERT_EQ(game.home.line.size(), 1u);
    EXPECT_EQ(game.home.line[0], game.home.runs);
}

// One entry the high scores may hold, in the order results reached the file.
struct Entered {
    std::string team, batter;
    int32_t homeRuns;
    int order;
};

// What a top-ten table must hold after the results: the ten best, more home runs first, and of
// equal ones the later entered first.
std::vector<Entered> TopTen(std::vector<Entered> all) {
    std::erase_if(all, [](const Entered& e) { return e.homeRuns <= 0; });
    std::stable_sort(all.begin(), all.end(), [](const Entered& a, const Entered& b) {
        return a.homeRuns != b.homeRuns ? a.homeRuns > b.homeRuns : a.order > b.order;
    });
    if (all.size() > 10) all.resize(10);
    return all;
}

void ExpectTable(const fs::path& file, int table, const std::vector<Entered>& want) {
    DerbyHighScores scores;
    ASSERT_TRUE(scores.Load(file.string()));
    for (int row = 0; row < DerbyHighScores::ROWS; ++row) {
        char team[DerbyHighScores::TEXT_SIZE], batter[DerbyHighScores::TEXT_SIZE];
        uint32_t homeRuns = 0;
        scores.Get(table, row, team, batter, &homeRuns);
        SCOPED_TRACE(testing::Message() << "table " << table << " row " << row);
        if (size_t(row) >= want.size()) {
            EXPECT_EQ(homeRuns, 0u);
            EXPECT_STREQ(batter, "");
            continue;
        }
        EXPECT_EQ(homeRuns, uint32_t(want[size_t(row)].homeRuns));
        // The file keeps the team name as the team file has it; the game's output trims it.
        EXPECT_EQ(std::string(team).substr(std::string(team).find_first_not_of(' ')), want[size_t(row)].team);
        EXPECT_EQ(batter, want[size_t(row)].batter);
    }
}

// Derbies over seeds entered into one high-score file: each side's home runs under its team and
// its chosen batter's short name, side 1 before side 0, only into the table of the limit played.
TEST_F(SimulatorTest, DerbiesOverSeedsFillTheHighScoresOfTheirLimit) {
    const fs::path file = scratch.Root() / "Greatest.db";
    struct Case {
        int32_t mode, outs, table;
    } cases[] = {{PlayManager::PLAY_DERBY_BOTH, 10, 0}, {PlayManager::PLAY_DERBY_TARGET, 15, 1}};
    std::vector<Entered> entered[3];
    int order = 0, batters = 0;
    for (const Case& c : cases) {
        SimOptions options = Derby(1, 1, c.outs, c.mode);
        options.highScores = file.string();
        for (uint32_t seed = 1; seed <= 7; ++seed) {
            const SimGame game = Play(options, seed);
            SCOPED_TRACE(FormatSimJson(game));
            EXPECT_EQ(CheckSimGame(game, options), "");
            for (const SimSide* side : {&game.visitors, &game.home}) {
                // A short name: the initial, ". ", the rest of the name.
                EXPECT_TRUE(side->batter.size() > 3 && side->batter[0] != ' ' && side->batter.compare(1, 2, ". ") == 0)
                    << side->batter;
                entered[c.table].push_back({side->team, side->batter, side->runs, order++});
                if (side->runs > 0) ++batters;
            }
            ASSERT_EQ(fs::file_size(file), DerbyHighScores::IMAGE_SIZE);
        }
    }
    // Enough results scored for the tables to mean something: more than ten in the 10-out one.
    ASSERT_GT(batters, 10);
    for (int table = 0; table < 3; ++table) ExpectTable(file, table, TopTen(entered[table]));
}

// The one-batter derby enters the computer side's computed target as well, under its team.
TEST_F(SimulatorTest, TheDerbyAgainstATargetEntersTheTargetToo) {
    const fs::path file = scratch.Root() / "Greatest.db";
    SimOptions options = Derby(0, 2, 20, PlayManager::PLAY_DERBY_TARGET);
    options.highScores = file.string();
    const SimGame game = Play(options, 8);
    ASSERT_GT(game.home.runs, 0);
    std::vector<Entered> want = {{game.visitors.team, game.visitors.batter, game.visitors.runs, 0},
                                 {game.home.team, game.home.batter, game.home.runs, 1}};
    ExpectTable(file, 2, TopTen(want));
    ExpectTable(file, 0, {});
    ExpectTable(file, 1, {});
}

// A high-score file that cannot be written fails the game with the reason.
TEST_F(SimulatorTest, AHighScoreFileThatCannotBeWrittenIsReported) {
    SimOptions options = Derby(1, 0, 10);
    options.highScores = (scratch.Root() / "no-such-folder" / "Greatest.db").string();
    SimGame game;
    EXPECT_FALSE(simulator.Play(options, 2, game));
    EXPECT_NE(game.failure.find("the high scores were not saved"), std::string::npos) << game.failure;
    EXPECT_FALSE(fs::exists(scratch.Root() / "no-such-folder"));
}

TEST_F(SimulatorTest, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    const SimOptions options = Derby(2, 2, 10);
    const SimGame first = Play(options, 21), again = Play(options, 21), other = Play(options, 22);
    EXPECT_EQ(WithoutWallTime(first), WithoutWallTime(again));
    EXPECT_NE(WithoutWallTime(first), WithoutWallTime(other));
    // A game does not depend on the one played before it.
    const SimGame after = Play(options, 21);
    EXPECT_EQ(WithoutWallTime(first), WithoutWallTime(after));
}

TEST_F(SimulatorTest, OffScreenGamesGiveAResultAndNothingElse) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.mode = PlayManager::PLAY_OFFSCREEN;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const SimGame game = Play(options, seed);
        EXPECT_EQ(CheckSimGame(game, options), "");
        EXPECT_NE(game.home.runs, game.visitors.runs);
        EXPECT_EQ(game.plays, 0);
    }
}

TEST_F(SimulatorTest, JsonLineHasTheKeysOfTheBoxScore) {
    const SimOptions options = Derby(1, 0, 10);
    const std::string json = FormatSimJson(Play(options, 2));
    EXPECT_EQ(json.find('\n'), std::string::npos);
    for (const char* key : {"\"seed\":2", "\"mode\":\"derby\"", "\"innings\":", "\"visitors\":{\"team\":",
                            "\"home\":{\"team\":", "\"line\":[", "\"players\":[{\"name\":", "\"ab\":", "\"h\":",
                            "\"r\":", "\"rbi\":", "\"hr\":", "\"bb\":", "\"so\":", "\"winner\":", "\"pitches\":",
                            "\"plays\":", "\"sim_seconds\":", "\"wall_seconds\":", "\"halves\":[10,10]"})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
}

TEST(SimulatorOptionsTest, BadOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--level", "4"}, "--level"},
        {{"--level", "-1"}, "--level"},
        {{"--field", "3"}, "--field"},
        {{"--league", "x"}, "--league"},
        {{"--outs", "12"}, "--outs"},
        {{"--mode", "triple"}, "unknown mode 'triple'"},
        {{"--teams", "Alone"}, "--teams"},
        {{"--games", "0"}, "--games"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"revaraza-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions options;
        std::string error;
        EXPECT_EQ(ParseSimOptions(int(argv.size()), argv.data(), options, error), 2) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    const char* good[] = {"revaraza-sim", "--seed", "9", "--games", "3", "--mode", "derby-target", "--level", "3",
                          "--field", "2", "--league", "0", "--teams", "A b,C", "--outs", "15", "--json"};
    SimOptions options;
    std::string error;
    ASSERT_EQ(ParseSimOptions(int(std::size(good)), good, options, error), 0) << error;
    EXPECT_EQ(options.seed, 9u);
    EXPECT_EQ(options.games, 3);
    EXPECT_EQ(options.mode, PlayManager::PLAY_DERBY_TARGET);
    EXPECT_EQ(options.level, 3);
    EXPECT_EQ(options.field, 2);
    EXPECT_EQ(options.league, 0);
    EXPECT_EQ(options.visitors, "A b");
    EXPECT_EQ(options.home, "C");
    EXPECT_EQ(options.outs, 15);
    EXPECT_TRUE(options.json);
}

// The program itself: exit codes and messages on standard error.
struct ProgramRun {
    int code = -1;
    std::string out, err;
};
ProgramRun RunSim(const std::string& args, const fs::path& data) {
    ScratchSettings scratch;
    const fs::path out = scratch.Root() / "out.txt", err = scratch.Root() / "err.txt";
    const std::string cmd = "REVARAZA_DATA_DIR='" + data.string() + "' '" REVARAZA_BINARY_DIR "/revaraza-sim' " + args +
                            " >'" + out.string() + "' 2>'" + err.string() + "'";
    ProgramRun r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream o(out), e(err);
    std::stringstream so, se;
    so << o.rdbuf();
    se << e.rdbuf();
    r.out = so.str();
    r.err = se.str();
    return r;
}

TEST(SimulatorProgramTest, BadInputExitsWithTwoAndSaysWhy) {
    if (!fs::exists(REVARAZA_BINARY_DIR "/revaraza-sim")) GTEST_SKIP() << "revaraza-sim not built";
    ASSERT_EQ(SimData::Get().Error(), "");
    const fs::path data = SimData::Get().Folder();
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--level 7", "--level must be 0 to 3"},
        {"--field 9", "--field must be 0 to 2"},
        {"--teams 'Nobody,Nowhere'", "no team 'Nobody' in league 1"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunSim(c.args, data);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ProgramRun missing = RunSim("--mode derby", data / "nothing-here");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("no stand-in data"), std::string::npos) << missing.err;
}

TEST(SimulatorProgramTest, PrintsOneJsonLinePerGameAndExitsWithZero) {
    if (!fs::exists(REVARAZA_BINARY_DIR "/revaraza-sim")) GTEST_SKIP() << "revaraza-sim not built";
    ASSERT_EQ(SimData::Get().Error(), "");
    const ProgramRun r = RunSim("--mode derby --outs 10 --seed 4 --games 2 --json --field flat", SimData::Get().Folder());
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("{\"seed\":" + std::to_string(4 + count) + ",", 0), 0u) << line;
        ++count;
    }
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

// The program enters its derbies' results into the file it is given, only into the limit's table.
TEST(SimulatorProgramTest, DerbyResultsReachTheHighScoreFileGiven) {
    if (!fs::exists(REVARAZA_BINARY_DIR "/revaraza-sim")) GTEST_SKIP() << "revaraza-sim not built";
    ASSERT_EQ(SimData::Get().Error(), "");
    ScratchSettings scratch;
    const fs::path file = scratch.Root() / "Greatest.db";
    const ProgramRun r = RunSim("--mode derby --outs 15 --seed 4 --games 3 --json --field flat --high-scores '" + file.string() + "'",
                                SimData::Get().Folder());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(fs::file_size(file), DerbyHighScores::IMAGE_SIZE);
    // Every run the games scored is a home run that stands in the table, best first.
    int32_t runs = 0;
    const std::string key = "\"runs\":";
    for (size_t at = r.out.find(key); at != std::string::npos; at = r.out.find(key, at + 1))
        runs += std::atoi(r.out.c_str() + at + key.size());
    DerbyHighScores scores;
    ASSERT_TRUE(scores.Load(file.string()));
    int32_t inTable = 0;
    uint32_t previous = ~0u;
    for (int row = 0; row < DerbyHighScores::ROWS; ++row) {
        char t[32], p[32];
        uint32_t h = 0;
        scores.Get(1, row, t, p, &h);
        EXPECT_LE(h, previous);
        previous = h;
        inTable += int32_t(h);
        scores.Get(0, row, t, p, &h);
        EXPECT_EQ(h, 0u);
        scores.Get(2, row, t, p, &h);
        EXPECT_EQ(h, 0u);
    }
    EXPECT_GT(runs, 0) << r.out;
    EXPECT_EQ(inTable, runs) << r.out;

    const ProgramRun bad = RunSim("--mode derby --field flat --high-scores '" + (scratch.Root() / "gone" / "x.db").string() + "'",
                                  SimData::Get().Folder());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("the high scores were not saved"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

TEST(SimulatorOptionsTest, TheFieldIsAParkOfTheLevelOrTheFlatFieldByName) {
    struct Case {
        std::vector<const char*> args;
        int32_t field;
        bool flat, help;
    } cases[] = {
        {{}, 0, false, false},
        {{"--field", "2"}, 2, false, false},
        {{"--field", "flat"}, 0, true, false},
        {{"--field", "flat", "--field", "1"}, 1, false, false},
        {{"--help"}, 0, false, true},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"revaraza-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions options;
        std::string error;
        ASSERT_EQ(ParseSimOptions(int(argv.size()), argv.data(), options, error), 0) << error;
        EXPECT_EQ(options.field, c.field) << argv.size();
        EXPECT_EQ(options.flatField, c.flat) << argv.size();
        EXPECT_EQ(options.help, c.help) << argv.size();
    }
}

TEST(SimulatorProgramTest, HelpPrintsTheUsageToStandardOutputAndExitsWithZero) {
    if (!fs::exists(REVARAZA_BINARY_DIR "/revaraza-sim")) GTEST_SKIP() << "revaraza-sim not built";
    const ProgramRun r = RunSim("--help", fs::path("/nonexistent"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("usage: revaraza-sim", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--field 0-2|flat"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

// Every byte sequence of the text is well-formed UTF-8.
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || i + extra >= s.size() + (extra ? 0 : 1)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

TEST(SimulatorOutputTest, TheGamesTextIsWrittenInUtf8) {
    // The team file's names are in the game's code page: 0x92 is its apostrophe, 0xE9 an e-acute.
    SimGame game;
    game.visitors.team = "Bill\x92s Grocery";
    game.home.team = "Caf\xE9";
    game.visitors.players.push_back({"Dale O\x92Neil", 3, 1, 0, 0, 0, 0, 1});
    game.winner = "visitors";
    game.innings = 7;
    const std::string json = FormatSimJson(game), text = FormatSimText(game);
    for (const std::string* out : {&json, &text}) {
        EXPECT_TRUE(IsUtf8(*out)) << *out;
        EXPECT_NE(out->find("Bill\xE2\x80\x99s Grocery"), std::string::npos) << *out;
        EXPECT_NE(out->find("Dale O\xE2\x80\x99Neil"), std::string::npos) << *out;
        EXPECT_NE(out->find("Caf\xC3\xA9"), std::string::npos) << *out;
    }
}

// The park a game is played in: the generated stadium of the game's level and field, as the game
// on screen sets it up, and the flat field only when asked for.
class SimParkTest : public MatchDataFixture {};

TEST_F(SimParkTest, AGameIsPlayedInTheStadiumOfItsLevelAndFieldUnlessTheFlatFieldIsAskedFor) {
    struct Case {
        int32_t mode, level, field;
        bool flat;
        int32_t parkLevel;  // -1: the flat field
    } cases[] = {
        {PlayManager::PLAY_COMPUTER_COMPUTER, 2, 1, false, 2},
        {PlayManager::PLAY_DERBY_TARGET, 1, 0, false, 3},  // the derby is the National park's
        {PlayManager::PLAY_DERBY_TARGET, 1, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.level * 10 + c.field + (c.flat ? 1000 : 0));
        SimOptions options;
        options.mode = c.mode;
        options.level = c.level;
        options.field = c.field;
        options.flatField = c.flat;
        int32_t parkLevel = -2, parkField = -2;
        bool flat = false;
        world->SetFrameHook([&](PlayManager& manager, float, float) {
            if (auto* park = dynamic_cast<StadiumPlayField*>(manager.GetStadium()))
                parkLevel = park->GetPark()->GetLevel(), parkField = park->GetPark()->GetField();
            flat = dynamic_cast<FlatStadium*>(manager.GetStadium()) != nullptr;
        });
        SimGame game;
        ASSERT_TRUE(world->Play(options, 3, game)) << game.failure;
        world->SetFrameHook(nullptr);
        EXPECT_EQ(CheckSimGame(game, options), "");
        EXPECT_EQ(flat, c.parkLevel < 0);
        if (c.parkLevel >= 0) {
            EXPECT_EQ(parkLevel, c.parkLevel);
            if (c.mode == PlayManager::PLAY_COMPUTER_COMPUTER) {
                EXPECT_EQ(parkField, c.field);
            }
        }
    }
}

}  // namespace
