/*
 * Owns the match state, the ball and the landing marker of a game and drives them through set-up,
 * frames, phases and plays. The constructor makes the match state, which lives until the
 * destructor; SetupField adds ball and marker, and TeardownField drops them again. The ball is
 * known both to mBall and to the match state, so the two are set and cleared together. After
 * set-up UpdateFrame is the per-frame entry, while SetPhase and ResetPlay switch between live play
 * and dead time.
 */
#include "game/match/PlayManager.h"

#include "framework/nixRandom.h"
#include "game/field/BallTrailEffect.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"

PlayManager::PlayManager(int32_t playMode, bool hasStadium)
    : mState(new MatchState), mPlayMode(playMode), mHasStadium(hasStadium) {
    mState->mPlayManager = this;
}

PlayManager::~PlayManager() {
    // TeardownField still calls into the match state, so it has to run before the delete.
    TeardownField();
    delete mState;
}

int32_t PlayManager::SetupField(nixRigidBodyManager* physics) {
    // Dropping any earlier field first lets a repeated set-up start empty; with no ball yet this
    // only clears pointers.
    TeardownField();
    mBall = new BallNode;
    mState->SetBall(mBall);
    if (int32_t result = mBall->Create(mState); result != 0) {
        TeardownField();
        return result;
    }
    mLandingMarker = new LandingMarker;
    if (int32_t result = mLandingMarker->Create(); result != 0) {
        TeardownField();
        return result;
    }
    mState->SetFieldPoint(MatchState::HOME_BENCH_POINT, 4.0f, 0.0f, -3.25f);
    mState->SetFieldPoint(MatchState::VISITOR_BENCH_POINT, -4.0f, 0.0f, -3.25f);
    mState->mPlayingAreaRadius = GROUND_RULE_DISTANCE;
    mState->mPlayingAreaNearestDepth = NEAREST_DEPTH;
    // Stored only once ball and marker both exist: a failed Create above then tears down with
    // mPhysics null and doesn't try to remove a ball that was never added.
    mPhysics = physics;
    if (mPhysics) mBall->AddToPhysics(mPhysics);
    return 0;
}

void PlayManager::SetStadiumPoints(const Vec3 points[5], const Vec3& apex) {
    for (int i = 0; i < 5; ++i) mState->SetFieldPoint(i, points[i].x, points[i].y, points[i].z);
    mState->mPlayingAreaApex = apex;
}

void PlayManager::TeardownField() {
    if (mBall) {
        if (mPhysics) mBall->RemoveFromPhysics(mPhysics);
        mBall->Destroy();
    }
    // The match state forgets the ball before mBall gives up its reference.
    mState->SetBall(nullptr);
    mBall = nullptr;
    mLandingMarker = nullptr;
    mPhysics = nullptr;
}

void PlayManager::UpdateBall(float time, float dt) {
    // The physics steps first, so the trail and the speed test below see this frame's motion.
    if (mPhysics) mPhysics->Update(time, dt);
    if (!mBall) return;
    mBall->UpdateTrail(time, dt);
    RefPtr<nixRigidBody> body = mBall->GetRigidBody();
    // The test for a null body stands before GetSpeed and guards that call.
    bool quiet = mState->IsTimeOut() || mState->GetBallHolder() || mState->GetBallStatus() == BALL_PITCHED ||
                 !body || body->GetSpeed() < 1.0f;
    mBall->ResetTrail(!quiet, quiet ? 0.0f : 0.15f);
    if (mLandingMarker && !mState->IsTimeOut()) mLandingMarker->Spin(time, dt, mState);
}

void PlayManager::UpdateFrame(float time, float dt) {
    for (int side = 0; side < 2; ++side)
        if (TeamSquad* squad = mState->GetTeam(side)) squad->Update(time, dt, mState);
    UpdateBall(time, dt);
    // Carrying comes last, after the squads have moved and the physics has stepped, so a held ball
    // ends the frame with its holder.
    mState->CarryBall();
}

void PlayManager::SetActivePlayer(bool show) {
    // The active-player marker belongs to the match flow; nothing here draws one yet.
}

void PlayManager::SetBallPosition(float x, float y, float z) {
    if (!mBall) return;
    mBall->SetTranslate(Vec3(x, y, z));
    // Brings the world position up to date at once; GetBallPosition reads that, not the local
    // translation set above.
    mBall->Update(0.0f);
}

void PlayManager::GetBallPosition(Vec3& out) const { out = mBall ? mBall->GetWorldTranslate() : Vec3::ZERO; }

void PlayManager::ShowLandingMarker(bool show) {
    if (!mLandingMarker) return;
    // The derby modes turn a request to show into a hide, so the marker can't appear there.
    if (mPlayMode == PLAY_DERBY || mPlayMode == PLAY_DERBY_SCORE) show = false;
    if (show) {
        Vec3 target;
        mState->GetBallTarget(target);
        mLandingMarker->SetPosition(target.x, target.y, target.z);
    }
    mLandingMarker->SetAppCulled(!show);
}

void PlayManager::ScoreHomeRun() {
    if (mState->GetPlayState() != HOME_RUN) return;
    ++mHomeRunsScored;
}

void PlayManager::ResetBaseTimes() {
    // -1 stands for no time yet. The flags are cleared here too, whereas SetPhase resets the times
    // alone.
    for (int i = 0; i < 4; ++i) mBaseTimes[i] = -1.0f, mBaseFlags[i] = 0;
}

int32_t PlayManager::FindHeldBase() const {
    if (!mState->GetBallHolder()) return -1;
    Vec3 ball;
    GetBallPosition(ball);
    ball.y = 0.0f;
    for (int i = 0; i < MatchState::FIELD_POINT_COUNT; ++i) {
        Vec3 p;
        mState->GetBasePoint(p, i);
        p.y = 0.0f;
        // Compares squares, 0.25 being 0.5 squared. A ball 0.3 off in both x and z gives 0.18 and
        // matches; 0.4 off in both gives 0.32 and doesn't. The lowest matching index wins.
        if ((p - ball).SqrLength() < 0.25f) return i;
    }
    return -1;
}

void PlayManager::SetPhase(int32_t phase, float time, uint8_t flag) {
    (void)flag;
    mState->SetTimeOut(static_cast<uint32_t>(phase));
    SetActivePlayer(false);
    // Each phase change hides the marker, so it has to be asked for again after a switch to live
    // play.
    ShowLandingMarker(false);
    for (float& t : mBaseTimes) t = -1.0f;
    if (phase == 1) {
        if (mBall) mBall->ResetTrail(false, 0.0f);
    } else {
        mState->mPlayStartTime = time;
    }
    // The squads hear last, when time-out and start time already hold their new values.
    for (int side = 0; side < 2; ++side)
        if (auto* squad = mState->GetTeam(side)) squad->SetPlayPhase(phase, time, mState);
}

void PlayManager::ResetPlay(float time, float dt) {
    (void)dt;
    mState->SetPlayState(NO_HIT_STATE);
    mState->mHitType = NO_HIT_TYPE;
    // No base: PlayCommentary::CommentThrow accepts 0 to 3 only and stays silent on 7.
    mState->mThrowBase = 7;
    mState->mTargetBase = -1;
    mState->mThrowReceiver = nullptr;
    for (int side = 0; side < 2; ++side)
        if (auto* squad = mState->GetTeam(side))
            for (int i = 0; i < TeamSquad::PLAYERS; ++i)
                if (PlayerCharacter* c = squad->GetCharacter(i)) c->SetThrowRequested(0);
    // The ball stops wherever it was and is the pitcher's again, ready for the next pitch.
    if (TeamSquad* fielding = mState->GetTeam(1 - GetBattingSide()); fielding && fielding->GetCharacter(PITCHER)) {
        if (mBall && mBall->GetRigidBody()) mBall->GetRigidBody()->Reset();
        // Held, not handed over as to a steered fielder: the pitcher keeps walking back on his own.
        mState->SetBallHolder(fielding->GetCharacter(PITCHER));
        mState->SetBallStatus(BALL_PITCHER);
        // Puts the ball with the pitcher now rather than at the next UpdateFrame.
        mState->CarryBall();
    }
    // Comes after the hand-over, so the squads enter dead time with the ball already held.
    SetPhase(1, time);
}

bool PlayManager::ResolveHit(float time, float dt) {
    ++mHitsResolved;
    mState->SetBallStatus(BALL_IN_FLIGHT);
    // The fielders run for where the ball will come down.
    if (mBall) {
        Vec3 landing;
        mBall->PredictLanding(landing);
        // Has to be set before OnBallHit below, so the squads find the new target rather than that
        // of the last hit. The height is dropped to the ground plane.
        mState->SetBallTarget(landing.x, 0.0f, landing.z);
    }
    for (int side = 0; side < 2; ++side)
        if (TeamSquad* squad = mState->GetTeam(side)) squad->OnBallHit(time, dt, mState);
    return true;
}

int32_t PlayManager::PutOut(float time, float dt, PlayerCharacter* player) {
    mPutOutPlayer = player;
    // A null player skips only the reaction; the out is still counted.
    if (player) player->PutOut(time, dt, mState, 0);
    mState->mBatter = nullptr;
    mState->AddOut();
    mState->mPitchAllowed = 1;
    return 0;
}

void PlayManager::CommentThrow(float delay, float time) {
    (void)delay, (void)time;
    ++mThrowComments;
}

void PlayManager::CommentPitch(float time) {
    (void)time;
    if (mPlayMode == PLAY_DERBY || mPlayMode == PLAY_DERBY_SCORE) return;
    // The draw runs from 0 to 99, so 0 to 29 go on: 30 calls in 100.
    if (gRandom.Next() % 100 >= 30) return;
    gRandom.Next();  // the clip, chosen by the announcer in the full form
    ++mPitchComments;
}
