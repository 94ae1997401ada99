/*
 * Rebuilds the list of runners from where each squad character is bound, then steers them one at a
 * time, lead first. AssignRunners sorts them by destination and by nearness to it; DecideRunners
 * gives slot 0 to DecideLead and the later slots to DecideFollower. Both work as a state machine
 * on the figure's runner action (NOTHING, GO_TO, STOP, SLIDE), asking the const tests first and
 * then changing the action directly or through GoOn, Advance and Return. mHeld is shared by the
 * whole list: sending the lead back sets it, an advance order clears it, and while it is set
 * ShouldRun refuses everyone.
 */
#include "game/field/BaseRunnerCoordinator.h"

#include "game/field/BallNode.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRole.h"
#include "game/field/TeamSquad.h"
#include "game/field/FieldPlayManager.h"

namespace {

// Squared 150 feet: a fly ball held farther than this from a runner's base lets him go.
constexpr float FLY_RELEASE2 = 2090.332f;
// Squared 30 m: a ball this near home plate keeps the runners unless it is in flight.
constexpr float NEAR_HOME2 = 900.0f;

PlayerRole* RoleOf(PlayerCharacter* c) { return c ? c->GetRole() : nullptr; }
// Without a role, D and R give 6, which lies outside the destinations 0-5 that AssignRunners
// accepts.
int32_t D(PlayerCharacter* c) { return RoleOf(c) ? RoleOf(c)->mBaseValue : 6; }
int32_t R(PlayerCharacter* c) { return RoleOf(c) ? RoleOf(c)->mRunnerBase : 6; }
Vec3 PositionOf(PlayerCharacter* c) {
    Vec3 p;
    c->GetPosition(p);
    return p;
}

bool HomeRun(const MatchState* match) { return match->GetPlayState() == HOME_RUN; }

void BallPosition(const MatchState* match, Vec3& out) {
    // The play manager's ball position comes first; the ball node is asked only on a field without
    // one, and no ball gives the zero vector.
    if (match->mPlayManager) match->mPlayManager->GetBallPosition(out);
    else out = match->GetBall() ? match->GetBall()->GetWorldTranslate() : Vec3::ZERO;
}

}  // namespace

BaseRunnerCoordinator::~BaseRunnerCoordinator() {
    ClearRunners();
    mSquad = nullptr;
}

void BaseRunnerCoordinator::SetSquad(TeamSquad* squad) { mSquad = squad; }

int32_t BaseRunnerCoordinator::CountRunners() const {
    int32_t n = 0;
    // AssignRunners fills four slots at most, so both counts stop at 4 although the array has
    // LIST_SIZE (6) slots.
    for (int i = 0; i < 4; ++i) n += mRunners[i] != nullptr;
    return n;
}

int32_t BaseRunnerCoordinator::CountRunning() const {
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) n += mRunners[i] && RoleOf(mRunners[i]) && RoleOf(mRunners[i])->mState == RUNNING;
    return n;
}

void BaseRunnerCoordinator::ClearRunners() {
    for (auto& r : mRunners) r = nullptr;
}

// A mark belongs to the slot, not to the man, so it holds only until AssignRunners wipes the marks
// and refills the list. The null test keeps a null runner from matching an empty slot.
void BaseRunnerCoordinator::MarkRunner(PlayerCharacter* runner) {
    for (int i = 0; i < LIST_SIZE; ++i)
        if (runner && mRunners[i] == runner) {
            mMarked[i] = 1;
            return;
        }
}

bool BaseRunnerCoordinator::IsMarked(PlayerCharacter* runner) const {
    for (int i = 0; i < LIST_SIZE; ++i)
        if (runner && mRunners[i] == runner && mMarked[i]) return true;
    return false;
}

void BaseRunnerCoordinator::GetBasePoint(Vec3& out, const MatchState* match, int32_t base) {
    out = Vec3::ZERO;
    // The range test matters because callers pass a destination straight in, and that can be a
    // bench (4, 5) or the 6 of a missing role.
    if (match && base >= 0 && base <= 3) match->GetBasePoint(out, base);
}

bool BaseRunnerCoordinator::IsNear(const Vec3& a, const Vec3& b) { return (a - b).SqrLength() < NEAR2; }

void BaseRunnerCoordinator::AssignRunners(float t, float dt, MatchState* match) {
    // During a time-out the list and the marks stay as the last call left them.
    if (!match || match->IsTimeOut() || !mSquad) return;
    for (auto& m : mMarked) m = 0;

    // One pair per destination: bases 0-3, then the two benches.
    PlayerCharacter* pairs[6][2] = {};
    int32_t counted = 0;
    for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
        PlayerCharacter* c = mSquad->GetCharacter(i);
        PlayerRole* role = RoleOf(c);
        if (!role) continue;
        const int32_t b = role->mBaseValue;
        if (b < 0 || b > 5) continue;
        // Players already out and bound for a bench are not counted at all, so they must not be
        // subtracted again below.
        if (b >= 4 && c->IsOut()) continue;
        ++counted;
        Vec3 point;
        match->GetBasePoint(point, b == 4 ? MatchState::HOME_BENCH_POINT : b == 5 ? MatchState::VISITOR_BENCH_POINT : b);
        PlayerCharacter** pair = pairs[b];
        // Slot 0 of a pair holds the character nearest the destination so far. Two men at 9 m and
        // then 5 m end up as 5, 9, which puts the one closer to the base ahead in the list.
        if (!pair[0]) {
            pair[0] = c;
        } else if ((PositionOf(c) - point).SqrLength() > (PositionOf(pair[0]) - point).SqrLength()) {
            pair[1] = c;
        } else {
            pair[1] = pair[0];
            pair[0] = c;
        }
    }
    // With nobody counted the previous list is kept, since clearing comes only after this test.
    if (counted == 0) return;

    ClearRunners();
    int filled = 0;
    // Destination 3 is farthest along and so leads; 0 comes last. The followers' logic relies on
    // this falling order. Filling without gaps lets DecideRunners stop at the first empty slot.
    for (int b : {3, 2, 1, 0})
        for (int k = 0; k < 2; ++k)
            if (pairs[b][k] && filled < 4) mRunners[filled++] = pairs[b][k];

    // Leaves the runners bound for a base: five counted, two of them paired at a bench, gives n =
    // 3. IsForced and CanReturn compare this n with the destination.
    int32_t n = counted;
    for (int b : {4, 5})
        for (int k = 0; k < 2; ++k) n -= pairs[b][k] != nullptr;
    if (n == 0) return;
    DecideRunners(t, dt, match, n);
}

bool BaseRunnerCoordinator::ShouldRun(float t, PlayerCharacter* runner, MatchState* match) const {
    (void)t;
    if (mHeld) return false;
    // A hit time before the start of the play means this play has had no hit yet.
    if (match->mHitTime < match->mPlayStartTime || !match->mFairBall) return false;
    const int32_t d = D(runner);
    // These cases come before the ball and traffic tests below, so nothing there can keep such a
    // runner waiting. The two-out fly after them skips those tests too.
    if (HomeRun(match) || d == 0) return true;
    const bool inFlight = match->GetBallStatus() == BALL_IN_FLIGHT;
    if (match->GetOuts() == 2 && inFlight) return true;
    if (!inFlight) {
        Vec3 ball, home;
        BallPosition(match, ball);
        match->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
        if ((ball - home).SqrLength() < NEAR_HOME2) return false;
    }
    // Two runners are not sent to the same destination; the one still waiting stays until the
    // other's destination changes.
    for (const auto& other : mRunners)
        if (other && other != runner && D(other) == d) return false;
    if (match->mBallGrounded) return true;
    // From here the ball has not touched the ground, so a holder means a caught fly. No holder yet
    // means wait. A catch 50 m from the runner's destination (2500) releases him, one at 40 m
    // (1600) does not.
    PlayerCharacter* holder = match->GetBallHolder();
    if (!holder) return false;
    Vec3 base;
    GetBasePoint(base, match, d);
    return (PositionOf(holder) - base).SqrLength() > FLY_RELEASE2;
}

// Tells whether a hold order must be overruled. A runner who has touched a base since the hit is
// no longer forced. On a grounded fair ball, n must reach the destination number: bound for 2, he
// is forced with n = 2 but not with n = 1.
bool BaseRunnerCoordinator::IsForced(int i, int32_t n, MatchState* match) const {
    PlayerCharacter* runner = GetRunner(i);
    if (!RoleOf(runner)) return false;
    const int32_t d = D(runner);
    if (d == 0) return true;
    if (!(RoleOf(runner)->mBaseTouchTime < match->mHitTime)) return false;
    if (HomeRun(match)) return true;
    if (match->GetPlayState() != FAIR_BALL || !match->mFairBall || !match->mBallGrounded) return false;
    return (d == 1 && n >= 1) || (d == 2 && n >= 2) || (d == 3 && n >= 3);
}

bool BaseRunnerCoordinator::CanReturn(int i, int32_t n, MatchState* match) const {
    PlayerCharacter* runner = GetRunner(i);
    if (!RoleOf(runner) || HomeRun(match)) return false;
    const int32_t d = D(runner), r = R(runner);
    if (r < 0 || r > 2) return false;
    if (RoleOf(runner)->mState == FIRST_BASE) return false;
    if (d == 0) return false;
    // More runners than the destination number means the base behind is needed: bound for 1 with n
    // = 2, the other man is coming to 0, the only base this one could go back to.
    if (d >= 1 && d <= 3 && n > d) return false;
    // A runner who has reached his destination has nothing to go back from; mRunnerBase must be
    // lower than mBaseValue.
    if (r > d - 1) return false;
    if (i == 3) return true;
    PlayerCharacter* behind = GetRunner(i + 1);
    // The list falls by destination, so a man behind who passes this test is bound for the same
    // base. If the ball is there and he is already at it, the way back is refused.
    if (behind && RoleOf(behind) && D(behind) > d - 1 && ShouldSlide(behind, match)) {
        Vec3 own;
        GetBasePoint(own, match, D(behind));
        if (IsNear(PositionOf(behind), own)) return false;
    }
    return true;
}

bool BaseRunnerCoordinator::ShouldSlide(PlayerCharacter* runner, MatchState* match) const {
    if (HomeRun(match)) return false;
    const int32_t d = D(runner), r = R(runner);
    // A runner bound for 0 slides only when his mRunnerBase is 0 too. Otherwise the slide depends
    // on the ball being thrown to his destination or held there.
    if (d == 0 && r != 0) return false;
    if (match->mThrowBase == d) return true;
    return match->mPlayManager && match->mPlayManager->FindHeldBase() == d;
}

bool BaseRunnerCoordinator::ShouldStop(PlayerCharacter* runner, MatchState* match) const {
    (void)runner;
    return !HomeRun(match) && match->GetBallHolder() != nullptr;
}

bool BaseRunnerCoordinator::MustGiveWay(PlayerCharacter* runner, PlayerCharacter* ahead, MatchState* match) const {
    if (HomeRun(match) || !RoleOf(runner) || !RoleOf(ahead)) return false;
    const int32_t d = D(runner), r = R(runner);
    if (r < 0 || r > 2 || RoleOf(runner)->mState == FIRST_BASE || d == 0) return false;
    // The man ahead has arrived and stays on the base this runner is heading for: with ahead at 2
    // and bound for 2, a runner from 1 bound for 2 has to go back. The range test on r ensures
    // there is a base to go back to.
    return R(ahead) == D(ahead) && D(ahead) == d;
}

void BaseRunnerCoordinator::GoOn(PlayerCharacter* runner) {
    runner->SetRunnerAction(GO_TO);
    runner->SetRunnerDestination(D(runner));
}

void BaseRunnerCoordinator::Advance(float t, float dt, MatchState* match, PlayerCharacter* runner) {
    PlayerRole* role = RoleOf(runner);
    const int32_t r = role->mRunnerBase;
    // Only a runner standing on his destination gets a new one: base 1, destination 1 becomes
    // destination 2. Role, figure and command must all carry the same number.
    if (r != role->mBaseValue) return;
    role->mBaseValue = r + 1;
    runner->SetRunnerDestination(r + 1);
    runner->SetRunnerAction(STOP);
    role->CommandRunner(t, dt, match, runner, runner->GetSequenceId(), r + 1);
}

void BaseRunnerCoordinator::Return(float t, float dt, MatchState* match, PlayerCharacter* runner, bool hold) {
    PlayerRole* role = RoleOf(runner);
    const int32_t r = role->mRunnerBase;
    // The destination falls back to the last base reached, so callers need a valid mRunnerBase;
    // CanReturn and MustGiveWay check it for 0-2. A hold is set before the command is issued.
    role->mBaseValue = r;
    runner->SetRunnerDestination(r);
    runner->SetRunnerAction(STOP);
    if (hold) role->HoldRunner();
    role->CommandRunner(t, dt, match, runner, runner->GetSequenceId(), r);
}

bool BaseRunnerCoordinator::NearOwnBase(PlayerCharacter* runner, MatchState* match) const {
    Vec3 foot, base;
    // Measures from the foot rather than the figure's position, and to the base he is bound for,
    // not the one he left.
    runner->GetFootPosition(foot);
    GetBasePoint(base, match, D(runner));
    return IsNear(foot, base);
}

void BaseRunnerCoordinator::DecideRunners(float t, float dt, MatchState* match, int32_t n) {
    // Expects a match and a squad, which AssignRunners has checked. The lead goes first because
    // each follower reads the action and bases of the man ahead as just updated in this frame.
    if (!mRunners[0] || !RoleOf(mRunners[0])) return;
    DecideLead(t, dt, match, n);
    for (int k = 1; k < 4; ++k) {
        if (!mRunners[k] || !RoleOf(mRunners[k])) break;
        DecideFollower(t, dt, match, k);
    }
}

void BaseRunnerCoordinator::DecideLead(float t, float dt, MatchState* match, int32_t n) {
    PlayerCharacter* lead = mRunners[0];
    const bool human = !mSquad->IsComputerControlled();
    const bool advance = mSquad->mAdvanceRunners, back = mSquad->mReturnRunners, hold = mSquad->mHoldRunners;
    const bool onBase = R(lead) == D(lead);
    switch (lead->GetRunnerAction()) {
        case NOTHING:
            if (human && hold) {
                // A hold order keeps the lead back only while he is not forced.
                if (!IsForced(0, n, match)) return;
                GoOn(lead);
            } else if (human && advance) {
                GoOn(lead);
                mHeld = 0;
                return;
            }
            if (ShouldRun(t, lead, match)) GoOn(lead);
            return;
        case GO_TO:
            // Order of precedence: hold, advance, return, and only without an order the automatic
            // slide or stop. The comma joins the mHeld change to the call, so it happens only when
            // the if passes.
            if (human && hold) {
                lead->SetRunnerAction(STOP);
            } else if (human && advance) {
                if (onBase) Advance(t, dt, match, lead), mHeld = 0;
            } else if (human && back) {
                if (CanReturn(0, n, match)) Return(t, dt, match, lead, true), mHeld = 1;
            } else if (ShouldSlide(lead, match)) {
                lead->SetRunnerAction(SLIDE);
            } else if (ShouldStop(lead, match)) {
                lead->SetRunnerAction(STOP);
            }
            return;
        case STOP:
            // From here on the squad's flags count whoever controls it.
            if (advance) {
                if (onBase) Advance(t, dt, match, lead), mHeld = 0;
            } else if (back) {
                if (CanReturn(0, n, match)) Return(t, dt, match, lead, true), mHeld = 1;
            } else if (ShouldSlide(lead, match)) {
                lead->SetRunnerAction(SLIDE);
            }
            return;
        case SLIDE:
            if (advance) {
                // Close to the base the slide is left to finish; orders take effect only outside
                // the IsNear distance.
                if (!NearOwnBase(lead, match) && onBase) Advance(t, dt, match, lead), mHeld = 0;
            } else if (back) {
                if (!NearOwnBase(lead, match) && CanReturn(0, n, match)) Return(t, dt, match, lead, true), mHeld = 1;
            }
            return;
        default:
            return;
    }
}

void BaseRunnerCoordinator::DecideFollower(float t, float dt, MatchState* match, int k) {
    PlayerCharacter* runner = mRunners[k];
    PlayerCharacter* ahead = mRunners[k - 1];
    const int32_t d = D(runner);
    switch (runner->GetRunnerAction()) {
        case NOTHING:
            if (ahead->GetRunnerAction() == NOTHING) {
                // While the man ahead also waits, a gap of two is needed: his destination 3 lets a
                // runner bound for 1 go, destination 2 does not. Once he is moving, a gap of one
                // is enough.
                if (ahead->GetRunnerDestination() - 1 > d && ShouldRun(t, runner, match)) GoOn(runner);
            } else if (D(ahead) > d && ShouldRun(t, runner, match)) {
                GoOn(runner);
            }
            return;
        case GO_TO:
            // The tests below already say no on a home run; this return also skips the reaction to
            // the man ahead, so nobody is stopped or turned back.
            if (HomeRun(match)) return;
            if (MustGiveWay(runner, ahead, match)) {
                Return(t, dt, match, runner, false);
            } else if (ShouldSlide(runner, match)) {
                runner->SetRunnerAction(SLIDE);
            } else if (ShouldStop(runner, match)) {
                runner->SetRunnerAction(STOP);
            } else {
                switch (ahead->GetRunnerAction()) {
                    case STOP:
                    case SLIDE:
                        // If the man ahead has got as far as this runner's destination, the runner
                        // stops; if he is still short of it but bound for it, the runner goes back
                        // to clear the way.
                        if (R(ahead) == d) runner->SetRunnerAction(STOP);
                        else if (D(ahead) == d && d != 0) Return(t, dt, match, runner, false);
                        break;
                    case GO_TO:
                        if (R(ahead) == d) runner->SetRunnerAction(STOP);
                        break;
                    case NOTHING:
                        if (R(ahead) - 1 == d) runner->SetRunnerAction(STOP);
                        else if (R(ahead) == d && d != 0) Return(t, dt, match, runner, false);
                        break;
                    default:
                        break;
                }
            }
            return;
        case STOP:
            if (MustGiveWay(runner, ahead, match)) Return(t, dt, match, runner, false);
            else if (ShouldSlide(runner, match)) runner->SetRunnerAction(SLIDE);
            return;
        case SLIDE:
            if (MustGiveWay(runner, ahead, match) && !NearOwnBase(runner, match)) Return(t, dt, match, runner, true);
            return;
        default:
            return;
    }
}
