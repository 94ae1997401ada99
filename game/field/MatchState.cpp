/*
 * Changes the fields of a game record together where one event affects several of them. A run goes
 * to the team's total and to the current inning's entry; a time-out change clears the hit, which
 * resets the play state and ground contact through their own setters. The ball and play manager
 * are pointers that may be null, so they are tested before use. Save and Load share one fixed
 * field order, and Load fills a local block and checks it before it touches a member.
 */
#include "game/field/MatchState.h"

#include <cstring>
#include <sstream>

#include "game/data/RecordStream.h"
#include "game/field/BallNode.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/FieldPlayManager.h"

MatchState::MatchState() { AddInningRecord(1); }

MatchState::~MatchState() {
    mLineScore.clear();
    mTeams[0] = nullptr;
    mTeams[1] = nullptr;
}

void MatchState::GetBasePoint(Vec3& out, int i) const {
    if (i >= 0 && i < FIELD_POINT_COUNT) out = mFieldPoints[i];
}

void MatchState::SetFieldPoint(int i, float x, float y, float z) {
    if (i >= 0 && i < FIELD_POINT_COUNT) mFieldPoints[i] = Vec3(x, y, z);
}

void MatchState::ClearCount() {
    mStrikes = 0;
    mBalls = 0;
    mBatter = nullptr;
    mCourtesyFoulUsed = 0;
}

// From the bottom of inning 3, mHalf goes from 1 to 2, inning 4 gets its entry and mHalf returns
// to 0; from the top it just becomes 1. Outs and count are not cleared here.
void MatchState::AdvanceHalfInning() {
    ++mHalf;
    if (mHalf >= 2) {
        AdvanceInning();
        mHalf = 0;
    }
}

void MatchState::AdvanceInning() {
    ++mInning;
    AddInningRecord(mInning);
}

// Replaces an entry that already exists, so calling this for a scored inning loses its runs. Entry
// is the variant that keeps them.
void MatchState::AddInningRecord(int32_t inning) { mLineScore[inning] = std::make_unique<InningRuns>(); }

InningRuns* MatchState::Entry(int32_t inning) {
    // Indexing a missing inning inserts a null pointer, which is filled at once, so the result is
    // never null. It stays valid until the entry is replaced or the map is cleared.
    auto& entry = mLineScore[inning];
    if (!entry) entry = std::make_unique<InningRuns>();
    return entry.get();
}

void MatchState::AddRunTeam0() {
    ++mVisitorRuns;
    ++Entry(mInning)->team0;
}

void MatchState::AddRunTeam1() {
    ++mHomeTeamRuns;
    ++Entry(mInning)->team1;
}

int32_t MatchState::GetInningRuns(int32_t team, int32_t inning) const {
    if (team != 0 && team != 1) return 0;
    // Uses find rather than Entry, because a mere question must not add an inning and so raise the
    // count that Save writes.
    auto it = mLineScore.find(inning);
    if (it == mLineScore.end() || !it->second) return 0;
    return team == 0 ? it->second->team0 : it->second->team1;
}

// Changes the line score only; the two run totals keep their values.
void MatchState::SetInningRuns(int32_t team, int32_t inning, int32_t runs) {
    if (team != 0 && team != 1) return;
    InningRuns* entry = Entry(inning);
    (team == 0 ? entry->team0 : entry->team1) = runs;
}

// mInning is not reset here. If it is above 1, the next run creates that inning's entry again
// through Entry.
void MatchState::ResetLineScore() {
    mVisitorRuns = 0;
    mHomeTeamRuns = 0;
    mLineScore.clear();
    AddInningRecord(1);
    mReserved[0] = mReserved[1] = 0;
}

// The hit is cleared for either flag value, so both calling time and resuming play start without a
// hit.
void MatchState::SetTimeOut(uint32_t flag) {
    mTimeOut = flag;
    ResetHit();
}

void MatchState::ResetHit() {
    SetPlayState(NO_HIT_STATE);
    SetBallGrounded(false);
    mHitType = NO_HIT_TYPE;
    mRechooseChaser = 0;
    mThrowMade = 0;
    mTargetBase = -1;
}

void MatchState::ResetBallState() {
    // The holder is written directly below, not through SetBallHolder, so the play manager gets no
    // call from here.
    mBallStatus = BALL_UMP;
    mBallHolder = nullptr;
    mThrowReceiver = nullptr;
    mActiveFielder = nullptr;
    mBatterIndex = -1;
    mBatter = nullptr;
    mRechooseChaser = 0;
}

void MatchState::SetPlayState(PlayState state) {
    mPlayState = state;
    // Any state other than HOME_RUN switches the trail off, so ResetHit also ends it.
    if (mBall) mBall->SetHomeRunTrail(state == HOME_RUN);
}

void MatchState::SetBallHolder(PlayerCharacter* holder) {
    // A fielder who takes the ball has no throw under way, even when one of his was cut short (he
    // was sent to receive before his throw's clip was over).
    if (holder && holder != mBallHolder) holder->SetThrowRequested(0);
    mBallHolder = holder;
    if (!holder && mPlayManager) mPlayManager->SetActivePlayer(false);
}

void MatchState::GetBallDirection(Vec3& out) const {
    out = Vec3::ZERO;
    if (!mBall) return;
    const Vec3& v = mBall->GetVelocity();
    float length = v.Length();
    // The threshold keeps a ball at rest from causing a division by zero.
    if (length > 1e-6f) out = v / length;
}

void MatchState::SetBallGrounded(bool touched) {
    mBallGrounded = touched ? 1 : 0;
    if (mBall) {
        // The contact time is copied for false as well, so after a clear mGroundTime holds the
        // body's latest contact rather than -1. The position changes only for true.
        if (RefPtr<nixRigidBody> body = mBall->GetRigidBody()) mGroundTime = body->GetLastContactTime();
        if (touched) mGroundPosition = mBall->GetWorldTranslate();
    }
    mHitZone = 0;
}

void MatchState::SetTeams(TeamSquad* squad0, TeamSquad* squad1) {
    mTeams[0] = squad0;
    mTeams[1] = squad1;
}

void MatchState::CarryBall() {
    if (!mBallHolder) return;
    Vec3 hand;
    mBallHolder->GetThrowHandPosition(hand);
    // With a play manager the position goes through it; the ball node is moved directly only when
    // there is none.
    if (mPlayManager) {
        mPlayManager->SetBallPosition(hand.x, hand.y, hand.z);
    } else if (mBall) {
        mBall->SetTranslate(hand);
        mBall->Update(0.0f);
    }
}

bool MatchState::Save(std::ostream& out) const {
    using namespace RecordStream;
    // The container header and the two words after it have no meaning of their own in the block;
    // they are written as zero so that a saved game never carries stray memory.
    const uint8_t zeros[12] = {};
    // The chain stops at the first failed write. The sizes add up to 12 + 1 + 28 + 12 + 4 + 8 + 4
    // + 1 = 70 bytes. Of the line score only the number of innings is stored, not the runs in
    // each.
    return WriteI32(out, mStrikes) && WriteI32(out, mBalls) && WriteI32(out, mBallStatus) &&
           WriteU8(out, uint8_t(mTimeOut & 0xFF)) && WriteI32(out, mInning) && WriteI32(out, mOuts) &&
           WriteI32(out, mHomeTeamRuns) && WriteI32(out, mVisitorRuns) && WriteI32(out, mReserved[0]) &&
           WriteI32(out, mReserved[1]) && WriteI32(out, mHalf) && WriteBytes(out, zeros, 12) &&
           WriteU32(out, uint32_t(mLineScore.size())) && WriteBytes(out, zeros, 8) &&
           WriteI32(out, mSwingResult) && WriteU8(out, mGameOver) && bool(out);
}

namespace {

struct SavedBlock {
    int32_t strikes, balls, ballStatus;
    uint8_t timeOut;
    int32_t inning, outs, homeRuns, visitorRuns, reserved[2], half;
    uint32_t lineScoreSize;
    int32_t swingResult;
    uint8_t gameOver;
};

// The result is always false, so a caller can record the message and fail in one return statement.
bool Refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The 64-bit parameters keep a huge unsigned line-score count positive, so it fails the upper
// limit instead of wrapping to a negative number.
bool InRange(std::string* error, const char* what, int64_t value, int64_t lo, int64_t hi) {
    if (value >= lo && value <= hi) return true;
    std::ostringstream text;
    text << "The saved match state is damaged: " << what << " is " << value << ", outside " << lo << "-" << hi
         << ".";
    return Refuse(error, text.str());
}

}  // namespace

bool MatchState::Load(std::istream& in, std::string* error) {
    using namespace RecordStream;
    SavedBlock b{};
    uint8_t skip[12];
    bool read = ReadI32(in, &b.strikes) && ReadI32(in, &b.balls) && ReadI32(in, &b.ballStatus) &&
                ReadU8(in, &b.timeOut) && ReadI32(in, &b.inning) && ReadI32(in, &b.outs) &&
                ReadI32(in, &b.homeRuns) && ReadI32(in, &b.visitorRuns) && ReadI32(in, &b.reserved[0]) &&
                ReadI32(in, &b.reserved[1]) && ReadI32(in, &b.half) && ReadBytes(in, skip, 12) &&
                ReadU32(in, &b.lineScoreSize) && ReadBytes(in, skip, 8) && ReadI32(in, &b.swingResult) &&
                ReadU8(in, &b.gameOver);
    if (!read) return Refuse(error, "The saved match state ends early.");

    // Evaluation stops at the first bad value, which is the one the message names. The two
    // reserved words are taken as read.
    if (!InRange(error, "the strike count", b.strikes, 0, 3) || !InRange(error, "the ball count", b.balls, 0, 4) ||
        !InRange(error, "the ball status", b.ballStatus, BALL_UMP, BALL_THROW_TO_PERSON) ||
        !InRange(error, "the time-out flag", b.timeOut, 0, 1) ||
        !InRange(error, "the inning", b.inning, 1, MAX_INNINGS) || !InRange(error, "the outs", b.outs, 0, 3) ||
        !InRange(error, "the home team's runs", b.homeRuns, 0, MAX_RUNS) ||
        !InRange(error, "the visiting team's runs", b.visitorRuns, 0, MAX_RUNS) ||
        !InRange(error, "the half-inning", b.half, 0, 1) ||
        !InRange(error, "the number of line-score innings", b.lineScoreSize, 1, MAX_INNINGS) ||
        !InRange(error, "the swing result", b.swingResult, 0, 2) ||
        !InRange(error, "the game-over flag", b.gameOver, 0, 1))
        return false;

    mStrikes = b.strikes;
    mBalls = b.balls;
    mBallStatus = BallStatus(b.ballStatus);
    mTimeOut = b.timeOut;
    mInning = b.inning;
    mOuts = b.outs;
    mHomeTeamRuns = b.homeRuns;
    mVisitorRuns = b.visitorRuns;
    mReserved[0] = b.reserved[0];
    mReserved[1] = b.reserved[1];
    mHalf = b.half;
    // With a count of 3 and only inning 1 present, innings 2 and 3 are added with zero runs. The
    // range check has already limited this loop to MAX_INNINGS turns.
    for (int32_t inning = 1; inning <= int32_t(b.lineScoreSize); ++inning) Entry(inning);
    mSwingResult = b.swingResult;
    mGameOver = b.gameOver;
    return true;
}
