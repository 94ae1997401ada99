/*
 * Turns a saved game into a stream of bytes and back, and decides which typed names may become its
 * file. Write sends the header, the bracket, the tagged team slots and the play block in that
 * order, and Read must take them in the same order because nothing in the stream says where a part
 * begins. Read fills a local copy, checks each part as it arrives and replaces the object's values
 * only at the end. The small helpers fix the byte order of the header and convert bracket records
 * through BracketGame, so that class alone decides their layout.
 */
#include "game/match/session/SavedGameFile.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "game/data/RecordStream.h"
#include "game/field/MatchState.h"
#include "game/match/session/BracketGame.h"

using namespace RecordStream;

namespace {

// A file name of the folder holds at most this many bytes, ".sav" included.
constexpr size_t NAME_MAX_BYTES = 255;
constexpr int32_t LAST_LEVEL = 3;
constexpr int32_t LAST_ROUND = 2;
constexpr int32_t LAST_FIELD = 2;

// Answers false so that a caller can set the reason and leave in one statement; a null error drops
// the text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Stores the lowest byte first whatever the machine's own order: 300 becomes 2C 01 00 00. The
// shifts work on an unsigned copy, so negative values keep their bit pattern and -1 becomes four
// FF bytes.
void PutI32(uint8_t* at, int32_t value) {
    const uint32_t v = uint32_t(value);
    at[0] = uint8_t(v), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v >> 16), at[3] = uint8_t(v >> 24);
}

int32_t GetI32(const uint8_t* at) {
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 80
    // or more would be shifted into the sign bit.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

// The record's layout is the bracket game's own.
bool WriteBracketGame(std::ostream& out, const SavedBracketGame& game) {
    BracketGame record;
    // The team pointers stay null because the saved form knows teams by slot number only.
    record.Set(nullptr, nullptr, game.firstSlot, game.secondSlot);
    record.SetResult(game.played != 0, game.firstScore, game.secondScore);
    return record.Write(out);
}

bool ReadBracketGame(std::istream& in, SavedBracketGame& game) {
    BracketGame record;
    if (!record.Read(in)) return false;
    game.played = record.IsPlayed() ? 1 : 0;
    game.firstSlot = record.GetFirstSlot();
    game.secondSlot = record.GetSecondSlot();
    record.GetScores(game.firstScore, game.secondScore);
    return true;
}

}  // namespace

bool SavedGameFile::CheckHeader(const char* sig, const int32_t versions[3]) {
    // The terminator is looked for first, since strcmp would run past the 64 bytes of a signature
    // that has none.
    if (!std::memchr(sig, '\0', SIGNATURE_SIZE) || std::strcmp(sig, SIGNATURE) != 0) return false;
    return versions[0] >= 1 && versions[1] >= 1 && versions[2] >= 0;
}

bool SavedGameFile::NeedsSlot(uint32_t gameType, int32_t position, int slot) {
    if (gameType != TOURNAMENT) return slot == 0 || slot == 1;
    // Position 7 gives level 2, so slots 16 to 23 are needed, and slot 0 besides.
    const int level = position / 3;
    return slot == 0 || (slot >= 8 * level && slot < 8 * level + 8);
}

bool SavedGameFile::FileNameFor(const std::string& name, std::string* fileName, std::string* error) {
    if (name.empty()) return Fail(error, "The saved game needs a name.");
    // With the four bytes of the extension, a name may have up to 251 bytes; bytes are counted,
    // not characters.
    if (name.size() + std::strlen(EXTENSION) > NAME_MAX_BYTES)
        return Fail(error, "That name is too long for a saved game.");
    if (name == "." || name == "..") return Fail(error, "That name cannot be used for a saved game.");
    // Read as unsigned, the bytes of accented UTF-8 letters are 0x80 or more and pass; as signed
    // chars they would be negative and fall under the control-character test.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return Fail(error, "A saved game's name cannot hold that character.");
    if (fileName) *fileName = name + EXTENSION;
    return true;
}

bool SavedGameFile::Write(std::ostream& out, const MatchState& state) const {
    // Zeroed first, so the signature's padding and bytes 92 to 155, which hold no field, are
    // written as zeros.
    uint8_t header[HEADER_SIZE] = {};
    std::strncpy(reinterpret_cast<char*>(header), SIGNATURE, SIGNATURE_SIZE - 1);
    PutI32(header + 64, versions[0]);
    PutI32(header + 68, versions[1]);
    PutI32(header + 72, versions[2]);
    PutI32(header + 76, int32_t(gameType));
    PutI32(header + 80, levelOrRound);
    PutI32(header + 84, fieldChoice);
    PutI32(header + 88, position);
    if (!WriteBytes(out, header, sizeof header)) return false;
    for (const SavedBracketGame& game : bracket)
        if (!WriteBracketGame(out, game)) return false;
    // An empty slot is a tag alone, while a team that stands in several slots is written in full
    // for each.
    for (const auto& team : slots) {
        if (!team) {
            if (!WriteU32(out, TAG_EMPTY)) return false;
            continue;
        }
        if (!WriteU32(out, TAG_TEAM) || !team->Write(out)) return false;
    }
    return PlayBlock::Write(out, play, state);
}

bool SavedGameFile::Read(std::istream& in, std::string* error) {
    SavedGameFile file;
    uint8_t header[HEADER_SIZE];
    if (!ReadBytes(in, header, sizeof header)) return Fail(error, "the file ends before the end of its header");
    std::memcpy(file.signature, header, SIGNATURE_SIZE);
    for (int i = 0; i < 3; ++i) file.versions[i] = GetI32(header + 64 + 4 * i);
    if (!CheckHeader(file.signature, file.versions)) return Fail(error, "the file is not a saved game of this game");
    file.gameType = uint32_t(GetI32(header + 76));
    file.levelOrRound = GetI32(header + 80);
    file.fieldChoice = GetI32(header + 84);
    file.position = GetI32(header + 88);
    // A negative type in the file has become a huge unsigned number, so this one comparison
    // refuses it too.
    if (file.gameType > LAST_GAME_TYPE)
        return Fail(error, "the kind of game (" + std::to_string(file.gameType) + ") cannot be resumed");
    const bool tournament = file.gameType == TOURNAMENT;
    // The same field is a round, 0 to 2, in a tournament and a level, 0 to 3, in other games, so
    // the type must be known first.
    const int32_t lastLevel = tournament ? LAST_ROUND : LAST_LEVEL;
    if (file.levelOrRound < 0 || file.levelOrRound > lastLevel)
        return Fail(error, "the level (" + std::to_string(file.levelOrRound) + ") is out of range");
    if (file.fieldChoice < 0 || file.fieldChoice > LAST_FIELD)
        return Fail(error, "the field (" + std::to_string(file.fieldChoice) + ") is out of range");
    // Outside a tournament only -1 is accepted; inside, 0 to 11, which keeps the levels NeedsSlot
    // derives within the 32 slots.
    if (tournament ? file.position < 0 || file.position > LAST_POSITION : file.position != -1)
        return Fail(error, "the tournament position (" + std::to_string(file.position) + ") is out of range");

    for (SavedBracketGame& game : file.bracket) {
        if (!ReadBracketGame(in, game)) return Fail(error, "the file ends in the tournament bracket");
        if (game.secondScore < 0 || game.secondScore > MatchState::MAX_RUNS || game.firstScore < 0 ||
            game.firstScore > MatchState::MAX_RUNS)
            return Fail(error, "a score of the tournament bracket is out of range");
    }

    for (int i = 0; i < TEAM_SLOTS; ++i) {
        uint32_t tag = 0;
        if (!ReadU32(in, &tag)) return Fail(error, "the file ends in the teams");
        if (tag != TAG_TEAM) continue;
        RefPtr<TeamRecord> team = new (std::nothrow) TeamRecord;
        if (!team) return Fail(error, "out of memory");
        if (!team->Read(in)) return Fail(error, "the file ends in team " + std::to_string(i + 1));
        // The player's team stands in several slots of a tournament: one record serves them all.
        for (int j = 0; j < i && !file.slots[i]; ++j)
            if (file.slots[j] && file.slots[j]->mId == team->mId &&
                std::strncmp(file.slots[j]->GetName(), team->GetName(), TeamRecord::kNameSize) == 0)
                file.slots[i] = file.slots[j];
        // Still empty here means no earlier slot had the same id and name, so the record just read
        // is kept; otherwise it is dropped in favour of the earlier one.
        if (!file.slots[i]) file.slots[i] = team;
    }
    for (int i = 0; i < TEAM_SLOTS; ++i)
        if (!file.slots[i] && NeedsSlot(file.gameType, file.position, i))
            return Fail(error, "team slot " + std::to_string(i) + ", which the game needs, is empty");

    // The play block sets its own reason in error, so Fail is not used.
    if (!PlayBlock::Read(in, &file.play, error)) return false;
    *this = std::move(file);
    return true;
}
