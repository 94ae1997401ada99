/*
 * Picks the pitch, times it and sends the ball off. A computer pitcher gets time and kind from
 * ChoosePitch and delivers from WindUpStep once that time has passed; a person goes through
 * StartPitch and then SelectPitch. Both ways lead to the FIELD_PITCH action, which the handler
 * passes to ReleaseStep each frame until the ball leaves the hand. The ball status in the match
 * decides what each step may do, and the kind, depth, lateral and speed written there are what the
 * batter's contact is later computed from.
 */
#include "game/field/PitcherRole.h"

#include <cmath>
#include <new>

#include "framework/nixRandom.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/BallNode.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRoleSquad.h"
#include "game/field/FieldPlayManager.h"

// Kind 0 is the front of the mat on its centre line. In front of the plate's rear point the plate's
// corner is cut out of the mat, so its point lies behind the rear point instead, on the mat, as far
// from the corner as the other points keep from the mat's edges (0.0381 m): a clean pitch there is
// a strike whatever its launch angle.
const Vec3 PitcherRole::PITCH_TARGETS[9] = {
    {0.0f, 0.0f, -0.0381f},    {-0.2286f, 0.0f, 0.0889f}, {-0.127f, 0.0f, -0.2667f},
    {-0.2286f, 0.0f, -0.762f}, {0.0f, 0.0f, -0.5715f},    {0.2286f, 0.0f, -0.762f},
    {0.127f, 0.0f, -0.2667f},  {0.2286f, 0.0f, 0.0381f},  {0.0f, 0.0f, -0.2667f},
};

namespace {

bool InDerby(MatchState* match) {
    const int32_t mode = match && match->mPlayManager ? match->mPlayManager->GetPlayMode() : 0;
    return FieldPlayManager::IsDerby(mode);
}

// A null figure gives a null role, which Handle answers with GET_READY.
PlayerRole* FieldingOf(PlayerCharacter* figure) { return figure ? figure->GetFieldingRole() : nullptr; }

}  // namespace

PitcherRole::PitcherRole(PlayerCharacter* figure) {
    SetHomePoint(0.0f, 0.0f, 16.0f);
    for (int i = 0; i < 5; ++i) mStandingPoints[i] = mHomePoint;
    SetStartPoint(10.0f, 0.0f, 0.0f);
    mFigure = figure;
}

void PitcherRole::ResetPose(float t) {
    (void)t;
    if (mFigure) {
        mFigure->ClearQueue();
        // The gesture is just queued here; PlayerCharacter::ResetFieldingPose starts it afterwards
        // with TakeQueueAndRestart.
        mFigure->QueueGesture(mFigure->MapGesture(4));
        mFigure->SetQueuedId(0);
        mFigure->SetTranslate(mStartPoint);
        static_cast<NiAVObject*>(mFigure)->Update(0.0f);
    }
    CreateHandlers();
}

RoleHandler* PitcherRole::CreateHandler4() { return new (std::nothrow) PitcherPitchHandler; }

// Draws one of five actions by number, so the four that follow FIELD_BALL_INTO_GLOVE in the enum
// must stay fidgets.
int32_t PitcherRole::GetFidgetAction() { return FIELD_BALL_INTO_GLOVE + gRandom.Next() % 5; }

int32_t PitcherRole::GetReadyAction(float t, MatchState* match) { return ChoosePitch(t, match); }

// The even kinds have targets at most 0.127 from the centre line; the odd ones lie at 0.2286,
// outside the 0.1905 half width used for the lateral.
int32_t PitcherRole::StrikeKind() {
    static const int32_t kinds[5] = {8, 0, 2, 4, 6};
    return kinds[gRandom.Next() % 5];
}

// Two balls without a strike, or any ball once there is a strike, force a strike kind; other
// counts draw from all nine.
int32_t PitcherRole::ChooseKind(MatchState* match) {
    if (InDerby(match)) return StrikeKind();
    const int32_t s = match->GetStrikes(), b = match->GetBalls();
    if (s == 0) return b >= 2 ? StrikeKind() : gRandom.Next() % 9;
    if (b >= 1) return StrikeKind();
    int32_t kind = gRandom.Next() % 9;
    // With strikes and no balls the middle kind 8 is drawn again up to three times, so it is
    // unlikely but still possible.
    for (int draws = 1; kind == 8 && draws < 4; ++draws) kind = gRandom.Next() % 9;
    return kind;
}

int32_t PitcherRole::ChoosePitch(float t, MatchState* match) {
    if (!match || !IsHolder(match)) return FIELD_NEUTRAL;
    // A pitcher who holds the ball of a live play's batted ball stands ready with it: the next
    // pitch waits for the next play.
    if (!match->IsTimeOut() && match->mHitTime > match->mPlayStartTime) return FIELD_NEUTRAL;
    // The delay runs from 2.000 to 3.999 seconds: a draw of 1500 gives t + 3.5.
    mPitchTime = t + 2.0f + static_cast<float>(gRandom.Next() % 2000) * 0.001f;
    match->mNextPitchTime = mPitchTime;
    match->SetBallStatus(BALL_PITCHER_READY);
    match->mPitchKind = ChooseKind(match);
    if (!mFigure->IsHumanControlled()) match->mSwingResult = 2;
    return FIELD_WIND_UP;
}

PitcherRole::PitchTarget PitcherRole::ComputePitchTarget(MatchState* match, PlayerCharacter* figure) {
    PitchTarget out;
    const float c = std::cos(-10.0f), s = std::sin(-10.0f);
    out.spin = Mat3(1, 0, 0, 0, c, s, 0, -s, c);
    out.angle = static_cast<float>(gRandom.Next() % 100) * 0.01f * 14.0f + 30.0f;
    // The aim depth depends on the launch angle: the shift is 1.11456 at 30 degrees and about
    // 0.486 at the highest draw, 43.86. It is taken out again below before the depth is measured.
    const float depthShift = 1.11456f - (out.angle - 30.0f) * 0.0453834f;
    float e = 0.0f;
    if (!InDerby(match)) {
        const float r = static_cast<float>(gRandom.Next() % 100) * 0.01f;
        PlayerRecord* record = figure ? figure->GetRecord() : nullptr;
        const float skill6 = record ? record->mSkills[PlayerRecord::SKILL_CONTROL] : 0.0f;
        // The error grows with the gap between roll and skill: skill 0.4 against a roll of 0.9
        // gives 1.0, which moves the aim by 0.4572 sideways and 0.6096 in depth. A roll not above
        // the skill leaves the target exact.
        if (skill6 < r) e = 2.0f * (r - skill6);
    }
    const float sign1 = gRandom.Next() % 2 == 0 ? -1.0f : 1.0f;
    const float sign2 = gRandom.Next() % 2 == 0 ? -1.0f : 1.0f;
    const int32_t kind = match->mPitchKind >= 0 && match->mPitchKind < 9 ? match->mPitchKind : 8;
    out.point = PITCH_TARGETS[kind];
    out.point.x += sign2 * 0.4572f * e;
    out.point.z += sign1 * 0.6096f * e + depthShift;
    // Depth and lateral are scaled so that 0 is the middle and 1 or -1 the edge. An exact kind 3
    // comes out at about -1.08 and -1.2, outside on both axes.
    match->mPitchDepth = (out.point.z - depthShift - (-0.2667f)) / ((0.1905f - (-0.7239f)) * 0.5f);
    match->mPitchLateral = (out.point.x - 0.0f) / ((0.1905f - (-0.1905f)) * 0.5f);
    return out;
}

// Runs each frame of the delivery. Setting BALL_PITCHED at the release makes the next call take
// another case, so the ball is thrown once.
int32_t PitcherRole::ReleaseStep(float t, float dt, MatchState* match, uGesture* running) {
    switch (match->GetBallStatus()) {
    case BALL_UMP:
    case BALL_CAUGHT:
        mFigure->SetFinishSequence(0);
        mFigure->ClearQueue();
        PlayActionNow(FIELD_BACK_TO_MOUND, t, dt);
        return PITCH_BALL;
    case BALL_PITCHER:
    case BALL_PITCHER_READY: {
        uGesture* pitchClip = mFigure->MapGesture(3);
        // If another clip has replaced the pitch, the movement input that StartPitch blocked must
        // be given back.
        if (!running || running != pitchClip) {
            mMoveInputEnabled = 1;
            return THROW_BALL;
        }
        float start = 0, time = 0;
        mFigure->GetTimes(start, time);
        if (!(time > 0.5f * running->GetDuration())) return PITCH_BALL;
        PitchTarget target = ComputePitchTarget(match, mFigure);
        // Added after the depth was stored, so it moves the ball's aim but not the depth that the
        // contact uses.
        target.point.z += 0.5f;
        match->mGroundTime = 0.0f;
        Vec3 hand;
        mFigure->GetThrowHandPosition(hand);
        float flight = 0.0f;
        BallNode* ball = match->GetBall();
        if (ball) ball->Pitch(hand, target.point, target.angle, target.spin, flight);
        // Drawn with or without sound, so a seeded game plays the same either way.
        const int32_t pitchSound = gRandom.Next() % 4;
        if (gGameServices.soundEffects) gGameServices.soundEffects->PlayPitch(pitchSound);
        if (match->mPlayManager) match->mPlayManager->CommentPitch(t);
        match->mPitchReleaseTime = t;
        match->mNextPitchTime = -1.0f;
        match->SetBallStatus(BALL_PITCHED);
        match->mPitchTime = t;
        match->mPitchStart = hand;
        match->SetBallHolder(nullptr);
        const Vec3 v = ball ? ball->GetVelocity() : Vec3::ZERO;
        // Speed over the ground without the vertical part, because the batter's arrival time
        // divides a ground distance by it.
        match->mPitchSpeed = std::sqrt(v.x * v.x + v.z * v.z);
        mPitched = 0;
        if (RoleSquad* squad = mFigure->GetRoleSquad()) squad->SetActivePlayer(-1);
        match->mSwingResult = 0;
        return PITCH_BALL;
    }
    case BALL_PITCHED:
        mMoveInputEnabled = 1;
        return THROW_BALL;
    default:
        return THROW_BALL;
    }
}

bool PitcherRole::CanStartPitch(MatchState* match) const {
    return IsHolder(match) && mFigure->GetFieldPosition() == PITCHER && match->GetBallStatus() == BALL_PITCHER_READY &&
           match->mBatter != nullptr;
}

void PitcherRole::StartPitch(float t, float dt, MatchState* match) {
    // A second press during the wind-up or the delivery has no effect, since mWindUp and mPitched
    // stay set until those are over.
    if (!mFigure || !match || mPitched || match->IsTimeOut() || mWindUp || !CanStartPitch(match)) return;
    match->mSwingResult = 2;
    mMoveInputEnabled = 0;
    mWindUp = 1;
    PlayActionNow(FIELD_WIND_UP, t, dt);
}

// Valid only after StartPitch: without a wind-up in progress nothing is thrown, and a refused call
// also ends the wind-up, so it has to be started anew.
void PitcherRole::SelectPitch(int32_t kind, float t, float dt, MatchState* match) {
    if (!mFigure || !match) return;
    if (mPitched || match->IsTimeOut()) {
        mWindUp = 0;
        return;
    }
    if (!CanStartPitch(match) || !mWindUp) {
        mWindUp = 0;
        return;
    }
    mPitched = 1;
    PlayActionNow(FIELD_PITCH, t, dt);
    mWindUp = 0;
    // Replaces the kind ChoosePitch drew. ReleaseStep reads it half-way through the clip, and a
    // number outside 0 to 8 is then pitched as kind 8.
    match->mPitchKind = kind;
}

int32_t PitcherPitchHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                    float* animationDt, uGesture* running) {
    (void)animationDt;
    // The cast relies on this handler being created by PitcherRole::CreateHandler4, so the
    // figure's fielding role must be a PitcherRole.
    auto* role = static_cast<PitcherRole*>(FieldingOf(figure));
    if (!role || figure->IsBatting()) return GET_READY;
    switch (action) {
    case FIELD_WIND_UP: return role->WindUpStep(t, dt, match);
    case FIELD_PITCH: return role->ReleaseStep(t, dt, match, running);
    case FIELD_BACK_TO_MOUND: return role->BackToMoundStep(t, dt, running);
    case FIELD_STRUCK_EM_OUT:
    case FIELD_WALKED_EM: return role->CheerStep(t, dt, action, running);
    default: return GET_READY;
    }
}

int32_t PitcherRole::WindUpStep(float t, float dt, MatchState* match) {
    // A human pitcher stays in the wind-up, whatever the pitch time, until SelectPitch starts the
    // delivery.
    if (!mFigure->IsHumanControlled() && t > mPitchTime && !match->IsTimeOut()) PlayActionNow(FIELD_PITCH, t, dt);
    return PITCH_BALL;
}

int32_t PitcherRole::BackToMoundStep(float t, float dt, uGesture* running) {
    if (IsRowClip(running, FIELD_BACK_TO_MOUND, 1)) PlayActionNow(FIELD_READY_FOR_PITCH, t, dt);
    return PITCH_BALL;
}

int32_t PitcherRole::CheerStep(float t, float dt, int32_t action, uGesture* running) {
    if (IsRowClip(running, action, 1)) {
        PlayActionNow(FIELD_NEUTRAL, t, dt);
        return GET_READY;
    }
    return PITCH_BALL;
}
