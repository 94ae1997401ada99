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

const Vec3 PitcherRole::PITCH_TARGETS[9] = {
    {0.0f, 0.0f, 0.0381f},     {-0.2286f, 0.0f, 0.0889f}, {-0.127f, 0.0f, -0.2667f},
    {-0.2286f, 0.0f, -0.762f}, {0.0f, 0.0f, -0.5715f},    {0.2286f, 0.0f, -0.762f},
    {0.127f, 0.0f, -0.2667f},  {0.2286f, 0.0f, 0.0381f},  {0.0f, 0.0f, -0.2667f},
};

namespace {

bool InDerby(MatchState* match) {
    const int32_t mode = match && match->mPlayManager ? match->mPlayManager->GetPlayMode() : 0;
    return FieldPlayManager::IsDerby(mode);
}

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
        mFigure->QueueGesture(mFigure->MapGesture(4));
        mFigure->SetQueuedId(0);
        mFigure->SetTranslate(mStartPoint);
        static_cast<NiAVObject*>(mFigure)->Update(0.0f);
    }
    CreateHandlers();
}

RoleHandler* PitcherRole::CreateHandler4() { return new (std::nothrow) PitcherPitchHandler; }

int32_t PitcherRole::GetFidgetAction() { return 36 + gRandom.Next() % 5; }

int32_t PitcherRole::GetReadyAction(float t, MatchState* match) { return ChoosePitch(t, match); }

int32_t PitcherRole::StrikeKind() {
    static const int32_t kinds[5] = {8, 0, 2, 4, 6};
    return kinds[gRandom.Next() % 5];
}

int32_t PitcherRole::ChooseKind(MatchState* match) {
    if (InDerby(match)) return StrikeKind();
    const int32_t s = match->GetStrikes(), b = match->GetBalls();
    if (s == 0) return b >= 2 ? StrikeKind() : gRandom.Next() % 9;
    if (b >= 1) return StrikeKind();
    int32_t kind = gRandom.Next() % 9;
    for (int draws = 1; kind == 8 && draws < 4; ++draws) kind = gRandom.Next() % 9;
    return kind;
}

int32_t PitcherRole::ChoosePitch(float t, MatchState* match) {
    if (!match || !IsHolder(match)) return 0;
    mPitchTime = t + 2.0f + static_cast<float>(gRandom.Next() % 2000) * 0.001f;
    match->mNextPitchTime = mPitchTime;
    match->SetBallStatus(BALL_PITCHER_READY);
    match->mPitchKind = ChooseKind(match);
    if (!mFigure->IsHumanControlled()) match->mSwingResult = 2;
    return 41;
}

PitcherRole::PitchTarget PitcherRole::ComputePitchTarget(MatchState* match, PlayerCharacter* figure) {
    PitchTarget out;
    const float c = std::cos(-10.0f), s = std::sin(-10.0f);
    out.spin = Mat3(1, 0, 0, 0, c, s, 0, -s, c);
    out.angle = static_cast<float>(gRandom.Next() % 100) * 0.01f * 14.0f + 30.0f;
    const float depthShift = 1.11456f - (out.angle - 30.0f) * 0.0453834f;
    float e = 0.0f;
    if (!InDerby(match)) {
        const float r = static_cast<float>(gRandom.Next() % 100) * 0.01f;
        PlayerRecord* record = figure ? figure->GetRecord() : nullptr;
        const float skill6 = record ? record->mSkills[PlayerRecord::SKILL_CONTROL] : 0.0f;
        if (skill6 < r) e = 2.0f * (r - skill6);
    }
    const float sign1 = gRandom.Next() % 2 == 0 ? -1.0f : 1.0f;
    const float sign2 = gRandom.Next() % 2 == 0 ? -1.0f : 1.0f;
    const int32_t kind = match->mPitchKind >= 0 && match->mPitchKind < 9 ? match->mPitchKind : 8;
    out.point = PITCH_TARGETS[kind];
    out.point.x += sign2 * 0.4572f * e;
    out.point.z += sign1 * 0.6096f * e + depthShift;
    match->mPitchDepth = (out.point.z - depthShift - (-0.2667f)) / ((0.1905f - (-0.7239f)) * 0.5f);
    match->mPitchLateral = (out.point.x - 0.0f) / ((0.1905f - (-0.1905f)) * 0.5f);
    return out;
}

int32_t PitcherRole::ReleaseStep(float t, float dt, MatchState* match, uGesture* running) {
    switch (match->GetBallStatus()) {
    case BALL_UMP:
    case BALL_CAUGHT:
        mFigure->SetFinishSequence(0);
        mFigure->ClearQueue();
        PlayActionNow(43, t, dt);
        return 4;
    case BALL_PITCHER:
    case BALL_PITCHER_READY: {
        uGesture* pitchClip = mFigure->MapGesture(3);
        if (!running || running != pitchClip) {
            mMoveInputEnabled = 1;
            return 0;
        }
        float start = 0, time = 0;
        mFigure->GetTimes(start, time);
        if (!(time > 0.5f * running->GetDuration())) return 4;
        PitchTarget target = ComputePitchTarget(match, mFigure);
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
        match->mPitchSpeed = std::sqrt(v.x * v.x + v.z * v.z);
        mPitched = 0;
        if (RoleSquad* squad = mFigure->GetRoleSquad()) squad->SetActivePlayer(-1);
        match->mSwingResult = 0;
        return 4;
    }
    case BALL_PITCHED:
        mMoveInputEnabled = 1;
        return 0;
    default:
        return 0;
    }
}

bool PitcherRole::CanStartPitch(MatchState* match) const {
    return IsHolder(match) && mFigure->GetFieldPosition() == PITCHER && match->GetBallStatus() == BALL_PITCHER_READY &&
           match->mBatter != nullptr;
}

void PitcherRole::StartPitch(float t, float dt, MatchState* match) {
    if (!mFigure || !match || mPitched || match->IsTimeOut() || mWindUp || !CanStartPitch(match)) return;
    match->mSwingResult = 2;
    mMoveInputEnabled = 0;
    mWindUp = 1;
    PlayActionNow(41, t, dt);
}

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
    PlayActionNow(42, t, dt);
    mWindUp = 0;
    match->mPitchKind = kind;
}

int32_t PitcherPitchHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                                    float* animationDt, uGesture* running) {
    (void)animationDt;
    auto* role = static_cast<PitcherRole*>(FieldingOf(figure));
    if (!role || figure->IsBatting()) return 5;
    switch (action) {
    case 41:
        if (!figure->IsHumanControlled() && t > role->mPitchTime && !match->IsTimeOut()) role->PlayActionNow(42, t, dt);
        return 4;
    case 42: return role->ReleaseStep(t, dt, match, running);
    case 43:
        if (role->IsRowClip(running, 43, 1)) role->PlayActionNow(44, t, dt);
        return 4;
    case 48:
    case 49:
        if (role->IsRowClip(running, action, 1)) {
            role->PlayActionNow(0, t, dt);
            return 5;
        }
        return 4;
    default: return 5;
    }
}
