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
    SetHomePoint(distance * std::sin(mAngle), 0.0f, distance * std::cos(mAngle));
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
    static_cast<NiAVObject*>(mFigure)->Update(0.0f);
}

void FieldingPositionRole::GoTo(float t, float dt, const Vec3& p) {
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
    PlayerRole* role = figure ? figure->GetFieldingRole() : nullptr;
    if (!role || figure->IsBatting()) return 5;
    if (match->mSwingResult == 2 && action != 45) {
        figure->SetFinishSequence(0);
        figure->ClearQueue();
        role->PlayFieldAction(figure, 45);
        return 5;
    }
    if (match->GetBallStatus() == BALL_IN_FLIGHT && action != 0 && action != 46) {
        figure->SetFinishSequence(0);
        figure->ClearQueue();
        role->PlayFieldAction(figure, 46);
        return 5;
    }
    switch (action) {
    case 0:
        // A catcher named to take a throw home goes on to his catch in mode 1.
        return role->IdleStep(t, dt, match, 5) == 1 ? 1 : 5;
    case 1: role->MoveStep(t, dt, match, 5, animationDt); return 5;
    case 2: role->ArriveNeutralStep(t, 5); return 5;
    case 4:
        role->ChaseStep(t, dt, match, 0, animationDt);
        return 0;
    case 46:
        if (role->IsRowClip(running, 46, 1)) {
            figure->SetFinishSequence(0);
            figure->ClearQueue();
            role->PlayFieldAction(figure, 0);
        }
        return 5;
    default:
        if (action >= 31 && action <= 35) role->FidgetStep(t, dt, 5, action, running);
        return 5;
    }
}
