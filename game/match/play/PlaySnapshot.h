#pragma once
// The state of a game at the start of its current play, which is what a saved game keeps: a game
// saved in the middle of a play restarts that play. Also the play block of the saved-game file
// (both batting orders, the snapshot, the runners, the line score) in its little-endian form, read
// into plain values that are all checked before a game takes any of them.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class MatchState;

struct SavedLineup {
    static constexpr int PLAYERS = 10;
    // 0-9 the turn of the batter up or last up, -1 before the first batter.
    int32_t slot = -1;
    // The player index (0-9) of each turn; a permutation of 0-9.
    uint32_t order[PLAYERS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

struct PlaySnapshot {
    static constexpr int RUNNERS = 4;
    static constexpr int PLAYERS = 10;
    static constexpr int COUNTERS = 6;
    // The play block's fixed bytes before the line score and the match-state block.
    static constexpr size_t FIXED_BLOCK_SIZE = 44 + 44 + 40 + 16 + 16 + 4;

    int32_t firstScore = 0;   // runs of the side batting in the top half
    int32_t balls = 0;
    int32_t half = 0;
    int32_t secondScore = 0;  // runs of the side batting in the bottom half
    int32_t innings = 1;      // the current inning, and the innings of the line score
    // Inning i + 1: (runs of the side batting last, runs of the side batting first).
    std::vector<std::pair<int32_t, int32_t>> inningRuns{{0, 0}};
    int32_t outs = 0;
    int32_t strikes = 0;
    int32_t phase = 1;        // 1 while play was dead
    int32_t batterIndex = -1; // the player index of the batter up, -1 none
    int32_t gameOver = 0;
    // The runners standing on a base, lead runner first: player index (-1 none) and location.
    int32_t runnerIds[RUNNERS] = {-1, -1, -1, -1};
    int32_t runnerLocations[RUNNERS] = {0, 0, 0, 0};

    // Not words of the snapshot, but kept with it so that a save holds the game as it stood:
    // each side's batting order and the game counters of each team's ten players.
    SavedLineup lineups[2];
    int32_t counters[2][PLAYERS][COUNTERS] = {};
    bool countersTaken = false;
};

namespace PlayBlock {

// The squad block: the turn, then the ten player indices. False at the first failed write.
bool WriteLineup(std::ostream& out, const SavedLineup& lineup);
// Items 1-7 of the play block (side 1's and side 0's batting orders, the ten snapshot words, the
// runners, the batter index again, the line score) and then the match state's own block.
bool Write(std::ostream& out, const PlaySnapshot& snapshot, const MatchState& state);
// Items 1-7. False, with *error naming the value, when the stream ends early or any value lies
// outside its range (a batting order that is not a permutation, a count, outs, half, inning count
// or score out of range, a runner index outside 0-9 or off the bases, a runner twice, a base
// taken twice); *out is then left as it was.
bool Read(std::istream& in, PlaySnapshot* out, std::string* error);

}  // namespace PlayBlock
