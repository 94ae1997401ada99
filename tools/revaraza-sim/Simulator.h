#pragma once
// Whole games of two computer sides, headless: the game's own play manager, squads and figures on
// the stand-in data, stepped at the fixed 0.05 s step from a seed. No window and no sound device.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/nixModelCache.h"
#include "framework/nixTextureCache.h"
#include "framework/uDBLoader.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/match/play/PlayManager.h"

// The simulator's own mode beside the play modes: a whole tournament through the game session.
constexpr int32_t SIM_TOURNAMENT = 100;

struct SimOptions {
    uint32_t seed = 1;
    int32_t games = 1;
    int32_t mode = PlayManager::PLAY_COMPUTER_COMPUTER;
    int32_t level = 0;
    // The generated stadium of the level and field, as the game on screen plays in; the bare
    // flat field of grass instead when asked for by name (--field flat).
    int32_t field = 0;
    bool flatField = false;
    int32_t league = 1;
    std::string visitors, home;  // team names; empty: the league's first two teams
    int32_t outs = 10;
    bool json = false;
    // --help: the usage is printed and nothing is played.
    bool help = false;
    // A derby's results are entered into this high-score file when given.
    std::string highScores;
    // A tournament's statistics go to this team file (made with the default leagues when missing);
    // without it the data folder's teams are used and nothing is written.
    std::string teamFile;
};

// The options in one line, as --help and a bad option show them.
extern const char* const kSimUsage;
// 0 and the options, or 2 with the reason for an unknown option or a value out of range.
int32_t ParseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error);
const char* SimModeName(int32_t mode);

struct SimPlayer {
    std::string name;
    int32_t ab = 0, h = 0, r = 0, rbi = 0, hr = 0, bb = 0, so = 0;
};

struct SimSide {
    std::string team;
    std::string batter;  // the derby's batter, in the short form the high scores keep
    int32_t runs = 0, hits = 0;
    std::vector<int32_t> line;  // runs per inning
    std::vector<SimPlayer> players;
};

struct SimGame {
    uint32_t seed = 0;
    int32_t mode = 0;
    int32_t innings = 0;
    SimSide visitors, home;
    std::string winner;  // "visitors", "home" or "tie"
    int32_t pitches = 0, plays = 0;
    double simSeconds = 0.0, wallSeconds = 0.0;
    std::vector<int32_t> halves;  // outs of each half inning, in order
    int32_t ends[PLAY_END_COUNT] = {};
    // The outs by how they were made, and the plays with two and with three outs on one batted ball.
    int32_t outs[PLAY_OUT_COUNT] = {};
    int32_t doublePlays = 0, triplePlays = 0;
    bool walkOff = false;
    // The narration clips the commentary cued, by file name.
    std::map<std::string, int32_t> clips;
    // Empty, or why the game stalled or broke a rule of the game's shape.
    std::string failure;
};

// One game of a tournament's bracket.
struct SimBracketGame {
    int32_t level = 0, game = 0;  // game 0-3 the first round, 4-5 the second, 6 the final
    std::string first, second;
    int32_t firstScore = 0, secondScore = 0;
    bool played = false, onScreen = false;
};

// A whole tournament: the games played on screen (both sides the computer's), every bracket game
// in the order its result was taken, and how it ended. Once the player's team is out, the game's
// tournament is over; the simulator plays that level on to its final so that it has a champion.
struct SimTournament {
    uint32_t seed = 0;
    std::string team;
    int32_t field = 0;
    std::vector<SimGame> games;
    std::vector<SimBracketGame> bracket;
    // The champion of the last level played: the National one when the player's team won out.
    std::string champion;
    int32_t lastLevel = 0, lastRound = 0;
    // Where the player's team lost (the tournament's end in the game); -1 when it won every game.
    int32_t outLevel = -1, outRound = -1;
    double wallSeconds = 0.0;
    std::string failure;
};

// The stand-in data in a folder: its archives and loose files, the team file when it has one
// (else the default leagues), the shared animations.
class Simulator {
public:
    static constexpr float STEP = 0.05f;
    // A game with no play ending for this long has stalled.
    static constexpr float STALL_SECONDS = 120.0f;

    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // False with the reason when the data cannot be read.
    bool Open(const std::filesystem::path& data, std::string& error);
    // The team of that name (leading blanks of the league prefix not counted) in the league; null
    // when none.
    RefPtr<TeamRecord> FindTeam(int32_t league, const std::string& name) const;
    // The team at place i of the league.
    RefPtr<TeamRecord> LeagueTeam(int32_t league, int32_t i) const;

    // One game from the seed. False when it could not be set up or its derby result could not be
    // written to the high-score file (the reason in failure); a stalled
    // game or a broken invariant answers true with failure set.
    bool Play(const SimOptions& options, uint32_t seed, SimGame& out);
    // Called in every frame of a game just before the play manager's step, where the game session
    // steps the presentation; none by default.
    // A whole tournament from the seed for the team of options.home (else the league's first team
    // that is not an opponent-only team). False when it could not be started; a game that stalls,
    // breaks the shape of a game or a bracket that goes wrong answers true with failure set.
    bool PlayTournament(const SimOptions& options, uint32_t seed, SimTournament& out);
    using FrameHook = std::function<void(PlayManager& manager, float t, float dt)>;
    void SetFrameHook(FrameHook hook) { mFrameHook = std::move(hook); }

private:
    GameSettings mSettings;
    nixModelCache mModels;
    nixTextureCache mTextures;
    uDBLoader mMain, mUpdate;
    RefPtr<TeamList> mTeams;
    bool mOpen = false;
    FrameHook mFrameHook;
};

// Why the game does not have the shape of a game of its mode; empty when it does.
std::string CheckSimGame(const SimGame& game, const SimOptions& options);
// The clips cued in the game, and the most cued ones (most first, then by name).
int32_t SimClipsCued(const SimGame& game);
std::vector<std::pair<std::string, int32_t>> SimTopClips(const SimGame& game, size_t count);
// Why the tournament does not have the shape of one; empty when it does.
std::string CheckSimTournament(const SimTournament& tournament);
std::string FormatTournamentJson(const SimTournament& tournament);
std::string FormatTournamentText(const SimTournament& tournament);
// One line of JSON.
std::string FormatSimJson(const SimGame& game);
// The line score, the box score and the totals.
std::string FormatSimText(const SimGame& game);
