#include "game/match/PlayManager.h"

#include "game/field/BallTrailEffect.h"
#include "game/field/PlayerCharacter.h"
#include "framework/nixRandom.h"

PlayManager::PlayManager(int32_t playMode, bool hasStadium)
    : mState(new MatchState), mPlayMode(playMode), mHasStadium(hasStadium) {
    mState->mPlayManager = this;
}

PlayManager::~PlayManager() {
    TeardownField();
    delete mState;
}

int32_t PlayManager::SetupField(nixRigidBodyManager* physics) {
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
    mState->SetBall(nullptr);
    mBall = nullptr;
    mLandingMarker = nullptr;
    mPhysics = nullptr;
}

void PlayManager::UpdateBall(float time, float dt) {
    if (mPhysics) mPhysics->Update(time, dt);
    if (!mBall) return;
    mBall->UpdateTrail(time, dt);
    RefPtr<nixRigidBody> body = mBall->GetRigidBody();
    bool quiet = mState->IsTimeOut() || mState->GetBallHolder() || mState->GetBallStatus() == BALL_PITCHED ||
                 !body || body->GetSpeed() < 1.0f;
    mBall->ResetTrail(!quiet, quiet ? 0.0f : 0.15f);
    if (mLandingMarker && !mState->IsTimeOut()) mLandingMarker->Spin(time, dt, mState);
}

void PlayManager::SetActivePlayer(bool show) {
    // The active-player marker belongs to the match flow; nothing here draws one yet.
}

void PlayManager::SetBallPosition(float x, float y, float z) {
    if (!mBall) return;
    mBall->SetTranslate(Vec3(x, y, z));
    mBall->Update(0.0f);
}

void PlayManager::GetBallPosition(Vec3& out) const { out = mBall ? mBall->GetWorldTranslate() : Vec3::ZERO; }

void PlayManager::ShowLandingMarker(bool show) {
    if (!mLandingMarker) return;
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

bool PlayManager::ResolveHit(float time, float dt) {
    (void)time, (void)dt;
    ++mHitsResolved;
    mState->SetBallStatus(BALL_IN_FLIGHT);
    return true;
}

int32_t PlayManager::PutOut(float time, float dt, PlayerCharacter* player) {
    mPutOutPlayer = player;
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
    if (gRandom.Next() % 100 >= 30) return;
    gRandom.Next();  // the clip, chosen by the announcer in the full form
    ++mPitchComments;
}
