#pragma once
// The box score of a game: every batter's times at bat, hits, runs, runs batted in, home runs and
// walks, kept from the umpire's results alone. The counters live in each player's record (the
// team file, the saved game and the snapshot keep them); nothing else writes them during a game.

#include <cstdint>

#include "game/match/play/PlayResult.h"

class PlayerRecord;

class Scorebook {
public:
    // One batter's line of the game.
    struct Line {
        int32_t atBats = 0;
        int32_t hits = 0;
        int32_t runs = 0;
        int32_t runsBattedIn = 0;
        int32_t homeRuns = 0;
        int32_t walks = 0;
    };
    static Line LineOf(const PlayerRecord& player);

    // A play begins: the hit of the play before can no longer be taken back.
    void BeginPlay() { mHitBatter = nullptr; }
    void Record(const PlayResult& result);

private:
    // The batter whose ball came down in play this play: his hit is his unless he is put out
    // before he reaches first.
    PlayerCharacter* mHitBatter = nullptr;
};
