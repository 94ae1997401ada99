// libFuzzer target: any bytes as a saved game. Reading must refuse them or give values that write
// a file which reads back to the same file. Seed: a single game's file with two teams.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "game/field/MatchState.h"
#include "game/match/session/SavedGameFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool WriteOut(const SavedGameFile& file, std::string& bytes) {
    MatchState state;
    std::ostringstream out(std::ios::binary);
    if (!file.Write(out, state)) return false;
    bytes = out.str();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::SeedFolder().empty()) return 0;
    SavedGameFile file;
    file.gameType = 2;
    for (int s = 0; s < 2; ++s) {
        file.slots[s] = new TeamRecord;
        file.slots[s]->mId = 100u * uint32_t(s + 1);
        for (int p = 0; p < TeamRecord::kPlayerCount; ++p) file.slots[s]->SetPlayer(new PlayerRecord, p);
    }
    file.play.runnerIds[0] = 4;
    file.play.runnerLocations[0] = SECOND_BASE;
    std::string bytes;
    if (!WriteOut(file, bytes)) std::exit(1);
    fuzz::WriteSeed("single-game", bytes);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    SavedGameFile file;
    std::string error;
    if (!file.Read(in, &error)) return 0;
    std::string once, twice;
    if (!WriteOut(file, once)) return 0;  // a team with an empty place is not written
    std::istringstream again(once, std::ios::binary);
    SavedGameFile back;
    if (!back.Read(again, &error) || !WriteOut(back, twice) || twice != once) __builtin_trap();
    return 0;
}
