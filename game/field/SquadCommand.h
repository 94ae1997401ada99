#pragma once
// The commands a human player's controls send to the squad he steers (PlayerControls to
// TeamSquad::OnCommand), one code a press, release or held key.

#include <cstdint>

enum SquadCommand : uint32_t {
    COMMAND_THROW_BUTTON_DOWN = 0,  // the throw key went down: the active fielder gets ready to throw
    COMMAND_THROW_TO_HOME = 1,      // the throw key went up with down held
    COMMAND_THROW_TO_FIRST = 2,     // ... with right held
    COMMAND_THROW_TO_SECOND = 3,    // ... with up or nothing held
    COMMAND_THROW_TO_THIRD = 4,     // ... with left held
    COMMAND_SWING_PRESS = 5,
    COMMAND_SWING_RELEASE = 6,
    COMMAND_NONE = 7,               // never sent
    COMMAND_START_PITCH = 8,        // the pitch key went down
    // The pitch key went up, by the direction keys held then; each releases one pitch kind.
    COMMAND_SELECT_PITCH = 9,       // nothing held
    COMMAND_SELECT_PITCH_UP = 10,
    COMMAND_SELECT_PITCH_DOWN = 11,
    COMMAND_SELECT_PITCH_LEFT = 12,
    COMMAND_SELECT_PITCH_LEFT_UP = 13,
    COMMAND_SELECT_PITCH_LEFT_DOWN = 14,
    COMMAND_SELECT_PITCH_RIGHT = 15,
    COMMAND_SELECT_PITCH_RIGHT_UP = 16,
    COMMAND_SELECT_PITCH_RIGHT_DOWN = 17,
    // The runner orders, one of each pair every frame: the key held, or not.
    COMMAND_ADVANCE_RUNNERS = 18,
    COMMAND_ADVANCE_RUNNERS_OFF = 19,
    COMMAND_SHIFT_OUTFIELD = 20,    // the outfield shift key went up
    COMMAND_HOLD_RUNNERS = 21,
    COMMAND_HOLD_RUNNERS_OFF = 22,
    COMMAND_RETURN_RUNNERS = 23,
    COMMAND_RETURN_RUNNERS_OFF = 24,
    COMMAND_RESET_PLAY = 25,        // Alt and R released together
    COMMAND_COUNT = 26,
};
