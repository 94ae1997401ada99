#pragma once
// Decides, every frame of a match, from where the game is seen. It drives the game scene's follow
// camera either by putting it on one of 23 preset views or by running a shot that feeds the camera
// the point to move to and the point to look at. The choice follows the ball status: each status
// sets up its camera when it is entered and keeps it up while it lasts. Between plays the views
// cycle and sponsor spots play; the pitch is seen from behind the plate with the catcher faded; a
// batted ball is followed; a throw to a base with a runner gets a fixed camera at that base. The
// Home Run Derby has its own, simpler chooser.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nixDebugInfo.h"
#include "framework/nixRandom.h"
#include "game/field/MatchState.h"
#include "platform/NiMath.h"
#include "platform/NiObject.h"

class nixSlushCamera;
class PlayerCharacter;
class qvtRevarazaScene;
class TeamSquad;

// What the director asks of the game session that owns it: the sponsor spots between plays.
class CameraDirectorSession {
public:
    virtual ~CameraDirectorSession() = default;
    virtual bool IsSponsorSpotPlaying() = 0;
    // Starts a spot drawn at random.
    virtual void PlaySponsorSpot() = 0;
};

// What the director asks of the game window: whether the player statistics panel is up.
class CameraDirectorWindow {
public:
    virtual ~CameraDirectorWindow() = default;
    virtual bool IsPlayerStatsShown() = 0;
};

// The operations that can run as the director's current shot.
enum CameraShot : int32_t {
    SHOT_NONE = 0,
    SHOT_IDLE_SEQUENCE,
    SHOT_FOLLOW_FLIGHT,
    SHOT_LOCK_ON,
    SHOT_HOME_RUN,
    SHOT_HOME_RUN_TROT,
    SHOT_OVER_SHOULDER,
    SHOT_CHASE_BALL,
    SHOT_THROW_TO_FIRST,
    SHOT_THROW_TO_SECOND_FROM_THIRD,
    SHOT_THROW_TO_SECOND_FROM_FIRST,
    SHOT_THROW_TO_THIRD,
    SHOT_HOLD,
    SHOT_FOUL_FROM_FIRST_SIDE,
    SHOT_FOUL_FROM_THIRD_SIDE,
    SHOT_COUNT
};

// The steps of the idle sequence that run inside it.
enum CameraSubShot : int32_t { SUB_SHOT_NONE = 0, SUB_SHOT_FLYOVER, SUB_SHOT_CLOSE_UP };

// One entry of a view cycle.
struct ShotRecord {
    int32_t view = 0;
    float shortestHold = 3.0f;
    float longestHold = 6.0f;
    // -1 usable at any time; 0-3 only while a runner of the batting side is on that base or bound for it.
    int32_t base = -1;
};

class CameraDirector : public NiObject, public nixDebugInfo {
public:
    static constexpr int PRESET_COUNT = 23;
    static constexpr int FIRST_VIEW = 16;        // behind the pitcher, shown first while he is ready
    static constexpr int PLATE_VIEW = 10;        // behind home plate, looking at the pitcher
    static constexpr int PITCH_VIEW = 15;        // low behind home plate, for the delivery
    static constexpr float FIRST_VIEW_HOLD = 8.0f;
    static constexpr float TRACKING_DISTANCE = 30.0f;
    static constexpr float CLIMB_CEILING = 12.0f;
    static constexpr float LOCK_ON_RANGE2 = 10000.0f;  // a catch nearer than 100 m locks the camera on

    static const Vec3 PRESET_POSITIONS[PRESET_COUNT];
    static const Vec3 PRESET_TARGETS[PRESET_COUNT];

    CameraDirector();
    ~CameraDirector() override;
    CameraDirector(const CameraDirector&) = delete;
    CameraDirector& operator=(const CameraDirector&) = delete;

    // The scene whose follow camera is driven; the application's game scene unless set.
    void SetScene(qvtRevarazaScene* scene) { mScene = scene; }
    // The owning session and the game window; without them there are no sponsor spots and no panel.
    void SetSession(CameraDirectorSession* session) { mSession = session; }
    void SetGameWindow(CameraDirectorWindow* window) { mWindow = window; }
    // The director's own generator (view choices, close-up subject); seeded from the calendar time.
    nixRandom& GetRandom() { return mRandom; }

    // Registers the debug lines, makes the follow camera active, turns the presets towards their
    // targets and puts the camera on the first corner. Always 0.
    int32_t Init();
    // One camera step of the frame.
    void Update(float t, float dt, MatchState* match);
    void Shutdown();

    int GetDebugLineCount() override { return 14; }
    void GetDebugLine(std::string& out, int index) override;

    // ---- what the director has chosen, for the game and its tests
    CameraShot GetCurrentShot() const { return mCurrentShot; }
    CameraSubShot GetSubShot() const { return mSubShot; }
    int32_t GetLastBallState() const { return mLastBallState; }
    // The preset view last put on the camera; -1 before the first.
    int32_t GetLastPresetView() const { return mLastPresetView; }
    int32_t GetIdleStage() const { return mStage; }
    float GetShotDelay() const { return mShotDelay; }
    int32_t GetThrowChoice() const { return mThrowChoice; }
    int32_t GetFirstCorner() const { return mFirstCorner; }
    bool IsLockOn() const { return mLockOn != 0; }
    bool IsPitchView() const { return mPitchView != 0; }
    bool IsFollowPending() const { return mFollowPending != 0; }
    bool IsHoldFixedShot() const { return mHoldFixedShot != 0; }
    bool IsSponsorSpotsOn() const { return mSponsorSpotsOn != 0; }
    float GetAscensionVelocity() const { return mAscensionVelocity; }
    bool IsZenithReached() const { return mAscensionZenithReached != 0; }
    float GetFirstViewHold() const { return mFirstViewHold; }
    float GetListTimer() const { return mListTimer; }
    int32_t GetListIndex() const { return mListIndex; }
    const Mat3& GetPresetRotation(int id) const { return mPresetRotations[id < 0 || id >= PRESET_COUNT ? 0 : id]; }
    const std::vector<ShotRecord*>& GetBetweenPlaysList() const { return mBetweenPlaysList; }
    const std::vector<ShotRecord*>& GetDerbyList() const { return mDerbyList; }
    PlayerCharacter* GetCloseUpSubject() const { return mCloseUpSubject; }
    const Vec3& GetLastBallPosition() const { return mLastBallPosition; }

    // ---- the parts of a step, reachable for tests that drive them one at a time
    void SelectPresetView(nixSlushCamera* camera, int32_t id);
    void ResetSlushCamera(nixSlushCamera* camera, bool slushing);
    void PlaceFixedCamera(nixSlushCamera* camera, const Vec3& position, const Vec3& look);
    // The shared follow step: keeps 30 m from the ball point while climbing to 12 m.
    void TrackWithAscension(nixSlushCamera* camera, const Vec3& ball, const Vec3& look, float dt);
    void FadeCatcher(MatchState* match, bool fadeOut, float dt);
    void SetCurrentShot(CameraShot shot) { mCurrentShot = shot; }
    void RunShot(CameraShot shot, nixSlushCamera* camera, MatchState* match, float dt);

private:
    void BuildPresetViews();
    void BuildShotLists();
    void BuildBetweenPlaysList();
    qvtRevarazaScene* Scene() const;
    nixSlushCamera* FollowCamera() const;

    void ChooseShot(float t, float dt, MatchState* match, int32_t* status, nixSlushCamera* camera);
    void ChooseDerbyShot(float t, float dt, MatchState* match, int32_t* status, nixSlushCamera* camera);
    // The entry of a batted ball's flight, common to both choosers, before the shot is chosen.
    void BeginBattedBall(nixSlushCamera* camera, float shotDelay);
    void PitchStep(float dt, MatchState* match, nixSlushCamera* camera, bool derby);
    void CatchStep(MatchState* match, nixSlushCamera* camera);
    void LockOnProfile(nixSlushCamera* camera);
    void BeginThrowShot(nixSlushCamera* camera, MatchState* match);
    void ChooseFoulShot(MatchState* match);
    void ChooseDerbyHomeRunShot();
    void ChooseDerbyFairShot();
    void ArmFixedShot();
    int32_t CoinFlip();
    int32_t RandomCornerStart();
    void CycleBetweenPlaysViews(nixSlushCamera* camera, MatchState* match, float dt);
    void CycleDerbyViews(nixSlushCamera* camera, float dt);
    void TakeFromList(nixSlushCamera* camera, const std::vector<ShotRecord*>& list, int32_t i);
    void StartSponsorSpots();
    void StopSponsorSpots();
    void CatcherBack(MatchState* match, float dt);
    void SlushingOff(nixSlushCamera* camera);
    void BothArrivalStops(nixSlushCamera* camera);
    void Climb(Vec3& c, float dt);
    void ReleaseCloseUpSubject();

    void BeginFlyover(nixSlushCamera* camera);
    void FlyoverStep(nixSlushCamera* camera, MatchState* match, float dt);
    void CloseUpStep(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotIdleSequence(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotFollowFlight(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotLockOn(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotHomeRun(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotHomeRunTrot(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotOverShoulder(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotChaseBall(nixSlushCamera* camera, MatchState* match, float dt);
    void ShotFixedBase(nixSlushCamera* camera, MatchState* match, const Vec3& position);
    void ShotFoulSide(nixSlushCamera* camera, MatchState* match, const Vec3& position);

    // The match's squad of a side, its batting side and the side that batted in the half inning
    // just ended; each answers for a match without a play manager too.
    static TeamSquad* SquadOf(const MatchState* match, int32_t side);
    static int32_t BattingSide(const MatchState* match);
    static int32_t SideThatBatted(const MatchState* match);
    static int32_t PlayModeOf(const MatchState* match);
    static bool RunnerOnOrBoundFor(const MatchState* match, int32_t base);

    uint8_t mSponsorSpotsOn = 0;
    int32_t mThrowChoice = 0;
    std::vector<ShotRecord*> mDerbyList;
    std::vector<ShotRecord*> mBetweenPlaysList;
    int32_t mListIndex = -1;
    float mListTimer = -1.0f;
    float mFirstViewHold = -1.0f;

    // The idle sequence.
    CameraSubShot mSubShot = SUB_SHOT_NONE;
    int32_t mStage = -1;
    float mStageTimer = 0.0f;
    RefPtr<PlayerCharacter> mCloseUpSubject;
    float mCloseUpElapsed = 0.0f;
    Vec3 mCloseUpOffset{2.5f, 4.0f, -10.0f};
    Vec3 mFlyoverStart, mFlyoverStartTarget, mFlyoverEnd, mFlyoverEndTarget;
    uint8_t mFlyoverStarted = 0;

    float mShotDelay = -1.0f;
    Vec3 mPresetPositions[PRESET_COUNT];
    Mat3 mPresetRotations[PRESET_COUNT];
    Vec3 mPresetTargets[PRESET_COUNT];
    CameraShot mCurrentShot = SHOT_NONE;
    int32_t mLastBallState = -1;
    uint8_t mFixedCameraPlaced = 0;
    uint8_t mAscensionZenithReached = 0;
    float mAscensionVelocity = 0.0f;
    float mShotElapsed = 0.0f;
    Vec3 mLastBallPosition;
    int32_t mLastHolderPosition = -1;
    // Shown by the debug text; nothing changes them.
    Vec3 mLastCameraPosition;
    uint8_t mSmoothCameraMotion = 0;
    NiQuaternion mSlerpFrom, mSlerpTo;
    uint8_t mFollowPending = 0;
    uint8_t mBattedBallSeen = 0;
    uint8_t mPitchView = 0;
    uint8_t mHoldFixedShot = 0;
    uint8_t mLockOn = 0;
    int32_t mFirstCorner = 2;
    uint8_t mFirstCornerUsed = 0;
    nixRandom mRandom{1};

    int32_t mLastPresetView = -1;
    bool mDebugSourceAdded = false;
    qvtRevarazaScene* mScene = nullptr;
    CameraDirectorSession* mSession = nullptr;
    CameraDirectorWindow* mWindow = nullptr;
};
