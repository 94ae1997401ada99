/*
 * Turns batting and running orders into animation actions on a PlayerCharacter, and passes the
 * per-frame work to a reference-counted BaseRunHandler. mState gates the input: the constructor
 * sets BENCH, ResetPose sets AT_BAT, and a swing is accepted only in AT_BAT. A new action usually
 * turns the finish flag off, clears the queue, plays the action and starts the queue, in that
 * order. The handler can be null after a failed allocation, so it is tested at each use.
 */
#include "game/field/OffenseRole.h"

#include <algorithm>
#include <new>

#include "framework/nixRandom.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRoleSquad.h"

const Vec3 OffenseRole::FIRST = {-14.0182f, 0.0f, 14.265f};
const Vec3 OffenseRole::SECOND = {0.0f, 0.0f, 28.0f};
const Vec3 OffenseRole::THIRD = {14.0182f, 0.0f, 14.265f};

void OffenseRole::PlaySwingSound() {
    if (gGameServices.soundEffects) gGameServices.soundEffects->PlayBat(0);
}

// The queue is started with the swing before the miss is played. The finish flag is turned on
// last, whereas the other actions turn it off before they clear the queue.
void OffenseRole::StartSwing(PlayerCharacter* figure, float t, float dt) {
    figure->ClearQueue();
    if (uGesture* swing = figure->MapGesture(28)) swing->SetStartTime(0.0f);
    PlayOffenseAction(figure, OFFENSE_SWING);
    figure->StartQueue(t, dt);
    PlayOffenseAction(figure, OFFENSE_MISS);
    figure->SetFinishSequence(1);
}

OffenseRole::OffenseRole(PlayerCharacter* figure) {
    // The home point comes first because the loop copies it into all five standing points.
    SetHomePoint(0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 5; ++i) mStandingPoints[i] = mHomePoint;
    SetStartPoint(10.0f, 0.0f, 0.0f);
    mFigure = figure;
    // A failed allocation gives null here instead of an exception. The reference taken next is the
    // one the destructor releases.
    mRunHandler = new (std::nothrow) BaseRunHandler;
    if (mRunHandler) mRunHandler->IncRefCount();
    mState = BENCH;
}

OffenseRole::~OffenseRole() {
    if (mRunHandler) mRunHandler->DecRefCount();
}

void OffenseRole::OnGesture(int32_t animationId, int32_t previousId) {
    if (!mFigure) return;
    switch (previousId) {
    // When one of these ids gives way, the figure takes over the batter root's x and z, with y set
    // to 0.
    case 21: case 29: case 39: case 40: case 41: case 43: case 53: case 61: {
        Vec3 root;
        mFigure->GetBatterRootPosition(root);
        mFigure->SetTranslate({root.x, 0.0f, root.z});
        break;
    }
    default: break;
    }
    // Both previous ids are also in the switch above, so the figure has been repositioned before
    // it turns toward first. If no facing matrix can be built, the old rotation stays.
    if (animationId == 16 && (previousId == 21 || previousId == 53)) {
        mFigure->ClearQueue();
        mFigure->ShowBat(1);
        Mat3 m;
        if (PlayerCharacter::BuildFacingMatrix(mFigure->GetWorldTranslate(), FIRST, Vec3::UNIT_Y, m)) mFigure->SetRotate(m);
    }
}

void OffenseRole::Update(float t, float dt, MatchState* match, int32_t action, float* animationDt, uGesture* running) {
    if (mRunHandler && mFigure) mRunHandler->Handle(t, dt, match, action, mFigure, animationDt, running);
}

void OffenseRole::ResetPose(float t) {
    if (!mFigure) return;
    mFigure->ClearQueue();
    // This bypasses PlayOffenseAction, so the queued id has to be set by hand.
    mFigure->QueueGesture(mFigure->MapGesture(25));
    mFigure->SetQueuedId(OFFENSE_WAIT);
    SetNextFidgetTime(t);
    mFigure->SetRotate(Mat3::IDENTITY);
    mState = AT_BAT;
    mFigure->StartQueue(t, 0.0f);
    mFigure->SetTranslate(GetBatterOffset());
    mFigure->SetAlpha(0, 0.0f);
    mRunnerBase = 6;
    // A batter taking his stance has judged no pitch yet.
    if (mRunHandler) mRunHandler->mJudgedRelease = -1.0f;
}

bool OffenseRole::IsPlayFinished(uint32_t arg) {
    (void)arg;
    // Only a figure in RUNNING with a base value up to 3 holds up the play; the bench values 4 and
    // 5 count as finished.
    return !(mState == RUNNING && mBaseValue <= 3);
}

// The remainder 0-4 is added as an offset, so the five fidget actions must keep consecutive values
// from OFFENSE_BANG_PLATE on.
int32_t OffenseRole::GetFidgetAction() { return OFFENSE_BANG_PLATE + gRandom.Next() % 5; }

// Gives 5 for side 1 and 4 otherwise, including when there is no figure or squad.
int32_t OffenseRole::BenchValue() const {
    RoleSquad* squad = mFigure ? mFigure->GetRoleSquad() : nullptr;
    return 4 + (squad && squad->GetSide() == 1 ? 1 : 0);
}

// Needs a figure; OnOut tests for one before calling. A random number is drawn only when angry is
// set, and about half the draws pick the angry walk.
void OffenseRole::WalkOff(float t, uint8_t angry) {
    mFigure->SetFinishSequence(0);
    mFigure->ClearQueue();
    PlayOffenseAction(mFigure, angry && gRandom.Next() % 100 < 50 ? OFFENSE_WALK_OFF_ANGRY : OFFENSE_WALK_OFF);
    mBaseValue = BenchValue();
    mRunnerBase = 6;
    mFigure->StartQueue(t, 0.0f);
    if (mRunHandler) {
        mRunHandler->mTurnDuration = 1.0f;
        mRunHandler->mTurnTime = 0.0f;
        // A fade of 0.4 is kept while 0.03 is raised to 1; OnOut afterwards sets 1 in either case.
        if (mRunHandler->mFade < 0.05f) mRunHandler->mFade = 1.0f;
    }
}

void OffenseRole::OnOut(float t, float dt, MatchState* match, uint8_t angry) {
    (void)dt, (void)match;
    if (mState == BENCH || !mFigure) return;
    WalkOff(t, angry);
    mFigure->ShowBat(1);
    static_cast<NiAVObject*>(mFigure)->Update(0.0f);
    if (mRunHandler) mRunHandler->mFade = 1.0f;
}

void OffenseRole::HoldRunner() {
    if (mRunHandler) mRunHandler->mLaneDone = 1;
}

void OffenseRole::CommandRunner(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t order,
                                int32_t base) {
    if (!figure) figure = mFigure;
    if (order == OFFENSE_RUN) {
        if (mRunHandler) mRunHandler->OrderRun(t, match, figure, base);
        figure->StartQueue(t, dt);
    } else {
        FaceBase(t, base, match);
    }
}

void OffenseRole::OnDirectionInput(float t, float dt, MatchState* match) {
    (void)t, (void)match;
    if (!mFigure) return;
    Vec3 p = mFigure->GetTranslate() + mFigure->GetSteerVector() * (0.2f * dt);
    p.z = std::clamp(p.z, -0.44f, 1.14f);
    // Left-handers stay at negative x and right-handers at positive x, never closer than 0.05 to
    // the centre. A right-hander at 0.66 steering with x = 1 for 0.1 seconds reaches 0.68 and is
    // held at 0.67.
    p.x = mFigure->BatsLeft() ? std::clamp(p.x, -0.67f, -0.05f) : std::clamp(p.x, 0.05f, 0.67f);
    mFigure->SetTranslate(p);
}

void OffenseRole::OnStrikeOut(float t, float dt, MatchState* match) {
    (void)match;
    PlayOffenseNow(OFFENSE_STRUCK_OUT, t, dt);
}

void OffenseRole::SwingPress(float t, float dt, MatchState* match) {
    (void)match;
    if (!mFigure || mState != AT_BAT || mFigure->GetSequenceId() == OFFENSE_STRUCK_OUT) return;
    PlayOffenseNow(OFFENSE_LOAD, t, dt);
}

void OffenseRole::SwingRelease(float t, float dt, MatchState* match) {
    if (!mFigure || !match || mFigure->GetSequenceId() == OFFENSE_STRUCK_OUT) return;
    PlayerRole* current = mFigure->GetRole();
    // Checks the role the figure has now, which need not be this object; SwingPress checks its own
    // state.
    if (!current || current->mState != AT_BAT) return;
    StartSwing(mFigure, t, dt);
    PlaySwingSound();
    // Stamped only after the swing has started, so a refused release leaves the earlier time in
    // place.
    match->mSwingTime = t;
}

void OffenseRole::FaceBase(float t, int32_t base, MatchState* match) {
    (void)t;
    if (!mFigure || !match) return;
    Vec3 target;
    match->GetBasePoint(target, base);
    Mat3 m;
    if (PlayerCharacter::BuildFacingMatrix(mFigure->GetTranslate(), target, Vec3::UNIT_Y, m))
        mFigure->SetRotate(m);
}

// Does not start the queue, unlike PlayOffenseNow, and requires a figure.
void OffenseRole::StandNeutral(float t) {
    SetNextFidgetTime(t);
    mFigure->SetFinishSequence(0);
    mFigure->ClearQueue();
    PlayOffenseAction(mFigure, OFFENSE_ON_BASE);
}

void OffenseRole::PlayOffenseNow(int32_t action, float t, float dt) {
    if (!mFigure) return;
    mFigure->SetFinishSequence(0);
    // Clearing first drops whatever was still queued, so the new action does not wait behind it.
    mFigure->ClearQueue();
    PlayOffenseAction(mFigure, action);
    mFigure->StartQueue(t, dt);
}
