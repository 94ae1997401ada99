#pragma once
// The record of one game in progress: score and line score, count, outs, half-inning and inning,
// the state of the ball and of the current play, the time stamps of the play's events, the ball
// holder and active fielder, the seven field points and the two squads. The actors of a match read
// and write most fields directly; the operations here are the ones the record carries itself.
//
// Two numberings of the sides meet here: squads are numbered by the play manager (0 home, 1
// visiting), while the score and the line score number the teams by batting order (team 0 the
// visiting team, which bats in the top half; team 1 the home team).

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "game/data/PolymorphicBase.h"
#include "platform/NiMath.h"
#include "platform/NiObject.h"

class BallNode;
class FieldPlayManager;
class PlayerCharacter;
class TeamSquad;

enum BallStatus : int32_t {
    BALL_UMP = 0,
    BALL_PITCHER = 1,
    BALL_PITCHER_READY = 2,
    BALL_THROW_TO_PITCHER = 3,
    BALL_PITCHED = 4,
    BALL_IN_FLIGHT = 5,
    BALL_CAUGHT = 6,
    BALL_AT_FIRST_BASE = 7,
    BALL_AT_SECOND_BASE = 8,
    BALL_AT_THIRD_BASE = 9,
    BALL_AT_HOME = 10,
    BALL_HOME_RUN = 11,
    BALL_THROWN = 12,
    BALL_THROW_TO_PERSON = 13,
};

enum HitType : int32_t { NO_HIT_TYPE = 0, LINE_DRIVE = 1, POP_UP = 2, GROUNDER = 3 };

enum PlayState : int32_t { NO_HIT_STATE = 0, HOME_RUN = 1, FOUL_BALL = 2, FAIR_BALL = 3 };

// The base locations are the base index + 3.
enum RunnerLocation : int32_t { BENCH = 0, AT_BAT = 1, RUNNING = 2, FIRST_BASE = 3, SECOND_BASE = 4, THIRD_BASE = 5, HOME = 6 };

enum RunnerAction : int32_t { STOP = 0, SLIDE = 1, GO_TO = 2, NOTHING = 3 };

enum FielderPriority : int32_t {
    THROW_BALL = 0,
    CATCH_BALL = 1,
    BACKUP_PERSON_CATCHING_BALL = 2,
    BACKUP_BASE = 3,
    PITCH_BALL = 4,
    GET_READY = 5,
};

enum FieldPosition : int32_t {
    PITCHER = 0,
    CATCHER = 1,
    FIRST_BASEMAN = 2,
    SECOND_BASEMAN = 3,
    THIRD_BASEMAN = 4,
    SHORTSTOP = 5,
    LEFT_FIELD = 6,
    LEFT_CENTER_FIELD = 7,
    RIGHT_CENTER_FIELD = 8,
    RIGHT_FIELD = 9,
};

// The line-score entry of one inning.
class InningRuns {
public:
    virtual ~InningRuns() = default;
    int32_t team0 = 0;  // the visiting team
    int32_t team1 = 0;  // the home team
};

class MatchState : public PolymorphicBase {
public:
    // Field point indices.
    enum { FIRST_BASE_POINT = 0, SECOND_BASE_POINT = 1, THIRD_BASE_POINT = 2, HOME_PLATE_POINT = 3,
           PITCHER_POINT = 4, HOME_BENCH_POINT = 5, VISITOR_BENCH_POINT = 6, FIELD_POINT_COUNT = 7 };
    // Bytes of the saved-game block.
    static constexpr size_t SAVE_BLOCK_SIZE = 70;
    // The most innings a loaded block may claim: a game of seven innings and its extra innings.
    static constexpr int32_t MAX_INNINGS = 99;
    // The most runs a loaded block may give a team: far beyond any game, and far enough below the
    // integer range that scoring on from there stays exact.
    static constexpr int32_t MAX_RUNS = 9999;

    MatchState();
    ~MatchState() override;
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    int32_t GetScore0() const { return mVisitorRuns; }
    int32_t GetScore1() const { return mHomeTeamRuns; }
    int32_t GetBalls() const { return mBalls; }
    int32_t GetStrikes() const { return mStrikes; }
    int32_t GetOuts() const { return mOuts; }
    int32_t GetHalf() const { return mHalf; }
    int32_t GetInning() const { return mInning; }
    BallStatus GetBallStatus() const { return mBallStatus; }
    void SetBallStatus(BallStatus status) { mBallStatus = status; }
    PlayerCharacter* GetBallHolder() const { return mBallHolder; }
    BallNode* GetBall() const { return mBall; }
    void SetBall(BallNode* ball) { mBall = ball; }
    void GetBallTarget(Vec3& out) const { out = mBallTarget; }
    void SetBallTarget(float x, float y, float z) { mBallTarget = Vec3(x, y, z); }
    PlayerCharacter* GetRunnerToPlay() const { return mRunnerToPlay; }
    void SetRunnerToPlay(PlayerCharacter* runner) { mRunnerToPlay = runner; }
    // Copies field point i (0-6); a point outside that range leaves out unchanged.
    void GetBasePoint(Vec3& out, int i) const;
    void SetFieldPoint(int i, float x, float y, float z);
    bool IsTimeOut() const { return mTimeOut == 1; }
    PlayState GetPlayState() const { return mPlayState; }

    void AddBall() { ++mBalls; }
    void AddStrike() { ++mStrikes; }
    void AddOut() { ++mOuts; }
    void ClearOuts() { mOuts = 0; }
    void ResetInning() { mInning = 1; }
    // A new batter: count 0-0, no batter, courtesy foul unused.
    void ClearCount();

    void AdvanceHalfInning();
    void AdvanceInning();
    void AddInningRecord(int32_t inning);
    void AddRunTeam0();
    void AddRunTeam1();
    // Team 0 the visiting team, 1 the home team; 0 for any other team or an inning without entry.
    int32_t GetInningRuns(int32_t team, int32_t inning) const;
    void SetInningRuns(int32_t team, int32_t inning, int32_t runs);
    void ResetLineScore();
    size_t GetLineScoreSize() const { return mLineScore.size(); }

    void SetTimeOut(uint32_t flag);
    void ResetHit();
    void ResetBallState();
    void SetPlayState(PlayState state);
    void SetBallHolder(PlayerCharacter* holder);
    // The unit direction of the ball's velocity; zero when it hardly moves or there is no ball.
    void GetBallDirection(Vec3& out) const;
    // The ball reports its first ground contact of a flight with true, noting when and where it
    // touched; ResetHit clears with false. The umpire judges the contact after the physics step.
    void SetBallGrounded(bool touched);
    void SetTeams(TeamSquad* squad0, TeamSquad* squad1);
    TeamSquad* GetTeam(int squad) const { return (squad == 0 || squad == 1) ? mTeams[squad].Get() : nullptr; }
    // Keeps the held ball in the holder's throwing hand; called every frame while play runs.
    void CarryBall();

    // The 70-byte block of a saved game, little-endian. False at the first item the stream refuses;
    // nothing is written after it.
    bool Save(std::ostream& out) const;
    // Reads a block written by Save. Every value is checked before any is taken: a block that ends
    // early or holds a value out of range is refused, the record keeps what it had and 'error'
    // says which value was wrong. The line score gains zeroed entries up to the block's count;
    // entries already present keep their runs.
    bool Load(std::istream& in, std::string* error = nullptr);

    // Public data: the actors of a match read and write these directly. Times are match seconds.
    int32_t mVisitorRuns = 0;
    int32_t mBalls = 0;
    int32_t mReserved[2] = {0, 0};  // zeroed with the line score and saved; nothing else uses them
    int32_t mHalf = 0;              // 0 top (the visiting team bats), 1 bottom
    int32_t mHomeTeamRuns = 0;
    int32_t mInning = 1;
    std::map<int32_t, std::unique_ptr<InningRuns>> mLineScore;
    float mPlayStartTime = 0.0f;
    int32_t mOuts = 0;
    int32_t mStrikes = 0;
    uint32_t mTimeOut = 1;  // 1 dead ball between plays, 0 a pitch and play under way
    PlayState mPlayState = NO_HIT_STATE;
    HitType mHitType = NO_HIT_TYPE;
    BallStatus mBallStatus = BALL_UMP;
    int32_t mThrowBase = 7;  // 0-3 a base, 4 the pitcher's point, 7 none
    uint8_t mThrowMade = 0;
    int32_t mSwingResult = 0;  // 2 delivery under way with a batter up, 0 released or hit, 1 missed
    int32_t mTargetBase = -1;
    Vec3 mBallTarget;
    uint8_t mBallGrounded = 0;
    float mGroundTime = -1.0f;
    Vec3 mGroundPosition;  // the ball where it last touched down
    float mHitTime = -1.0f;
    PlayerCharacter* mBallHolder = nullptr;
    BallNode* mBall = nullptr;  // not owned
    float mHitDirection = 0.0f;
    float mHitAngle = 0.0f;
    float mHitSpeed = 0.0f;
    float mThrowArrivalTime = 0.0f;
    int32_t mHitZone = 0;
    FieldPlayManager* mPlayManager = nullptr;
    float mPitchReleaseTime = -1.0f;
    float mPitchTime = 0.0f;
    float mPitchDepth = 0.0f;
    int32_t mPitchKind = 0;
    float mPitchLateral = 0.0f;
    Vec3 mPitchStart;
    float mPitchSpeed = 0.0f;
    float mNextPitchTime = -1.0f;
    uint8_t mRechooseChaser = 0;
    PlayerCharacter* mThrowReceiver = nullptr;
    PlayerCharacter* mActiveFielder = nullptr;
    int32_t mActivePosition = -1;
    float mChaseDistance = 0.0f;
    int32_t mBatterIndex = -1;
    float mSwingTime = 0.0f;
    PlayerCharacter* mBatter = nullptr;
    PlayerCharacter* mRunnerToPlay = nullptr;
    Vec3 mFieldPoints[FIELD_POINT_COUNT];
    float mPlayingAreaRadius = 0.0f;
    Vec3 mPlayingAreaApex;
    float mPlayingAreaNearestDepth = 0.0f;
    RefPtr<TeamSquad> mTeams[2];
    uint8_t mGameOver = 0;
    uint8_t mFairBall = 0;
    uint8_t mCourtesyFoulUsed = 0;
    float mFrameDelta = 0.0f;
    float mTime = 0.0f;
    uint8_t mSaved = 0;
    uint8_t mPitchAllowed = 1;
    // Not in the saved block: the umpire's own notes of the play.
    uint8_t mNoContact = 0;
    float mHomeRunDistance = 0.0f;
    float mActiveDistance = 0.0f;  // the steered fielder's distance to the ball
    int32_t mSideBatted = 0;       // the side that batted in the half inning just ended

private:
    InningRuns* Entry(int32_t inning);
};
