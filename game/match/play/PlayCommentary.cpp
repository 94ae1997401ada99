/*
 * Turns match events into announcer cues: each comment picks a clip row, often at random, and most
 * often a start a little after the event. OnResult sorts the pitch calls; the other comments are
 * called directly. Ball, strike and out counts are read from the match state as they stand, so the
 * event has to be entered there first. The random draws are made whether or not an announcer is
 * set, so its absence doesn't alter the random sequence.
 */
#include "game/match/play/PlayCommentary.h"

#include <cmath>

#include "game/field/FieldPlayManager.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "game/match/presentation/Announcer.h"

namespace {

// Rows of the hit category. Some clips stand twice in a table to be heard more often.
const int32_t T1[] = {9, 10, 1, 2, 16, 14};
const int32_t T2[] = {1, 2, 11, 16, 14};
const int32_t T3[] = {8, 25, 26, 27, 1, 2, 16, 14};
const int32_t T4[] = {9, 10, 1, 2, 16, 14};
const int32_t T5[] = {1, 2, 16, 14, 8};
const int32_t T6[] = {23, 24, 27, 7, 1, 2, 16, 14};
const int32_t T7[] = {9, 10, 7, 1, 2, 16, 14};
const int32_t T8[] = {23, 24, 1, 16, 14, 2};
const int32_t T9[] = {47, 48, 49, 51, 52, 58, 53, 54, 57, 56};
// Row 39 fills two of the eight places and so comes up a quarter of the time.
const int32_t T10[] = {9, 10, 0, 39, 39, 40, 42, 55};
// T11, T13 and T15 are T10, T12 and T14 without rows 9 and 10; they serve the balls with a near
// chase.
const int32_t T11[] = {0, 39, 39, 40, 42, 55};
const int32_t T12[] = {9, 10, 0, 13, 39, 39, 40, 42, 44, 55};
const int32_t T13[] = {0, 13, 39, 39, 40, 42, 44, 55};
const int32_t T14[] = {9, 10, 0, 12, 17, 39, 40, 42, 43, 55};
const int32_t T15[] = {0, 12, 17, 39, 40, 42, 43, 55};
const int32_t T16[] = {6, 15, 25, 26, 27};
const int32_t T17[] = {16, 15};
const int32_t T18[] = {3, 15, 16, 23, 24, 27};
const int32_t T19[] = {15, 16};

// The field clips of a caught fly and of a runner safe at a base.
const int32_t kFlyCaughtRows[6] = {1, 2, 19, 25, 26, 29};
// Row 20 has two chances in five. PickSafeRow draws with the literal 5, which has to follow the
// length of this list.
const int32_t kSafeRows[5] = {20, 20, 17, 18, 35};
constexpr int32_t kShortstopFlyRow = 31;

// Takes the count from the array itself, so a table can grow without a second edit; it works on
// arrays, not on pointers.
#define REVARAZA_HIT_TABLE(t) PlayCommentary::HitTable{t, int32_t(sizeof(t) / sizeof(t[0]))}

}  // namespace

// The order matters: FromTable finds table n at index n - 1.
const PlayCommentary::HitTable PlayCommentary::kHitTables[HIT_TABLE_COUNT] = {
    REVARAZA_HIT_TABLE(T1),  REVARAZA_HIT_TABLE(T2),  REVARAZA_HIT_TABLE(T3),  REVARAZA_HIT_TABLE(T4),
    REVARAZA_HIT_TABLE(T5),  REVARAZA_HIT_TABLE(T6),  REVARAZA_HIT_TABLE(T7),  REVARAZA_HIT_TABLE(T8),
    REVARAZA_HIT_TABLE(T9),  REVARAZA_HIT_TABLE(T10), REVARAZA_HIT_TABLE(T11), REVARAZA_HIT_TABLE(T12),
    REVARAZA_HIT_TABLE(T13), REVARAZA_HIT_TABLE(T14), REVARAZA_HIT_TABLE(T15), REVARAZA_HIT_TABLE(T16),
    REVARAZA_HIT_TABLE(T17), REVARAZA_HIT_TABLE(T18), REVARAZA_HIT_TABLE(T19),
};

PlayCommentary::PlayCommentary(int32_t playMode, MatchState* match, nixRandom* random)
    : mPlayMode(playMode), mMatch(match), mRandom(random ? random : &gRandom) {}

bool PlayCommentary::IsDerby() const { return FieldPlayManager::IsDerby(mPlayMode); }

// The result lies from base up to, but not including, base + span: 0.5 and 1.0 give 0.5 to just
// under 1.5. With a span of zero it is base.
float PlayCommentary::RandomDelay(float base, float span) {
    float delay = base + span * float(mRandom->NextFloat());
    // The draw lies below 1, but its float product can round up onto the open end.
    if (span > 0.0f && delay >= base + span) delay = std::nextafter(base + span, base);
    return delay;
}

void PlayCommentary::CueBat(int32_t row, float start) {
    if (mAnnouncer) mAnnouncer->CueBat(row, start);
}

void PlayCommentary::CueField(int32_t row, float start) {
    if (mAnnouncer) mAnnouncer->CueField(row, start);
}

void PlayCommentary::OnResult(const PlayResult& result) {
    // A walk needs no count, so it is handled before the test for a match state.
    if (result.kind == RESULT_WALK) return CommentWalk(result.time);
    if (result.kind != RESULT_PITCH_CALLED || !mMatch) return;
    switch (result.call) {
    case CALL_BALL: CommentBall(result.time, mMatch->GetBalls()); break;
    case CALL_STRIKE:
    case CALL_FOUL: CommentStrike(result.time, mMatch->GetStrikes()); break;
    case CALL_SWINGING_STRIKE: CommentSwingAndMiss(result.time, mMatch->GetStrikes()); break;
    case CALL_NONE:
    case CALL_COURTESY_FOUL: break;
    }
}

void PlayCommentary::CommentBall(float t, int32_t balls) {
    if (IsDerby()) return;
    int32_t row;
    switch (balls) {
    case 1: row = 10 + Draw(2); break;
    case 2: row = 12; break;
    case 3: row = 13; break;
    case 4: row = 14 + Draw(2); break;
    // Other counts say nothing; a count of 0 means the ball hasn't been entered yet.
    default: return;
    }
    CueBat(row, t + RandomDelay(0.5f, 1.0f));
}

void PlayCommentary::CommentWalk(float t) {
    if (IsDerby()) return;
    CueBat(17, t + RandomDelay(0.5f, 2.0f));
}

void PlayCommentary::CommentStrike(float t, int32_t strikes) {
    if (IsDerby()) return;
    int32_t row;
    switch (strikes) {
    case 1: row = 4 + Draw(2); break;
    case 2: row = 6; break;
    case 3: row = 7 + Draw(2); break;
    default: return;
    }
    CueBat(row, t + RandomDelay(0.5f, 1.0f));
}

void PlayCommentary::CommentSwingAndMiss(float t, int32_t strikes) {
    if (IsDerby()) return;
    // Two times in three a miss is called like any other strike, by its count. Only the remaining
    // third gets row 9.
    if (Draw(3) != 0) {
        CommentStrike(t, strikes);
        return;
    }
    CueBat(9, t + RandomDelay(0.0f, 0.5f));
    // One time in ten a second cue follows. It starts 2 to 4 seconds after the pitch, while row 9
    // starts within the first half second.
    if (Draw(100) < 10) CueBat(16, t + RandomDelay(2.0f, 2.0f));
}

void PlayCommentary::CommentContact(float t, float sprayAngle) {
    if (IsDerby()) return;
    // The angle is tested first, so a ball between -20 and 40 degrees uses up no draw.
    if (sprayAngle > 40.0f && Draw(100) < 20) {
        // Drawn in its own statement, because C++ doesn't fix the order in which arguments are
        // evaluated; inside the call, row and delay could swap their draws.
        int32_t row = 19 + Draw(2);
        CueBat(row, t + RandomDelay(0.5f, 0.5f));
    }
    if (sprayAngle < -20.0f && Draw(100) < 20) CueBat(18, t + RandomDelay(0.5f, 0.5f));
}

void PlayCommentary::CommentOut(float t) {
    if (IsDerby() || !mMatch) return;
    int32_t row;
    switch (mMatch->GetOuts()) {
    case 1: row = 3 + Draw(2); break;
    case 2: row = 5 + Draw(3); break;
    case 3: row = 8 + Draw(3); break;
    default: return;
    }
    CueField(row, t + RandomDelay(0.1f, 0.5f));
}

void PlayCommentary::CommentFlyCaught(int32_t catcherPosition) {
    if (IsDerby()) return;
    int32_t row = kFlyCaughtRows[Draw(6)];
    // For a shortstop this replaces the row drawn above one time in four, which leaves each of the
    // six general rows one chance in eight.
    if (catcherPosition == SHORTSTOP && Draw(100) < 25) row = kShortstopFlyRow;
    CueField(row, -1.0f);
}

// Picking is apart from cueing, so a caller can hold the row until the start time is known. The -1
// of a derby passes through CueSafe without a cue.
int32_t PlayCommentary::PickSafeRow() { return IsDerby() ? -1 : kSafeRows[Draw(5)]; }

void PlayCommentary::CueSafe(float t, int32_t row) {
    if (IsDerby() || row < 0) return;
    CueField(row, t + RandomDelay(0.5f, 1.0f));
}

bool PlayCommentary::CommentPitch(float t) {
    if (IsDerby()) return false;
    if (Draw(100) >= 30) return false;
    int32_t row = Draw(4);
    if (mAnnouncer) mAnnouncer->CuePitch(row, -1.0f);
    // True means that a comment was drawn, even if no announcer was there to take it.
    return true;
}

void PlayCommentary::CommentThrow(float firstValue, float t) {
    if (!mMatch) return;
    int32_t base = mMatch->mThrowBase, row;
    switch (base) {
    case 0: row = 11 + Draw(2); break;
    case 1: row = 13; break;
    case 2: row = 14; break;
    case 3: row = 15; break;
    default: return;
    }
    int32_t battingSide = mMatch->GetHalf() == 0 ? 1 : 0;
    TeamSquad* batting = mMatch->GetTeam(battingSide);
    // A throw is worth a comment only if a runner of the batting side is heading for that base.
    if (!batting || !batting->IsRunnerHeadingFor(base)) return;
    CueField(row, t + RandomDelay(0.5f, 1.0f));
}

int32_t PlayCommentary::FromTable(int32_t table) {
    // Table numbers run from 1 to HIT_TABLE_COUNT and aren't checked here.
    const HitTable& t = kHitTables[table - 1];
    return t.rows[Draw(t.count)];
}

int32_t PlayCommentary::PickHitCommentary(float launchAngle, const Vec3& landing, float sprayAngle) {
    if (!mMatch) return NO_TYPE_ROW;
    const int32_t zone = mMatch->mHitZone;
    const bool nearChase = mMatch->mChaseDistance <= NEAR_CHASE;
    // A ball that comes down in the infield (zone 1) is placed by its spray angle as an outfield
    // ball would be; it is never far down a line.
    bool centre, positive;
    if (zone == 1) {
        // A spray angle of 10 is centre, 22.5 or more is positive, and -30 sets neither flag,
        // which is how the negative side is told below.
        centre = std::fabs(sprayAngle) < 22.5f;
        positive = sprayAngle >= 22.5f;
    } else {
        centre = zone == 3;
        positive = zone == 4;
    }
    const bool farPositive = zone == 4 && sprayAngle >= 40.0f;
    const bool farNegative = zone == 2 && sprayAngle <= -40.0f;

    switch (mMatch->mHitType) {
    case LINE_DRIVE:
        if (centre) return FromTable(nearChase ? 2 : 1);
        // Far down the line outranks a near chase: in zone 4 an angle of 45 takes table 3 whatever
        // the chase distance.
        if (positive) return FromTable(farPositive ? 3 : nearChase ? 5 : 4);
        if (farNegative) return FromTable(6);
        return FromTable(nearChase ? 8 : 7);
    case POP_UP:
        if (mMatch->GetPlayState() == HOME_RUN) {
            TeamSquad* batting = mMatch->GetTeam(mMatch->GetHalf() == 0 ? 1 : 0);
            int32_t onBase = 0;
            // Without a batting squad the loop doesn't run, the count stays 0 and the ordinary
            // home run table is used.
            for (int32_t base = 0; batting && base < 3; ++base) onBase += batting->IsRunnerOnBase(base) ? 1 : 0;
            return onBase >= 3 ? GRAND_SLAM_ROW : FromTable(9);
        }
        if (centre) return FromTable(nearChase ? 11 : 10);
        if (positive) return FromTable(nearChase ? 13 : 12);
        return FromTable(nearChase ? 15 : 14);
    case GROUNDER:
        if (centre) {
            // These results are clip rows themselves, while the 16 to 19 passed to FromTable below
            // are table numbers. Each case has one chance in three, and the first splits on the
            // sign of the angle.
            switch (Draw(3)) {
            case 0: return sprayAngle < 0.0f ? 4 : 5;
            case 1: return 15;
            default: return 16;
            }
        }
        if (positive) return FromTable(farPositive ? 16 : 17);
        if (farNegative) return FromTable(18);
        return FromTable(19);
    default:
        return NO_TYPE_ROW;
    }
}

void PlayCommentary::CommentHit(float t, float launchAngle, const Vec3& landing, float sprayAngle) {
    if (IsDerby()) return;
    int32_t row = PickHitCommentary(launchAngle, landing, sprayAngle);
    // The row is drawn before the delay; swapping the two would change what a given random
    // sequence produces.
    float start = t + RandomDelay(0.5f, 0.5f);
    if (mAnnouncer) mAnnouncer->CueHit(row, start);
}
