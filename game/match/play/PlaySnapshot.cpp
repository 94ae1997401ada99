/*
 * Turns a play snapshot into the play block of a saved game and back. Writing and reading walk the
 * same sequence of 32-bit words, so a change of order or count on one side must be made on the
 * other. Reading fills a local snapshot, checks it and hands it over only when everything has
 * passed, which lets the caller restore it without checking ranges again. The match state's own
 * block is appended on writing but not consumed on reading.
 */
#include "game/match/play/PlaySnapshot.h"

#include <istream>
#include <ostream>

#include "game/data/RecordStream.h"
#include "game/field/MatchState.h"

using namespace RecordStream;

namespace PlayBlock {

namespace {

// Returns false so that a check can report and leave in one statement; a caller that wants no text
// passes null.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool ReadLineup(std::istream& in, SavedLineup& lineup, const char* side, std::string* error) {
    if (!ReadI32(in, &lineup.slot)) return Fail(error, std::string("the file ends in ") + side + "'s batting order");
    bool seen[SavedLineup::PLAYERS] = {};
    for (uint32_t& entry : lineup.order) {
        if (!ReadU32(in, &entry)) return Fail(error, std::string("the file ends in ") + side + "'s batting order");
        // The range test must come first because entry indexes seen. As entry is unsigned, a
        // stored -1 arrives as 4294967295 and fails the same test. Ten entries below 10 with no
        // repeat can only be a permutation.
        if (entry >= SavedLineup::PLAYERS || seen[entry])
            return Fail(error, std::string(side) + "'s batting order is not an order of the ten players");
        seen[entry] = true;
    }
    if (lineup.slot < -1 || lineup.slot >= SavedLineup::PLAYERS)
        return Fail(error, std::string(side) + "'s turn at bat " + std::to_string(lineup.slot) + " is out of range");
    return true;
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

bool WriteLineup(std::ostream& out, const SavedLineup& lineup) {
    if (!WriteI32(out, lineup.slot)) return false;
    for (uint32_t entry : lineup.order)
        if (!WriteU32(out, entry)) return false;
    return true;
}

// Side 1's batting order goes first, as Read expects. The part before the line score takes 164
// bytes and each inning adds 8, so a game in its third inning has 188 bytes before the match
// state's block.
bool Write(std::ostream& out, const PlaySnapshot& s, const MatchState& state) {
    if (!WriteLineup(out, s.lineups[1]) || !WriteLineup(out, s.lineups[0])) return false;
    const int32_t words[10] = {s.firstScore, s.balls,       s.half,    s.secondScore, s.innings,
                               s.outs,       s.strikes,     s.phase,   s.batterIndex, s.gameOver};
    for (int32_t word : words)
        if (!WriteI32(out, word)) return false;
    for (int32_t id : s.runnerIds)
        if (!WriteI32(out, id)) return false;
    // An empty runner entry is written with location 0, whatever the snapshot holds there.
    for (int i = 0; i < PlaySnapshot::RUNNERS; ++i)
        if (!WriteI32(out, s.runnerIds[i] < 0 ? 0 : s.runnerLocations[i])) return false;
    if (!WriteI32(out, s.batterIndex)) return false;
    for (int32_t i = 0; i < s.innings; ++i) {
        // Exactly s.innings pairs must go out, because Read takes their number from that word;
        // missing ones are written as zeros.
        const auto pair = size_t(i) < s.inningRuns.size() ? s.inningRuns[size_t(i)] : std::pair<int32_t, int32_t>();
        if (!WriteI32(out, pair.first) || !WriteI32(out, pair.second)) return false;
    }
    return state.Save(out);
}

bool Read(std::istream& in, PlaySnapshot* out, std::string* error) {
    PlaySnapshot s;
    if (!ReadLineup(in, s.lineups[1], "the visiting side", error) || !ReadLineup(in, s.lineups[0], "the home side", error))
        return false;
    // These pointers must keep the order of the words array in Write. All ten are plain 32-bit
    // values, so a swap would compile and silently exchange two fields.
    int32_t* words[10] = {&s.firstScore, &s.balls,   &s.half,  &s.secondScore, &s.innings,
                          &s.outs,       &s.strikes, &s.phase, &s.batterIndex, &s.gameOver};
    for (int32_t* word : words)
        if (!ReadI32(in, word)) return Fail(error, "the file ends in the state of the play");
    for (int32_t& id : s.runnerIds)
        if (!ReadI32(in, &id)) return Fail(error, "the file ends in the runners");
    for (int32_t& location : s.runnerLocations)
        if (!ReadI32(in, &location)) return Fail(error, "the file ends in the runners");
    // The batter index comes twice; the second one holds.
    if (!ReadI32(in, &s.batterIndex)) return Fail(error, "the file ends before the batter");

    // The table is built after the second batter index is read, so the value that counts is the
    // one checked. The first value out of range ends the read and is named in the error.
    struct Check {
        int32_t value, low, high;
        const char* what;
    } const checks[] = {
        {s.firstScore, 0, MatchState::MAX_RUNS, "the visitors' score"},
        {s.secondScore, 0, MatchState::MAX_RUNS, "the home team's score"},
        {s.balls, 0, 3, "the balls"},
        {s.strikes, 0, 2, "the strikes"},
        {s.outs, 0, 3, "the outs"},
        {s.half, 0, 1, "the half inning"},
        {s.innings, 1, MatchState::MAX_INNINGS, "the inning"},
        {s.phase, 0, 1, "the time-out flag"},
        {s.batterIndex, -1, PlaySnapshot::PLAYERS - 1, "the batter"},
        {s.gameOver, 0, 1, "the game-over flag"},
    };
    for (const Check& c : checks)
        if (!InRange(c.value, c.low, c.high))
            return Fail(error, std::string(c.what) + " (" + std::to_string(c.value) + ") is out of range");
    // Marks the players and bases already taken. With three bases and no sharing, at most three of
    // the four entries can hold a runner.
    bool player[PlaySnapshot::PLAYERS] = {}, base[3] = {};
    for (int i = 0; i < PlaySnapshot::RUNNERS; ++i) {
        const int32_t id = s.runnerIds[i];
        // An empty entry is skipped before its location is looked at, so any location is accepted
        // there.
        if (id == -1) continue;
        const std::string which = "runner " + std::to_string(i + 1);
        if (!InRange(id, 0, PlaySnapshot::PLAYERS - 1))
            return Fail(error, which + "'s player (" + std::to_string(id) + ") is out of range");
        const int32_t location = s.runnerLocations[i];
        // This must precede the lookup in base, whose three elements are indexed by the distance
        // from FIRST_BASE.
        if (!InRange(location, FIRST_BASE, THIRD_BASE))
            return Fail(error, which + " stands on no base (" + std::to_string(location) + ")");
        if (player[id] || base[location - FIRST_BASE])
            return Fail(error, which + " shares a player or a base with another runner");
        if (id == s.batterIndex) return Fail(error, which + " is also the batter");
        player[id] = base[location - FIRST_BASE] = true;
    }
    // The inning count has passed its range check by now, so a damaged file can't ask for a
    // negative or huge list.
    s.inningRuns.assign(size_t(s.innings), {0, 0});
    for (auto& pair : s.inningRuns) {
        if (!ReadI32(in, &pair.first) || !ReadI32(in, &pair.second)) return Fail(error, "the file ends in the line score");
        if (!InRange(pair.first, 0, MatchState::MAX_RUNS) || !InRange(pair.second, 0, MatchState::MAX_RUNS))
            return Fail(error, "a run count of the line score is out of range");
    }
    *out = std::move(s);
    // The stream now stands just behind the line score, at the start of the match state's block.
    return true;
}

}  // namespace PlayBlock
