// libFuzzer target: any bytes as the match state's saved block, then a few runs and innings
// played on from it. Seed: blocks written by the match state itself.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "game/field/MatchState.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::SeedFolder().empty()) return 0;
    MatchState fresh, late;
    for (int k = 0; k < 13; ++k) late.AdvanceHalfInning();
    late.AddRunTeam0();
    late.AddRunTeam1();
    int n = 0;
    for (MatchState* state : {&fresh, &late}) {
        std::ostringstream out;
        if (!state->Save(out)) std::exit(1);
        fuzz::WriteSeed("match-" + std::to_string(n++), out.str());
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    MatchState state;
    if (state.Load(in)) {
        for (int k = 0; k < 4; ++k) {
            state.AddRunTeam0();
            state.AddRunTeam1();
            state.AdvanceHalfInning();
        }
        std::ostringstream out;
        state.Save(out);
    }
    return 0;
}
