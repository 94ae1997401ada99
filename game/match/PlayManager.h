#pragma once
// The play manager of one game. This form holds what the ball, its trail, the landing marker and
// the match state call on: it owns the match state, the ball and the landing marker, knows whether
// the game has a stadium and its play mode, and steps the ball every frame. The rules, squads,
// commentary and the rest of the match flow build on it.

#include <cstdint>

#include "framework/nixRigidBodyManager.h"
#include "game/field/BallNode.h"
#include "game/field/FieldPlayManager.h"
#include "game/field/LandingMarker.h"
#include "game/field/MatchState.h"

class PlayManager : public FieldPlayManager {
public:
    static constexpr float GROUND_RULE_DISTANCE = 85.8f;
    static constexpr float FENCE_DISTANCE = 89.0f;
    static constexpr float NEAREST_DEPTH = -6.8f;

    PlayManager(int32_t playMode, bool hasStadium);
    ~PlayManager() override;
    PlayManager(const PlayManager&) = delete;
    PlayManager& operator=(const PlayManager&) = delete;

    // The field part of a game's set-up: the ball (owned by the match state's report road) and the
    // landing marker, the benches and the playing area. The ball joins the physics when a manager is
    // given. 0, or the -1 of the ball or the marker.
    int32_t SetupField(nixRigidBodyManager* physics);
    // The stadium's field points 0-4 and the apex of the fair wedge.
    void SetStadiumPoints(const Vec3 points[5], const Vec3& apex);
    // Removes the ball from the physics and lets go of ball and marker.
    void TeardownField();

    MatchState* GetMatchState() const override { return mState; }
    BallNode* GetBall() const { return mBall; }
    LandingMarker* GetLandingMarker() const { return mLandingMarker; }
    int32_t GetPlayMode() const override { return mPlayMode; }
    bool HasStadium() const { return mHasStadium; }

    // One frame of the ball: the rigid-body step, then the trail, which is hidden at once while the
    // ball is dead, held, just pitched or slower than 1 m/s, and shown 0.15 s after it flies again;
    // the landing marker spins while play runs.
    void UpdateBall(float time, float dt);
    // One match frame on the field: squad 0, then squad 1, then the ball, which a holder then
    // carries in his hand. The game session has written the frame's time into the match state.
    void UpdateFrame(float time, float dt);

    void SetActivePlayer(bool show) override;
    void SetBallPosition(float x, float y, float z) override;
    void GetBallPosition(Vec3& out) const override;
    void ShowLandingMarker(bool show) override;
    float GetGroundRuleDistance() const override { return mHasStadium ? GROUND_RULE_DISTANCE : 0.0f; }
    float GetFenceDistance() const override { return mHasStadium ? FENCE_DISTANCE : 0.0f; }
    int32_t GetBattingSide() const { return mState->GetHalf() == 0 ? 1 : 0; }
    bool IsDeadBall() const { return mState->IsTimeOut(); }
    // The squads' calls. The first-hold base times are kept here; the rules that read them belong to
    // the match flow.
    void ResetBaseTimes() override;
    float GetBaseTime(int base) const { return base >= 0 && base < 4 ? mBaseTimes[base] : -1.0f; }
    // The field point 0-6 within 0.5 m of the held ball in the ground plane; -1 when none or nobody
    // holds the ball.
    int32_t FindHeldBase() const override;
    // Phase 0 a live play, 1 dead time: the match state's time-out, the markers, the base times and
    // both squads' play phase.
    void SetPhase(int32_t phase, float time, uint8_t flag = 0);
    // The human player's reset: the play ends at once, the pitcher of the fielding squad holds the
    // ball and play goes dead.
    void ResetPlay(float time, float dt) override;
    // Acts only on a home run; the banner, crowd and records of it belong to the match flow.
    void ScoreHomeRun() override;
    int GetHomeRunsScored() const { return mHomeRunsScored; }

    // The roles' calls. In this form: the hit is accepted whenever the bat met the ball, its landing
    // point becomes the ball's target and both squads hear of it; a put-out
    // plays the player's out reaction, clears the batter, counts the out and allows the next pitch;
    // the comments count the calls (the announcer is not part of this form).
    bool ResolveHit(float time, float dt) override;
    int32_t PutOut(float time, float dt, PlayerCharacter* player) override;
    void CommentThrow(float delay, float time) override;
    void CommentPitch(float time) override;
    int GetHitsResolved() const { return mHitsResolved; }
    int GetThrowComments() const { return mThrowComments; }
    int GetPitchComments() const { return mPitchComments; }
    PlayerCharacter* GetPutOutPlayer() const { return mPutOutPlayer; }

private:
    MatchState* mState = nullptr;
    RefPtr<BallNode> mBall;
    RefPtr<LandingMarker> mLandingMarker;
    RefPtr<nixRigidBodyManager> mPhysics;
    float mBaseTimes[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint8_t mBaseFlags[4] = {};
    int32_t mPlayMode = 0;
    bool mHasStadium = false;
    int mHomeRunsScored = 0;
    int mHitsResolved = 0;
    int mThrowComments = 0;
    int mPitchComments = 0;
    PlayerCharacter* mPutOutPlayer = nullptr;
};
