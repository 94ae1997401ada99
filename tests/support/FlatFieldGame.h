#pragma once
// A game set up as the game sets it up, headless: the stand-in data opened as revaraza-sim opens
// it, two teams of a default league generated from the game-wide generator, and the play manager's
// own set-up in the stadium its maker gives (by default the flat field: its ground and fence are
// the ball's walls). The figures are posed every frame, as on screen. Frames are the game's own:
// the match clock a fixed 0.05 s step on, then PlayManager::Update.

#include <gtest/gtest.h>

#include "game/data/TeamList.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/ScratchSettings.h"
#include "tools/revaraza-sim/Simulator.h"

class FlatFieldGame {
public:
    static constexpr float STEP = 0.05f;

    // Opens the stand-in data; a test failure names what went wrong.
    FlatFieldGame();
    bool Ok() const { return mOk; }

    // The co-rec league from the generator as it stands, then the set-up of the mode (levels and
    // fields as given; a derby of 10 outs with each side's first figure at bat): side 0 the league's
    // first team, side 1 its second. 0, or the set-up's failure.
    int32_t Setup(int32_t mode, int32_t level = 1, int32_t field = 0);
    // The set-up for a test of the field's parts, which brings its own figures: both squads played
    // by the computer, the generator left where it stood, the ball at rest with nobody holding it
    // in a live play. The game's squads stand by; nothing steps them unless the test does.
    int32_t SetupForParts(int32_t mode);

    // One frame of the game at the match clock.
    void Frame(float dt = STEP);
    // Frames until done() holds (true) or the seconds have run out (false).
    template <class Done>
    bool Run(float seconds, Done done) {
        for (const float end = time + seconds; time < end;) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    MatchState* Match() const { return manager.GetMatchState(); }

    ScratchSettings scratch;
    Simulator simulator;
    RefPtr<TeamList> teams;
    PlayManager manager;
    float time = 1.0f;

private:
    bool mOk = false;
};
