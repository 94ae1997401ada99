#pragma once
// The saved-game file: a 156-byte header, the 28 tournament bracket records, the 32 team slots with
// whole team records, and the play block of the game on screen, all little-endian and field by
// field. Read takes the whole file into these values and checks every one before a game is built
// from them, so a damaged file changes nothing.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "game/data/TeamRecord.h"
#include "game/match/play/PlaySnapshot.h"

class MatchState;

// One game of the bracket as the file holds it. The second team's fields come first in the file.
struct SavedBracketGame {
    static constexpr size_t SIZE = 84;
    uint8_t played = 0;
    int32_t secondSlot = -1, secondScore = 0;  // slot 0-31, -1 none
    int32_t firstSlot = -1, firstScore = 0;
};

struct SavedGameFile {
    static constexpr size_t HEADER_SIZE = 156;
    static constexpr size_t SIGNATURE_SIZE = 64;
    static constexpr const char* SIGNATURE = "QVT Tournament File";
    static constexpr int BRACKET_GAMES = 28;
    static constexpr int TEAM_SLOTS = 32;
    static constexpr uint32_t TAG_TEAM = 0;
    static constexpr uint32_t TAG_EMPTY = 1;
    // The last game type a file can hold: derby games are not saved.
    static constexpr uint32_t LAST_GAME_TYPE = 4;
    static constexpr uint32_t TOURNAMENT = 4;
    // The last tournament position: 3 x level + round.
    static constexpr int32_t LAST_POSITION = 11;
    static constexpr const char* EXTENSION = ".sav";

    char signature[SIGNATURE_SIZE] = {};
    int32_t versions[3] = {1, 1, 0};
    uint32_t gameType = 0;
    int32_t levelOrRound = 0;
    int32_t fieldChoice = 0;
    int32_t position = -1;
    SavedBracketGame bracket[BRACKET_GAMES];
    RefPtr<TeamRecord> slots[TEAM_SLOTS];
    PlaySnapshot play;

    // Blocks A to D; the match state supplies the block that ends the file. False at the first
    // failed write or at a team with an empty player place.
    bool Write(std::ostream& out, const MatchState& state) const;
    // The whole file. False, with *error saying what is wrong, when it ends early, is no saved
    // game, or holds a value out of range (game type, level, field, position, a score, a team slot
    // the game needs left empty, or anything of the play block); *this is then unchanged. Slots
    // that held one team (the same team id) share one record again.
    bool Read(std::istream& in, std::string* error);

    // The signature is the text exactly, with its terminator, and the version words are at least
    // 1, 1, 0.
    static bool CheckHeader(const char* signature, const int32_t versions[3]);
    // The slots the game on screen needs: 0 and 1 for a single game; slot 0 and the eight of the
    // position's level in a tournament.
    static bool NeedsSlot(uint32_t gameType, int32_t position, int slot);
    // A name the player typed as a file of the saved-games folder: the name and ".sav". False,
    // with *error, for an empty name, one too long for a file name, or one that could leave the
    // folder (a separator, "." or "..", a control character).
    static bool FileNameFor(const std::string& name, std::string* fileName, std::string* error);
};
