// libFuzzer target: any bytes as a squad's line-up block. Loading must refuse them or give a
// line-up that is written back unchanged. Seed: blocks written by a squad itself.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "game/field/TeamSquad.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::SeedFolder().empty()) return 0;
    RefPtr<TeamSquad> squad = new TeamSquad;
    std::ostringstream out;
    if (!squad->Save(out)) std::exit(1);
    fuzz::WriteSeed("lineup-fresh", out.str());
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    RefPtr<TeamSquad> squad = new TeamSquad;
    if (squad->Load(in)) {
        std::ostringstream out;
        squad->Save(out);
        if (out.str() != bytes.substr(0, TeamSquad::SAVE_BLOCK_SIZE)) __builtin_trap();
    }
    return 0;
}
