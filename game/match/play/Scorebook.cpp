/*
 * Turns the umpire's results, one at a time, into changes of the counters in the players' records.
 * A hit is credited as soon as the ball is in play and taken back if the same batter is then put
 * out before first. mHitBatter carries that memory between calls until BeginPlay or the put-out
 * clears it.
 */
#include "game/match/play/Scorebook.h"

#include "game/data/PlayerRecord.h"
#include "game/field/PlayerCharacter.h"

namespace {

int32_t* CountersOf(PlayerCharacter* figure) {
    PlayerRecord* record = figure ? figure->GetRecord() : nullptr;
    return record ? record->mGameCounters : nullptr;
}

}  // namespace

Scorebook::Line Scorebook::LineOf(const PlayerRecord& player) {
    const int32_t* c = player.mGameCounters;
    Line line;
    line.atBats = c[COUNTER_AT_BATS];
    line.hits = c[COUNTER_HITS];
    line.runs = c[COUNTER_RUNS];
    line.runsBattedIn = c[COUNTER_RBI];
    line.homeRuns = c[COUNTER_HOME_RUNS];
    line.walks = c[COUNTER_WALKS];
    return line;
}

void Scorebook::Record(const PlayResult& result) {
    int32_t* batter = CountersOf(result.batter);
    switch (result.kind) {
    case RESULT_BATTER_UP:
        // Counted when the batter steps up, not when his turn ends, which is why a walk has to
        // subtract it again.
        if (batter) ++batter[COUNTER_AT_BATS];
        break;
    case RESULT_PITCH_CALLED: break;
    case RESULT_BALL_IN_PLAY:
        if (!batter) break;
        ++batter[COUNTER_HITS];
        mHitBatter = result.batter;
        break;
    case RESULT_PUT_OUT:
        if (result.runner && result.runner == mHitBatter && result.beforeFirst) {
            if (int32_t* runner = CountersOf(result.runner)) --runner[COUNTER_HITS];
            // Forgetting him here keeps a second put-out result from taking away another hit.
            mHitBatter = nullptr;
        }
        break;
    case RESULT_RUN:
        if (int32_t* runner = CountersOf(result.runner)) ++runner[COUNTER_RUNS];
        if (batter) ++batter[COUNTER_RBI];
        break;
    case RESULT_WALK:
        // A time at the plate that ends in a walk is no time at bat.
        if (!batter) break;
        --batter[COUNTER_AT_BATS];
        ++batter[COUNTER_WALKS];
        break;
    case RESULT_HOME_RUN:
        if (batter) ++batter[COUNTER_HOME_RUNS];
        break;
    }
}
