// libFuzzer target: any bytes as the play block of a saved game, loaded into a game of two
// computer sides on the stand-in data as a saved game is, and played on for fifteen seconds at the
// fixed step. Loading must refuse the block or put a play on the field that the game can go on
// from. Seeds: the play blocks of a game in progress, saved at the start of plays.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/match/play/PlayManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/revaraza-data/Generator.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

Simulator* gSimulator = nullptr;
constexpr int kFramesAfterLoad = 300;

// The figures, the ball and its marker: what a headless game reads.
void OpenSimulator() {
    const std::filesystem::path data = fuzz::Scratch() / "data";
    std::vector<DataPiece*> pieces;
    for (DataPiece* p : DataPiece::Registry()) {
        const std::string name = p->GetName();
        if (name == "players" || name == "ball" || name == "marker") pieces.push_back(p);
    }
    std::string error;
    if (pieces.size() != 3 || !WritePieces(data, pieces, &error) || !PackDataSet(data, &error)) {
        std::fprintf(stderr, "stand-in data not made: %s\n", error.c_str());
        std::abort();
    }
    ::setenv("REVARAZA_SETTINGS_DIR", (fuzz::Scratch() / "settings").c_str(), 1);
    gSimulator = new Simulator;
    if (!gSimulator->Open(data, error)) {
        std::fprintf(stderr, "the headless game cannot open the data: %s\n", error.c_str());
        std::abort();
    }
}

// The data set holds no stadium: games are played on the flat field.
SimOptions FlatField() {
    SimOptions options;
    options.flatField = true;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenSimulator();
    if (fuzz::SeedFolder().empty()) return 0;
    int frame = 0, saved = 0;
    gSimulator->SetFrameHook([&](PlayManager& manager, float, float) {
        ++frame;
        if (frame % 1500 == 0) {
            std::ostringstream out(std::ios::binary);
            if (manager.Save(out)) fuzz::WriteSeed("play-" + std::to_string(saved++), out.str());
        }
        if (saved == 8) manager.GetMatchState()->mGameOver = 1;
    });
    SimGame game;
    gSimulator->Play(FlatField(), 7, game);
    std::exit(saved > 0 ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string block(reinterpret_cast<const char*>(data), size);
    int frame = 0;
    gSimulator->SetFrameHook([&](PlayManager& manager, float, float) {
        MatchState* match = manager.GetMatchState();
        if (frame++ == 0) {
            std::istringstream in(block, std::ios::binary);
            if (!manager.Load(in)) match->mGameOver = 1;
        } else if (frame > kFramesAfterLoad) {
            match->mGameOver = 1;
        }
    });
    SimGame game;
    gSimulator->Play(FlatField(), 1, game);
    return 0;
}
