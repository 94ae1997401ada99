// The commentary choice: for each event and count, which clip is cued from which seeded draws and
// when; the hit commentary over hit type, field zone and chase distance; and the derby's silence.
// A case names the residues its draws must have; a seed whose draws have them is searched with a
// generator of the same kind, which also gives the delays the cue must start at.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayCommentary.h"
#include "game/match/presentation/Announcer.h"

namespace {

// Draw k of the case must lie in [lo, hi] modulo mod.
struct Residue { int32_t mod, lo, hi; };
// A cue expected: the file, and its start as t + base + span x (the float of draw 'draw'); draw -1
// for a clip played at once.
struct ExpectedCue { const char* file; float base, span; int draw; };

// The moment handed to the calls as the event's time. Expected starts are offsets from it, so a
// base of 0.5 and a span of 1 mean a start from 100.5 up to 101.5.
constexpr float T = 100.0f;

// Tries seeds from 1 upwards and returns the first whose opening draws meet the residues, one draw
// for each in order. A residue of {1, 0, 0} accepts whatever comes, since a number modulo 1 is 0,
// and so skips over a draw whose value does not matter. An empty list accepts seed 1 at once.
uint32_t FindSeed(const std::vector<Residue>& residues) {
    for (uint32_t seed = 1; seed < 1000000; ++seed) {
        nixRandom r(seed);
        bool ok = true;
        for (const Residue& want : residues) {
            int32_t v = r.Next() % want.mod;
            if (v < want.lo || v > want.hi) { ok = false; break; }
        }
        if (ok) return seed;
    }
    // The failure is recorded without ending the test, so a usable seed must still be returned for
    // the case to run on.
    ADD_FAILURE() << "no seed has these draws";
    return 1;
}

// The floats of the first n draws from a seed, as RandomDelay scales them.
std::vector<double> Floats(uint32_t seed, int n) {
    // A fresh generator is stepped by floats from the start, even where the commentary took the
    // earlier draws as integers. This works because a float and an integer each use up one step,
    // so out[k] is the float that draw k would give.
    nixRandom r(seed);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextFloat());
    return out;
}

// One cue as the announcer's observer reports it. The name is copied into a string so that it can
// be compared after the call has returned.
struct Heard { std::string file; float start; };

// Joins a commentary to an announcer whose cues are recorded in order, with a match state and a
// generator the tests can set directly. Check finds a seed, runs the operation from it, then
// replays the same seed to work out the draw count and the start times. The match state has no
// squads, and its fields keep their values between checks within one test, so a case must set
// those it depends on.
class PlayCommentaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        announcer.SetCueObserver([this](const char* name, float start) { heard.push_back({name, start}); });
        commentary.SetAnnouncer(&announcer);
    }
    // Runs op from a seed with the residues and checks the cues and the number of draws made.
    void Check(const std::string& what, const std::vector<Residue>& residues, int draws,
               const std::function<void()>& op, const std::vector<ExpectedCue>& expected) {
        SCOPED_TRACE(what);
        // Only the draws named by the residues are pinned. Later ones, usually the delay's, take
        // whatever this seed gives, and their floats are worked out below.
        uint32_t seed = FindSeed(residues);
        random.Seed(seed);
        heard.clear();
        op();
        // Replays the seed for the expected number of draws. Comparing generator states catches an
        // extra or missing draw even when the right clip was cued.
        nixRandom after(seed);
        for (int i = 0; i < draws; ++i) after.Next();
        EXPECT_EQ(random.GetState(), after.GetState()) << "a different number of draws than " << draws;
        std::vector<double> f = Floats(seed, draws);
        // The sizes must agree before heard is indexed below. A failure here leaves Check only,
        // and the calling test goes on to its next case.
        ASSERT_EQ(heard.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedCue& e = expected[i];
            EXPECT_EQ(heard[i].file, e.file) << i;
            if (e.draw < 0) {
                // A clip played at once is reported with a start of -1 instead of a time.
                EXPECT_FLOAT_EQ(heard[i].start, -1.0f) << i;
            } else {
                // For ball 1 the base is 0.5, the span 1 and the draw 1: if the second float is
                // 0.25, the start must be 100.75. The tolerance covers float rounding at this
                // size.
                EXPECT_NEAR(heard[i].start, T + e.base + e.span * float(f[size_t(e.draw)]), 1e-4f) << i;
                EXPECT_GE(heard[i].start, T + e.base) << i;
                // The half-open end gets the same small tolerance, because a float just below 1
                // can round up to the end once the base and the time are added.
                EXPECT_LT(heard[i].start, T + e.base + e.span + 1e-4f) << i;
            }
        }
    }

    // Declared ahead of the commentary, as is the generator, because the commentary is given their
    // addresses and they must outlive it.
    MatchState match;
    nixRandom random;
    Announcer announcer;
    // Play mode 0 is one in which the commentary speaks; the derby tests switch to 4 and 5 with
    // SetPlayMode.
    PlayCommentary commentary{0, &match, &random};
    std::vector<Heard> heard;
};

// The first argument is the start of the range and the second its width, so 0.5 and 1.0 give
// values from 0.5 up to but not including 1.5. The seed is fixed, so the spread checks give the
// same result on each run.
TEST_F(PlayCommentaryTest, RandomDelayIsUniformInItsHalfOpenRange) {
    random.Seed(7);
    float lo = 10.0f, hi = 0.0f;
    std::vector<float> seen;
    for (int i = 0; i < 2000; ++i) {
        float d = commentary.RandomDelay(0.5f, 1.0f);
        ASSERT_GE(d, 0.5f);
        ASSERT_LT(d, 1.5f);
        lo = std::min(lo, d), hi = std::max(hi, d);
        seen.push_back(d);
    }
    EXPECT_NE(seen[0], seen[1]);
    // With 2000 draws over a width of 1, about 40 should fall within 0.02 of each end, so the
    // extremes show that the whole range is reached.
    EXPECT_LT(lo, 0.52f);
    EXPECT_GT(hi, 1.48f);
    random.Seed(7);
    // A width of zero leaves just the base, whatever the draw.
    EXPECT_FLOAT_EQ(commentary.RandomDelay(2.0f, 0.0f), 2.0f);
}

TEST_F(PlayCommentaryTest, CountCuesFollowTheCountFromTheirDraws) {
    // The count is captured by copy because the returned lambda outlives the parameter n; the
    // fixture is reached through this.
    auto ball = [&](int32_t n) { return [&, n] { commentary.CommentBall(T, n); }; };
    auto strike = [&](int32_t n) { return [&, n] { commentary.CommentStrike(T, n); }; };
    // Where a count has two clips, the first draw's parity picks one and the second draw gives the
    // delay, hence draw index 1. Counts with a single clip skip the choice, so their delay is draw
    // 0.
    Check("ball 1, even draw", {{2, 0, 0}}, 2, ball(1), {{"bat07a.wav", 0.5f, 1.0f, 1}});
    Check("ball 1, odd draw", {{2, 1, 1}}, 2, ball(1), {{"bat07c.wav", 0.5f, 1.0f, 1}});
    Check("ball 2", {}, 1, ball(2), {{"bat08b.wav", 0.5f, 1.0f, 0}});
    Check("ball 3", {}, 1, ball(3), {{"bat09c.wav", 0.5f, 1.0f, 0}});
    Check("ball 4, even draw", {{2, 0, 0}}, 2, ball(4), {{"bat10b.wav", 0.5f, 1.0f, 1}});
    Check("ball 4, odd draw", {{2, 1, 1}}, 2, ball(4), {{"bat10d.wav", 0.5f, 1.0f, 1}});
    // Counts outside 1 to 4 for balls, or above 3 for strikes, cue nothing and must leave the
    // generator untouched.
    Check("ball 5", {}, 0, ball(5), {});
    Check("ball 0", {}, 0, ball(0), {});
    Check("walk", {}, 1, [&] { commentary.CommentWalk(T); }, {{"bat12c.wav", 0.5f, 2.0f, 0}});
    Check("strike 1, even draw", {{2, 0, 0}}, 2, strike(1), {{"bat03a.wav", 0.5f, 1.0f, 1}});
    Check("strike 1, odd draw", {{2, 1, 1}}, 2, strike(1), {{"bat03c.wav", 0.5f, 1.0f, 1}});
    Check("strike 2", {}, 1, strike(2), {{"bat04c.wav", 0.5f, 1.0f, 0}});
    Check("strike 3, even draw", {{2, 0, 0}}, 2, strike(3), {{"bat05b.wav", 0.5f, 1.0f, 1}});
    Check("strike 3, odd draw", {{2, 1, 1}}, 2, strike(3), {{"bat05c.wav", 0.5f, 1.0f, 1}});
    Check("strike 4", {}, 0, strike(4), {});
}

TEST_F(PlayCommentaryTest, SwingAndMissHasItsOwnClipOneTimeInThree) {
    auto miss = [&](int32_t n) { return [&, n] { commentary.CommentSwingAndMiss(T, n); }; };
    // The four draws in order: 0 modulo 3 chooses the swing's own clip, the next is its delay, a
    // value below 10 modulo 100 adds the second clip, and the last is that clip's delay.
    Check("own clip and the later one", {{3, 0, 0}, {1, 0, 0}, {100, 0, 9}}, 4, miss(1),
          {{"bat06b.wav", 0.0f, 0.5f, 1}, {"bat11b.wav", 2.0f, 2.0f, 3}});
    Check("own clip alone", {{3, 0, 0}, {1, 0, 0}, {100, 10, 99}}, 3, miss(2), {{"bat06b.wav", 0.0f, 0.5f, 1}});
    // When the first draw is not 0 modulo 3 the ordinary strike cue takes over and makes its own
    // draws after it. Strike 1 needs two more, for parity and delay, while strike 2 needs only the
    // delay.
    Check("the strike cue instead", {{3, 1, 1}, {2, 1, 1}}, 3, miss(1), {{"bat03c.wav", 0.5f, 1.0f, 2}});
    Check("the strike cue for strike 2", {{3, 2, 2}}, 2, miss(2), {{"bat04c.wav", 0.5f, 1.0f, 1}});
}

// The umpire's results as the commentary hears them: each called pitch by the count it has just
// made, the walk by its own cue, and nothing (not a draw) for the results told elsewhere.
TEST_F(PlayCommentaryTest, EachCalledPitchIsCommentedByTheCountItMade) {
    struct Case {
        const char* what;
        PlayResultKind kind;
        PitchCall call;
        std::vector<Residue> residues;
        int draws;
        std::vector<ExpectedCue> cues;
    } cases[] = {
        {"ball", RESULT_PITCH_CALLED, CALL_BALL, {}, 1, {{"bat08b.wav", 0.5f, 1.0f, 0}}},
        {"strike on the mat", RESULT_PITCH_CALLED, CALL_STRIKE, {}, 1, {{"bat04c.wav", 0.5f, 1.0f, 0}}},
        {"foul", RESULT_PITCH_CALLED, CALL_FOUL, {}, 1, {{"bat04c.wav", 0.5f, 1.0f, 0}}},
        {"swinging strike", RESULT_PITCH_CALLED, CALL_SWINGING_STRIKE, {{3, 2, 2}}, 2, {{"bat04c.wav", 0.5f, 1.0f, 1}}},
        {"swinging strike, its own clip", RESULT_PITCH_CALLED, CALL_SWINGING_STRIKE, {{3, 0, 0}, {1, 0, 0}, {100, 10, 99}}, 3,
         {{"bat06b.wav", 0.0f, 0.5f, 1}}},
        {"courtesy foul", RESULT_PITCH_CALLED, CALL_COURTESY_FOUL, {}, 0, {}},
        {"walk", RESULT_WALK, CALL_NONE, {}, 1, {{"bat12c.wav", 0.5f, 2.0f, 0}}},
        {"batter up", RESULT_BATTER_UP, CALL_NONE, {}, 0, {}},
        {"ball in play", RESULT_BALL_IN_PLAY, CALL_NONE, {}, 0, {}},
        {"put out", RESULT_PUT_OUT, CALL_NONE, {}, 0, {}},
        {"run", RESULT_RUN, CALL_NONE, {}, 0, {}},
        {"home run", RESULT_HOME_RUN, CALL_NONE, {}, 0, {}},
    };
    // Two balls and two strikes now: the cues differ from those of one.
    match.mBalls = 2;
    // OnResult is given no count, so it has to read these: a called ball must give the clip of
    // ball 2 and a strike that of strike 2.
    match.mStrikes = 2;
    for (const Case& c : cases) {
        PlayResult result;
        result.kind = c.kind;
        result.call = c.call;
        result.time = T;
        Check(c.what, c.residues, c.draws, [&] { commentary.OnResult(result); }, c.cues);
    }
}

// Both limits are exclusive and they are not symmetrical: above 40 or below -20. Inside them
// nothing is drawn. Outside, the first draw must be below 20 modulo 100, which is one time in
// five. The positive side then draws for one of two clips, while the negative side has one clip
// and goes straight to the delay.
TEST_F(PlayCommentaryTest, ContactFarToEitherSideIsSometimesCommented) {
    auto contact = [&](float s) { return [&, s] { commentary.CommentContact(T, s); }; };
    Check("far positive, even", {{100, 0, 19}, {2, 0, 0}}, 3, contact(45.0f), {{"bat14a.wav", 0.5f, 0.5f, 2}});
    Check("far positive, odd", {{100, 0, 19}, {2, 1, 1}}, 3, contact(40.5f), {{"bat14b.wav", 0.5f, 0.5f, 2}});
    Check("far positive, no comment", {{100, 20, 99}}, 1, contact(45.0f), {});
    Check("negative", {{100, 0, 19}}, 2, contact(-25.0f), {{"bat13b.wav", 0.5f, 0.5f, 1}});
    Check("negative, no comment", {{100, 20, 99}}, 1, contact(-60.0f), {});
    Check("middle: no draw", {}, 0, contact(10.0f), {});
    Check("exactly 40: no draw", {}, 0, contact(40.0f), {});
    Check("exactly -20: no draw", {}, 0, contact(-20.0f), {});
}

TEST_F(PlayCommentaryTest, OutCuesFollowTheOutsNow) {
    // The outs are set inside the operation because CommentOut takes only a time and reads the
    // count from the match.
    auto out = [&](int32_t outs) { return [&, outs] { match.mOuts = outs; commentary.CommentOut(T); }; };
    Check("one out, even", {{2, 0, 0}}, 2, out(1), {{"field03d.wav", 0.1f, 0.5f, 1}});
    Check("one out, odd", {{2, 1, 1}}, 2, out(1), {{"field04a.wav", 0.1f, 0.5f, 1}});
    Check("two outs", {{3, 2, 2}}, 2, out(2), {{"field06a.wav", 0.1f, 0.5f, 1}});
    Check("three outs", {{3, 0, 0}}, 2, out(3), {{"field07d.wav", 0.1f, 0.5f, 1}});
    Check("three outs, last", {{3, 2, 2}}, 2, out(3), {{"field08d.wav", 0.1f, 0.5f, 1}});
    Check("four outs", {}, 0, out(4), {});
}

TEST_F(PlayCommentaryTest, CaughtFlySafeRunnerAndPitchCues) {
    // Indexed by the first draw modulo 6. These clips play at once, so no delay is drawn.
    const char* flyFiles[6] = {"field02a.wav", "field02d.wav", "field15c.wav", "field22a.wav", "field23a.wav", "field26a.wav"};
    for (int32_t k = 0; k < 6; ++k)
        Check("fly caught " + std::to_string(k), {{6, k, k}}, 1, [&] { commentary.CommentFlyCaught(LEFT_FIELD); },
              {{flyFiles[k], 0, 0, -1}});
    // For the shortstop, a first draw of 3 leads to a second: below 25 modulo 100 it replaces the
    // usual clip with his own. Other fielders stop after one draw.
    Check("shortstop's catch", {{6, 3, 3}, {100, 0, 24}}, 2, [&] { commentary.CommentFlyCaught(SHORTSTOP); },
          {{"field28c.wav", 0, 0, -1}});
    Check("shortstop's catch, usual clip", {{6, 3, 3}, {100, 25, 99}}, 2,
          [&] { commentary.CommentFlyCaught(SHORTSTOP); }, {{"field22a.wav", 0, 0, -1}});

    // Indexed by the draw modulo 5. The first two entries are the same clip, which therefore comes
    // two times in five.
    const char* safeFiles[5] = {"field16e.wav", "field16e.wav", "field14b.wav", "field14c.wav", "field32b.wav"};
    // PickSafeRow is an argument of CueSafe, so its draw comes first and the delay is draw 1.
    for (int32_t k = 0; k < 5; ++k)
        Check("safe " + std::to_string(k), {{5, k, k}}, 2, [&] { commentary.CueSafe(T, commentary.PickSafeRow()); },
              {{safeFiles[k], 0.5f, 1.0f, 1}});

    // A pitch is commented when the first draw is below 30 modulo 100; the second, modulo 4, then
    // picks the clip.
    Check("pitch comment", {{100, 0, 29}, {4, 2, 2}}, 2, [&] { commentary.CommentPitch(T); }, {{"pitch02a.wav", 0, 0, -1}});
    Check("pitch without comment", {{100, 30, 99}}, 1, [&] { commentary.CommentPitch(T); }, {});
}

TEST_F(PlayCommentaryTest, ThrowIsCommentedOnlyWithARunnerBoundForItsBase) {
    // Without a batting squad no runner is bound anywhere: the draw of the first base's two clips
    // is still made, and nothing is cued.
    for (int32_t base : {0, 1, 2, 3, 4, 7}) {
        // Bases 4 and 7 lie beyond the four real ones and must be passed over without a draw.
        match.mThrowBase = base;
        Check("throw to " + std::to_string(base), {}, base == 0 ? 1 : 0, [&] { commentary.CommentThrow(0.0f, T); }, {});
    }
}

TEST_F(PlayCommentaryTest, DerbyGivesNoCommentAndDrawsNothing) {
    for (int32_t mode : {4, 5}) {
        commentary.SetPlayMode(mode);
        // The outs and the hit are given values that would bring a comment in another mode, so the
        // silence comes from the mode alone.
        match.mOuts = 1;
        match.mHitType = LINE_DRIVE;
        match.mHitZone = 3;
        Check("derby " + std::to_string(mode), {}, 0, [&] {
            for (int32_t n = 1; n <= 4; ++n) commentary.CommentBall(T, n), commentary.CommentStrike(T, n);
            commentary.CommentWalk(T);
            commentary.CommentSwingAndMiss(T, 1);
            commentary.CommentContact(T, 50.0f);
            commentary.CommentContact(T, -50.0f);
            commentary.CommentOut(T);
            commentary.CommentFlyCaught(SHORTSTOP);
            commentary.CueSafe(T, commentary.PickSafeRow());
            commentary.CommentPitch(T);
            commentary.CommentHit(T, 10.0f, Vec3(0, 0, 60), 0.0f);
        }, {});
    }
    // The throw is still commented on in the derby: its draw is made.
    commentary.SetPlayMode(4);
    match.mThrowBase = 0;
    Check("derby throw", {}, 1, [&] { commentary.CommentThrow(0.0f, T); }, {});
}

// The generator must advance equally whether or not anything can be heard, or later draws from it
// would shift with the presence of an announcer.
TEST_F(PlayCommentaryTest, DrawsAreTheSameWithoutAnAnnouncer) {
    commentary.SetAnnouncer(nullptr);
    match.mOuts = 2;
    match.mHitType = POP_UP;
    match.mHitZone = 4;
    auto run = [&] {
        commentary.CommentBall(T, 1);
        commentary.CommentSwingAndMiss(T, 1);
        commentary.CommentOut(T);
        commentary.CommentFlyCaught(SHORTSTOP);
        commentary.CommentPitch(T);
        commentary.CommentHit(T, 30.0f, Vec3(20, 0, 60), 25.0f);
    };
    random.Seed(99);
    run();
    uint32_t without = random.GetState();
    commentary.SetAnnouncer(&announcer);
    // Going back to the same seed makes the two runs comparable. The cues heard afterwards prove
    // that the second run really spoke.
    random.Seed(99);
    run();
    EXPECT_EQ(random.GetState(), without);
    EXPECT_FALSE(heard.empty());
}

// ---- the hit commentary

struct HitCase {
    const char* what;
    HitType type;
    // Zone 1 is the infield, 2 left, 3 centre and 4 right.
    int32_t zone;
    // The distance that separates near from far, with 15 itself counted as near.
    float chase;
    // Negative angles are to the left and positive ones to the right.
    float spray;
    std::vector<int32_t> rows;  // the table picked from, in its order
};

// A draw modulo the table's length picks the entry, so both order and repeats matter. In kT10 row
// 39 stands twice among eight entries and comes one time in four. kT17 and kT19 hold the same two
// rows in opposite order, so the same draw gives different rows.
const std::vector<int32_t> kT1 = {9, 10, 1, 2, 16, 14}, kT2 = {1, 2, 11, 16, 14}, kT3 = {8, 25, 26, 27, 1, 2, 16, 14},
                           kT4 = {9, 10, 1, 2, 16, 14}, kT5 = {1, 2, 16, 14, 8}, kT6 = {23, 24, 27, 7, 1, 2, 16, 14},
                           kT7 = {9, 10, 7, 1, 2, 16, 14}, kT8 = {23, 24, 1, 16, 14, 2},
                           kT9 = {47, 48, 49, 51, 52, 58, 53, 54, 57, 56}, kT10 = {9, 10, 0, 39, 39, 40, 42, 55},
                           kT11 = {0, 39, 39, 40, 42, 55}, kT12 = {9, 10, 0, 13, 39, 39, 40, 42, 44, 55},
                           kT13 = {0, 13, 39, 39, 40, 42, 44, 55}, kT14 = {9, 10, 0, 12, 17, 39, 40, 42, 43, 55},
                           kT15 = {0, 12, 17, 39, 40, 42, 43, 55}, kT16 = {6, 15, 25, 26, 27}, kT17 = {16, 15},
                           kT18 = {3, 15, 16, 23, 24, 27}, kT19 = {15, 16};

// For line drives and grounders down a line, an angle of 40 or more either way takes a table of
// its own before the chase distance is considered: a line drive at 40 with a chase of 10 gives
// kT3, not kT5. Pop-ups have no such table, so 44 still goes by chase. Grounders to the sides do
// not depend on the chase.
TEST_F(PlayCommentaryTest, HitCommentaryPicksItsTableByTypeZoneAndChase) {
    // chase 10 m is near, 15 m still near, 15.5 m far.
    const HitCase cases[] = {
        {"line drive, centre, near", LINE_DRIVE, 3, 10.0f, 5.0f, kT2},
        {"line drive, centre, chase 15", LINE_DRIVE, 3, 15.0f, -5.0f, kT2},
        {"line drive, centre, far", LINE_DRIVE, 3, 15.5f, 5.0f, kT1},
        {"line drive, far right", LINE_DRIVE, 4, 10.0f, 40.0f, kT3},
        {"line drive, right, near", LINE_DRIVE, 4, 10.0f, 30.0f, kT5},
        {"line drive, right", LINE_DRIVE, 4, 30.0f, 30.0f, kT4},
        {"line drive, far left", LINE_DRIVE, 2, 10.0f, -40.0f, kT6},
        {"line drive, left, near", LINE_DRIVE, 2, 10.0f, -30.0f, kT8},
        {"line drive, left", LINE_DRIVE, 2, 30.0f, -30.0f, kT7},
        {"pop-up, centre, near", POP_UP, 3, 10.0f, 0.0f, kT11},
        {"pop-up, centre", POP_UP, 3, 30.0f, 0.0f, kT10},
        {"pop-up, right, near", POP_UP, 4, 10.0f, 44.0f, kT13},
        {"pop-up, right", POP_UP, 4, 30.0f, 44.0f, kT12},
        {"pop-up, left, near", POP_UP, 2, 10.0f, -44.0f, kT15},
        {"pop-up, left", POP_UP, 2, 30.0f, -44.0f, kT14},
        {"grounder, far right", GROUNDER, 4, 10.0f, 41.0f, kT16},
        {"grounder, right", GROUNDER, 4, 10.0f, 39.0f, kT17},
        {"grounder, far left", GROUNDER, 2, 30.0f, -40.0f, kT18},
        {"grounder, left", GROUNDER, 2, 30.0f, -39.0f, kT19},
        // Infield balls are placed by their spray angle; they are never far down a line.
        {"infield line drive, middle", LINE_DRIVE, 1, 5.0f, 10.0f, kT2},
        {"infield line drive, right", LINE_DRIVE, 1, 5.0f, 44.0f, kT5},
        {"infield line drive, left", LINE_DRIVE, 1, 20.0f, -44.0f, kT7},
        {"infield pop-up, right", POP_UP, 1, 20.0f, 25.0f, kT12},
        {"infield grounder, left", GROUNDER, 1, 5.0f, -44.0f, kT19},
        {"infield grounder, right", GROUNDER, 1, 5.0f, 44.0f, kT17},
    };
    for (const HitCase& c : cases) {
        match.mHitType = c.type;
        match.mHitZone = c.zone;
        match.mChaseDistance = c.chase;
        match.mPlayState = FAIR_BALL;
        const int32_t n = int32_t(c.rows.size());
        // Each index is forced in turn, so an entry that is missing, added or out of place fails
        // at its own position.
        for (int32_t k = 0; k < n; ++k) {
            SCOPED_TRACE(testing::Message() << c.what << ", index " << k);
            random.Seed(FindSeed({{n, k, k}}));
            EXPECT_EQ(commentary.PickHitCommentary(10.0f, Vec3(0, 0, 50), c.spray), c.rows[size_t(k)]);
        }
    }
}

TEST_F(PlayCommentaryTest, HitCommentarySpecialRows) {
    match.mChaseDistance = 40.0f;
    // A pop-up home run with nobody on picks from the home-run table.
    match.mHitType = POP_UP;
    match.mHitZone = 3;
    match.mPlayState = HOME_RUN;
    for (int32_t k = 0; k < 10; ++k) {
        random.Seed(FindSeed({{10, k, k}}));
        EXPECT_EQ(commentary.PickHitCommentary(30.0f, Vec3(0, 0, 95), 0.0f), kT9[size_t(k)]) << k;
    }
    // A grounder up the middle: by a draw of three, the side of the spray angle's row, or one of two.
    match.mHitType = GROUNDER;
    // Clears the home run left by the loop above, since the play state carries over to the next
    // picks.
    match.mPlayState = FAIR_BALL;
    struct Middle { int32_t draw; float spray; int32_t row; };
    // An angle of exactly 0 counts with the positive side and gives row 5. Draws 1 and 2 give rows
    // 15 and 16 and do not look at the angle.
    const Middle middles[] = {{0, -1.0f, 4}, {0, 0.0f, 5}, {0, 10.0f, 5}, {1, -1.0f, 15}, {2, -1.0f, 16}};
    for (const Middle& m : middles) {
        random.Seed(FindSeed({{3, m.draw, m.draw}}));
        EXPECT_EQ(commentary.PickHitCommentary(-5.0f, Vec3(0, 0, 40), m.spray), m.row) << m.draw << " " << m.spray;
    }
    // Over many seeded grounders up the middle with a negative angle, row 4 comes about one time in three.
    int fours = 0;
    random.Seed(5);
    // Adds 1 for each pick equal to row 4, since the comparison is made before the addition. About
    // 1000 of the 3000 are expected, and the tolerance allows 90 either way.
    for (int i = 0; i < 3000; ++i) fours += commentary.PickHitCommentary(-5.0f, Vec3(0, 0, 40), -3.0f) == 4;
    EXPECT_NEAR(fours / 3000.0, 1.0 / 3.0, 0.03);
    // A hit of no type: row 1 and no draw.
    match.mHitType = NO_HIT_TYPE;
    // The state is noted after seeding, so an unchanged state afterwards proves that the fixed row
    // cost no draw.
    random.Seed(11);
    uint32_t before = random.GetState();
    EXPECT_EQ(commentary.PickHitCommentary(0.0f, Vec3(0, 0, 40), 0.0f), 1);
    EXPECT_EQ(random.GetState(), before);
}

TEST_F(PlayCommentaryTest, HitCueComesHalfASecondToASecondLater) {
    match.mHitType = LINE_DRIVE;
    match.mHitZone = 3;
    // Beyond 15, so the far centre table kT1 applies. Its six entries make the first draw modulo
    // 6, and index 2 is row 1, whose clip is expected below. The second draw places the start
    // between 100.5 and 101.
    match.mChaseDistance = 20.0f;
    Check("hit", {{6, 2, 2}}, 2, [&] { commentary.CommentHit(T, 10.0f, Vec3(0, 0, 60), 0.0f); },
          {{"hit02b.wav", 0.5f, 0.5f, 1}});
}

}  // namespace
