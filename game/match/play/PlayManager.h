#pragma once
// The umpire and the running of one game: it builds and holds the two squads, the ball, the
// rigid-body world, the stadium and the two markers, owns the match state, and every frame runs
// the rules of slow-pitch softball over what the players and the ball did: pitch calls and the
// count, fair and foul, home runs, force plays and tags, runs, the side change, the game's end and
// the Home Run Derby. The squads and roles call back into it for the hit, outs and base times.

#include <cstdint>
#include <string>

#include "framework/nixDebugInfo.h"
#include "framework/nixRigidBodyManager.h"
#include "game/data/TeamRecord.h"
#include "game/field/BallNode.h"
#include "game/field/FieldPlayManager.h"
#include "game/field/LandingMarker.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayCommentary.h"
#include "game/match/play/PlayResult.h"
#include "game/match/play/PlaySnapshot.h"
#include "game/match/play/PlayStadium.h"
#include "game/match/play/Scorebook.h"
#include "game/match/presentation/ActivePlayerMarker.h"
#include "platform/NiProperty.h"

class Announcer;
class CrowdAmbience;
class PlayerCharacter;
class TeamSquad;

// How a live play ended, for whoever keeps the game's figures.
enum PlayEnd : int32_t {
    PLAY_END_PITCH = 0,     // a pitch judged: ball, called strike, swing and miss
    PLAY_END_FOUL = 1,      // a foul ball, courtesy foul included
    PLAY_END_OUT = 2,       // a ball in play with an out made on it
    PLAY_END_HIT = 3,       // a ball in play with every runner safe
    PLAY_END_HOME_RUN = 4,  // over the fence
    PLAY_END_STALLED = 5,   // given up by the watchdog
    PLAY_END_COUNT = 6,
};

// How an out was made, for whoever keeps the game's figures.
enum PlayOut : int32_t {
    PLAY_OUT_BASES = 0,     // a runner forced or tagged on the bases
    PLAY_OUT_FLY = 1,       // a fair ball caught in the air
    PLAY_OUT_FOUL_FLY = 2,  // a foul ball caught in the air
    PLAY_OUT_STRIKE = 3,    // struck out
    PLAY_OUT_COUNT = 4,
};

// What the play manager shows or reports outside the field: the game window's banners and panels,
// and the turns of the game. Every hook does nothing by default.
class PlayListener {
public:
    virtual ~PlayListener() = default;
    // Slot 0 the large banner, 1 the call banner.
    virtual void ShowBanner(const char* text, int32_t slot, float seconds) {}
    virtual void ShowScoreboard(float seconds) {}
    virtual void ShowDueUp(TeamSquad* squad) {}
    virtual void ShowPlayerStats(PlayerCharacter* batter) {}
    virtual void OnPlayEnded(PlayEnd how) {}
    virtual void OnStrikeOut(PlayerCharacter* batter) {}
    virtual void OnWalk(PlayerCharacter* batter) {}
    virtual void OnPitchReleased() {}
    // Each out the umpire counts.
    virtual void OnOut(PlayOut how) {}
    // Each result the umpire rules, as the scorebook hears it.
    virtual void OnResult(const PlayResult& result) {}
};

class PlayManager : public FieldPlayManager, public nixDebugInfo {
public:
    using ProgressCallback = void (*)(float amount, void* context);
    // Makes the stadium a game is played in; the default one is the flat field.
    using StadiumMaker = PlayStadium* (*)();

    static constexpr float GROUND_RULE_DISTANCE = 85.8f;
    static constexpr float FENCE_DISTANCE = 89.0f;
    static constexpr float NEAREST_DEPTH = -6.8f;
    // A field limit the behaviours are handed but none reads.
    static constexpr float INNER_LIMIT = 33.83f;
    static constexpr float TARGET_PULL_BACK = 1.7f;
    static constexpr float INFIELD_RADIUS_SQUARED = 900.0f;
    static constexpr float ZONE_SPLIT = 22.5f;
    static constexpr float POP_UP_ANGLE = 22.5f;
    static constexpr float FEET_PER_METRE = 3.28083f;
    static constexpr float STALL_SECONDS = 30.0f;
    // Dead-ball seconds after which fielders who have not settled are sent to their places.
    static constexpr float DEAD_BALL_NUDGE = 10.0f;
    static constexpr float THIRD_OUT_PAUSE = 1.5f;
    static constexpr float SIDE_CHANGE_HOLD = 3.0f;
    static constexpr int32_t REGULATION_INNINGS = 7;
    static constexpr int32_t DEBUG_LINES = 22;

    PlayManager();
    ~PlayManager() override;
    PlayManager(const PlayManager&) = delete;
    PlayManager& operator=(const PlayManager&) = delete;

    static void SetStadiumMaker(StadiumMaker maker);

    // ---- the owner's operations
    // Modes 0-3 or 6. 0, or -1 when the stadium, a squad, the ball, the physics or the marker
    // cannot be made, with the reason in *error (when given); what was built stays for Shutdown.
    int32_t Setup(int32_t mode, RefPtr<TeamRecord> side0, RefPtr<TeamRecord> side1, int32_t field, int32_t level,
                  ProgressCallback progress = nullptr, void* context = nullptr, float amount = 1.0f,
                  std::string* error = nullptr);
    // Modes 4 or 5; outs choice 0, 1 or other for 10, 15, 20 outs.
    int32_t SetupDerby(int32_t mode, RefPtr<TeamRecord> side0, RefPtr<TeamRecord> side1, int32_t batter0,
                       int32_t batter1, int32_t unused, int32_t level, int32_t outsChoice,
                       ProgressCallback progress = nullptr, void* context = nullptr, float amount = 1.0f);
    void SetListener(PlayListener* listener) { mListener = listener; }
    // The narrator and the crowd of the game on screen; null for none (the random draws that
    // choose their clips are made all the same).
    void SetAnnouncer(Announcer* announcer) { mCommentary.SetAnnouncer(announcer); }
    Announcer* GetAnnouncer() const { return mCommentary.GetAnnouncer(); }
    void SetCrowd(CrowdAmbience* crowd) { mCrowd = crowd; }
    // Both squads played by the computer whatever the mode says (headless games of the derby).
    void SetComputerOnly(bool on) { mComputerOnly = on; }
    // The sky's light level (0-1) the stadium follows; null for none.
    void SetLightSource(float (*light)(void* context), void* context) { mLightSource = light, mLightContext = context; }
    // Dead ball at the match clock; the squads hear the game begins.
    void Begin();
    void Update(float t, float dt);
    void Shutdown();
    void GetScores(int32_t& side0, int32_t& side1);
    bool IsGameOver() const;

    // ---- state
    MatchState* GetMatchState() const override { return mState; }
    BallNode* GetBall() const { return mBall; }
    LandingMarker* GetLandingMarker() const { return mLandingMarker; }
    ActivePlayerMarker* GetActiveMarker() const { return mActiveMarker; }
    bool IsActiveMarkerShown() const { return mActiveMarkerShown != 0; }
    // The colour the stadium's surroundings are tinted by the sky light; null without them.
    NiMaterialProperty* GetStadiumTint() const { return mStadiumTint; }
    PlayStadium* GetStadium() const { return mStadium; }
    TeamSquad* GetSquad(int32_t side) const;
    TeamRecord* GetTeamRecord(int32_t side) const { return side == 0 || side == 1 ? mTeams[side].Get() : nullptr; }
    nixRigidBodyManager* GetPhysics() const { return mPhysics; }
    int32_t GetPlayMode() const override { return mPlayMode; }
    int32_t GetLevel() const { return mLevel; }
    int32_t GetDerbyOutsLimit() const { return mDerbyOutsLimit; }
    bool HasStadium() const { return mStadium.Get() != nullptr; }
    using FieldPlayManager::IsDerby;
    bool IsDerby() const { return mPlayMode == PLAY_DERBY_BOTH || mPlayMode == PLAY_DERBY_TARGET; }
    bool IsSideChanging() const { return mSideChanging != 0; }
    float GetSideChangeTime() const { return mSideChangeTime; }
    int32_t GetBattingSide() const { return mState && mState->GetHalf() == 0 ? 1 : 0; }
    int32_t GetFieldingSide() const { return 1 - GetBattingSide(); }
    // The derby's computed score of mode 5.
    int32_t GetDerbyTarget() const;

    // ---- services of the field
    void GetBallPosition(Vec3& out) const override;
    void SetBallPosition(float x, float y, float z) override;
    bool IsDeadBall() const { return mState && mState->IsTimeOut(); }
    void SetPhase(int32_t phase, float t);
    void ResetPlay(float t, float dt) override;
    void ShowLandingMarker(bool show) override;
    void SetActivePlayer(bool show) override;
    float GetFenceDistance() const override { return HasStadium() ? FENCE_DISTANCE : 0.0f; }
    float GetGroundRuleDistance() const override { return HasStadium() ? GROUND_RULE_DISTANCE : 0.0f; }
    bool ResolveHit(float t, float dt) override;
    int32_t PutOut(float t, float dt, PlayerCharacter* figure) override;
    int32_t FindHeldBase() const override;
    void RecordHeldBaseTime(float t);
    void ResetBaseTimes() override;
    float GetBaseTime(int base) const { return base >= 0 && base < 4 ? mBaseTimes[base] : -1.0f; }

    // ---- the rules over plain values: the mat, the lines, the field's zones, the game's end, the derby
    static bool IsStrikeMat(const Vec3& point);
    // Fair by the foul lines: |x| <= z of the predicted landing point.
    static bool IsFair(const Vec3& landing);
    static int32_t FieldZone(const Vec3& target, const Vec3& home, float sprayAngle);
    static HitType HitTypeFor(float verticalAngle);
    // The game-end test of a regular game over the match state's inning, half, outs and scores.
    static bool IsRegularGameOver(const MatchState& state);
    static int32_t DerbyOutsLimit(int32_t outsChoice);
    static int32_t DerbyTarget(float skill, int32_t outsLimit);
    // A landing point past the ground-rule distance and a metre from home, over the ground.
    static bool IsBeyondGroundRule(const Vec3& landing, const Vec3& home, float groundRuleDistance);

    // ---- commentary call points
    void CommentThrow(float delay, float t) override;
    void CommentPitch(float t) override;

    // ---- the snapshot a saved game keeps (PlayManagerSnapshot.cpp)
    // The state as this play began: taken as each play begins and when the game begins.
    void TakeSnapshot();
    const PlaySnapshot& GetSnapshot() const { return mSnapshot; }
    // The play block of the saved game: both batting orders, the snapshot, the line score and the
    // match state's own block. Sets no saved flag: the owner does once the whole file is written.
    bool Save(std::ostream& out) const;
    // Reads the play block (PlayBlock::Read) and restores it; false, with *error, and nothing
    // changed when a value is out of range.
    bool Load(std::istream& in, std::string* error = nullptr);
    // Puts a checked snapshot on the field: score, count, innings and line score, the batting
    // orders, the runners on their bases, the ball with the pitcher, a dead ball; the batter comes
    // up when the dead period ends. False when the manager has no match state or squads.
    bool RestoreSnapshot(const PlaySnapshot& snapshot);
    int32_t GetPendingBatter() const { return mPendingBatter; }
    // The team as it stood at the snapshot: for either side's team a copy holding the snapshot's
    // game counters, any other team itself. Null when memory runs out.
    RefPtr<TeamRecord> TeamAsAtSnapshot(TeamRecord* team) const;

    // ---- debug text
    int GetDebugLineCount() override { return DEBUG_LINES; }
    // Empty without a match state or for an index that names no line.
    void GetDebugLine(std::string& out, int line) override;

    // ---- what the field's tests read
    int GetHitsResolved() const { return mHitsResolved; }
    int GetHomeRunsScored() const { return mHomeRunsScored; }
    int GetThrowComments() const { return mThrowComments; }
    PlayerCharacter* GetPutOutPlayer() const { return mLastPutOut; }

    // The ball's part of every frame, once the figures have moved: its physics (not on the frame
    // the bat meets it, nor while a figure holds it), the carried ball, the shown markers and the
    // trail. 'before' is the ball's status as the frame began.
    void StepBall(float t, float dt, BallStatus before);

private:
    // ---- the rules the frame runs
    void Referee(float t, float dt);
    void WatchStalledPlay(float t, float dt);
    void JudgePitch(float t, float dt);
    void CallWalk(float t);
    // The foul rule at the first ground contact of a ball that was not judged fair.
    void JudgeFoul(float t, float dt);
    void JudgeBases(float t, float dt);
    void ScoreRuns(float t, float dt);
    void CallOut(float t, float dt, bool comment, PlayOut how = PLAY_OUT_BASES);
    void NextBatterIfNeeded(float t);
    void FieldersTakeField(float t, float dt);
    void UpdateStadiumLight();
    void DerbyStep(float t, float dt);
    void CallStrike(float t, float dt, bool banner);
    void CallFlyOut(float t, float dt);
    void ScoreRun();
    void ChangeSides(float t, float dt);
    void ToggleBatting(int32_t side);
    void BallToPitcher(float t, float dt);
    bool IsPlayOver(float t, float dt);
    // The players are back after a dead ball (or have been sent back).
    bool SettledAfterDeadBall(float t, float dt);
    bool AllPlayersSettled() const;
    bool AnyRunnerRunning() const;
    bool IsBallHeldInInfield() const;
    bool JudgeDerbyPitch(float t, float dt);
    void CallDerbyOut(float t, float dt);
    bool IsDerbyPlayOver(float t);
    bool IsDerbyOver();
    // The tint of the stadium's surroundings, 0-1.
    void SetStadiumTint(float level);

    // ---- commentary call points
    float RandomDelay(float base, float span);
    void CommentOut(float t);

    void RestoreBatter(float t, int32_t batterIndex);

    bool CreateStadium(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount);
    bool CreateSquad(int32_t side, bool derby, int32_t batter, ProgressCallback progress, void* context,
                     float amount);
    bool CreateBall();
    bool CreateBallPhysicsAndMarker(bool keepSquads);
    bool CreateLandingMarker();
    bool CreateActiveMarker();
    void ResetForNewGame(float t);
    void AbandonPlay(float t, float dt, bool toPitcher);
    void SteppedFrame(float t, float dt);
    void UpdateBallTrail();
    void EndPlay(PlayEnd how);
    void StepPhysics(float t, float dt);
    void JudgeGroundContact();
    void ScoreHomeRun();
    void Report(float t, PlayResult result);
    void ReportPitch(float t, PitchCall call);
    void ReportPutOut(float t, PlayerCharacter* runner);
    PlayerCharacter* CurrentBatterFigure() const;
    void Banner(const char* text, int32_t slot, float seconds);
    void PlayUmpire(int32_t call);
    bool Regular() const { return mPlayMode >= 0 && mPlayMode <= PLAY_COMPUTER_HUMAN; }
    bool ThirdOutMade() const { return Regular() && mState->GetOuts() >= 3; }

    RefPtr<PlayStadium> mStadium;
    float mLastSkyLight = 1.0f;
    uint8_t mSideChanging = 0;
    uint8_t mPlayersSettled = 0;
    float mSideChangeHold = 0.0f;
    RefPtr<BallNode> mBall;
    MatchState* mState = nullptr;
    RefPtr<TeamSquad> mSquads[2];
    RefPtr<nixRigidBodyManager> mPhysics;
    RefPtr<LandingMarker> mLandingMarker;
    uint8_t mLandingMarkerShown = 0;
    RefPtr<ActivePlayerMarker> mActiveMarker;
    uint8_t mActiveMarkerShown = 0;
    RefPtr<NiMaterialProperty> mStadiumTint;
    RefPtr<NiVertexColorProperty> mStadiumVertexColour;
    int32_t mPlayMode = -1;
    uint8_t mFlyOutCalled = 0;
    float mBaseTimes[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint8_t mBaseSafeComment[4] = {};
    PlayerCharacter* mLastPutOut = nullptr;
    PlayerCharacter* mLastScorer = nullptr;
    RefPtr<TeamRecord> mTeams[2];
    int32_t mLevel = -1;
    int32_t mDerbyOutsLimit = 3;
    float mLastTime = 0.0f;
    float mLastDt = 0.0f;
    RefPtr<PlayerCharacter> mLastHolder;
    float mHeldTime = 0.0f;
    float mSideChangeTime = 0.0f;
    // The side change's sides, kept from its first step.
    int32_t mSideBatted = 0;
    int32_t mSideFielded = 1;
    uint8_t mHiddenOnce = 0;
    // The off-screen result, drawn once.
    bool mScoresDrawn = false;
    int32_t mDrawnScores[2] = {0, 0};

    // What the current play has done, for its ending.
    uint8_t mHomeRunAtContact = 0;
    uint8_t mHomeRunThisPlay = 0;
    uint8_t mFoulThisPlay = 0;
    uint8_t mPitchJudged = 0;
    int32_t mOutsThisPlay = 0;
    bool mHasGroundPoint = false;
    Vec3 mGroundPoint;

    bool mPlayEnded = true;
    float mDeadSince = 0.0f;
    uint8_t mDeadNudged = 0;
    bool mComputerOnly = false;
    PlayListener* mListener = nullptr;
    float (*mLightSource)(void*) = nullptr;
    void* mLightContext = nullptr;
    bool mRegistered = false;

    int mHitsResolved = 0;
    int mHomeRunsScored = 0;
    int mThrowComments = 0;
    PlayCommentary mCommentary{0, nullptr};
    Scorebook mScorebook;
    PlaySnapshot mSnapshot;
    // The batter to come up when the dead period after a load ends; -1 none.
    int32_t mPendingBatter = -1;
    CrowdAmbience* mCrowd = nullptr;
    // The commentary, told the mode and the match state of now.
    PlayCommentary& Commentary();
};
