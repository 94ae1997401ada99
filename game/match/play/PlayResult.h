#pragma once
// What the umpire rules happened in a play, as he reports it to whoever keeps the game's figures
// or tells it: the scorebook, the game window, the simulator's tally.

#include <cstdint>

class PlayerCharacter;

enum PlayResultKind : int32_t {
    RESULT_BATTER_UP = 0,      // a batter comes to the plate: a time at bat until it ends in a walk
    RESULT_PITCH_CALLED = 1,   // a pitch judged, or a batted ball called foul
    RESULT_BALL_IN_PLAY = 2,   // a fair ball lands or is struck over the fence: a hit unless its batter is out before first
    RESULT_PUT_OUT = 3,        // a runner (the batter-runner included) put out
    RESULT_RUN = 4,            // a runner crossed the plate, batted in by the batter
    RESULT_WALK = 5,           // the batter takes first on balls
    RESULT_HOME_RUN = 6,       // the batter's home run, counted once in its play
};

enum PitchCall : int32_t {
    CALL_NONE = 0,
    CALL_BALL = 1,
    CALL_STRIKE = 2,          // on the mat
    CALL_SWINGING_STRIKE = 3,
    CALL_FOUL = 4,            // counted as a strike
    CALL_COURTESY_FOUL = 5,   // the first foul with one strike, not counted
};

struct PlayResult {
    PlayResultKind kind = RESULT_PITCH_CALLED;
    // The batter the result belongs to; for a run the one credited with batting it in.
    PlayerCharacter* batter = nullptr;
    // The runner put out or scoring.
    PlayerCharacter* runner = nullptr;
    // A put-out batter-runner who had not reached first.
    bool beforeFirst = false;
    PitchCall call = CALL_NONE;
    // When the umpire ruled it.
    float time = 0.0f;
};
