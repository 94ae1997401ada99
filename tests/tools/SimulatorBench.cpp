// A whole game headless, as revaraza-sim plays it: two computer squads on the stand-in data at the
// fixed 0.05 s step, from set-up to the last out. One iteration is one seven-inning game (or the
// derby's two sides of ten outs).

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

void PlayGames(benchmark::State& state, int32_t mode) {
    ScratchSettings scratch;
    if (!SimData::Get().Error().empty()) {
        state.SkipWithError(SimData::Get().Error().c_str());
        return;
    }
    Simulator simulator;
    std::string error;
    if (!simulator.Open(SimData::Get().Folder(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.mode = mode;
    uint32_t seed = 1000;
    double simulated = 0.0, innings = 0.0;
    for (auto _ : state) {
        SimGame game;
        if (!simulator.Play(options, seed++, game) || !CheckSimGame(game, options).empty()) {
            state.SkipWithError("the game did not play out");
            return;
        }
        simulated += game.simSeconds;
        innings += game.innings;
    }
    state.counters["sim_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["innings"] = benchmark::Counter(innings, benchmark::Counter::kAvgIterations);
}

void BM_WholeGame(benchmark::State& state) { PlayGames(state, PlayManager::PLAY_COMPUTER_COMPUTER); }
void BM_WholeDerby(benchmark::State& state) { PlayGames(state, PlayManager::PLAY_DERBY_BOTH); }

BENCHMARK(BM_WholeGame)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_WholeDerby)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
