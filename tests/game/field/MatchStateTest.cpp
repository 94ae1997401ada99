/*
 * Checks the record of a running match: inning, count, score by inning, the resets between plays
 * and the fixed 70-byte block it is saved in. Most tests drive a bare record through its own
 * methods and compare fields or saved bytes. The save tests work from both ends, with a stream
 * that stops accepting bytes and with blocks damaged at known offsets. Only the ground contact
 * test sets up a whole game, because it needs the game's ball and manager, and it must clear the
 * global services afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/BallNode.h"
#include "game/field/MatchState.h"
#include "game/field/GameServices.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/FlatFieldGame.h"

namespace {

// The bytes double as a fingerprint of the record: two equal strings mean equal saved fields. Runs
// by inning are not in the block, so tests that care about them check them separately.
std::string Saved(const MatchState& state) {
    std::ostringstream out;
    EXPECT_TRUE(state.Save(out));
    return out.str();
}

// Writes the low byte first, as the block stores its numbers. The cast to unsigned lets a negative
// value be split the same way: -1 becomes four 0xFF bytes.
void PutI32(std::string& bytes, size_t at, int32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = char(uint32_t(value) >> (8 * k) & 0xFF);
}

// Accepts so many bytes, then refuses every further one.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(size_t limit) : mLimit(limit) {}
    const std::string& Bytes() const { return mBytes; }

protected:
    // The buffer has no put area, so single characters arrive here. Returning end-of-file is what
    // makes the stream report failure.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()) || mBytes.size() >= mLimit) return traits_type::eof();
        mBytes.push_back(char(c));
        return c;
    }
    // Takes what still fits and returns that count. With a limit of 6, a second four-byte write
    // leaves two bytes behind, and the short count puts the stream in its failed state.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize taken = 0;
        while (taken < n && mBytes.size() < mLimit) mBytes.push_back(s[taken++]);
        return taken;
    }

private:
    size_t mLimit;
    std::string mBytes;
};

TEST(MatchStateTest, NewRecordIsTheFirstPitchOfAGame) {
    MatchState state;
    EXPECT_EQ(state.GetInning(), 1);
    EXPECT_EQ(state.GetHalf(), 0);
    EXPECT_EQ(state.GetScore0(), 0);
    EXPECT_EQ(state.GetScore1(), 0);
    EXPECT_EQ(state.GetBalls(), 0);
    EXPECT_EQ(state.GetStrikes(), 0);
    EXPECT_EQ(state.GetOuts(), 0);
    EXPECT_EQ(state.GetBallStatus(), BALL_UMP);
    EXPECT_TRUE(state.IsTimeOut());
    EXPECT_EQ(state.mThrowBase, 7);
    EXPECT_EQ(state.mTargetBase, -1);
    // A time of -1 means the event has not happened yet; game time is positive once a play runs.
    EXPECT_EQ(state.mGroundTime, -1.0f);
    EXPECT_EQ(state.mHitTime, -1.0f);
    EXPECT_EQ(state.mPitchReleaseTime, -1.0f);
    EXPECT_EQ(state.mNextPitchTime, -1.0f);
    EXPECT_EQ(state.mBatterIndex, -1);
    EXPECT_EQ(state.mActivePosition, -1);
    EXPECT_EQ(state.mPitchAllowed, 1);
    // The line score starts with an entry for the first inning, and innings are counted from 1.
    ASSERT_EQ(state.GetLineScoreSize(), 1u);
    EXPECT_EQ(state.GetInningRuns(0, 1), 0);
    EXPECT_EQ(state.GetInningRuns(1, 1), 0);
}

TEST(MatchStateTest, HalfInningsAdvanceTheInningAndGrowTheLineScore) {
    MatchState state;
    state.AdvanceHalfInning();
    EXPECT_EQ(state.GetInning(), 1);
    EXPECT_EQ(state.GetHalf(), 1);
    // One entry holds both halves of an inning, so going to the bottom half adds none; only a new
    // inning does.
    EXPECT_EQ(state.GetLineScoreSize(), 1u);
    state.AdvanceHalfInning();
    EXPECT_EQ(state.GetInning(), 2);
    EXPECT_EQ(state.GetHalf(), 0);
    EXPECT_EQ(state.GetLineScoreSize(), 2u);
    EXPECT_EQ(state.GetInningRuns(0, 2), 0);
}

TEST(MatchStateTest, RunsCountForTheBattingTeamAndItsInning) {
    MatchState state;
    state.AddRunTeam0();  // top of the first: the visitors
    EXPECT_EQ(state.GetScore0(), 1);
    EXPECT_EQ(state.GetInningRuns(0, 1), 1);
    EXPECT_EQ(state.GetInningRuns(1, 1), 0);
    // Teams are 0 and 1; asking for another one answers 0 runs.
    EXPECT_EQ(state.GetInningRuns(2, 1), 0);
    state.AdvanceHalfInning();
    state.AddRunTeam1();
    state.AddRunTeam1();
    state.AdvanceHalfInning();
    state.AddRunTeam0();
    EXPECT_EQ(state.GetScore1(), 2);
    EXPECT_EQ(state.GetScore0(), 2);
    EXPECT_EQ(state.GetInningRuns(1, 1), 2);
    EXPECT_EQ(state.GetInningRuns(0, 2), 1);
    EXPECT_EQ(state.GetInningRuns(0, 5), 0);  // no such inning yet

    state.SetInningRuns(1, 2, 4);
    EXPECT_EQ(state.GetInningRuns(1, 2), 4);
    state.SetInningRuns(3, 2, 9);  // no such team: nothing changes
    EXPECT_EQ(state.GetInningRuns(0, 2), 1);

    // Resetting the line score also clears the reserved pair, along with both totals.
    state.mReserved[0] = 5;
    state.ResetLineScore();
    EXPECT_EQ(state.GetScore0(), 0);
    EXPECT_EQ(state.GetScore1(), 0);
    EXPECT_EQ(state.GetLineScoreSize(), 1u);
    EXPECT_EQ(state.GetInningRuns(1, 1), 0);
    EXPECT_EQ(state.mReserved[0], 0);
}

TEST(MatchStateTest, CountAndPlayResets) {
    MatchState state;
    state.AddBall();
    state.AddStrike();
    state.AddOut();
    state.mCourtesyFoulUsed = 1;
    // Clears what belongs to one batter, the courtesy foul included, while the outs belong to the
    // half-inning and stay.
    state.ClearCount();
    EXPECT_EQ(state.GetBalls(), 0);
    EXPECT_EQ(state.GetStrikes(), 0);
    EXPECT_EQ(state.mCourtesyFoulUsed, 0);
    EXPECT_EQ(state.GetOuts(), 1);

    state.SetPlayState(FAIR_BALL);
    state.mHitType = POP_UP;
    state.mTargetBase = 2;
    state.mThrowMade = 1;
    state.mBallGrounded = 1;
    state.mRechooseChaser = 1;
    // Ending the time-out is what wipes the previous play. Anything meant for the new play must
    // therefore be set after this call, or it is lost.
    state.SetTimeOut(0);
    EXPECT_FALSE(state.IsTimeOut());
    EXPECT_EQ(state.GetPlayState(), NO_HIT_STATE);
    EXPECT_EQ(state.mHitType, NO_HIT_TYPE);
    EXPECT_EQ(state.mTargetBase, -1);
    EXPECT_EQ(state.mThrowMade, 0);
    EXPECT_EQ(state.mBallGrounded, 0);
    EXPECT_EQ(state.mRechooseChaser, 0);

    state.SetBallStatus(BALL_CAUGHT);
    state.mBatterIndex = 4;
    state.ResetBallState();
    EXPECT_EQ(state.GetBallStatus(), BALL_UMP);
    EXPECT_EQ(state.mBatterIndex, -1);
}

TEST(MatchStateTest, SaveBlockHasTheFixedLayout) {
    MatchState state;
    state.mStrikes = 2;
    state.mBalls = 3;
    state.mBallStatus = BALL_IN_FLIGHT;
    state.mTimeOut = 0;
    state.AdvanceHalfInning();
    state.AdvanceHalfInning();
    state.AdvanceHalfInning();  // bottom of the second: two line-score entries
    state.mOuts = 1;
    // Two different bytes make the order visible: 0x0102 must be stored as 02, 01.
    state.mHomeTeamRuns = 0x0102;
    state.mVisitorRuns = 7;
    state.mSwingResult = 2;
    state.mGameOver = 1;

    const uint8_t expected[70] = {
        2, 0, 0, 0,                                   // strikes
        3, 0, 0, 0,                                   // balls
        5, 0, 0, 0,                                   // ball status
        0,                                            // time-out flag
        2, 0, 0, 0,                                   // inning
        1, 0, 0, 0,                                   // outs
        0x02, 0x01, 0, 0,                             // home team runs
        7, 0, 0, 0,                                   // visitor runs
        0, 0, 0, 0, 0, 0, 0, 0,                       // reserved pair
        1, 0, 0, 0,                                   // half
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,  // container header, entry count
        0, 0, 0, 0, 0, 0, 0, 0,                       // two words
        2, 0, 0, 0,                                   // swing result
        1,                                            // game over
    };
    std::string bytes = Saved(state);
    // The size must be asserted first, since the comparison reads 70 bytes whatever the string
    // holds.
    ASSERT_EQ(bytes.size(), MatchState::SAVE_BLOCK_SIZE);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
}

TEST(MatchStateTest, SaveBlockReadsBackIntoAFreshRecord) {
    MatchState state;
    for (int k = 0; k < 9; ++k) state.AdvanceHalfInning();  // bottom of the fifth
    state.mStrikes = 1;
    // Four balls and three outs are the highest values a block may hold; one more of either is
    // refused.
    state.mBalls = 4;
    state.mOuts = 3;
    state.mBallStatus = BALL_THROW_TO_PERSON;
    state.mTimeOut = 0;
    state.mHomeTeamRuns = 12;
    state.mVisitorRuns = 9;
    state.mReserved[1] = 3;
    state.mSwingResult = 1;
    std::string bytes = Saved(state);

    MatchState loaded;
    // The block carries only the number of innings, not their runs. Load must therefore grow the
    // line score from one entry to five without losing the 6 already there.
    loaded.SetInningRuns(0, 1, 6);  // restored from the snapshot before the block is read
    std::istringstream in(bytes);
    std::string error;
    ASSERT_TRUE(loaded.Load(in, &error)) << error;
    EXPECT_EQ(loaded.GetInning(), 5);
    EXPECT_EQ(loaded.GetHalf(), 1);
    EXPECT_EQ(loaded.GetStrikes(), 1);
    EXPECT_EQ(loaded.GetBalls(), 4);
    EXPECT_EQ(loaded.GetOuts(), 3);
    EXPECT_EQ(loaded.GetBallStatus(), BALL_THROW_TO_PERSON);
    EXPECT_FALSE(loaded.IsTimeOut());
    EXPECT_EQ(loaded.GetScore1(), 12);
    EXPECT_EQ(loaded.GetScore0(), 9);
    EXPECT_EQ(loaded.mSwingResult, 1);
    EXPECT_EQ(loaded.GetLineScoreSize(), 5u);
    EXPECT_EQ(loaded.GetInningRuns(0, 1), 6);
    // Saving again also covers the fields not read above, such as the reserved pair.
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST(MatchStateTest, SaveStopsAtTheFirstItemTheStreamRefuses) {
    // Item boundaries of the block: a stream that fails inside or right after an item sees
    // nothing of the items after it.
    const size_t limits[] = {0, 4, 6, 8, 12, 13, 17, 21, 25, 29, 37, 41, 50, 57, 65, 69};
    for (size_t limit : limits) {
        MatchState state;
        LimitedBuffer buffer(limit);
        std::ostream out(&buffer);
        EXPECT_FALSE(state.Save(out)) << "limit " << limit;
        // The count must equal the limit exactly: fewer bytes would mean Save gave up too soon.
        EXPECT_EQ(buffer.Bytes().size(), limit) << "limit " << limit;
    }
    MatchState state;
    // A limit of exactly the block size succeeds, which shows that the failures above come from
    // the limit.
    LimitedBuffer exact(70);
    std::ostream out(&exact);
    EXPECT_TRUE(state.Save(out));
}

// A row damages one item of a valid block: where it starts, how many bytes it has, the bad value,
// and a word the error message must contain.
TEST(MatchStateTest, LoadRefusesValuesOutOfRangeAndKeepsTheRecord) {
    struct Case {
        size_t offset;
        int size;
        int32_t value;
        const char* named;
    };
    // Offsets follow the fixed layout. The entry count is the last word of the 16-byte container
    // header that starts at 41, hence 41 + 12 = 53.
    const Case cases[] = {
        {0, 4, 4, "strike"},        {0, 4, -1, "strike"},      {4, 4, 5, "ball count"},
        {8, 4, 14, "ball status"},  {8, 4, -1, "ball status"}, {12, 1, 2, "time-out"},
        {13, 4, 0, "inning"},       {13, 4, 100, "inning"},    {17, 4, 4, "outs"},
        {21, 4, -3, "home team"},   {25, 4, -1, "visiting"},   {37, 4, 2, "half"},
        {21, 4, MatchState::MAX_RUNS + 1, "home team"}, {25, 4, MatchState::MAX_RUNS + 1, "visiting"},
        // Found by fuzzing: the largest 32-bit value, after which the next run overflowed.
        {21, 4, INT32_MAX, "home team"}, {25, 4, INT32_MAX, "visiting"},
        {53, 4, 0, "line-score"},   {53, 4, 1000000, "line-score"}, {65, 4, 3, "swing"},
        {69, 1, 2, "game-over"},
    };
    MatchState good;
    std::string block = Saved(good);
    for (const Case& c : cases) {
        std::string bytes = block;
        // Flags are a single byte and are written as such; four bytes at 12 would spill into the
        // inning, and at 69 they would run past the end.
        if (c.size == 4) PutI32(bytes, c.offset, c.value);
        else bytes[c.offset] = char(c.value);

        MatchState state;
        // The record is made to differ from the block, so that even a partly applied load would
        // show.
        state.mStrikes = 2;
        state.AddRunTeam0();
        std::string before = Saved(state);
        std::istringstream in(bytes);
        std::string error;
        EXPECT_FALSE(state.Load(in, &error)) << c.named << " " << c.value;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(c.value)), std::string::npos) << error;
        // The bad value may sit at the very end, as the game-over flag does, after many good ones.
        // A refused block must still leave none of them in the record.
        EXPECT_EQ(Saved(state), before) << c.named;
        EXPECT_EQ(state.GetInningRuns(0, 1), 1);
    }
}

TEST(MatchStateTest, TheMostRunsALoadedBlockMayHoldStillScoreOn) {
    MatchState saved;
    saved.mHomeTeamRuns = MatchState::MAX_RUNS;
    saved.mVisitorRuns = MatchState::MAX_RUNS;
    std::istringstream in(Saved(saved));
    MatchState state;
    std::string error;
    ASSERT_TRUE(state.Load(in, &error)) << error;
    // The limit binds loading, not scoring: a run added at the limit still counts, and the total
    // goes one above it.
    state.AddRunTeam0();
    state.AddRunTeam1();
    EXPECT_EQ(state.GetScore0(), MatchState::MAX_RUNS + 1);
    EXPECT_EQ(state.GetScore1(), MatchState::MAX_RUNS + 1);
}

TEST(MatchStateTest, LoadRefusesABlockThatEndsEarly) {
    MatchState good;
    std::string block = Saved(good);
    // The lengths cover an empty stream, a cut between two items, just before the inning, and a
    // block short of its last byte.
    for (size_t size : {size_t(0), size_t(13), size_t(69)}) {
        MatchState state;
        state.mOuts = 2;
        std::istringstream in(block.substr(0, size));
        std::string error;
        EXPECT_FALSE(state.Load(in, &error));
        EXPECT_NE(error.find("ends early"), std::string::npos) << error;
        EXPECT_EQ(state.GetOuts(), 2);
    }
}

TEST(MatchStateTest, FieldPointsOutsideTheSevenAreIgnored) {
    MatchState state;
    state.SetFieldPoint(3, 1.0f, 2.0f, 3.0f);
    state.SetFieldPoint(7, 9.0f, 9.0f, 9.0f);
    state.SetFieldPoint(-1, 9.0f, 9.0f, 9.0f);
    // Starts at a value no point has, so the first read proves that the point was written.
    Vec3 p(5, 5, 5);
    state.GetBasePoint(p, 3);
    EXPECT_EQ(p, Vec3(1, 2, 3));
    // An index out of range leaves the caller's vector alone, so it still holds the point read
    // before.
    state.GetBasePoint(p, 7);
    EXPECT_EQ(p, Vec3(1, 2, 3));
}

// The ball's first ground contact is noted, when and where, and nothing more: the umpire judges it
// (a far fair ball a home run) in his own step, so the play state stays and no sound is drawn.
TEST(MatchStateTest, FirstGroundContactIsNotedWhereTheBallTouched) {
    // Both states are tried so that neither a fair nor a foul ball is judged at the contact.
    for (PlayState state : {FAIR_BALL, FOUL_BALL}) {
        // The game's ball in a live play of a game set up on the flat field.
        FlatFieldGame game;
        ASSERT_TRUE(game.Ok());
        ASSERT_EQ(game.SetupForParts(PlayManager::PLAY_HUMAN_HUMAN), 0);
        PlayManager& manager = game.manager;
        MatchState* match = manager.GetMatchState();
        BallNode* ball = manager.GetBall();
        ball->SetTranslate(Vec3(10.0f, 3.0f, 120.0f));
        // Brings the ball's world position into line with the translation just set.
        ball->Update(0.0f);
        match->SetPlayState(state);
        // Set to something other than 0, so that the contact's clearing of it can be seen.
        match->mHitZone = 2;
        gRandom.Seed(5);
        // Notes the first number this seed gives, then seeds again. If the contact draws nothing,
        // the next draw must give the same number.
        const uint32_t next = gRandom.Next();
        gRandom.Seed(5);
        match->SetBallGrounded(true);
        EXPECT_EQ(match->mBallGrounded, 1);
        EXPECT_EQ(match->mHitZone, 0);
        EXPECT_EQ(match->mGroundPosition, Vec3(10.0f, 3.0f, 120.0f));
        EXPECT_EQ(match->GetPlayState(), state);
        EXPECT_EQ(manager.GetHomeRunsScored(), 0);
        EXPECT_EQ(gRandom.Next(), next) << "the contact draws nothing";
        match->SetBallGrounded(false);
        EXPECT_EQ(match->mBallGrounded, 0);
        manager.Shutdown();
        // The services are global, so they are cleared before the next round sets up its own game.
        ResetGameServices();
    }
}

TEST(MatchStateTest, BallDirectionIsTheUnitVelocity) {
    MatchState state;
    // Filled with nines so that a zero result shows that the method wrote it, rather than leaving
    // the vector untouched.
    Vec3 d(9, 9, 9);
    state.GetBallDirection(d);
    EXPECT_EQ(d, Vec3::ZERO);  // no ball
    RefPtr<BallNode> ball = new BallNode;
    state.SetBall(ball);
    // The length is 5, so the direction is 3/5 = 0.6 and 4/5 = 0.8.
    ball->SetVelocity(Vec3(0, 3, 4));
    state.GetBallDirection(d);
    EXPECT_FLOAT_EQ(d.y, 0.6f);
    EXPECT_FLOAT_EQ(d.z, 0.8f);
    // A speed this close to nothing has no usable direction; the answer is zero instead of a unit
    // vector along x.
    ball->SetVelocity(Vec3(1e-7f, 0, 0));
    state.GetBallDirection(d);
    EXPECT_EQ(d, Vec3::ZERO);
}

}  // namespace
