/*
 * Chooses and runs the camera shots of a match. Each frame Update compares the ball's status with
 * that of the frame before; a change makes ChooseShot or ChooseDerbyShot set up a shot, and
 * RunShot then gives the follow camera new points to head for. Still views bypass RunShot and
 * place the camera through SelectPresetView. Flags such as mLockOn, mPitchView and mFollowPending
 * carry what happened earlier in a play into later choices. Init has to run before the preset
 * views have their real rotations.
 */
#include "game/match/presentation/CameraDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "framework/nixDebugText.h"
#include "framework/nixGeometryHelpers.h"
#include "framework/nixSlushCamera.h"
#include "game/field/BallNode.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "platform/NiProperty.h"

// World coordinates: metres, y up, home plate at the origin, +z towards centre field, +x towards third.
const Vec3 CameraDirector::PRESET_POSITIONS[PRESET_COUNT] = {
    {0.0f, 35.6f, 28.7f},         {0.0f, 2.9f, -7.3f},          {65.0f, 12.4f, 75.634f},
    {-65.0f, 12.4f, 75.634f},     {-3.057f, 0.3f, 2.496f},      {3.057f, 0.3f, 2.496f},
    {34.101f, 25.0f, -7.369f},    {34.101f, 25.0f, -7.369f},    {0.0f, 6.2f, -11.8f},
    {-21.263f, 0.7f, 19.431f},    {0.0f, 2.9f, -7.3f},          {4.087f, 0.4f, -3.859f},
    {-4.087f, 0.4f, -3.859f},     {29.443f, 5.0f, 16.933f},     {6.748f, 6.2f, -10.078f},
    {0.0f, 0.5f, -6.553f},        {0.0f, 2.3f, 22.19f},         {-4.062f, 0.5f, 11.902f},
    {-29.443f, 5.0f, 16.933f},    {-6.748f, 6.2f, -10.078f},    {8.62f, 0.7f, 31.115f},
    {-8.62f, 0.7f, 31.115f},      {16.415f, 0.7f, 6.744f},
};

// Paired by index with PRESET_POSITIONS: Init turns each pair into a rotation, so an entry added
// or moved in one table has to be added or moved in the other.
const Vec3 CameraDirector::PRESET_TARGETS[PRESET_COUNT] = {
    {0.0f, -5.6f, 87.501f},       {0.0f, -5.6f, 87.501f},       {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},           {-2.232f, 0.418f, 1.944f},    {2.232f, 0.418f, 1.944f},
    {33.325f, 24.5f, -6.996f},    {33.852f, 24.605f, -6.487f},  {0.0f, 6.082f, -10.807f},
    {-20.409f, 0.759f, 18.915f},  {0.0f, 2.686f, -6.323f},      {3.387f, 0.478f, -3.15f},
    {-3.387f, 0.478f, -3.15f},    {28.488f, 4.892f, 16.723f},   {6.267f, 6.108f, -9.206f},
    {0.0f, 0.598f, -5.571f},      {0.0f, 2.163f, 21.109f},      {-3.328f, 0.539f, 12.58f},
    {-28.488f, 4.892f, 16.723f},  {-6.267f, 6.108f, -9.206f},   {5.752f, 0.759f, 30.622f},
    {-5.752f, 0.759f, 30.622f},   {15.967f, 0.759f, 7.646f},
};

namespace {

const Vec3 UP(0.0f, 1.0f, 0.0f);
const Vec3 CLOSE_UP_RIGHT(2.5f, 4.0f, -10.0f);
const Vec3 CLOSE_UP_LEFT(-2.5f, 4.0f, -10.0f);
const float CLOSE_UP_DRIFT = 4.0f;  // metres a second along the subject's z axis
const float CLOSE_UP_TIME = 7.0f;
const float FLYOVER_TIME = 7.0f;
const float GLIDE_TIME = 12.0f;
const Vec3 GLIDE_POINT(0.0f, 2.9f, -7.3f);
const Vec3 GLIDE_LOOK(0.0f, 1.0f, 15.0f);
const Vec3 HOME_RUN_POINT(0.0f, 10.0f, -7.3f);
const Vec3 SHOULDER_OFFSET(0.0f, 2.5f, -5.0f);
const float FIGURE_LOOK_HEIGHT = 1.6f;
const float CHASE_BACK = 6.0f;
const float CHASE_UP = 1.0f;
// Where Climb runs once a frame, the speed grows by 5 m/s each second and reaches CLIMB_SPEED
// after 3 seconds.
const float CLIMB_RAMP = 5.0f;
const float CLIMB_SPEED = 15.0f;
const float BACK_AWAY_SPEED = 10.0f;
const float LOOK_SHORT = 3.0f;
const float KEEP_OUT_RADIUS = 3.0f;
const float THROW_SHOULDER_DELAY = 0.75f;
const float DERBY_SHOT_DELAY = 0.25f;
const float CATCHER_FADED = 0.35f;
const float CATCHER_FADE_RATE = 0.7f;

// The four throw places repeat the positions of presets 18, 20, 21 and 13, but ShotFixedBase aims
// them at the ball instead of at a fixed target.
const Vec3 THROW_TO_FIRST(-29.443f, 5.0f, 16.933f);
const Vec3 THROW_TO_SECOND_FROM_THIRD(8.62f, 0.7f, 31.115f);
const Vec3 THROW_TO_SECOND_FROM_FIRST(-8.62f, 0.7f, 31.115f);
const Vec3 THROW_TO_THIRD(29.443f, 5.0f, 16.933f);
const Vec3 FOUL_FROM_THIRD_SIDE(32.443f, 4.0f, 20.581f);
const Vec3 FOUL_FROM_FIRST_SIDE(-32.443f, 4.0f, 20.581f);

// A vector of almost no length gives zero instead of a division by nearly nothing, so offsets
// built on the result vanish.
Vec3 Unit(const Vec3& v) {
    float length = v.Length();
    return length > 1e-6f ? v / length : Vec3::ZERO;
}

Vec3 PositionOf(const PlayerCharacter* figure) {
    Vec3 p;
    figure->GetPosition(p);
    return p;
}

// Without a ball the answer is the origin, which is also home plate. A caller that must tell the
// two apart has to test GetBall itself, as CatchStep does.
Vec3 BallPosition(const MatchState* match) {
    BallNode* ball = match->GetBall();
    return ball ? ball->GetWorldTranslate() : Vec3::ZERO;
}

}  // namespace

CameraDirector::CameraDirector() {
    // mRandom serves the cycling views and the close-ups. The coin flips and the choice of foul
    // and derby shots draw from gRandom instead, so this seed does not affect them.
    mRandom.Seed(static_cast<uint32_t>(std::time(nullptr)));
    BuildPresetViews();
    BuildShotLists();
    BuildBetweenPlaysList();
}

CameraDirector::~CameraDirector() {
    // A director dropped without Shutdown must not stay in the overlay's list.
    Shutdown();
    mCloseUpSubject = nullptr;
    // The lists own their records: each was made with new while the lists were built, and each
    // pointer is in one list only.
    for (ShotRecord* r : mDerbyList) delete r;
    for (ShotRecord* r : mBetweenPlaysList) delete r;
}

void CameraDirector::BuildPresetViews() {
    for (int i = 0; i < PRESET_COUNT; ++i) {
        mPresetPositions[i] = PRESET_POSITIONS[i];
        mPresetTargets[i] = PRESET_TARGETS[i];
        // Holds until Init works out the real rotation, and remains for a view whose look-at fails
        // there.
        mPresetRotations[i] = Mat3::IDENTITY;
    }
}

void CameraDirector::BuildShotLists() {
    // A record gives the view, the shortest and longest hold in seconds, and the base that must
    // have a runner for the view to fit; -1 asks for no base.
    for (int view : {4, 5, 13}) mDerbyList.push_back(new ShotRecord{view, 3.0f, 6.0f, -1});
    mBetweenPlaysList.push_back(new ShotRecord{16, 3.0f, 6.0f, -1});
    for (int view : {17, 18}) mDerbyList.push_back(new ShotRecord{view, 3.0f, 6.0f, -1});
}

void CameraDirector::BuildBetweenPlaysList() {
    static const ShotRecord REST[] = {
        {2, 3.0f, 6.0f, -1},  {3, 3.0f, 6.0f, -1},  {6, 3.0f, 6.0f, -1},  {7, 3.0f, 6.0f, -1},
        {4, 3.0f, 6.0f, -1},  {5, 3.0f, 6.0f, -1},  {8, 3.0f, 6.0f, -1},  {9, 3.0f, 6.0f, 0},
        {13, 3.0f, 6.0f, -1}, {14, 3.0f, 6.0f, -1}, {16, 3.0f, 6.0f, -1}, {17, 3.0f, 6.0f, -1},
        {18, 3.0f, 6.0f, -1}, {19, 3.0f, 6.0f, -1}, {20, 3.0f, 6.0f, 1},  {21, 3.0f, 6.0f, 1},
        {22, 3.0f, 6.0f, 2},
    };
    // These 17 records join the one from BuildShotLists to make 18. View 16 is then in the list
    // twice, so a draw lands on it twice as often as on any other view.
    for (const ShotRecord& r : REST) mBetweenPlaysList.push_back(new ShotRecord(r));
}

// A scene set on the director comes before the game's own. Both can be null, so callers test the
// result.
qvtRevarazaScene* CameraDirector::Scene() const { return mScene ? mScene : gGameServices.scene; }

nixSlushCamera* CameraDirector::FollowCamera() const {
    qvtRevarazaScene* scene = Scene();
    // Null as well when camera 1 is not a nixSlushCamera; Update then does nothing for that frame.
    return scene ? NiDynamicCast<nixSlushCamera>(scene->GetCamera(1)) : nullptr;
}

int32_t CameraDirector::Init() {
    // The flag keeps a second Init from entering the director in the overlay twice; Shutdown
    // clears it.
    if (nixDebugText* debug = gGameServices.GetDebugText(); debug && !mDebugSourceAdded) {
        debug->AddSource(this);
        mDebugSourceAdded = true;
    }
    qvtRevarazaScene* scene = Scene();
    if (!scene) return 0;
    scene->SetActiveCamera(1);
    NiCamera* camera = scene->GetActiveCamera();
    if (!camera) return 0;
    for (int i = 0; i < PRESET_COUNT; ++i) {
        // The camera itself is used to work out the rotations. It is put at each preset in turn
        // and updated, so that its world transform is current when CameraLookAt computes the turn
        // towards the target.
        camera->SetTranslate(mPresetPositions[i]);
        camera->Update(0.0f);
        Mat3 rotation;
        if (CameraLookAt(camera, mPresetTargets[i], UP, rotation)) mPresetRotations[i] = rotation;
    }
    mFirstCorner = RandomCornerStart();
    // Marks the corner as not yet spent: the first flyover takes it instead of drawing a new one.
    mFirstCornerUsed = 0;
    camera->SetTranslate(mPresetPositions[mFirstCorner]);
    camera->SetRotate(mPresetRotations[mFirstCorner]);
    camera->Update(0.0f);
    // The follow camera's settings, its world up above all, from the first frame: a loaded game
    // takes up its play with the pitcher holding the ball, a shot that keeps the settings as found.
    ResetSlushCamera(FollowCamera(), false);
    return 0;
}

// May be called more than once, as happens when the destructor follows an explicit call: the flag
// lets the source be removed only if it was added.
void CameraDirector::Shutdown() {
    if (nixDebugText* debug = gGameServices.GetDebugText(); mDebugSourceAdded && debug) debug->RemoveSource(this);
    mDebugSourceAdded = false;
}

void CameraDirector::Update(float t, float dt, MatchState* match) {
    qvtRevarazaScene* scene = Scene();
    if (!scene || !match) return;
    // With camera 0 active only the free camera is updated. mLastBallState stays as it was, so a
    // status that changed in the meantime still counts as new once the follow camera is back.
    if (scene->GetActiveCameraIndex() == 0) {
        scene->UpdateFreeCamera();
        return;
    }
    nixSlushCamera* camera = FollowCamera();
    if (!camera) return;
    // Every countdown below takes dt off; a frame that claims negative or undefined time stands still.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;

    // Passed by pointer because the choosers may put the previous status in its place; whatever
    // they leave becomes mLastBallState below.
    int32_t status = match->GetBallStatus();
    const int32_t mode = PlayModeOf(match);
    if (mode == PlayManager::PLAY_DERBY_BOTH || mode == PlayManager::PLAY_DERBY_TARGET)
        ChooseDerbyShot(t, dt, match, &status, camera);
    else
        ChooseShot(t, dt, match, &status, camera);

    if (mCurrentShot != SHOT_NONE) {
        // Below zero means run now, which is why shots without a wait set -1. A delay of 0.25 with
        // frames of 0.1 s goes to 0.15, 0.05 and -0.05, and the shot first runs on the fourth
        // frame.
        if (mShotDelay < 0.0f)
            RunShot(mCurrentShot, camera, match, dt);
        else
            mShotDelay -= dt;
    }
    // Comes after the shot, so that the camera's own step works with the points set in this frame.
    camera->Update(t, dt);
    mLastBallState = status;

    // Stored after the shots have run, so that in the next frame they still describe the frame
    // before. A ball in the air updates the position but leaves mLastHolderPosition, which
    // BeginThrowShot reads to learn who threw.
    if (PlayerCharacter* holder = match->GetBallHolder()) {
        mLastBallPosition = PositionOf(holder);
        mLastHolderPosition = holder->GetFieldPosition();
    } else if (match->GetBall()) {
        mLastBallPosition = BallPosition(match);
    }
    // While the flag is on, asking again each frame starts the next spot as soon as none is
    // playing.
    if (mSponsorSpotsOn)
        StartSponsorSpots();
    else
        StopSponsorSpots();
}

// ---- match queries

TeamSquad* CameraDirector::SquadOf(const MatchState* match, int32_t side) {
    if (!match) return nullptr;
    // The derby's match state keeps no squads: its play manager holds them.
    if (const PlayManager* manager = dynamic_cast<const PlayManager*>(match->mPlayManager))
        if (TeamSquad* squad = manager->GetSquad(side)) return squad;
    return match->GetTeam(side);
}

// Side 1 bats in the top half of every inning, as the play manager numbers its sides.
int32_t CameraDirector::BattingSide(const MatchState* match) { return match && match->GetHalf() == 0 ? 1 : 0; }

int32_t CameraDirector::SideThatBatted(const MatchState* match) { return match ? match->mSideBatted : 0; }

int32_t CameraDirector::PlayModeOf(const MatchState* match) {
    return match && match->mPlayManager ? match->mPlayManager->GetPlayMode() : 0;
}

bool CameraDirector::RunnerOnOrBoundFor(const MatchState* match, int32_t base) {
    TeamSquad* squad = SquadOf(match, BattingSide(match));
    return squad && (squad->IsRunnerOnBase(base) || squad->IsRunnerHeadingFor(base));
}

// ---- shot choice

void CameraDirector::SlushingOff(nixSlushCamera* camera) {
    camera->SetAngularSlushing(false);
    camera->SetLinearSlushing(false);
}

void CameraDirector::BothArrivalStops(nixSlushCamera* camera) {
    camera->SetStopAngularOnArrival(true);
    camera->SetStopLinearOnArrival(true);
}

void CameraDirector::CatcherBack(MatchState* match, float dt) {
    // The pitch view leaves the catcher's alpha as it is. Otherwise he returns by a small step per
    // call, so callers must run this on every frame and not just on entry.
    if (!mPitchView) FadeCatcher(match, false, dt);
}

void CameraDirector::ReleaseCloseUpSubject() { mCloseUpSubject = nullptr; }

// Entry is the first frame of a status. Setup that must happen once stands inside the entry
// blocks, and what stands outside them runs each frame. Cases that place a preset view set
// SHOT_NONE, so that RunShot does not move the camera away from it.
void CameraDirector::ChooseShot(float t, float dt, MatchState* match, int32_t* status, nixSlushCamera* camera) {
    (void)t;
    // These two throws take on the status before them: a caught ball thrown back to the pitcher
    // still counts as caught, so there is no entry and the running shot goes on.
    if (*status == BALL_THROW_TO_PITCHER || *status == BALL_THROW_TO_PERSON) *status = mLastBallState;
    const bool entry = *status != mLastBallState;
    switch (*status) {
    case -1:
    case BALL_UMP:
        if (entry) {
            ResetSlushCamera(camera, true);
            // The slower limits have to follow ResetSlushCamera, which sets 40 and 45.
            // BeginFlyover comes later still, because it turns off the angular slushing that the
            // reset turned on.
            camera->SetLinearAcceleration(7.0f);
            camera->SetMaxLinearVelocity(15.0f);
            BeginFlyover(camera);
            mCurrentShot = SHOT_IDLE_SEQUENCE;
            mLockOn = 0;
            mPitchView = 0;
            StartSponsorSpots();
        }
        CatcherBack(match, dt);
        break;
    case BALL_PITCHER:
    case BALL_AT_HOME:
        if (entry) {
            SlushingOff(camera);
            mLockOn = 0;
            mPitchView = 0;
            StopSponsorSpots();
        }
        CatcherBack(match, dt);
        SelectPresetView(camera, PLATE_VIEW);
        mCurrentShot = SHOT_NONE;
        break;
    case BALL_PITCHER_READY:
        if (entry) {
            SlushingOff(camera);
            // PitchStep starts to cycle views only when this hold has run out. The list's own
            // timer is not restarted here, so what is left of it is waited out as well.
            mFirstViewHold = FIRST_VIEW_HOLD;
            SelectPresetView(camera, FIRST_VIEW);
            mLockOn = 0;
        }
        PitchStep(dt, match, camera, false);
        FadeCatcher(match, true, dt);
        mCurrentShot = SHOT_NONE;
        break;
    case BALL_PITCHED:
        if (entry) {
            SlushingOff(camera);
            // Outlasts the pitch: when no ball is hit, CatchStep and BeginThrowShot can see the
            // flag and stay on the pitch view. BeginBattedBall clears it.
            mPitchView = 1;
            StopSponsorSpots();
        }
        FadeCatcher(match, true, dt);
        SelectPresetView(camera, PITCH_VIEW);
        mCurrentShot = SHOT_NONE;
        break;
    case BALL_IN_FLIGHT:
        if (entry) {
            BeginBattedBall(camera, -1.0f);
            if (match->GetPlayState() == HOME_RUN)
                mCurrentShot = SHOT_HOME_RUN;
            else if (match->GetPlayState() == FOUL_BALL)
                ChooseFoulShot(match);
            else
                mCurrentShot = SHOT_FOLLOW_FLIGHT;
            StopSponsorSpots();
        }
        CatcherBack(match, dt);
        break;
    case BALL_CAUGHT:
    case BALL_AT_FIRST_BASE:
    case BALL_AT_SECOND_BASE:
    case BALL_AT_THIRD_BASE:
        if (entry) {
            CatchStep(match, camera);
            StopSponsorSpots();
        }
        CatcherBack(match, dt);
        break;
    case BALL_HOME_RUN:
        if (entry) {
            ResetSlushCamera(camera, true);
            mAscensionVelocity = 0.0f;
            mPitchView = 0;
            mShotDelay = -1.0f;
            camera->SetKeepOutSphereOn(false);
            // Has to come after ResetSlushCamera, which would raise the limit to 45 again.
            camera->SetMaxLinearVelocity(10.0f);
            mCurrentShot = SHOT_HOME_RUN;
            StopSponsorSpots();
        }
        CatcherBack(match, dt);
        break;
    case BALL_THROWN:
        if (entry) {
            mShotDelay = -1.0f;
            BeginThrowShot(camera, match);
            StopSponsorSpots();
        }
        if (mThrowChoice == 1 && !match->mThrowReceiver) {
            // The throw shown over the shoulder names nobody to catch it: follow the ball instead,
            // unless the camera stays on the pitch.
            if (mPitchView) break;
            if (!mLockOn) mCurrentShot = SHOT_CHASE_BALL;
        }
        CatcherBack(match, dt);
        break;
    default:
        break;
    }
}

// Works by entry like ChooseShot, but fades no catcher and touches no sponsor spots. Statuses
// without a case of their own, such as a pitched, caught or thrown ball, fall to the default and
// show the pitch view.
void CameraDirector::ChooseDerbyShot(float t, float dt, MatchState* match, int32_t* status, nixSlushCamera* camera) {
    (void)t;
    if (*status == BALL_THROW_TO_PITCHER || *status == BALL_THROW_TO_PERSON) *status = mLastBallState;
    const bool entry = *status != mLastBallState;
    switch (*status) {
    case BALL_UMP:
        if (entry) {
            ResetSlushCamera(camera, true);
            mLockOn = 0;
            mPitchView = 0;
            camera->SetLinearAcceleration(7.0f);
            camera->SetMaxLinearVelocity(15.0f);
            BeginFlyover(camera);
            mCurrentShot = SHOT_IDLE_SEQUENCE;
        }
        break;
    case BALL_PITCHER:
    case BALL_AT_HOME:
        if (entry) {
            ResetSlushCamera(camera, false);
            mLockOn = 0;
            mPitchView = 0;
        }
        SelectPresetView(camera, PLATE_VIEW);
        mCurrentShot = SHOT_NONE;
        break;
    case BALL_PITCHER_READY:
        if (entry) {
            SlushingOff(camera);
            mLockOn = 0;
            mFirstViewHold = FIRST_VIEW_HOLD;
            SelectPresetView(camera, FIRST_VIEW);
        }
        PitchStep(dt, match, camera, true);
        mCurrentShot = SHOT_NONE;
        break;
    case BALL_IN_FLIGHT:
        if (entry) {
            // The chosen shot waits a quarter of a second, so the view from before the hit stays
            // up for a moment.
            BeginBattedBall(camera, DERBY_SHOT_DELAY);
            if (match->GetPlayState() == HOME_RUN)
                ChooseDerbyHomeRunShot();
            else if (match->GetPlayState() == FOUL_BALL)
                ChooseFoulShot(match);
            else
                ChooseDerbyFairShot();
        }
        break;
    case BALL_HOME_RUN:
        if (entry) {
            mAscensionVelocity = 0.0f;
            mPitchView = 0;
            mShotDelay = DERBY_SHOT_DELAY;
            ResetSlushCamera(camera, true);
            camera->SetKeepOutSphereOn(false);
            camera->SetMaxLinearVelocity(10.0f);
            ChooseDerbyHomeRunShot();
        }
        break;
    default:
        if (entry) ResetSlushCamera(camera, false);
        SelectPresetView(camera, PITCH_VIEW);
        mCurrentShot = SHOT_NONE;
        break;
    }
}

// Clears what the last play left behind and marks a batted ball as under way. mFollowPending makes
// the next catch choose its shot afresh, and mBattedBallSeen lets that choice be the lock-on. The
// follow distance is set last because ResetSlushCamera would put it back to -1.
void CameraDirector::BeginBattedBall(nixSlushCamera* camera, float shotDelay) {
    mAscensionVelocity = 0.0f;
    mShotElapsed = 0.0f;
    mAscensionZenithReached = 0;
    ReleaseCloseUpSubject();
    mPitchView = 0;
    mShotDelay = shotDelay;
    mFollowPending = 1;
    mBattedBallSeen = 1;
    mLockOn = 0;
    ResetSlushCamera(camera, true);
    camera->SetMaxFollowDistance(25.0f, Vec3(1.0f, 0.0f, 1.0f));
}

// The first test that holds wins: swing result 2, then the player statistics on screen, then the
// rest of the first view's hold, then the cycling of views. Each timer runs only in its own
// branch, so the statistics pause both the hold and the cycle.
void CameraDirector::PitchStep(float dt, MatchState* match, nixSlushCamera* camera, bool derby) {
    if (match->mSwingResult == 2) {
        SelectPresetView(camera, PITCH_VIEW);
        mPitchView = 1;
    } else if (mWindow && mWindow->IsPlayerStatsShown()) {
        // View 5 looks towards the plate from the third-base side and view 4 from the first-base
        // side, each across from where a batter of that hand stands. CycleBetweenPlaysViews keeps
        // the same pairing.
        if (PlayerCharacter* batter = match->mBatter) SelectPresetView(camera, batter->BatsLeft() ? 5 : 4);
        if (!derby) StopSponsorSpots();
    } else if (mFirstViewHold > 0.0f) {
        mFirstViewHold -= dt;
        if (!derby) StopSponsorSpots();
    } else if (derby) {
        CycleDerbyViews(camera, dt);
    } else {
        CycleBetweenPlaysViews(camera, match, dt);
        StartSponsorSpots();
        StopSponsorSpots();
    }
}

void CameraDirector::LockOnProfile(nixSlushCamera* camera) {
    SlushingOff(camera);
    mCurrentShot = SHOT_LOCK_ON;
}

// Runs once when the ball is caught or reaches a base. With mFollowPending set, by a hit or by a
// chased throw, it picks lock-on or the view over the shoulder and spends the flag. Later catches
// go by the flags that are left, in the order tested here.
void CameraDirector::CatchStep(MatchState* match, nixSlushCamera* camera) {
    mAscensionVelocity = 0.0f;
    mShotElapsed = 0.0f;
    mAscensionZenithReached = 0;
    mShotDelay = -1.0f;
    if (mFollowPending) {
        mLockOn = 0;
        // Home plate is the origin, so the squared length of the ball's position is its squared
        // distance from the plate. A ball at (3, 0, 4) is compared as 25, not 5.
        if (mBattedBallSeen && match->GetBall() && BallPosition(match).SqrLength() < LOCK_ON_RANGE2) {
            mLockOn = 1;
            mFollowPending = 0;
        }
        if (mLockOn) {
            LockOnProfile(camera);
        } else {
            ResetSlushCamera(camera, true);
            camera->SetKeepOutSphereOn(true);
            // Three times the 0.5 that ResetSlushCamera has just set, for a ball that did not come
            // straight from its flight off the bat.
            if (mLastBallState != BALL_IN_FLIGHT) camera->SetAngularAcceleration(1.5f);
            camera->SetMaxAngularVelocity(6.0f);
            camera->SetKeepOutStopsAngular(true);
            mCurrentShot = SHOT_OVER_SHOULDER;
            mFollowPending = 0;
        }
    } else if (mHoldFixedShot) {
        // mCurrentShot is left alone, so a fixed shot goes on through this one catch. Spending the
        // flag lets the catch after it choose anew.
        mHoldFixedShot = 0;
    } else if (mLockOn) {
        LockOnProfile(camera);
    } else if (mPitchView) {
        SelectPresetView(camera, PITCH_VIEW);
    } else {
        SlushingOff(camera);
        PlayerCharacter* holder = match->GetBallHolder();
        if (holder && holder->GetFieldPosition() == PITCHER) {
            SelectPresetView(camera, PLATE_VIEW);
            mCurrentShot = SHOT_NONE;
        } else {
            mCurrentShot = SHOT_OVER_SHOULDER;
        }
    }
}

void CameraDirector::BeginThrowShot(nixSlushCamera* camera, MatchState* match) {
    mAscensionVelocity = 0.0f;
    mShotElapsed = 0.0f;
    mAscensionZenithReached = 0;
    ResetSlushCamera(camera, false);
    // May be null. Then, unless lock-on or the pitch view decides, no new shot is chosen here and
    // the empty branch below keeps the running one.
    PlayerCharacter* receiver = match->mThrowReceiver;
    const int32_t base = match->mTargetBase;
    if (mLockOn) {
        LockOnProfile(camera);
    } else if (mPitchView) {
        SelectPresetView(camera, PITCH_VIEW);
    } else if (!receiver) {
    } else if (receiver->GetFieldPosition() == PITCHER) {
        SelectPresetView(camera, PLATE_VIEW);
        mCurrentShot = SHOT_NONE;
    } else if (mLastHolderPosition == PITCHER) {
        // Set again so that the catch which ends this chase chooses its shot afresh, as after a
        // hit.
        mFollowPending = 1;
        camera->SetAngularSlushing(true);
        camera->SetLinearSlushing(true);
        mCurrentShot = SHOT_CHASE_BALL;
    } else if (base >= 0 && base <= 3 && RunnerOnOrBoundFor(match, base)) {
        // Reached only for a base with a runner on it or heading for it. For home, number 3,
        // SHOT_HOLD sets no new points and the camera keeps the ones it has.
        switch (base) {
        case 0: mCurrentShot = SHOT_THROW_TO_FIRST; break;
        case 1:
            // +x is the third-base side: a ball at x = 12 gets the camera at x = 8.62, one at x =
            // -12 the camera at x = -8.62.
            mCurrentShot = BallPosition(match).x > 0.0f ? SHOT_THROW_TO_SECOND_FROM_THIRD : SHOT_THROW_TO_SECOND_FROM_FIRST;
            break;
        case 2: mCurrentShot = SHOT_THROW_TO_THIRD; break;
        default: mCurrentShot = SHOT_HOLD; break;
        }
        ArmFixedShot();
    } else {
        // On 1 no new points are set for 0.75 s; if nobody holds the ball when the shot then runs,
        // ShotOverShoulder chases the ball. On 0 the chase begins at once.
        mThrowChoice = CoinFlip();
        if (mThrowChoice == 1) {
            SlushingOff(camera);
            mShotDelay = THROW_SHOULDER_DELAY;
            mCurrentShot = SHOT_OVER_SHOULDER;
        } else {
            mFollowPending = 1;
            camera->SetAngularSlushing(true);
            camera->SetLinearSlushing(true);
            mCurrentShot = SHOT_CHASE_BALL;
        }
    }
}

// Must go with the choice of a fixed shot. Clearing mFixedCameraPlaced makes the shot put its
// camera in place on its first run and only aim it afterwards; mHoldFixedShot lets CatchStep keep
// it through a catch.
void CameraDirector::ArmFixedShot() {
    mFixedCameraPlaced = 0;
    mHoldFixedShot = 1;
}

int32_t CameraDirector::CoinFlip() { return gRandom.Next() % 2; }

int32_t CameraDirector::RandomCornerStart() { return (gRandom.Next() % 2) ? 2 : 4; }

void CameraDirector::ChooseFoulShot(MatchState* match) {
    if (gRandom.Next() % 2 == 0) {
        mCurrentShot = SHOT_HOME_RUN;
        return;
    }
    // The ball's present place is the starting value, and PredictLanding works on it. A landing at
    // x = 20, on the third-base side, selects the camera at x = -32.443.
    Vec3 landing = BallPosition(match);
    if (BallNode* ball = match->GetBall()) ball->PredictLanding(landing);
    ArmFixedShot();
    // The camera stands on the other side of the field from the ball.
    mCurrentShot = landing.x > 0.0f ? SHOT_FOUL_FROM_FIRST_SIDE : SHOT_FOUL_FROM_THIRD_SIDE;
}

// Picks one of three shots without looking at the ball, so the fixed camera may stand on either
// side, unlike in ChooseFoulShot.
void CameraDirector::ChooseDerbyHomeRunShot() {
    switch (gRandom.Next() % 3) {
    case 0: mCurrentShot = SHOT_HOME_RUN; break;
    case 1: ArmFixedShot(); mCurrentShot = SHOT_FOUL_FROM_FIRST_SIDE; break;
    default: ArmFixedShot(); mCurrentShot = SHOT_FOUL_FROM_THIRD_SIDE; break;
    }
}

void CameraDirector::ChooseDerbyFairShot() {
    switch (gRandom.Next() % 3) {
    case 0: mCurrentShot = SHOT_FOLLOW_FLIGHT; break;
    case 1: ArmFixedShot(); mCurrentShot = SHOT_FOUL_FROM_FIRST_SIDE; break;
    default: ArmFixedShot(); mCurrentShot = SHOT_FOUL_FROM_THIRD_SIDE; break;
    }
}

void CameraDirector::CycleBetweenPlaysViews(nixSlushCamera* camera, MatchState* match, float dt) {
    // The timer is counted down past zero, and the first call that finds it below zero draws the
    // next view.
    if (mListTimer >= 0.0f) {
        mListTimer -= dt;
        return;
    }
    const std::vector<ShotRecord*>& list = mBetweenPlaysList;
    if (list.empty()) return;
    TeamSquad* squad = SquadOf(match, BattingSide(match));
    PlayerCharacter* batter = match->mBatter;
    // Stays -1 until a draw fits. A record with a base needs a runner there or on his way, and
    // views 4 and 5 need a batter of the right hand. Up to ten draws are made, and the same record
    // may come up more than once.
    int32_t chosen = -1;
    for (int tries = 0; tries < 10 && chosen < 0; ++tries) {
        const int32_t i = mRandom.Next() % int32_t(list.size());
        const ShotRecord& r = *list[i];
        bool accept;
        if (r.base >= 0 && r.base <= 3)
            accept = squad && (squad->IsRunnerOnBase(r.base) || squad->IsRunnerHeadingFor(r.base));
        else if (r.base != -1)
            accept = false;
        else if (r.view == 5)
            accept = batter && batter->BatsLeft();
        else if (r.view == 4)
            accept = batter && !batter->BatsLeft();
        else
            accept = true;
        if (accept) chosen = i;
    }
    // After ten misses any record is taken, whatever its condition, so the cycle always moves on.
    if (chosen < 0) chosen = mRandom.Next() % int32_t(list.size());
    TakeFromList(camera, list, chosen);
}

void CameraDirector::CycleDerbyViews(nixSlushCamera* camera, float dt) {
    if (mListTimer >= 0.0f) {
        mListTimer -= dt;
        return;
    }
    if (mDerbyList.empty()) return;
    TakeFromList(camera, mDerbyList, mRandom.Next() % int32_t(mDerbyList.size()));
}

void CameraDirector::TakeFromList(nixSlushCamera* camera, const std::vector<ShotRecord*>& list, int32_t i) {
    const ShotRecord& r = *list[i];
    mListIndex = i;
    SelectPresetView(camera, r.view);
    // A random share of the span is added to the shortest hold: with 3 and 6 seconds, a draw of
    // 0.5 holds the view for 4.5.
    mListTimer = r.shortestHold + float(mRandom.NextFloat()) * (r.longestHold - r.shortestHold);
}

void CameraDirector::FadeCatcher(MatchState* match, bool fadeOut, float dt) {
    if (!match || !match->mPlayManager) return;
    // The sides are 0 and 1, so 1 minus the batting side is the side in the field, whose catcher
    // is meant.
    TeamSquad* squad = SquadOf(match, 1 - BattingSide(match));
    if (!squad) return;
    PlayerCharacter* catcher = squad->GetCharacter(CATCHER);
    NiMaterialProperty* material = catcher ? catcher->GetMaterial() : nullptr;
    if (!material) return;
    const float a = material->alpha;
    float next = a;
    // Each step stops at its end value. With dt = 0.1 a step is 0.07, so 1.0 becomes 0.93, while
    // 0.40 would become 0.33 and is held at 0.35. An alpha already past the end value is set to it
    // at once.
    if (fadeOut) {
        if (a > CATCHER_FADED)
            next = std::max(a - CATCHER_FADE_RATE * dt, CATCHER_FADED);
        else if (a < CATCHER_FADED)
            next = CATCHER_FADED;
    } else {
        if (a < 1.0f)
            next = std::min(a + CATCHER_FADE_RATE * dt, 1.0f);
        else if (a > 1.0f)
            next = 1.0f;
    }
    // Once the fade has finished, the material is no longer written or marked, although callers go
    // on asking each frame.
    if (next != a) {
        material->alpha = next;
        material->MarkChanged();
    }
}

void CameraDirector::StartSponsorSpots() {
    // The flag is set only when a spot is really started here; while one is playing, the call
    // changes nothing.
    if (mSession && !mSession->IsSponsorSpotPlaying()) {
        mSession->PlaySponsorSpot();
        mSponsorSpotsOn = 1;
    }
}

void CameraDirector::StopSponsorSpots() {
    // Only clears the flag, so that Update starts no further spot; one already playing is not cut
    // off here.
    if (mSession) mSponsorSpotsOn = 0;
}

// ---- camera helpers

void CameraDirector::SelectPresetView(nixSlushCamera* camera, int32_t id) {
    // An id outside the table leaves both the camera and mLastPresetView as they were.
    if (!camera || id < 0 || id >= PRESET_COUNT) return;
    camera->SetTranslate(mPresetPositions[id]);
    camera->SetRotate(mPresetRotations[id]);
    // The follow camera's own points go with the view, so that its next step keeps the view
    // rather than heading back to where the shot before it was going.
    camera->SetWorldSlushPoint(mPresetPositions[id]);
    camera->SetWorldLookAtSlushPoint(mPresetTargets[id]);
    mLastPresetView = id;
}

// Puts the follow camera's motion settings back to a common start, so that nothing lingers from
// the shot before. A shot with limits of its own has to set them after this call.
void CameraDirector::ResetSlushCamera(nixSlushCamera* camera, bool slushing) {
    if (!camera) return;
    camera->SetAngularSlushing(slushing);
    camera->SetLinearSlushing(slushing);
    camera->SetBanking(false);
    camera->SetStopAngularOnArrival(false);
    camera->SetStopLinearOnArrival(false);
    camera->SetSlushWorldUp(UP);
    camera->SetMaxFollowDistance(-1.0f, Vec3(1.0f, 0.0f, 1.0f));
    camera->SetLinearAcceleration(40.0f);
    camera->SetMaxLinearVelocity(45.0f);
    camera->SetAngularAcceleration(0.5f);
    camera->SetMaxAngularVelocity(4.0f);
    camera->SetKeepOutSphereOn(false);
    camera->SetKeepOutStopsAngular(false);
}

void CameraDirector::PlaceFixedCamera(nixSlushCamera* camera, const Vec3& position, const Vec3& look) {
    ResetSlushCamera(camera, false);
    // The move comes before LookAt, because the aim has to be taken from the new place.
    camera->SetTranslate(position);
    camera->RefreshCamera();
    camera->LookAt(look, UP);
    camera->RefreshCamera();
    // As with a preset view: the follow camera stays where it was put.
    camera->SetWorldSlushPoint(position);
    camera->SetWorldLookAtSlushPoint(look);
    mLastPresetView = -1;
}

// Raises the point c, not the camera; the caller has to pass the result on. The speed grows first
// and is then used: from rest, dt = 0.1 gives 0.5 m/s and a rise of 0.05 m. A point already at the
// ceiling or above it is left alone.
void CameraDirector::Climb(Vec3& c, float dt) {
    if (c.y >= CLIMB_CEILING) return;
    if (mAscensionVelocity < CLIMB_SPEED) mAscensionVelocity = std::min(mAscensionVelocity + CLIMB_RAMP * dt, CLIMB_SPEED);
    c.y += dt * mAscensionVelocity;
    if (c.y >= CLIMB_CEILING) {
        c.y = CLIMB_CEILING;
        mAscensionZenithReached = 1;
    }
}

// Heads for a point that rises by Climb while its horizontal distance from the ball is brought
// towards TRACKING_DISTANCE. mShotElapsed counts from the last hit, catch or throw, since each of
// these sets it to 0.
void CameraDirector::TrackWithAscension(nixSlushCamera* camera, const Vec3& ball, const Vec3& look, float dt) {
    Vec3 c = camera->GetTranslate();
    const Vec3 d = c - ball;
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    mShotElapsed += dt;
    Climb(c, dt);
    // Points from the ball to the camera in the ground plane, so a positive offset along it backs
    // away and a negative one closes in.
    const Vec3 u = Unit(Vec3(d.x, 0.0f, d.z));
    Vec3 o;
    if (mShotElapsed < 1.0f) {
        // The first second draws a far camera in to the tracking distance at once.
        if (h > TRACKING_DISTANCE) o = u * (TRACKING_DISTANCE - h);
    } else if (h != TRACKING_DISTANCE) {
        // Later it closes in at once but backs away no faster than 10 m/s.
        const float k = TRACKING_DISTANCE - h;
        // k is positive when the camera is too near. With dt = 0.1 the limit is 1 m, so k = 5
        // backs the point away by 1 m, while k = -5 brings it in by the full 5 m.
        o = k > BACK_AWAY_SPEED * dt ? u * (BACK_AWAY_SPEED * dt) : u * k;
    }
    camera->SetWorldSlushPoint(c + o);
    camera->SetWorldLookAtSlushPoint(look);
    BothArrivalStops(camera);
}

// ---- shots

void CameraDirector::RunShot(CameraShot shot, nixSlushCamera* camera, MatchState* match, float dt) {
    if (!camera || !match) return;
    switch (shot) {
    case SHOT_IDLE_SEQUENCE: ShotIdleSequence(camera, match, dt); break;
    case SHOT_FOLLOW_FLIGHT: ShotFollowFlight(camera, match, dt); break;
    case SHOT_LOCK_ON: ShotLockOn(camera, match, dt); break;
    case SHOT_HOME_RUN: ShotHomeRun(camera, match, dt); break;
    case SHOT_HOME_RUN_TROT: ShotHomeRunTrot(camera, match, dt); break;
    case SHOT_OVER_SHOULDER: ShotOverShoulder(camera, match, dt); break;
    case SHOT_CHASE_BALL: ShotChaseBall(camera, match, dt); break;
    case SHOT_THROW_TO_FIRST: ShotFixedBase(camera, match, THROW_TO_FIRST); break;
    case SHOT_THROW_TO_SECOND_FROM_THIRD: ShotFixedBase(camera, match, THROW_TO_SECOND_FROM_THIRD); break;
    case SHOT_THROW_TO_SECOND_FROM_FIRST: ShotFixedBase(camera, match, THROW_TO_SECOND_FROM_FIRST); break;
    case SHOT_THROW_TO_THIRD: ShotFixedBase(camera, match, THROW_TO_THIRD); break;
    case SHOT_HOLD: break;
    case SHOT_FOUL_FROM_FIRST_SIDE: ShotFoulSide(camera, match, FOUL_FROM_FIRST_SIDE); break;
    case SHOT_FOUL_FROM_THIRD_SIDE: ShotFoulSide(camera, match, FOUL_FROM_THIRD_SIDE); break;
    default: break;
    }
}

void CameraDirector::BeginFlyover(nixSlushCamera* camera) {
    int32_t direction;
    if (!mFirstCornerUsed) {
        direction = mFirstCorner;
        mFirstCornerUsed = 1;
    } else {
        direction = RandomCornerStart();
    }
    // 2 flies from preset 2 to preset 3, and 4 flies the other way. The number also goes into
    // mStage, where ShotIdleSequence takes either value as the flyover.
    if (direction == 2) {
        mFlyoverStart = PRESET_POSITIONS[2];
        mFlyoverEnd = PRESET_POSITIONS[3];
    } else {
        mFlyoverStart = PRESET_POSITIONS[3];
        mFlyoverEnd = PRESET_POSITIONS[2];
        direction = 4;
    }
    mFlyoverStartTarget = Vec3::ZERO;
    mFlyoverEndTarget = Vec3::ZERO;
    camera->SetAngularSlushing(false);
    camera->SetLinearSlushing(true);
    mSubShot = SUB_SHOT_FLYOVER;
    mFlyoverStarted = 0;
    mStage = direction;
    mStageTimer = FLYOVER_TIME;
}

void CameraDirector::FlyoverStep(nixSlushCamera* camera, MatchState* match, float dt) {
    (void)match, (void)dt;
    // Acts once per flyover: it puts the camera at the start and hands it the far end as the point
    // to head for. The follow camera's own steps then do the flying.
    if (mFlyoverStarted) return;
    camera->SetTranslate(mFlyoverStart);
    camera->RefreshCamera();
    camera->LookAt(mFlyoverStartTarget, UP);
    camera->RefreshCamera();
    camera->SetWorldSlushPoint(mFlyoverEnd);
    camera->SetWorldLookAtSlushPoint(mFlyoverEndTarget);
    mFlyoverStarted = 1;
    mLastPresetView = -1;
}

void CameraDirector::CloseUpStep(nixSlushCamera* camera, MatchState* match, float dt) {
    (void)match;
    // No subject, as when the squad or the figure is missing, ends the whole idle sequence and not
    // just this close-up.
    if (!mCloseUpSubject) {
        mCurrentShot = SHOT_NONE;
        SelectPresetView(camera, PLATE_VIEW);
        return;
    }
    // The offset is in the subject's own axes and is turned by his rotation below. Its z starts at
    // -10, passes 0 after 2.5 s and ends at -10 + 4 * 7 = 18, so the camera drifts past him.
    const Vec3 o = mCloseUpOffset + Vec3(0.0f, 0.0f, CLOSE_UP_DRIFT) * mCloseUpElapsed;
    const Vec3 p = PositionOf(mCloseUpSubject);
    camera->SetWorldSlushPoint(p + mCloseUpSubject->GetWorldRotate() * o);
    camera->SetWorldLookAtSlushPoint(Vec3(p.x, FIGURE_LOOK_HEIGHT, p.z));
    BothArrivalStops(camera);
    // The drift lasts as long as the close-up; one long frame must not carry the camera off the field.
    mCloseUpElapsed = std::min(mCloseUpElapsed + dt, CLOSE_UP_TIME);
}

// Runs three stages on one timer: the flyover (stage 2 or 4) for 7 s, a close-up (1) for 7 s and a
// glide (3) for 12 s. When the last has run out, the plate view ends the sequence. A stage changes
// in the first frame that finds the timer below zero.
void CameraDirector::ShotIdleSequence(nixSlushCamera* camera, MatchState* match, float dt) {
    if (mStageTimer >= 0.0f) {
        mStageTimer -= dt;
    } else if (mStage == 2 || mStage == 4 || mStage == 0) {
        // RIGHT_FIELD fills two of the four places and so comes up in half of the draws, from
        // either side. An even draw also selects the right-hand offset, so RIGHT_CENTER_FIELD is
        // seen with that one only and LEFT_CENTER_FIELD only with the left.
        static const int32_t SUBJECTS[4] = {RIGHT_FIELD, RIGHT_FIELD, RIGHT_CENTER_FIELD, LEFT_CENTER_FIELD};
        TeamSquad* squad = SquadOf(match, SideThatBatted(match));
        const int32_t r = mRandom.Next() % 4;
        mCloseUpSubject = squad ? squad->GetCharacter(SUBJECTS[r]) : nullptr;
        mCloseUpOffset = (r % 2 == 0) ? CLOSE_UP_RIGHT : CLOSE_UP_LEFT;
        camera->SetLinearSlushing(false);
        camera->SetAngularSlushing(false);
        mSubShot = SUB_SHOT_CLOSE_UP;
        mCloseUpElapsed = 0.0f;
        mStage = 1;
        mStageTimer = CLOSE_UP_TIME;
    } else if (mStage == 1) {
        ReleaseCloseUpSubject();
        camera->SetLinearSlushing(true);
        camera->SetAngularSlushing(true);
        BothArrivalStops(camera);
        camera->SetAngularAcceleration(0.25f);
        camera->SetMaxAngularVelocity(3.0f);
        mSubShot = SUB_SHOT_NONE;
        camera->SetWorldSlushPoint(GLIDE_POINT);
        camera->SetWorldLookAtSlushPoint(GLIDE_LOOK);
        mStage = 3;
        mStageTimer = GLIDE_TIME;
    } else {
        mCurrentShot = SHOT_NONE;
        mSubShot = SUB_SHOT_NONE;
        SelectPresetView(camera, PLATE_VIEW);
    }
    // Tested after the stage change, so a close-up chosen above takes its first step in the same
    // frame.
    if (mSubShot == SUB_SHOT_FLYOVER)
        FlyoverStep(camera, match, dt);
    else if (mSubShot == SUB_SHOT_CLOSE_UP)
        CloseUpStep(camera, match, dt);
}

void CameraDirector::ShotFollowFlight(nixSlushCamera* camera, MatchState* match, float dt) {
    Vec3 b, target;
    // b is the point the camera keeps its distance from and target the place it looks at. They
    // differ only while the ball is loose and has not touched the ground: then target is where it
    // should come down.
    if (PlayerCharacter* holder = match->GetBallHolder()) {
        b = target = PositionOf(holder);
    } else if (BallNode* ball = match->GetBall()) {
        b = ball->GetWorldTranslate();
        target = b;
        if (!match->mBallGrounded) ball->PredictLanding(target);
    } else {
        return;
    }
    // Pulls the aim 3 m towards home plate, the origin, and the next line drops it to the ground:
    // a target at (0, 0, 60) is viewed at (0, 0, 57).
    const Vec3 p = target - Unit(target) * LOOK_SHORT;
    TrackWithAscension(camera, b, Vec3(p.x, 0.0f, p.z), dt);
}

void CameraDirector::ShotLockOn(nixSlushCamera* camera, MatchState* match, float dt) {
    PlayerCharacter* holder = match->GetBallHolder();
    const Vec3 b = holder ? PositionOf(holder) : BallPosition(match);
    const Vec3 p = b - Unit(b) * LOOK_SHORT;
    const Vec3 look(p.x, 0.0f, p.z);
    TrackWithAscension(camera, b, look, dt);
    Vec3 c = camera->GetTranslate();
    Climb(c, dt);
    // The ball's movement since the last frame is added to the camera's own place, so the two
    // travel side by side. The points set below replace those TrackWithAscension has just given.
    const Vec3 m = b - mLastBallPosition;
    camera->SetWorldSlushPoint(Vec3(c.x + m.x, c.y, c.z + m.z));
    camera->SetWorldLookAtSlushPoint(look);
    BothArrivalStops(camera);
    mLastBallPosition = b;
}

void CameraDirector::ShotHomeRun(nixSlushCamera* camera, MatchState* match, float dt) {
    (void)dt;
    const Vec3 p = BallPosition(match);
    const bool landed = match->mBallGrounded != 0;
    const int32_t mode = PlayModeOf(match);
    // In a match the landing passes the picture on to the trot. The derby modes stay on the ball
    // and aim at the ground where it lies.
    if (landed && mode != PlayManager::PLAY_DERBY_BOTH && mode != PlayManager::PLAY_DERBY_TARGET) {
        ResetSlushCamera(camera, false);
        mCurrentShot = SHOT_HOME_RUN_TROT;
        return;
    }
    camera->SetWorldSlushPoint(HOME_RUN_POINT);
    camera->SetWorldLookAtSlushPoint(landed ? Vec3(p.x, 0.0f, p.z) : p);
    BothArrivalStops(camera);
}

void CameraDirector::ShotHomeRunTrot(nixSlushCamera* camera, MatchState* match, float dt) {
    (void)dt;
    TeamSquad* squad = SquadOf(match, BattingSide(match));
    BaseRunnerCoordinator* runners = squad ? squad->GetRunnerCoordinator() : nullptr;
    if (!runners) {
        mCurrentShot = SHOT_NONE;
        SelectPresetView(camera, 6);
        return;
    }
    const int32_t n = runners->CountRunners();
    // Follows the last runner in the coordinator's list. When the list is empty the shot ends in
    // FIRST_VIEW.
    PlayerCharacter* last = n > 0 ? runners->GetRunner(n - 1) : nullptr;
    if (!last) {
        mCurrentShot = SHOT_NONE;
        SelectPresetView(camera, FIRST_VIEW);
        return;
    }
    const Vec3 p = PositionOf(last);
    // The offset turns with the runner: 2.5 m up and 5 m back along his own z axis, whichever way
    // he is heading.
    camera->SetWorldSlushPoint(p + last->GetWorldRotate() * SHOULDER_OFFSET);
    camera->SetWorldLookAtSlushPoint(Vec3(p.x, FIGURE_LOOK_HEIGHT, p.z));
}

void CameraDirector::ShotOverShoulder(nixSlushCamera* camera, MatchState* match, float dt) {
    PlayerCharacter* holder = match->GetBallHolder();
    if (!holder) {
        ShotChaseBall(camera, match, dt);
        return;
    }
    const Vec3 p = PositionOf(holder);
    camera->SetWorldSlushPoint(p + holder->GetWorldRotate() * SHOULDER_OFFSET);
    // The sphere moves with the holder on each frame, but whether it is switched on was decided
    // when the shot was set up in CatchStep.
    camera->SetKeepOutSphere(KEEP_OUT_RADIUS, p);
    camera->SetWorldLookAtSlushPoint(Vec3(p.x, FIGURE_LOOK_HEIGHT, p.z));
    BothArrivalStops(camera);
}

// Trails the ball along its horizontal course: one at (0, 2, 20) flying along +z puts the camera's
// point at (0, 3, 14). With no horizontal speed the direction is zero, and the point lies 1 m
// straight above the ball.
void CameraDirector::ShotChaseBall(nixSlushCamera* camera, MatchState* match, float dt) {
    (void)dt;
    BallNode* ball = match->GetBall();
    if (!ball) return;
    const Vec3 p = ball->GetWorldTranslate();
    const Vec3 v = ball->GetVelocity();
    const Vec3 d = Unit(Vec3(v.x, 0.0f, v.z));
    camera->SetWorldSlushPoint(Vec3(p.x - CHASE_BACK * d.x, p.y + CHASE_UP, p.z - CHASE_BACK * d.z));
    camera->SetWorldLookAtSlushPoint(p);
    BothArrivalStops(camera);
}

void CameraDirector::ShotFixedBase(nixSlushCamera* camera, MatchState* match, const Vec3& position) {
    Vec3 look = BallPosition(match);
    // A held ball is viewed at a fixed height of 1.6 m, so the aim does not bob with the holder's
    // hands.
    if (match->GetBallHolder()) look.y = FIGURE_LOOK_HEIGHT;
    // The first run after ArmFixedShot places the camera; later runs keep its place and only turn
    // it.
    if (!mFixedCameraPlaced) {
        PlaceFixedCamera(camera, position, look);
        mFixedCameraPlaced = 1;
    } else {
        camera->LookAt(look, UP);
    }
}

void CameraDirector::ShotFoulSide(nixSlushCamera* camera, MatchState* match, const Vec3& position) {
    Vec3 ball = BallPosition(match);
    if (!mFixedCameraPlaced) {
        PlaceFixedCamera(camera, position, ball);
        mFixedCameraPlaced = 1;
        return;
    }
    // Once the ball has touched down, the aim stays at ground level even if the ball bounces.
    if (match->mBallGrounded) ball.y = 0.0f;
    camera->SetWorldLookAtSlushPoint(ball);
}

// ---- debug text

void CameraDirector::GetDebugLine(std::string& out, int index) {
    char buf[160];
    // Indices without a case leave this empty text as their line. The buffer holds 159 characters
    // and the terminator, and snprintf cuts off what is longer.
    buf[0] = '\0';
    auto vec = [&](const char* name, const Vec3& v) {
        std::snprintf(buf, sizeof buf, "%s: X: %.03f  Y: %.03f  Z: %.03f", name, v.x, v.y, v.z);
    };
    auto quat = [&](const char* name, const NiQuaternion& q) {
        std::snprintf(buf, sizeof buf, "%s: W: %.03f  X: %.03f  Y: %.03f  Z: %.03f", name, q.w, q.x, q.y, q.z);
    };
    switch (index) {
    case 3: std::snprintf(buf, sizeof buf, "mLastBallState: %d", mLastBallState); break;
    case 4: std::snprintf(buf, sizeof buf, "mAscensionVelocity: %.03f", mAscensionVelocity); break;
    case 6: std::snprintf(buf, sizeof buf, "mAscensionZenithReached: %d", mAscensionZenithReached); break;
    case 8: vec("mLastBallPosition", mLastBallPosition); break;
    case 9: vec("mLastCameraPosition", mLastCameraPosition); break;
    case 10: std::snprintf(buf, sizeof buf, "mSmoothCameraMotion: %d", mSmoothCameraMotion); break;
    case 12: quat("mSlerpFrom", mSlerpFrom); break;
    case 13: quat("mSlerpTo", mSlerpTo); break;
    default: break;
    }
    out = buf;
}
