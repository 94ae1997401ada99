/*
 * Runs one fielder's behaviour during a play. Each frame Update may first start a throw by itself,
 * then hands over to the handler of the current mode, which chooses a step by the action the
 * figure is playing. The step moves or turns the figure, starts the next action and returns the
 * mode to go on with. Fielders work together through MatchState, where the ball's status, its
 * holder and the throw's receiver are kept, so a step that catches or releases the ball must
 * update these together. Throws to a base or to the pitcher pass CanThrowNow before the squad is
 * asked.
 */
#include "game/field/PlayerRole.h"

#include <cmath>
#include <new>

#include "framework/nixGeometryHelpers.h"
#include "framework/nixRandom.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/BallNode.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRoleSquad.h"
#include "game/field/FieldPlayManager.h"

// A row is one action: gesture ids played in order, with -1 for an empty place. The steps find out
// how far an action has got by comparing the running clip with a column, so moving an id to
// another column changes when a ball is caught or released.
const int32_t FieldActionTable[FIELD_ACTION_COUNT][3] = {
    {68, -1, -1}, {70, 75, -1}, {68, -1, -1}, {69, 72, -1}, {74, 75, -1},   // 0-4
    {65, -1, -1}, {78, -1, -1}, {79, -1, -1}, {77, -1, -1}, {82, 68, -1},   // 5-9
    {83, 68, -1}, {68, -1, -1}, {65, 83, 68}, {65, 82, 68}, {78, 83, 68},   // 10-14
    {79, 83, 68}, {77, 83, 68}, {78, 82, 68}, {79, 82, 68}, {77, 82, 68},   // 15-19
    {65, 68, -1}, {83, 68, -1}, {82, 68, -1}, {80, 81, 68}, {68, -1, -1},   // 20-24
    {95, 68, -1}, {96, 68, -1}, {95, 68, -1}, {65, 68, -1}, {95, 68, -1},   // 25-29
    {65, 68, -1}, {66, 68, -1}, {67, 68, -1}, {12, 68, -1}, {13, 68, -1},   // 30-34
    {14, 68, -1}, {1, 68, -1},  {2, 68, -1},  {91, 68, -1}, {92, 68, -1},   // 35-39
    {93, 68, -1}, {10, 6, -1},  {3, 4, -1},   {0, 6, -1},   {6, -1, -1},    // 40-44
    {88, 87, -1}, {89, 68, -1}, {90, 68, -1}, {7, 6, -1},   {9, 6, -1},     // 45-49
};

// The batting side's rows, read by the same rules and indexed by its own action numbers.
const int32_t OffenseActionTable[OFFENSE_ACTION_COUNT][3] = {
    {25, -1, -1}, {26, 17, -1}, {28, -1, -1}, {24, 25, -1}, {21, -1, -1}, {16, -1, -1},  // 0-5
    {16, -1, -1}, {42, -1, -1}, {31, 42, -1}, {15, 25, -1}, {20, 25, -1}, {44, 25, -1},  // 6-11
    {45, 25, -1}, {46, 25, -1}, {41, 34, 42}, {43, 42, -1}, {16, -1, -1}, {16, -1, -1},  // 12-17
    {33, 42, -1}, {35, 36, 16}, {16, -1, -1}, {32, 16, -1}, {27, 25, -1}, {47, 32, 16},  // 18-23
};

const uint8_t ActionFlagTable[52] = {
    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {

// Drops the height, so that headings and distances are taken on the field plane.
Vec3 Ground(const Vec3& p) { return {p.x, 0.0f, p.z}; }

Vec3 BallPosition(MatchState* match) {
    // Without a match or a ball the answer is the origin.
    BallNode* ball = match ? match->GetBall() : nullptr;
    return ball ? ball->GetWorldTranslate() : Vec3::ZERO;
}

Vec3 FieldPoint(MatchState* match, int i) {
    Vec3 p;
    match->GetBasePoint(p, i);
    return p;
}

// The rotation about the x axis by 'radians' with rows (1,0,0), (0,c,s), (0,-s,c).
Mat3 SpinAboutX(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return Mat3(1, 0, 0, 0, c, s, 0, -s, c);
}

// A missing figure gives a null role, which the handlers test before they use it.
PlayerRole* FieldingRoleOf(PlayerCharacter* figure) { return figure ? figure->GetFieldingRole() : nullptr; }

}  // namespace

PlayerRole::PlayerRole() = default;

PlayerRole::~PlayerRole() {
    // The role owns one reference to each handler, taken in CreateHandlers. The current handler is
    // only a second pointer to one of these and is not released separately.
    for (RoleHandler*& h : mHandlers) {
        if (h) h->DecRefCount();
        h = nullptr;
    }
}

// ---- virtual operations

void PlayerRole::OnGesture(int32_t animationId, int32_t previousId) {
    (void)animationId;
    // When one of these clips has just given way to another, the figure is put at the ground point
    // below its root, so that the next clip starts where the body ended up and not where the clip
    // began.
    switch (previousId) {
    case 40: case 77: case 78: case 79: case 82: case 83:
        if (mFigure) {
            Vec3 root;
            mFigure->GetFielderRootPosition(root);
            mFigure->SetTranslate(Ground(root));
        }
        break;
    default: break;
    }
}

void PlayerRole::Update(float t, float dt, MatchState* match, int32_t action, float* animationDt, uGesture* running) {
    (void)action;
    if (!mFigure || !match) return;
    // The return throw to the pitcher once the play is dead.
    if (match->IsTimeOut() && IsHolder(match) && mFigure->GetFieldPosition() != PITCHER) {
        RoleSquad* squad = mFigure->GetRoleSquad();
        PlayerCharacter* pitcher = squad ? squad->GetCharacter(PITCHER) : nullptr;
        // In a time-out the active fielder gets a yes from CanThrowNow only when the receiver
        // already is a pitcher, so the pitcher is named before the question is asked.
        if (!match->mThrowReceiver) {
            match->mThrowReceiver = pitcher;
            if (CanThrowNow(match)) {
                ToNeutral(t, dt);
                ThrowToPitcher(t, dt, match);
            }
        } else if (match->mThrowReceiver != pitcher && CanThrowNow(match)) {
            ToNeutral(t, dt);
            ThrowToPitcher(t, dt, match);
        }
    }
    // The squad has every other computer fielder who holds the ball throw each frame; the pitcher who
    // fields a batted ball would be left standing with it, so he throws to the squad's chosen base
    // himself unless a catch or a throw of his is under way.
    if (!match->IsTimeOut() && !mFigure->IsHumanControlled() && mFigure->GetFieldPosition() == PITCHER &&
        IsHolder(match) && match->GetBallStatus() == BALL_CAUGHT) {
        switch (mFigure->GetSequenceId()) {
        case FIELD_STANDING_CATCH:
        case FIELD_THROW:
        case FIELD_THROW_LONG:
        case FIELD_CHASER_PICK_UP_LOW:
        case FIELD_CHASER_PICK_UP_HIGH:
        case FIELD_STEERED_PICK_UP_LOW:
        case FIELD_STEERED_PICK_UP_HIGH: break;
        default: ThrowToChosenBase(t, dt, match); break;
        }
    }
    // The mode chain.
    for (int guard = 0; guard < 64 && mCurrentHandler; ++guard) {
        // The action and the clip are read again in each round, because the handler before may
        // have started something new.
        const int32_t r = mCurrentHandler->Handle(t, dt, match, mFigure->GetSequenceId(), mFigure, animationDt,
                                                  mFigure->GetCurrentGesture());
        (void)running;
        if (r == mMode) break;
        if (r < 0) { SetMode(0); continue; }
        if (r > 5) break;
        const bool goOn = r > mMode;
        SetMode(r);
        if (!goOn) break;
    }
}

uint8_t PlayerRole::IsActionFlagged(int32_t action) {
    // Numbers outside the table's 52 entries count as not flagged.
    return action >= 0 && action < 52 ? ActionFlagTable[action] : 0;
}

// If memory runs out these give null. CreateHandlers keeps the null, and Update's chain stops when
// it reaches such a mode.
RoleHandler* PlayerRole::CreateHandler0() { return new (std::nothrow) ThrowBallHandler; }
RoleHandler* PlayerRole::CreateHandler1() { return new (std::nothrow) CatchBallHandler; }
RoleHandler* PlayerRole::CreateHandler2() { return new (std::nothrow) BackupCatcherHandler; }
RoleHandler* PlayerRole::CreateHandler3() { return new (std::nothrow) BackupBaseHandler; }
RoleHandler* PlayerRole::CreateHandler4() { return new (std::nothrow) PitchBallHandler; }
RoleHandler* PlayerRole::CreateHandler5() { return new (std::nothrow) GetReadyHandler; }

bool PlayerRole::IsPlayFinished(uint32_t arg) {
    (void)arg;
    // A figure with no place in the field to return to counts as finished, as does everybody while
    // the sides change. For the rest it depends on whether he is back near his standing point.
    if (!mFigure || mFigure->IsBatting()) return true;
    if (RoleSquad* squad = mFigure->GetRoleSquad(); squad && squad->IsChangingSides()) return true;
    Vec3 p;
    mFigure->GetPosition(p);
    return PlayerCharacter::IsNear(p, GetStandingPoint());
}

// Picks one of five actions that follow each other from FIELD_HAND_INTO_GLOVE, so these must keep
// consecutive numbers. GetReadyHandler likewise recognises fidgets by a range.
int32_t PlayerRole::GetFidgetAction() { return FIELD_HAND_INTO_GLOVE + gRandom.Next() % 5; }

int32_t PlayerRole::GetReadyAction(float t, MatchState* match) { (void)t, (void)match; return FIELD_READY_FOR_PLAY; }

void PlayerRole::OnStrikeOut(float t, float dt, MatchState* match) {
    (void)match;
    if (mFigure && mFigure->GetFieldPosition() == PITCHER) PlayActionNow(FIELD_STRUCK_EM_OUT, t, dt);
}

void PlayerRole::NewPlay(int32_t phase, float t, MatchState* match) {
    // A remainder of 1500 gives t + 2.5; the largest, 2999, gives t + 3.999. IdleStep holds back
    // the ready action until then. The number is drawn before the batting test, so batting figures
    // also advance the random sequence.
    mReactionTime = t + 1.0f + static_cast<float>(gRandom.Next() % 3000) * 0.001f;
    if (!mFigure || mFigure->IsBatting()) return;
    // A fielder who still has the ball when phase 1 begins sends it back to the pitcher before he
    // takes his place.
    if (phase == 1 && match && IsHolder(match) && mFigure->GetFieldPosition() != PITCHER && CanThrowNow(match)) {
        ToNeutral(t, 0.0f);
        ThrowToPitcher(t, 0.0f, match);
    }
    mTarget = GetStandingPoint();
    mMoveInputEnabled = 1;
}

// ---- modes

void PlayerRole::CreateHandlers() {
    // Releasing the old handlers first lets this be called again on a role that already has some.
    for (RoleHandler*& h : mHandlers) {
        if (h) h->DecRefCount();
        h = nullptr;
    }
    RoleHandler* made[6] = {CreateHandler0(), CreateHandler1(), CreateHandler2(),
                            CreateHandler3(), CreateHandler4(), CreateHandler5()};
    for (int i = 0; i < 6; ++i) {
        mHandlers[i] = made[i];
        // The role's own reference, matched by the release in the destructor.
        if (made[i]) made[i]->IncRefCount();
    }
    mMode = 0;
    mCurrentHandler = mHandlers[0];
}

void PlayerRole::SetMode(int32_t m) {
    // A number out of range changes nothing. The mode and its handler must change together, since
    // Update runs the one and compares results with the other.
    if (m < 0 || m > 5) return;
    mMode = m;
    mCurrentHandler = mHandlers[m];
}

// ---- actions

void PlayerRole::PlayFieldAction(PlayerCharacter* figure, int32_t action) {
    if (!figure || action < 0 || action >= FIELD_ACTION_COUNT) return;
    // The clips go behind whatever is already queued. PlayActionNow is the way to replace what is
    // running.
    for (int32_t id : FieldActionTable[action])
        if (id != -1) figure->QueueGesture(figure->MapGesture(id));
    figure->SetQueuedId(action);
}

void PlayerRole::PlayOffenseAction(PlayerCharacter* figure, int32_t action) {
    if (!figure || action < 0 || action >= OFFENSE_ACTION_COUNT) return;
    for (int32_t id : OffenseActionTable[action])
        if (id != -1) figure->QueueGesture(figure->MapGesture(id));
    figure->SetQueuedId(action);
}

void PlayerRole::PlayActionNow(int32_t action, float t, float dt) {
    if (!mFigure || mFigure->IsBatting()) return;
    // The old queue is emptied before the new clips go in, and the queue is started last. Clearing
    // after PlayFieldAction would throw away the new action as well.
    mFigure->SetFinishSequence(0);
    mFigure->ClearQueue();
    PlayFieldAction(mFigure, action);
    mFigure->StartQueue(t, dt);
}

void PlayerRole::SetNextFidgetTime(float t) {
    // A whole number divided by 1.5 leaves 0, 0.5 or 1 (7 leaves 1), so the next fidget is due
    // 0.5, 1 or 1.5 after t.
    const float r = std::fmod(static_cast<float>(gRandom.Next()), 1.5f);
    mNextFidgetTime = t + 0.5f + r;
}

bool PlayerRole::IsRowClip(uGesture* running, int32_t action, int k, bool offense) const {
    // For a row {65, 83, 68} and k = 1 the answer is true while the figure plays its own clip for
    // 83. An empty place or an action outside the table matches nothing.
    if (!mFigure || !running || k < 0 || k > 2) return false;
    int32_t id = -1;
    if (offense) { if (action >= 0 && action < OFFENSE_ACTION_COUNT) id = OffenseActionTable[action][k]; }
    else if (action >= 0 && action < FIELD_ACTION_COUNT) id = FieldActionTable[action][k];
    return id != -1 && running == mFigure->MapGesture(id);
}

// ---- facing and points

void PlayerRole::FacePoint(const Vec3& p) {
    if (!mFigure) return;
    // The local translation: a figure put on a spot this frame has not refreshed its world one yet.
    const Vec3 pos = mFigure->GetTranslate();
    const float a = HeadingAngle(p - pos);
    const float c = std::cos(a), s = std::sin(a);
    // A turn about the vertical axis. Its third column, (-s, 0, c), is the direction the figure
    // looks in, and ChaseStep steers along that column; an angle of 0 looks along +z.
    mFigure->SetRotate(Mat3(c, 0, -s, 0, 1, 0, s, 0, c));
}

void PlayerRole::FaceHome(MatchState* match) {
    if (!mFigure || !match) return;
    // The catcher's place is at home plate itself, so he looks at the pitcher instead.
    FacePoint(FieldPoint(match, mFigure->GetFieldPosition() == CATCHER ? MatchState::PITCHER_POINT
                                                                        : MatchState::HOME_PLATE_POINT));
}

Vec3 PlayerRole::GetBatterOffset() const {
    return mFigure && mFigure->BatsLeft() ? mBatterOffsetLeft : mBatterOffsetRight;
}

bool PlayerRole::ShiftStandingPoint(float t, float dt, MatchState* match) {
    const BallStatus s = match->GetBallStatus();
    // The place can be changed only in these three states of the ball; in any other the call has
    // no effect and answers false.
    if (s != BALL_UMP && s != BALL_PITCHER && s != BALL_PITCHER_READY) return false;
    // The target must be read after the standing point has moved on. In GET_READY mode and
    // neutral, IdleStep then finds him away from the target and starts the run.
    NextStandingPoint();
    mTarget = GetStandingPoint();
    SetMode(GET_READY);
    ToNeutral(t, dt);
    return true;
}

// ---- tests

bool PlayerRole::IsHolder(MatchState* match) const { return match && mFigure && match->GetBallHolder() == mFigure; }

bool PlayerRole::IsActivePlayer() const {
    RoleSquad* squad = mFigure ? mFigure->GetRoleSquad() : nullptr;
    // A figure without a squad is not the active player.
    return squad && squad->GetActiveCharacter() == mFigure;
}

uint8_t PlayerRole::IsReady(MatchState* match) {
    // Relies on the order of the ball states: BALL_IN_FLIGHT and all that come after it count as
    // live. Outside live play, or in a time-out, moving is refused whatever the flag says.
    if (match->GetBallStatus() >= BALL_IN_FLIGHT && !match->IsTimeOut()) return mMoveInputEnabled;
    return 0;
}

void PlayerRole::ResetMoveInput(MatchState* match) {
    // The flag is nonzero afterwards in either case, because IsReady can only answer yes when it
    // already was.
    if (!IsReady(match)) mMoveInputEnabled = 1;
}

bool PlayerRole::CanThrowNow(MatchState* match) {
    // A throw already requested blocks another until ThrowStep clears the request at the end of
    // the clip.
    if (!mFigure || mFigure->IsThrowRequested()) return false;
    // In a time-out with a receiver named, only a throw to a pitcher is let through. Whether this
    // figure holds the ball is not asked here; StartThrowAnimation tests it.
    if (match->IsTimeOut() && match->mThrowReceiver) {
        if (match->mThrowReceiver->GetFieldPosition() == PITCHER) return true;
        ResetMoveInput(match);
        return false;
    }
    // Anyone but the active player needs only to hold the ball. The tests below are for the active
    // player.
    if (!IsActivePlayer()) return IsHolder(match);
    if (!IsHolder(match)) return false;
    // An active pitcher may not throw to a base before the ball is in flight. Like the other
    // refusals that call ResetMoveInput, this gives back the movement ThrowButtonDown may have
    // taken.
    if (mFigure->GetFieldPosition() == PITCHER && match->GetBallStatus() < BALL_IN_FLIGHT) {
        ResetMoveInput(match);
        return false;
    }
    if (!match->IsTimeOut()) return true;
    ResetMoveInput(match);
    return false;
}

int32_t PlayerRole::ChooseReceiver(int32_t base, MatchState* match) const {
    RoleSquad* squad = mFigure ? mFigure->GetRoleSquad() : nullptr;
    auto nearer = [&](int32_t baseman, int32_t point) {
        PlayerCharacter* a = squad ? squad->GetCharacter(baseman) : nullptr;
        PlayerCharacter* b = squad ? squad->GetCharacter(SHORTSTOP) : nullptr;
        // The choice needs both figures; if one is missing the baseman is named anyway.
        if (!a || !b) return baseman;
        const Vec3 p = FieldPoint(match, point);
        Vec3 pa, pb;
        a->GetPosition(pa);
        b->GetPosition(pb);
        // Squared distances compare like plain ones: a shortstop 2 from the base (4) is chosen
        // over a baseman 3 away (9). On a tie the baseman keeps the throw.
        return (pb - p).SqrLength() < (pa - p).SqrLength() ? static_cast<int32_t>(SHORTSTOP) : baseman;
    };
    // Only second and third base can be covered by the shortstop. First base and home have one
    // receiver each, and any other number has none.
    switch (base) {
    case 0: return FIRST_BASEMAN;
    case 1: return nearer(SECOND_BASEMAN, MatchState::SECOND_BASE_POINT);
    case 2: return nearer(THIRD_BASEMAN, MatchState::THIRD_BASE_POINT);
    case 3: return CATCHER;
    default: return -1;
    }
}

Vec3 PlayerRole::CutoffPoint(MatchState* match) {
    Vec3 target;
    match->GetBallTarget(target);
    // Only the direction from home plate to the ball's target is used; how far the ball goes does
    // not change the length of the result.
    Vec3 d = Ground(target - FieldPoint(match, MatchState::HOME_PLATE_POINT));
    d.Unitize();
    return d * CUTOFF_DISTANCE;
}

bool PlayerRole::BallWithinReach(MatchState* match, const Vec3& from) const {
    const Vec3 ball = BallPosition(match);
    // Height counts: a ball straight overhead but higher than the reach is not within it.
    return (ball - from).SqrLength() <= CATCH_REACH2;
}

void PlayerRole::PlayCatchSound() {
    const int32_t catchSound = gRandom.Next() % 4;  // drawn with or without sound
    if (gGameServices.soundEffects) gGameServices.soundEffects->PlayCatch(catchSound);
}

void PlayerRole::PlayPickUp(float t, float dt, MatchState* match, int32_t low, int32_t high) {
    PlayActionNow(BallPosition(match).y < LOW_BALL ? low : high, t, dt);
}

// ---- steps

int32_t PlayerRole::IdleStep(float t, float dt, MatchState* match, int32_t mode) {
    Vec3 pos;
    mFigure->GetPosition(pos);
    const Vec3 target = Ground(mTarget);
    const bool receiver = match->mThrowReceiver == mFigure;
    // Until the ball is past the pitched state there is nothing to catch. The higher mode passes
    // the same frame on to the backup handler.
    if (mode == CATCH_BALL && match->GetBallStatus() <= BALL_PITCHED) return 2;
    if (mode == GET_READY) {
        if (!PlayerCharacter::IsNear(pos, target)) {
            // He stays put until his start delay has run down; during that time no run is queued.
            if (mFigure->IsStartPending()) {
                mFigure->CountDownStartDelay(dt);
                return mode;
            }
            PlayFieldAction(mFigure, FIELD_RUN);
            // A receiver on his way watches the ball, while everyone else looks where he is going.
            FacePoint(receiver ? Ground(BallPosition(match)) : target);
            return mode;
        }
        if (!match->IsTimeOut() && t > mReactionTime && !receiver) {
            // Being near is enough to count as arrived, so he is set exactly on the spot before
            // the ready action starts.
            mFigure->SetTranslate(target);
            mFigure->SetFinishSequence(0);
            mFigure->ClearQueue();
            PlayActionNow(GetReadyAction(t, match), t, dt);
            return mode;
        }
        if (receiver) {
            uGesture* catchClip = mFigure->MapGesture(65);
            // The catch starts half a clip before the ball is due: with a clip of 0.8 and an
            // arrival at 12.0 it starts once t has passed 11.6. Without a clip the lead is 0.
            const float lead = catchClip ? 0.5f * catchClip->GetDuration() : 0.0f;
            FacePoint(Ground(BallPosition(match)));
            if (t > match->mThrowArrivalTime - lead && match->GetBallStatus() == BALL_THROWN) {
                PlayActionNow(FIELD_STANDING_CATCH, t, dt);
                // Marking the ball as his lets the catch handler run the standing catch. Mode 1 is
                // lower than the present one, so that handler takes over in the next frame.
                mFigure->SetMine(1, match);
                return 1;
            }
            return mode;
        }
        if (t > mNextFidgetTime) {
            PlayFieldAction(mFigure, GetFidgetAction());
            return 5;
        }
        // Nothing to do, so the next frame asks the handlers again from the first mode.
        return 0;
    }
    if (mode == BACKUP_PERSON_CATCHING_BALL) {
        if (!PlayerCharacter::IsNear(pos, target)) {
            PlayFieldAction(mFigure, FIELD_RUN);
            FacePoint(target);
        }
        return mode;
    }
    if (mode == CATCH_BALL) {
        // State 7 is standing still after a chase or after the player let go of the directions.
        // The holder test keeps him from picking up a ball he already has.
        if (mState == 7 && BallWithinReach(match, pos) && !IsHolder(match))
            PlayPickUp(t, dt, match, FIELD_STEERED_PICK_UP_LOW, FIELD_STEERED_PICK_UP_HIGH);
    }
    return mode;
}

int32_t PlayerRole::MoveStep(float t, float dt, MatchState* match, int32_t mode, float* animationDt) {
    (void)t;
    Vec3 pos;
    mFigure->GetPosition(pos);
    const Vec3 target = Ground(mTarget);
    if (!PlayerCharacter::IsNear(pos, mTarget)) {
        FacePoint(mTarget);
        // One frame's step toward the target. The figure is turned first, and this is repeated
        // each frame until he is near.
        mFigure->RunStep(mTarget, dt, animationDt, match);
        return mode;
    }
    // Removes the small distance that still counts as near, so that repeated runs do not add up to
    // a drift.
    mFigure->SetTranslate(target);
    if (match->mThrowReceiver == mFigure) {
        FacePoint(mReceivePoint);
        // Neutral brings the receiver back to IdleStep, which times the start of his catch.
        PlayFieldAction(mFigure, FIELD_NEUTRAL);
    } else if (RoleSquad* squad = mFigure->GetRoleSquad(); squad && squad->IsChangingSides()) {
        // During a change of sides a figure disappears when he reaches his spot.
        mFigure->SetAppCulled(true);
    } else {
        PlayFieldAction(mFigure, FIELD_ARRIVE);
        FaceHome(match);
    }
    mFigure->SetTranslate(target);
    return mode;
}

int32_t PlayerRole::ArriveNeutralStep(float t, int32_t mode) {
    // The waiting time is counted from his arrival, so a fidget does not follow the run at once.
    SetNextFidgetTime(t);
    PlayFieldAction(mFigure, FIELD_NEUTRAL);
    return mode;
}

int32_t PlayerRole::ReadyForPitchStep(float t, float dt, MatchState* match) {
    mFigure->SetFinishSequence(0);
    mFigure->ClearQueue();
    PlayActionNow(GetReadyAction(t, match), t, dt);
    return THROW_BALL;
}

int32_t PlayerRole::FidgetStep(float t, float dt, int32_t mode, int32_t action, uGesture* running) {
    // The second clip of the row means that the fidget itself has played, so he goes back to
    // neutral with a new waiting time.
    if (IsRowClip(running, action, 1)) {
        SetNextFidgetTime(t);
        PlayActionNow(FIELD_NEUTRAL, t, dt);
    }
    return mode;
}

int32_t PlayerRole::ChaseStep(float t, float dt, MatchState* match, int32_t mode, float* animationDt) {
    Vec3 pos;
    mFigure->GetPosition(pos);
    const bool human = IsActivePlayer();
    auto steer = [&]() {
        // The point lies 2 units ahead in the direction he faces and is renewed every call, so he
        // runs on without reaching it. Turning him is what changes his course.
        const Vec3 ahead = pos + mFigure->GetRotate().GetColumn(2) * 2.0f;
        mFigure->RunStep(ahead, dt, animationDt, match);
    };
    if (mode == CATCH_BALL) {
        const bool mine = mFigure->IsMine() != 0;
        if (human && mine) {
            steer();
            // The step has moved him, so the reach is measured from his new position.
            mFigure->GetPosition(pos);
            if (BallWithinReach(match, pos) && !IsHolder(match))
                PlayPickUp(t, dt, match, FIELD_STEERED_PICK_UP_LOW, FIELD_STEERED_PICK_UP_HIGH);
            return 1;
        }
        if (mine) {
            const Vec3 ball = BallPosition(match);
            const bool grounded = match->mBallGrounded != 0;
            Vec3 aim;
            // A ball on the ground is followed directly; one still in the air is met at the point
            // where it is expected.
            if (grounded) aim = ball;
            else match->GetBallTarget(aim);
            aim.y = 0.0f;
            // State 4 runs to the meeting point. On arrival it becomes 7, waiting, if the ball is
            // still in the air, or 2 if the ball is down. State 2 runs after the ball until he can
            // pick it up. In state 7 neither branch moves him.
            if (mState == 4) {
                if (PlayerCharacter::IsNear(pos, aim)) {
                    if (grounded) mState = 2;
                    else {
                        mFigure->SetTranslate(aim);
                        PlayFieldAction(mFigure, FIELD_WAIT_FOR_BALL);
                        mState = 7;
                    }
                } else {
                    if (grounded) mState = 2;
                    // The step goes toward the aim point; he watches the ball between steps.
                    FacePoint(aim);
                    mFigure->RunStep(aim, dt, animationDt, match);
                }
                // Turned back to the ball after the step, so the run's direction must be set again
                // before each step.
                FacePoint(Ground(ball));
            } else if (mState == 2) {
                // The first test ignores height, so a ball bouncing above him can also be taken;
                // PlayPickUp then selects the low or high action by the ball's height.
                if ((aim - pos).SqrLength() <= CATCH_REACH2 || BallWithinReach(match, pos)) {
                    PlayPickUp(t, dt, match, FIELD_CHASER_PICK_UP_LOW, FIELD_CHASER_PICK_UP_HIGH);
                } else {
                    FacePoint(aim);
                    mFigure->RunStep(aim, dt, animationDt, match);
                    FacePoint(Ground(ball));
                }
            }
            return 1;
        }
        // The active player can be steered even when the ball is not marked as his. The others
        // leave it to the backup mode.
        if (human) { steer(); return 1; }
        return 2;
    }
    if (mode == BACKUP_PERSON_CATCHING_BALL) {
        const Vec3 aim = Ground(mTarget);
        if (BallWithinReach(match, pos)) {
            // The holder must be set before the throw below, because both CanThrowNow and
            // StartThrowAnimation refuse a figure without the ball.
            match->SetBallHolder(mFigure);
            if (match->GetBallStatus() != BALL_CAUGHT) {
                PlayCatchSound();
                match->SetBallStatus(BALL_CAUGHT);
            } else {
                ThrowToSquadChoice(t, dt, match);
            }
            match->mTargetBase = -1;
            // The ball is now his, and mode 0 makes the next frame go through the handlers from
            // the start.
            mFigure->SetMine(1, match);
            return 0;
        }
        FacePoint(aim);
        mFigure->RunStep(aim, dt, animationDt, match);
        return 2;
    }
    return mode;
}

int32_t PlayerRole::WaitForBallStep(float t, float dt, MatchState* match, int32_t mode) {
    if (mode != CATCH_BALL || !mFigure->IsMine()) return mode;
    Vec3 pos;
    mFigure->GetPosition(pos);
    // He does not move here; the ball has to come within reach of the spot where the chase left
    // him.
    if (mState == 7 && BallWithinReach(match, pos)) {
        mFigure->SetFinishSequence(0);
        mFigure->ClearQueue();
        PlayPickUp(t, dt, match, FIELD_CHASER_PICK_UP_LOW, FIELD_CHASER_PICK_UP_HIGH);
    }
    return mode;
}

int32_t PlayerRole::ChaserCatchStep(float t, float dt, MatchState* match, int32_t mode, int32_t action,
                                    uGesture* running) {
    // The ball is his from the first frame of the pick-up. The status test lets the sound and the
    // change of holder happen once, although this step runs every frame.
    if (match->GetBallStatus() != BALL_CAUGHT) {
        PlayCatchSound();
        match->SetBallStatus(BALL_CAUGHT);
        match->mTargetBase = -1;
        match->SetBallHolder(mFigure);
        mFigure->SetMine(1, match);
    }
    // The throw waits for the second clip of the row, so the pick-up is seen to its end before he
    // throws.
    if (IsRowClip(running, action, 1)) {
        ThrowToSquadChoice(t, dt, match);
        return 0;
    }
    return mode;
}

int32_t PlayerRole::SteeredCatchStep(float t, float dt, MatchState* match, int32_t mode, int32_t action,
                                     uGesture* running) {
    // Taken in the first frame, as in ChaserCatchStep, but tested by holder, so that the sound is
    // left out when the ball was already caught.
    if (!IsHolder(match)) {
        match->SetBallHolder(mFigure);
        if (match->GetBallStatus() != BALL_CAUGHT) {
            PlayCatchSound();
            match->SetBallStatus(BALL_CAUGHT);
        }
    }
    match->mTargetBase = -1;
    // No throw follows by itself after a steered pick-up; he stands neutral and the throw is left
    // to a command.
    if (IsRowClip(running, action, 1)) PlayActionNow(FIELD_NEUTRAL, t, dt);
    return mode;
}

int32_t PlayerRole::StandingCatchStep(float t, float dt, MatchState* match, int32_t mode, uGesture* running) {
    const int32_t action = FIELD_STANDING_CATCH;
    if (IsRowClip(running, action, 0)) {
        mCatching = 1;
        float start = 0, time = 0;
        mFigure->GetTimes(start, time);
        // The ball is taken after a quarter of the clip, at 0.2 of a clip that lasts 0.8. Before
        // that only the movement plays.
        if (time > 0.25f * running->GetDuration()) {
            if (match->GetBallStatus() != BALL_CAUGHT) {
                match->SetBallHolder(mFigure);
                match->SetBallStatus(BALL_CAUGHT);
                match->mTargetBase = -1;
                // The throw has arrived, so nobody is its receiver any longer. Left set, this
                // would make IdleStep treat him as still waiting for it.
                match->mThrowReceiver = nullptr;
                PlayCatchSound();
            } else if (mFigure->FindBaseNearBall(match) >= 0 && match->GetRunnerToPlay()) {
                Vec3 foot;
                match->GetRunnerToPlay()->GetFootPosition(foot);
                FacePoint(Ground(foot));
            }
        }
        return mode;
    }
    // The second clip marks the end of the catch: the chase is given up, and in live play the
    // catcher of the throw becomes the squad's active player.
    if (IsRowClip(running, action, 1)) {
        mCatching = 0;
        match->mActiveFielder = nullptr;
        match->mActivePosition = -1;
        mFigure->SetFinishSequence(0);
        mFigure->SetMine(1, match);
        if (!match->IsTimeOut())
            if (RoleSquad* squad = mFigure->GetRoleSquad()) squad->SetActivePlayer(mFigure->GetFieldPosition());
        match->mThrowBase = 7;
        mFigure->ClearQueue();
        int32_t next = FIELD_NEUTRAL;
        if (mFigure->FindBaseNearBall(match) >= 0 && match->GetRunnerToPlay()) {
            Vec3 foot;
            match->GetRunnerToPlay()->GetFootPosition(foot);
            FacePoint(Ground(foot));
            // This action leads to FaceRunnerStep, which tags when the runner comes close.
            next = FIELD_FACE_RUNNER;
        }
        PlayActionNow(next, t, dt);
        // The facing and tagging actions are run by the handler of this mode, so he must be in it
        // from the next round on.
        return 5;
    }
    return mode;
}

int32_t PlayerRole::FaceRunnerStep(float t, float dt, MatchState* match, int32_t mode) {
    PlayerCharacter* runner = match->GetRunnerToPlay();
    if (mFigure->FindBaseNearBall(match) >= 0 && runner) {
        Vec3 foot, pos;
        runner->GetFootPosition(foot);
        foot.y = 0.0f;
        FacePoint(foot);
        mFigure->GetPosition(pos);
        // Both sides are squared distances on the ground. Once the tag has started,
        // GetReadyHandler calls TagBaseStep instead of this step.
        if ((foot - pos).SqrLength() <= TAG_DISTANCE2) PlayActionNow(FIELD_TAG_BASE, t, dt);
    }
    return mode;
}

int32_t PlayerRole::TagBaseStep(float t, float dt, int32_t mode, uGesture* running) {
    // The tag is over when the third clip of its row runs.
    if (IsRowClip(running, FIELD_TAG_BASE, 2)) {
        PlayActionNow(FIELD_NEUTRAL, t, dt);
        return 5;
    }
    return mode;
}

int32_t PlayerRole::ThrowStep(float t, float dt, MatchState* match, int32_t mode, int32_t action, uGesture* running) {
    // Only the throw mode carries out a throw; 0 is lower than the catch mode, so it takes over in
    // the next frame.
    if (mode == CATCH_BALL) return 0;
    // The ball is held back until the receiver is near the point where he is to receive it. Until
    // then the clip's time is not looked at.
    if (mWaitForReceiver) {
        PlayerCharacter* receiver = match->mThrowReceiver;
        if (receiver) {
            Vec3 p;
            receiver->GetPosition(p);
            PlayerRole* role = FieldingRoleOf(receiver);
            if (role && PlayerCharacter::IsNear(p, role->mReceivePoint)) mWaitForReceiver = 0;
        }
        return mode;
    }
    if (IsRowClip(running, action, 0)) {
        mCatching = 0;
        float start = 0, time = 0;
        mFigure->GetTimes(start, time);
        // The moment the ball leaves the hand, as a part of the clip: in a clip of 1.2 at about
        // 0.575 for the short throw and 0.745 for the long one.
        const float release = (action == FIELD_THROW_LONG ? 0.6212121f : 0.4791666f) * running->GetDuration();
        // Only the ball in his hand: once a new play has begun the pitcher may have it already.
        if (time > release && !mThrown && match->GetBallStatus() != BALL_THROWN && IsHolder(match)) {
            if (match->mPlayManager) match->mPlayManager->CommentThrow(0.0f, t);
            Vec3 hand;
            mFigure->GetThrowHandPosition(hand);
            float flight = 0.0f;
            // Throw fills in the flight time, so the arrival time can be set only after it. The
            // receiver's IdleStep starts his catch by that time.
            if (BallNode* ball = match->GetBall())
                ball->Throw(hand, mFigure->GetThrowTarget(), mFigure->GetThrowSpeed(), SpinAboutX(-20.0f), flight, 20.0f);
            match->mThrowArrivalTime = t + flight;
            match->SetBallStatus(BALL_THROWN);
            // The ball belongs to nobody while it flies. mThrown, set below, keeps the later
            // frames of the clip from throwing again.
            match->SetBallHolder(nullptr);
            match->mThrowMade = 1;
            mThrown = 1;
        }
        return 0;
    }
    if (IsRowClip(running, action, 1)) {
        mWaitForReceiver = 0;
        PlayActionNow(FIELD_NEUTRAL, t, dt);
        // The end of the throw gives the movement back and clears both marks. With the request
        // left set, CanThrowNow would refuse every later throw.
        mMoveInputEnabled = 1;
        mThrown = 0;
        mFigure->SetThrowRequested(0);
        return 5;
    }
    return mode;
}

// ---- commands

void PlayerRole::StartThrowAnimation(float t, float dt, MatchState* match) {
    if (!IsHolder(match)) return;
    // A repeated command must not restart the clip, or the moment of release would be put off each
    // time.
    if (mFigure->GetSequenceId() == FIELD_THROW) return;
    mFigure->SetFinishSequence(0);
    mFigure->ClearQueue();
    PlayFieldAction(mFigure, FIELD_THROW);
    // The throw target must already be set when this is called, as he turns toward it before the
    // clip starts.
    FacePoint(Ground(mFigure->GetThrowTarget()));
    SetMode(THROW_BALL);
    mFigure->StartQueue(t, dt);
}

void PlayerRole::ThrowToBase(int32_t base, float t, float dt, MatchState* match) {
    if (!mFigure || !CanThrowNow(match)) return;
    RoleSquad* squad = mFigure->GetRoleSquad();
    if (!squad) return;
    const int32_t receiver = ChooseReceiver(base, match);
    // The squad has to accept the throw first; if it refuses, no clip starts and the throw base
    // stays as it was.
    if (!squad->ThrowToPlayer(t, dt, mFigure->GetFieldPosition(), receiver, FieldPoint(match, base), match)) return;
    StartThrowAnimation(t, dt, match);
    match->mThrowBase = base;
}

bool PlayerRole::ThrowToSquadChoice(float t, float dt, MatchState* match) {
    RoleSquad* squad = mFigure->GetRoleSquad();
    const int32_t base = squad ? squad->ChooseThrowTarget(mFigure->GetFieldPosition(), match) : -1;
    // A number outside 0 to 3 means that there is no base to throw to. True says only that a base
    // was chosen, since ThrowToBase may still refuse.
    if (base < 0 || base > 3) return false;
    ThrowToBase(base, t, dt, match);
    return true;
}

void PlayerRole::ThrowToChosenBase(float t, float dt, MatchState* match) {
    if (!ThrowToSquadChoice(t, dt, match)) return;
    SetMode(THROW_BALL);
    match->mTargetBase = -1;
    mFigure->SetMine(1, match);
}

void PlayerRole::ThrowToPitcher(float t, float dt, MatchState* match) {
    if (!mFigure || !CanThrowNow(match)) return;
    RoleSquad* squad = mFigure->GetRoleSquad();
    if (squad && squad->ThrowToPlayer(t, dt, mFigure->GetFieldPosition(), PITCHER,
                                      FieldPoint(match, MatchState::PITCHER_POINT), match)) {
        match->mThrowBase = 4;
        StartThrowAnimation(t, dt, match);
    }
    // Set whether or not the throw was made, so he goes back to his place in either case.
    mTarget = GetStandingPoint();
}

void PlayerRole::ThrowButtonDown(float t, float dt, MatchState* match) {
    (void)t, (void)dt;
    // Stops steering while the throw is being aimed. It comes back at the end of the throw, at a
    // new play or through ResetMoveInput.
    if (CanThrowNow(match)) mMoveInputEnabled = 0;
}

void PlayerRole::ChaseBall(MatchState* match, float t, float dt) {
    if (!mFigure || match->GetPlayState() == HOME_RUN) return;
    // A figure already chasing keeps his state, so repeated calls neither restart the run nor turn
    // state 2, going for a ball on the ground, back into 4.
    if (mFigure->GetSequenceId() != FIELD_CHASE) {
        mState = 4;
        PlayActionNow(FIELD_CHASE, t, dt);
    }
    Vec3 target;
    match->GetBallTarget(target);
    FacePoint(Ground(target));
    SetMode(CATCH_BALL);
}

void PlayerRole::OnDirectionInput(float t, float dt, MatchState* match) {
    if (!mFigure || !IsReady(match)) return;
    const BallStatus s = match->GetBallStatus();
    const int32_t action = mFigure->GetSequenceId();
    // Directions start a run only with the ball in flight or caught. The steered pick-ups are left
    // out so that holding a direction does not cut them short.
    if ((s == BALL_IN_FLIGHT || s == BALL_CAUGHT) && action != FIELD_CHASE && action != FIELD_STEERED_PICK_UP_LOW &&
        action != FIELD_STEERED_PICK_UP_HIGH) {
        mState = 4;
        PlayActionNow(FIELD_CHASE, t, dt);
        SetMode(CATCH_BALL);
    }
}

void PlayerRole::OnDirectionReleased(float t, float dt, MatchState* match) {
    if (!mFigure || !IsReady(match)) return;
    mFigure->ClearQueue();
    mState = 4;
    PlayActionNow(FIELD_NEUTRAL, t, dt);
    // State 7 lets IdleStep pick up a ball that comes within reach while he stands.
    mState = 7;
}

// ---- handlers

int32_t ThrowBallHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                 float* animationDt, uGesture* running) {
    (void)animationDt;
    PlayerRole* role = FieldingRoleOf(figure);
    // Handlers pass a figure on by returning a higher mode, which Update runs in the same frame.
    if (!role) return CATCH_BALL;
    if (!match->IsTimeOut()) {
        if (figure->IsMine() && figure->IsHumanControlled()) return CATCH_BALL;
    } else if (!role->IsHolder(match) && !role->mThrown) {
        return CATCH_BALL;
    }
    if (action == FIELD_WAIT_FOR_BALL) return role->WaitForBallStep(t, dt, match, CATCH_BALL);
    if (action == FIELD_THROW || action == FIELD_THROW_LONG)
        return role->ThrowStep(t, dt, match, THROW_BALL, action, running);
    return CATCH_BALL;
}

int32_t CatchBallHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                 float* animationDt, uGesture* running) {
    PlayerRole* role = FieldingRoleOf(figure);
    if (!role) return BACKUP_PERSON_CATCHING_BALL;
    // The fielder whose ball it is has all the catching and throwing steps, whatever the ball's
    // status.
    if (figure->IsMine()) {
        switch (action) {
        case FIELD_NEUTRAL: return role->IdleStep(t, dt, match, CATCH_BALL);
        case FIELD_CHASE: return role->ChaseStep(t, dt, match, CATCH_BALL, animationDt);
        case FIELD_WAIT_FOR_BALL: return role->WaitForBallStep(t, dt, match, CATCH_BALL);
        case FIELD_STANDING_CATCH: return role->StandingCatchStep(t, dt, match, CATCH_BALL, running);
        case FIELD_THROW: return role->ThrowStep(t, dt, match, CATCH_BALL, action, running);
        case FIELD_CHASER_PICK_UP_LOW:
        case FIELD_CHASER_PICK_UP_HIGH: return role->ChaserCatchStep(t, dt, match, CATCH_BALL, action, running);
        case FIELD_STEERED_PICK_UP_LOW:
        case FIELD_STEERED_PICK_UP_HIGH: return role->SteeredCatchStep(t, dt, match, CATCH_BALL, action, running);
        default: return BACKUP_PERSON_CATCHING_BALL;
        }
    }
    // The others take part only once the ball is in flight, and with fewer actions: they do not
    // wait at the landing point or finish a pick-up here.
    if (match->GetBallStatus() < BALL_IN_FLIGHT) return BACKUP_PERSON_CATCHING_BALL;
    switch (action) {
    case FIELD_NEUTRAL: return role->IdleStep(t, dt, match, CATCH_BALL);
    case FIELD_CHASE: return role->ChaseStep(t, dt, match, CATCH_BALL, animationDt);
    case FIELD_STANDING_CATCH: return role->StandingCatchStep(t, dt, match, CATCH_BALL, running);
    default: return BACKUP_PERSON_CATCHING_BALL;
    }
}

int32_t BackupCatcherHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                     float* animationDt, uGesture* running) {
    PlayerRole* role = FieldingRoleOf(figure);
    if (!role || match->IsTimeOut()) return BACKUP_BASE;
    // Only a fielder marked as backing up stays in this mode, and only while the ball is live.
    if (match->GetBallStatus() < BALL_IN_FLIGHT || !role->mBackingUp) return BACKUP_BASE;
    const Vec3 ball = BallPosition(match);
    if (match->mActiveFielder && match->GetBallStatus() == BALL_IN_FLIGHT) {
        Vec3 a, p;
        match->mActiveFielder->GetPosition(a);
        figure->GetPosition(p);
        // With the chaser 10 from the ball and this figure 8, the test is 100 > 64 + margin. The
        // margin keeps two fielders at about the same distance from changing places all the time.
        // Only a request is noted here.
        if ((a - ball).SqrLength() > (p - ball).SqrLength() + PlayerRole::BACKUP_MARGIN2) match->mRechooseChaser = 1;
    }
    // The backup's work lasts as long as nobody has the ball; after that he is sent back to his
    // place below.
    if (match->GetBallStatus() != BALL_CAUGHT && !match->GetBallHolder()) {
        const int32_t mode = BACKUP_PERSON_CATCHING_BALL;
        switch (action) {
        case FIELD_NEUTRAL: return role->IdleStep(t, dt, match, mode);
        case FIELD_RUN: return role->MoveStep(t, dt, match, mode, animationDt);
        case FIELD_CHASE: return role->ChaseStep(t, dt, match, mode, animationDt);
        case FIELD_STANDING_CATCH: return role->StandingCatchStep(t, dt, match, mode, running);
        default: return mode;
        }
    }
    role->mBackingUp = 0;
    role->mTarget = role->GetStandingPoint();
    // The mode is set before it is returned, so Update finds the two equal and ends the chain;
    // GetReadyHandler begins in the next frame.
    role->SetMode(GET_READY);
    role->ToNeutral(t, dt);
    return GET_READY;
}

int32_t GetReadyHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                float* animationDt, uGesture* running) {
    PlayerRole* role = FieldingRoleOf(figure);
    // Relies on the order of the action numbers: those after FIELD_READY_FOR_PITCH are not handled
    // here and leave the mode as it is.
    if (!role || figure->IsBatting() || action > FIELD_READY_FOR_PITCH) return GET_READY;
    switch (action) {
    case FIELD_NEUTRAL: return role->IdleStep(t, dt, match, GET_READY);
    case FIELD_RUN: return role->MoveStep(t, dt, match, GET_READY, animationDt);
    case FIELD_ARRIVE: return role->ArriveNeutralStep(t, GET_READY);
    case FIELD_READY_FOR_PLAY:
    // A figure that is ready or chasing goes back to the first mode, from where the throwing and
    // catching handlers are asked in the next frame.
    case FIELD_CHASE: return THROW_BALL;
    case FIELD_TAG_BASE: role->TagBaseStep(t, dt, GET_READY, running); return GET_READY;
    case FIELD_FACE_RUNNER: role->FaceRunnerStep(t, dt, match, GET_READY); return GET_READY;
    case FIELD_WIND_UP: return THROW_BALL;
    case FIELD_READY_FOR_PITCH: return role->ReadyForPitchStep(t, dt, match);
    default:
        if (action >= FIELD_HAND_INTO_GLOVE && action <= FIELD_LOOK_RIGHT)
            return role->FidgetStep(t, dt, GET_READY, action, running);
        return GET_READY;
    }
}
