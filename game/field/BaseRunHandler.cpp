/*
 * Steps a batter or runner through his current offense action, one call of Handle per frame. A
 * batter goes from waiting through loading and swinging to a miss or a run; a runner goes from
 * base to base until he stops, slides or scores and walks to the bench. During a run the role's
 * mBaseValue is the index of the base he is heading for (0 first, 3 home) and mRunnerBase the last
 * one he touched, with 6 for none. The lane flag, turn timer and fade kept here carry over between
 * frames, so the step that starts a run or a walk has to set them up for the steps that follow.
 */
#include "game/field/BaseRunHandler.h"

#include <algorithm>
#include <cmath>

#include "framework/nixRandom.h"
#include "game/field/FieldPlayManager.h"
#include "game/field/MatchState.h"
#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"

namespace {

constexpr float kLaneLength = 15.24f;
// The largest float, so a touch time holding it lies later than any real time.
constexpr float kNeverTouched = 3.4028235e38f;
// Both limits are squared, to be compared with Dist2 without taking a root.
constexpr float kSlide2 = 4.0401f;  // 2.01 m
constexpr float kStop2 = 16.0f;     // 4 m

// Gives the point 15.24 m from one base towards the next, with the direction turned about the
// vertical by 0.06 rad. For a direction of (1, 0, 0) the offset is about (15.21, 0, -0.91), so a
// runner aiming here first swings some 0.9 m off the straight line.
Vec3 TurnedLane(const Vec3& from, const Vec3& to) {
    Vec3 d = (to - from).Normalized();
    const float a = -0.059864793f, c = std::cos(a), s = std::sin(a);
    const Vec3 r = {c * d.x - s * d.z, d.y, s * d.x + c * d.z};
    return from + r * kLaneLength;
}

Vec3 Point(MatchState* match, int i) {
    Vec3 p;
    match->GetBasePoint(p, i);
    return p;
}

float Dist2(const Vec3& a, const Vec3& b) { return (a - b).SqrLength(); }

OffenseRole* OffenseOf(PlayerCharacter* figure) {
    return figure ? static_cast<OffenseRole*>(figure->GetOffenseRole()) : nullptr;
}

}  // namespace

BaseRunHandler::BaseRunHandler() {
    // This is -45 degrees plus the same small turn that TurnedLane uses. Measured from the origin
    // it gives about (-11.40, 0, 10.11).
    const float a = -0.8452629f;
    mLanePoint = {kLaneLength * std::sin(a), 0.0f, kLaneLength * std::cos(a)};
    mTurnPointFirst = TurnedLane(OffenseRole::FIRST, OffenseRole::SECOND);
    mTurnPointSecond = TurnedLane(OffenseRole::SECOND, OffenseRole::THIRD);
}

// Kinds 1, 3, 5 and 7 are the ones to let go. The skill decides how often the batter judges
// correctly: with r from 0 to 99, skill 1 is right for 91 values, skill 0.5 for 46 and skill 0 for
// just one. A wrong judgement turns the answer round, so he then swings at a pitch to be taken and
// takes one to be hit.
bool BaseRunHandler::TakesPitch(int32_t kind, float skill2) {
    const bool shouldTake = kind == 1 || kind == 3 || kind == 5 || kind == 7;
    const int r = gRandom.Next() % 100;
    const bool right = static_cast<float>(r) <= skill2 * 0.9f * 100.0f;
    return right ? shouldTake : !shouldTake;
}

void BaseRunHandler::JudgeNewPitch(MatchState* match, float skill2) {
    // One timing offset and one take-or-swing judgement per pitch, whatever the frame rate.
    if (match->mPitchReleaseTime == mJudgedRelease) return;
    mJudgedRelease = match->mPitchReleaseTime;
    // At skill 1 the offset runs from -0.13 to 0.04 s, at skill 0 up to 0.057 s. A weaker batter
    // therefore gets a wider spread, and the extra part lies on the late side.
    const float span = 0.17f * (1.0f + (1.0f - skill2) * 0.1f);
    mSwingOffset = -0.13f + std::fmod(static_cast<float>(gRandom.Next()), span);
    mTakePitch = TakesPitch(match->mPitchKind, skill2) ? 1 : 0;
}

void BaseRunHandler::Swing(float t, float d, MatchState* match, PlayerCharacter* figure) {
    // Subtracting d gives back the planned moment rather than the frame's time: a swing planned
    // for 10.00 and noticed at 10.02 is recorded as 10.00.
    match->mSwingTime = t - d;
    OffenseRole::PlaySwingSound();
    if (OffenseRole* role = OffenseOf(figure)) role->StartSwing(figure, t, 0.0f);
}

int32_t BaseRunHandler::Handle(float t, float dt, MatchState* match, int32_t action, PlayerCharacter* figure,
                               float* animationDt, uGesture* running) {
    OffenseRole* role = OffenseOf(figure);
    if (!role || !match) return 0;
    const bool computer = !figure->IsHumanControlled();
    PlayerRecord* record = figure->GetRecord();
    // A figure without a record plays at skill 0.
    const float skill2 = record ? record->mSkills[PlayerRecord::SKILL_CONTACT] : 0.0f;
    switch (action) {
    case OFFENSE_WAIT: WaitStep(t, match, figure, role, computer, skill2); break;
    case OFFENSE_LOAD: LoadedStep(t, match, figure, computer, skill2); break;
    case OFFENSE_SWING: SwingStep(t, dt, match, figure, role); break;
    case OFFENSE_MISS: MissStep(t, figure, role, running); break;
    case OFFENSE_HIT_AND_RUN: HitAndRunStep(figure, role, running); break;
    case OFFENSE_RUN: Run(t, dt, match, figure, animationDt); break;
    case OFFENSE_LEAVE_BOX: LeaveBoxStep(t, dt, match, figure); break;
    case OFFENSE_ON_BASE: OnBaseStep(t, figure, role); break;
    case OFFENSE_OVERRUN: OverrunStep(t, match, figure, role, running); break;
    case OFFENSE_BANG_PLATE:
    case OFFENSE_HALF_SWING:
    case OFFENSE_HEAD_ROLL:
    case OFFENSE_WRIST_ROLL:
    case OFFENSE_KICK_BAT_BOX: BatterFidgetStep(t, match, action, figure, role, running); break;
    case OFFENSE_SLIDE:
    case OFFENSE_STOP: StopOnBase(t, dt, match, figure, action, running); break;
    case OFFENSE_STRETCH_BACK: StretchBackStep(t, figure, role, running); break;
    case OFFENSE_TAKE_OFF: TakeOffStep(figure, role); break;
    case OFFENSE_SCORED:
    case OFFENSE_WALK_OFF: WalkToBench(t, dt, match, figure, animationDt); break;
    case OFFENSE_STRUCK_OUT: StruckOutStep(t, dt, match, figure, role, running); break;
    case OFFENSE_WALK_OFF_ANGRY:
        // Once the Mad clip is over.
        if (!role->IsRowClip(running, OFFENSE_WALK_OFF_ANGRY, 0, true))
            WalkToBench(t, dt, match, figure, animationDt);
        break;
    default: break;
    }
    return 0;
}

void BaseRunHandler::WaitStep(float t, MatchState* match, PlayerCharacter* figure, OffenseRole* role, bool computer,
                              float skill2) {
    // This branch comes first, so a pitch in the air takes precedence over a fidget that is due. A
    // human batter goes on to the fidget test.
    if (computer && match->GetBallStatus() == BALL_PITCHED) {
        figure->SetFinishSequence(0);
        figure->ClearQueue();
        role->PlayOffenseAction(figure, OFFENSE_LOAD);
        JudgeNewPitch(match, skill2);
    } else if (t > role->mNextFidgetTime) {
        figure->ClearQueue();
        role->PlayOffenseAction(figure, role->GetFidgetAction());
    }
}

void BaseRunHandler::LoadedStep(float t, MatchState* match, PlayerCharacter* figure, bool computer, float skill2) {
    if (!computer || match->GetBallStatus() != BALL_PITCHED) return;
    // A batter who let the last pitch go is still loaded when the next one comes.
    JudgeNewPitch(match, skill2);
    // The swing starts in a frame within 0.05 s of the planned time. With an optimal time of 12.40
    // and an offset of -0.03 that means from 12.32 to 12.42.
    const float d = t - (figure->GetOptimalSwingTime(match) + mSwingOffset);
    if (d >= -0.05f && d <= 0.05f && !mTakePitch) Swing(t, d, match, figure);
}

void BaseRunHandler::SwingStep(float t, float dt, MatchState* match, PlayerCharacter* figure, OffenseRole* role) {
    if (!figure->TestSwingContact(t, dt, match, figure)) {
        match->mSwingResult = 1;
        return;
    }
    match->mSwingResult = 0;
    match->mHitTime = t;
    FieldPlayManager* manager = match->mPlayManager;
    const int32_t mode = manager ? manager->GetPlayMode() : 0;
    // ResolveHit stands before the derby test, so a derby hit is resolved too; the batter just
    // does not become a runner.
    if (manager && manager->ResolveHit(t, dt) && !FieldPlayManager::IsDerby(mode)) {
        figure->SetFinishSequence(1);
        figure->ClearQueue();
        role->PlayOffenseAction(figure, OFFENSE_HIT_AND_RUN);
        // He now heads for first and has touched no base. Run relies on the 6 to tell him from a
        // runner who may stop or slide at first.
        role->mBaseValue = 0;
        role->mRunnerBase = 6;
        role->mState = RUNNING;
        // The batter's place is emptied, since this figure is a runner from here on.
        match->mBatterIndex = -1;
        match->mBatter = nullptr;
    }
}

void BaseRunHandler::MissStep(float t, PlayerCharacter* figure, OffenseRole* role, uGesture* running) {
    if (!role->IsRowClip(running, OFFENSE_MISS, 1, true)) return;
    role->SetNextFidgetTime(t);
    figure->SetFinishSequence(0);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_WAIT);
}

void BaseRunHandler::HitAndRunStep(PlayerCharacter* figure, OffenseRole* role, uGesture* running) {
    // The drop clip runs for several frames. Once the next action is queued the step returns
    // early, or it would clear and refill the queue each time.
    if (!role->IsRowClip(running, OFFENSE_HIT_AND_RUN, 0, true) || figure->GetQueuedId() == OFFENSE_LEAVE_BOX)
        return;
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_LEAVE_BOX);
    figure->ShowBat(1);
}

void BaseRunHandler::LeaveBoxStep(float t, float dt, MatchState* match, PlayerCharacter* figure) {
    OrderRun(t, match, figure, MatchState::FIRST_BASE_POINT);
    figure->StartQueue(t, dt);
}

// Shared by the standing and stretching steps, which both ask it first, so an order to go
// interrupts a fidget.
bool BaseRunHandler::TakeOffWhenOrdered(PlayerCharacter* figure, OffenseRole* role) {
    if (figure->GetRunnerAction() != GO_TO) return false;
    figure->SetFinishSequence(0);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_TAKE_OFF);
    role->mState = RUNNING;
    return true;
}

void BaseRunHandler::OnBaseStep(float t, PlayerCharacter* figure, OffenseRole* role) {
    if (TakeOffWhenOrdered(figure, role) || !(t > role->mNextFidgetTime)) return;
    figure->ClearQueue();
    // Five in a hundred draws give the stretch; the rest play the standing action again.
    role->PlayOffenseAction(figure, gRandom.Next() % 100 < 5 ? OFFENSE_STRETCH_BACK : OFFENSE_ON_BASE);
}

void BaseRunHandler::OverrunStep(float t, MatchState* match, PlayerCharacter* figure, OffenseRole* role,
                                 uGesture* running) {
    if (!role->IsRowClip(running, OFFENSE_OVERRUN, 1, true)) return;
    role->FaceBase(t, MatchState::SECOND_BASE_POINT, match);
    role->StandNeutral(t);
    figure->SetRunnerAction(NOTHING);
    // The overrun carried him past the base, so he is set back on it. Run already moved mBaseValue
    // and mRunnerBase on when he touched first.
    figure->SetTranslate(Point(match, MatchState::FIRST_BASE_POINT));
    role->mState = FIRST_BASE;
}

void BaseRunHandler::BatterFidgetStep(float t, MatchState* match, int32_t action, PlayerCharacter* figure,
                                      OffenseRole* role, uGesture* running) {
    // Goes on when either the clip test holds or a pitch is in the air. Back in the waiting
    // action, a computer batter can then load for that pitch.
    if (!role->IsRowClip(running, action, 1, true) && match->GetBallStatus() != BALL_PITCHED) return;
    role->SetNextFidgetTime(t);
    figure->SetFinishSequence(0);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_WAIT);
}

void BaseRunHandler::StretchBackStep(float t, PlayerCharacter* figure, OffenseRole* role, uGesture* running) {
    if (TakeOffWhenOrdered(figure, role) || !role->IsRowClip(running, OFFENSE_STRETCH_BACK, 1, true)) return;
    role->SetNextFidgetTime(t);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_ON_BASE);
}

void BaseRunHandler::TakeOffStep(PlayerCharacter* figure, OffenseRole* role) {
    figure->SetFinishSequence(0);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_RUN);
    // A fresh start: the lane point comes first, and the turn is spread over two seconds.
    mLaneDone = 0;
    mTurnDuration = 2.0f;
    mTurnTime = 0.0f;
    // A runner sent off by TakeOffWhenOrdered is RUNNING already and keeps his touch time.
    if (role->mState != RUNNING) {
        role->mState = RUNNING;
        role->mBaseTouchTime = kNeverTouched;
    }
}

void BaseRunHandler::StruckOutStep(float t, float dt, MatchState* match, PlayerCharacter* figure, OffenseRole* role,
                                   uGesture* running) {
    if (role->IsRowClip(running, OFFENSE_STRUCK_OUT, 1, true) && match->mPlayManager)
        match->mPlayManager->PutOut(t, dt, figure);
}

// The base given here sets only the facing; the target of the run comes from mBaseValue, which the
// caller must have right. The figure needs an offense role, as it is used without a null test.
void BaseRunHandler::OrderRun(float t, MatchState* match, PlayerCharacter* figure, int32_t base) {
    (void)t;
    OffenseRole* role = OffenseOf(figure);
    figure->SetFinishSequence(0);
    figure->ClearQueue();
    role->PlayOffenseAction(figure, OFFENSE_RUN);
    role->FaceBase(t, base, match);
    if (figure->GetRunnerAction() != STOP) {
        mLaneDone = 0;
        mTurnDuration = 2.0f;
        mTurnTime = 0.0f;
    } else {
        // With an order to stop he skips the lane point and heads straight for the base.
        mLaneDone = 1;
    }
    role->mState = RUNNING;
}

void BaseRunHandler::Run(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt) {
    OffenseRole* role = OffenseOf(figure);
    Vec3 foot;
    figure->GetFootPosition(foot);
    foot.y = 0.0f;
    const int32_t order = figure->GetRunnerAction();
    Vec3 aim;
    // Aims at the lane point until the foot is within 1 m of it. It answers true in that same
    // frame, so the caller replaces the aim with the base at once.
    auto passLane = [&](const Vec3& lane) {
        if (!mLaneDone) {
            aim = lane;
            if (Dist2(foot, lane) <= 1.0f) {
                mLaneDone = 1;
                mTurnDuration = 1.5f;
                mTurnTime = 0.0f;
            }
        }
        return mLaneDone != 0;
    };
    // True means the slide or stop has begun. The callers then leave mBaseValue alone, because
    // StopOnBase still needs it to find this base and record the touch.
    auto slideOrStop = [&](const Vec3& base) {
        if (order == SLIDE && Dist2(foot, base) <= kSlide2) { role->PlayOffenseNow(OFFENSE_SLIDE, t, dt); return true; }
        if (order == STOP && Dist2(foot, base) <= kStop2) { role->PlayOffenseNow(OFFENSE_STOP, t, dt); return true; }
        return false;
    };
    switch (role->mBaseValue) {
    case 0: {
        const bool done = passLane(mLanePoint);
        if (!done) break;
        const Vec3 base = Point(match, MatchState::FIRST_BASE_POINT);
        aim = base;
        // The batter-runner neither slides nor brakes before first. He runs through it, and an
        // order to stop only decides whether the overrun follows.
        if (role->mRunnerBase == 6) {
            if (Dist2(foot, base) <= 1.0f) {
                if (order == STOP) {
                    role->mState = FIRST_BASE;
                    figure->SetFinishSequence(0);
                    figure->ClearQueue();
                    role->PlayOffenseAction(figure, OFFENSE_OVERRUN);
                    role->mBaseValue = 1;
                    role->mRunnerBase = 0;
                    figure->SetRunnerAction(NOTHING);
                    role->mBaseTouchTime = t;
                } else {
                    role->mBaseValue = 1;
                    role->mRunnerBase = 0;
                    // mLaneDone stays 1, so a runner who keeps going aims straight at the next
                    // base. The ten-second turn makes him round the corner in a wide arc.
                    mTurnDuration = 10.0f;
                    mTurnTime = 0.0f;
                }
            }
        } else if (!slideOrStop(base) && Dist2(foot, base) <= 1.0f) {
            role->mBaseValue = 1;
            mTurnDuration = 10.0f;
            mTurnTime = 0.0f;
            role->mRunnerBase = 0;
        }
        break;
    }
    case 1:
    case 2: {
        const int32_t b = role->mBaseValue;
        // A runner told to stop or slide gives up the lane point and takes the direct way.
        if (order == STOP || order == SLIDE) mLaneDone = 1;
        if (!passLane(b == 1 ? mTurnPointFirst : mTurnPointSecond)) break;
        const Vec3 base = Point(match, b);
        aim = base;
        if (!slideOrStop(base) && Dist2(foot, base) <= 1.0f) {
            role->mBaseValue = b + 1;
            role->mRunnerBase = b;
            mTurnDuration = b == 1 ? 10.0f : 3.0f;
            mTurnTime = 0.0f;
        }
        break;
    }
    // The last stretch has no lane point, and an order to stop has no effect here; only a slide
    // does.
    case 3: {
        const Vec3 home = Point(match, MatchState::HOME_PLATE_POINT);
        aim = home;
        if (order == SLIDE && Dist2(foot, home) <= kSlide2) { role->PlayOffenseNow(OFFENSE_SLIDE, t, dt); break; }
        if (Dist2(foot, home) <= 1.0f) {
            role->mState = HOME;
            role->mRunnerBase = 3;
            // Scoring: the walk to the bench goes on with the running clip.
            figure->SetSequenceId(OFFENSE_SCORED);
            role->mBaseValue = role->BenchValue();
            role->mRunnerBase = 6;
            // WalkToBench counts this down, so it has to be full when the walk begins.
            mFade = 1.0f;
            mTurnDuration = 1.0f;
            mTurnTime = 0.0f;
        }
        break;
    }
    // Any other value, such as one meant for the bench, leaves the figure where it is.
    default: return;
    }
    TurnAndMove(dt, figure, aim, animationDt);
}

void BaseRunHandler::TurnAndMove(float dt, PlayerCharacter* figure, const Vec3& aim, float* animationDt) {
    // The share u grows with time but is applied to the angle still left, as the start rotation is
    // read anew each frame. With a duration of 2 and steps of 0.1 s the first frame turns 5% of
    // the remaining angle and the second 10%, until u = 1 faces the aim fully. A duration of zero
    // turns at once.
    mTurnTime = std::min(mTurnTime + dt, mTurnDuration);
    const float u = mTurnDuration > 0.0f ? mTurnTime / mTurnDuration : 1.0f;
    Mat3 look;
    // The aim takes the figure's own height, so he turns without tilting. If no facing can be
    // built he keeps his rotation and still moves on.
    if (PlayerCharacter::BuildFacingMatrix(figure->GetTranslate(), {aim.x, figure->GetTranslate().y, aim.z},
                                           Vec3::UNIT_Y, look)) {
        mTurnFrom = NiQuaternion::FromRotation(figure->GetRotate());
        mTurnTo = NiQuaternion::FromRotation(look);
        figure->SetRotate(NiQuaternion::Slerp(u, mTurnFrom, mTurnTo).ToRotation());
    }
    figure->MoveForward(dt, animationDt);
}

void BaseRunHandler::StopOnBase(float t, float dt, MatchState* match, PlayerCharacter* figure, int32_t action,
                                uGesture* running) {
    OffenseRole* role = OffenseOf(figure);
    const int32_t b = role->mBaseValue;
    // Only the four bases count; other values would pick a different field point.
    if (b < 0 || b > 3) return;
    const Vec3 base = Point(match, b);
    Vec3 foot;
    figure->GetFootPosition(foot);
    foot.y = 0.0f;
    if (action == OFFENSE_SLIDE && role->IsRowClip(running, OFFENSE_SLIDE, 0, true)) {
        const Vec3 pos = figure->GetWorldTranslate();
        // While the body is farther from the base than the foot, the figure is shifted so that the
        // foot lands on the base. With the body 1.5 m and the foot 0.6 m away on one line, the
        // body ends 0.9 m away. The foot is then read again for the distance test below.
        if (Dist2({pos.x, 0, pos.z}, base) > Dist2(foot, base)) {
            figure->SetTranslate(base + (pos - foot));
            figure->GetFootPosition(foot);
            foot.y = 0.0f;
        }
    }
    const bool close = Dist2(foot, base) <= 1.0f;
    const bool settled = role->IsRowClip(running, action, action == OFFENSE_SLIDE ? 2 : 1, true);
    // Reaching the base is enough, and so is the end part of the clip; until one of them holds,
    // the action goes on.
    if (!close && !settled) return;
    // A runner whose stop ends short of the base is still put on it, so he counts as standing there.
    if (role->mState != FIRST_BASE + b) {
        role->mBaseTouchTime = t;
        role->mState = FIRST_BASE + b;
        role->mBaseValue = b + 1;
        role->mRunnerBase = b;
    }
    if (b <= 2) {
        role->StandNeutral(t);
        figure->StartQueue(t, dt);
        figure->SetTranslate(base);
        role->FaceBase(t, b + 1, match);
    } else {
        role->WalkOff(t, 0);
    }
    // The order is used up, so he stays on the base until a new GO_TO arrives.
    figure->SetRunnerAction(NOTHING);
}

void BaseRunHandler::WalkToBench(float t, float dt, MatchState* match, PlayerCharacter* figure, float* animationDt) {
    (void)t;
    OffenseRole* role = OffenseOf(figure);
    // Bench values count from 4, hence the subtraction to get the first bench point.
    const Vec3 bench = Point(match, MatchState::HOME_BENCH_POINT + (role->BenchValue() - 4));
    Vec3 pos;
    figure->GetPosition(pos);
    // From 1 the fade drops below 0.05 after about 1.9 s, so he vanishes then even if the bench is
    // still far off.
    mFade -= 0.5f * dt;
    figure->SetAlpha(1, std::max(mFade, 0.0f));
    if (Dist2({pos.x, 0, pos.z}, {bench.x, 0, bench.z}) <= 1.0f || mFade < 0.05f) {
        figure->Hide();
        figure->SetRunnerAction(NOTHING);
        role->mRunnerBase = 6;
        return;
    }
    TurnAndMove(dt, figure, bench, animationDt);
}
