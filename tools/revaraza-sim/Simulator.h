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

struct SimOptions {
    uint32_t seed = 1;
    int32_t games = 1;
    int32_t mode = PlayManager::PLAY_COMPUTER_COMPUTER;
    int32_t level = 0;
    int32_t field = 0;
    int32_t league = 1;
    std::string visitors, home;  // team names; empty: the league's first two teams
    int32_t outs = 10;
    bool json = false;
    // A derby's results are entered into this high-score file when given.
    std::string highScores;
};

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
    bool walkOff = false;
    // The narration clips the commentary cued, by file name.
    std::map<std::string, int32_t> clips;
    // Empty, or why the game stalled or broke a rule of the game's shape.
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
// One line of JSON.
std::string FormatSimJson(const SimGame& game);
// The line score, the box score and the totals.
std::string FormatSimText(const SimGame& game);
