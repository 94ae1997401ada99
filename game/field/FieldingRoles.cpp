/*
 * Places each fielder by angle and distance and decides where he goes while someone else plays the
 * ball. The constructors fill the home and standing points, CoverBase picks a target and GoTo
 * starts the move. The catcher alone adds a ready handler, which switches him between squatting,
 * standing and the shared steps of the role.
 */
#include "game/field/FieldingRoles.h"

#include <cmath>
#include <new>

#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"

namespace {

constexpr float kDegrees = 0.0174533f;
constexpr float kInfield = 22.860075f;
constexpr float kMiddle = 32.0f;
constexpr float kOutfield = 60.9602f;

Vec3 Base(MatchState* match, int i) {
    Vec3 p;
    match->GetBasePoint(p, i);
    return p;
}

}  // namespace

// ---- common

FieldingPositionRole::FieldingPositionRole(PlayerCharacter* figure, float degrees, float distance,
                                           int32_t coverPartner)
    : mAngle(degrees * kDegrees) {
    // Angle 0 runs along +z and positive angles lean toward +x. At 40 degrees and 22.86 the point
    // is about x 14.7, z 17.5; the same distance at -40 mirrors x. The catcher's -1.6 at angle 0
    // lands behind the origin.
    SetHomePoint(distance * std::sin(mAngle), 0.0f, distance * std::cos(mAngle));
    // Every standing point starts as the home point, so a position sets only those that differ.
    for (int i = 0; i < 5; ++i) mStandingPoints[i] = mHomePoint;
    SetStartPoint(10.0f, 0.0f, 0.0f);
    mFigure = figure;
    mCoverPartner = coverPartner;
}

void FieldingPositionRole::SetStandingDistance(int32_t i, float distance) {
    SetStandingPoint(distance * std::sin(mAngle), 0.0f, distance * std::cos(mAngle), i);
}

void FieldingPositionRole::ResetPose(float t) {
    (void)t;
    if (!mFigure) return;
    mFigure->ClearQueue();
    mFigure->QueueGesture(mFigure->MapGesture(68));
    mFigure->SetQueuedId(0);
    mFigure->SetTranslate(mStartPoint);
    // The cast selects NiAVObject's Update, which brings the world transform in line with the new
    // translation at once.
    static_cast<NiAVObject*>(mFigure)->Update(0.0f);
}

void FieldingPositionRole::GoTo(float t, float dt, const Vec3& p) {
    // Compares with the current target, not with where he stands, so repeated calls for the same
    // base do not restart a move under way.
    if ((mTarget - p).SqrLength() <= COVER_DISTANCE2) return;
    ToNeutral(t, dt);
    SetMode(GET_READY);
    mTarget = p;
}

// ---- positions

CatcherRole::CatcherRole(PlayerCharacter* figure) : FieldingPositionRole(figure, 0.0f, -1.6f, -1) { CreateHandlers(); }

RoleHandler* CatcherRole::CreateHandler5() { return new (std::nothrow) CatcherReadyHandler; }

FirstBaseRole::FirstBaseRole(PlayerCharacter* figure) : FieldingPositionRole(figure, -40.0f, kInfield, PITCHER) {
    CreateHandlers();
}

void FirstBaseRole::CoverBase(float t, float dt, MatchState* match, int32_t, int32_t) {
    GoTo(t, dt, Base(match, MatchState::FIRST_BASE_POINT));
}

SecondBaseRole::SecondBaseRole(PlayerCharacter* figure) : FieldingPositionRole(figure, -9.0f, kMiddle, SHORTSTOP) {
    CreateHandlers();
}

void SecondBaseRole::CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) {
    // With the shortstop busy as chaser or backup, second base falls to this fielder whatever the
    // zone. Otherwise the zones split the work with ShortstopRole: 2 and 3 give him the base and
    // the shortstop the cutoff, 4 the reverse. Change both switches together, or both men may head
    // for one spot. In other zones he gets no new target.
    if (chaser == SHORTSTOP || backup == SHORTSTOP) { GoTo(t, dt, Base(match, MatchState::SECOND_BASE_POINT)); return; }
    switch (match->mHitZone) {
    case 2: case 3: GoTo(t, dt, Base(match, MatchState::SECOND_BASE_POINT)); break;
    case 4: GoTo(t, dt, CutoffPoint(match)); break;
    default: break;
    }
}

ThirdBaseRole::ThirdBaseRole(PlayerCharacter* figure) : FieldingPositionRole(figure, 40.0f, kInfield, PITCHER) {
    CreateHandlers();
}

void ThirdBaseRole::CoverBase(float t, float dt, MatchState* match, int32_t, int32_t) {
    GoTo(t, dt, Base(match, MatchState::THIRD_BASE_POINT));
}

ShortstopRole::ShortstopRole(PlayerCharacter* figure) : FieldingPositionRole(figure, 9.0f, kMiddle, -1) {
    CreateHandlers();
}

void ShortstopRole::CoverBase(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) {
    if (chaser == SECOND_BASEMAN || backup == SECOND_BASEMAN) {
        GoTo(t, dt, Base(match, MatchState::SECOND_BASE_POINT));
        return;
    }
    switch (match->mHitZone) {
    case 2: case 3: GoTo(t, dt, CutoffPoint(match)); break;
    case 4: GoTo(t, dt, Base(match, MatchState::SECOND_BASE_POINT)); break;
    default: break;
    }
}

LeftFieldRole::LeftFieldRole(PlayerCharacter* figure) : FieldingPositionRole(figure, 30.0f, kOutfield, -1) {
    // Point 1 lies 15 deeper than the home distance of 60.9602 and point 2 lies 15 shallower. The
    // two center fielders each add one at 40.9602, with index 3 on the left and 4 on the right.
    SetStandingDistance(1, 75.9602f);
    SetStandingDistance(2, 45.9602f);
    CreateHandlers();
}

LeftCenterRole::LeftCenterRole(PlayerCharacter* figure) : FieldingPositionRole(figure, 10.0f, kOutfield, -1) {
    SetStandingDistance(1, 75.9602f);
    SetStandingDistance(2, 45.9602f);
    SetStandingDistance(3, 40.9602f);
    CreateHandlers();
}

RightCenterRole::RightCenterRole(PlayerCharacter* figure) : FieldingPositionRole(figure, -10.0f, kOutfield, -1) {
    SetStandingDistance(1, 75.9602f);
    SetStandingDistance(2, 45.9602f);
    SetStandingDistance(4, 40.9602f);
    CreateHandlers();
}

RightFieldRole::RightFieldRole(PlayerCharacter* figure) : FieldingPositionRole(figure, -30.0f, kOutfield, -1) {
    SetStandingDistance(1, 75.9602f);
    SetStandingDistance(2, 45.9602f);
    CreateHandlers();
}

// ---- the catcher's ready mode

int32_t CatcherReadyHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                    float* animationDt, uGesture* running) {
    // This handler is made by the catcher's role alone.
    auto* role = static_cast<CatcherRole*>(figure ? figure->GetFieldingRole() : nullptr);
    if (!role || figure->IsBatting()) return GET_READY;
    // Both interrupts come before the switch and so override whatever action is running. The tests
    // on action keep them from restarting a squat or a rise already under way.
    if (match->mSwingResult == 2 && action != FIELD_SQUAT) {
        figure->SetFinishSequence(0);
        figure->ClearQueue();
        role->PlayFieldAction(figure, FIELD_SQUAT);
        return GET_READY;
    }
    if (match->GetBallStatus() == BALL_IN_FLIGHT && action != FIELD_NEUTRAL && action != FIELD_SQUAT_TO_NEUTRAL) {
        figure->SetFinishSequence(0);
        figure->ClearQueue();
        role->PlayFieldAction(figure, FIELD_SQUAT_TO_NEUTRAL);
        return GET_READY;
    }
    switch (action) {
    case FIELD_NEUTRAL:
        // A catcher named to take a throw home goes on to his catch in mode CATCH_BALL.
        return role->IdleStep(t, dt, match, GET_READY) == CATCH_BALL ? CATCH_BALL : GET_READY;
    case FIELD_RUN: role->MoveStep(t, dt, match, GET_READY, animationDt); return GET_READY;
    case FIELD_ARRIVE: role->ArriveNeutralStep(t, GET_READY); return GET_READY;
    case FIELD_CHASE:
        // The mode becomes THROW_BALL whatever the step does, so a chase leaves this handler at
        // once.
        role->ChaseStep(t, dt, match, THROW_BALL, animationDt);
        return THROW_BALL;
    case FIELD_SQUAT_TO_NEUTRAL: return role->StandUpStep(t, dt, running);
    default:
        // Depends on the fidget actions being consecutive in the enum; a new one must go between
        // these two ends.
        if (action >= FIELD_HAND_INTO_GLOVE && action <= FIELD_TAP_FOOT)
            role->FidgetStep(t, dt, GET_READY, action, running);
        return GET_READY;
    }
}

int32_t CatcherRole::StandUpStep(float t, float dt, uGesture* running) {
    (void)t, (void)dt;
    // Called while the rise plays and does nothing until the running clip matches. The queue is
    // emptied before neutral starts, so no older gesture is left in it.
    if (IsRowClip(running, FIELD_SQUAT_TO_NEUTRAL, 1)) {
        mFigure->SetFinishSequence(0);
        mFigure->ClearQueue();
        PlayFieldAction(mFigure, FIELD_NEUTRAL);
    }
    return GET_READY;
}
