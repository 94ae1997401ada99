// revaraza-sim: whole games of two computer sides, headless, from a seed.
//   revaraza-sim [--seed N] [--games K] [--mode single|derby|derby-target|off-screen|tournament] [--level 0-3]
//                [--field 0-2|flat] [--league 0-2] [--teams A,B] [--outs 10|15|20] [--json]
//                [--high-scores FILE] [--team-file FILE] [--help]
// A game is played in the generated stadium of its level and field, as on screen; --field flat
// plays it on a bare field of grass instead.
// --mode tournament plays whole tournaments through the game session (every on-screen game computer
// against computer, the others drawn), committing the on-screen games to the team file given; the
// player's team is the second of --teams, else the league's first team that is not an opponent-only one.
// A derby's results are entered into the high-score file given (the game's "Greatest.db" layout).
// Reads the stand-in data of the data folder. Exit 0; 2 for bad options or data; 3 when a game
// stalls or has a shape no game of its mode can have.
#include <cstdio>
#include <string>

#include "tools/common/Install.h"
#include "tools/revaraza-sim/Simulator.h"

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (ParseSimOptions(argc, argv, options, error) != 0) {
        std::fprintf(stderr, "revaraza-sim: %s\n", error.c_str());
        std::fputs(kSimUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kSimUsage, stdout);
        return 0;
    }
    Simulator simulator;
    if (!simulator.Open(DataFolder(), error)) {
        std::fprintf(stderr, "revaraza-sim: %s\n", error.c_str());
        return 2;
    }
    for (const std::string* name : {&options.visitors, &options.home})
        if (!name->empty() && !simulator.FindTeam(options.league, *name)) {
            std::fprintf(stderr, "revaraza-sim: no team '%s' in league %d\n", name->c_str(), options.league);
            return 2;
        }
    if (options.mode == SIM_TOURNAMENT) {
        for (int32_t i = 0; i < options.games; ++i) {
            SimTournament tournament;
            const uint32_t seed = options.seed + uint32_t(i);
            if (!simulator.PlayTournament(options, seed, tournament)) {
                std::fprintf(stderr, "revaraza-sim: seed %u: %s\n", seed, tournament.failure.c_str());
                return 2;
            }
            for (const SimGame& game : tournament.games)
                std::fputs(options.json ? (FormatSimJson(game) + "\n").c_str() : FormatSimText(game).c_str(), stdout);
            std::fputs((options.json ? FormatTournamentJson(tournament) + "\n" : FormatTournamentText(tournament)).c_str(),
                       stdout);
            std::fflush(stdout);
            const std::string broken = CheckSimTournament(tournament);
            if (!broken.empty()) {
                std::fprintf(stderr, "revaraza-sim: seed %u: %s\n", seed, broken.c_str());
                return 3;
            }
        }
        return 0;
    }
    for (int32_t i = 0; i < options.games; ++i) {
        SimGame game;
        const uint32_t seed = options.seed + uint32_t(i);
        if (!simulator.Play(options, seed, game)) {
            std::fprintf(stderr, "revaraza-sim: seed %u: %s\n", seed, game.failure.c_str());
            return 2;
        }
        std::fputs(options.json ? (FormatSimJson(game) + "\n").c_str() : FormatSimText(game).c_str(), stdout);
        std::fflush(stdout);
        const std::string broken = CheckSimGame(game, options);
        if (!broken.empty()) {
            std::fprintf(stderr, "revaraza-sim: seed %u: %s\n", seed, broken.c_str());
            return 3;
        }
    }
    return 0;
}
