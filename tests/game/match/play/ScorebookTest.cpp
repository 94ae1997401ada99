// The scorebook over hand-made results: a hit stands unless its batter-runner is put out before
// first in the same play.

#include <gtest/gtest.h>

#include "game/data/PlayerRecord.h"
#include "game/field/PlayerCharacter.h"
#include "game/match/play/Scorebook.h"

namespace {

TEST(ScorebookTest, AHitIsTakenBackOnlyForItsOwnPlaysOutBeforeFirst) {
    struct Case {
        const char* what;
        bool newPlay;      // a play began between the hit and the out
        bool beforeFirst;
        int32_t hits;
    } cases[] = {
        {"out before first in the same play", false, true, 0},
        {"out after first in the same play", false, false, 1},
        {"out before first in a later play", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<PlayerCharacter> batter = new PlayerCharacter;
        batter->SetRecord(new PlayerRecord);
        Scorebook book;
        book.BeginPlay();
        book.Record({RESULT_BATTER_UP, batter.Get()});
        book.Record({RESULT_BALL_IN_PLAY, batter.Get()});
        if (c.newPlay) book.BeginPlay();
        PlayResult out{RESULT_PUT_OUT, nullptr, batter.Get()};
        out.beforeFirst = c.beforeFirst;
        book.Record(out);
        const Scorebook::Line line = Scorebook::LineOf(*batter->GetRecord());
        EXPECT_EQ(line.atBats, 1);
        EXPECT_EQ(line.hits, c.hits);
    }
}

}  // namespace
