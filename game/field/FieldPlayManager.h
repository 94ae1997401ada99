#pragma once
// What the field asks of the play manager that runs its game: the roles, the squad, the match state,
// the runner coordinator and the ball call these and nothing else, so the field builds without the
// match flow. The play manager implements it; the match state holds it (MatchState::mPlayManager)
// and each squad is given it at Init. A field without one plays alone.

#include <cstdint>

#include "platform/NiMath.h"

class MatchState;
class PlayerCharacter;

class FieldPlayManager {
public:
    // The game a play manager runs, fixed when it is set up. 0-3 a regular game, named by who steers
    // side 0 and side 1; 4 Home Run Derby with both sides batting, 5 derby against a computed score,
    // 6 an off-screen tournament game.
    enum PlayMode : int32_t {
        PLAY_HUMAN_HUMAN = 0,
        PLAY_HUMAN_COMPUTER = 1,
        PLAY_COMPUTER_COMPUTER = 2,
        PLAY_COMPUTER_HUMAN = 3,
        PLAY_DERBY_BOTH = 4,
        PLAY_DERBY_TARGET = 5,
        PLAY_OFFSCREEN = 6,
    };
    // Either form of the Home Run Derby.
    static constexpr bool IsDerby(int32_t mode) { return mode == PLAY_DERBY_BOTH || mode == PLAY_DERBY_TARGET; }

    virtual ~FieldPlayManager() = default;

    virtual MatchState* GetMatchState() const = 0;
    virtual int32_t GetPlayMode() const = 0;
    // 0 without a stadium.
    virtual float GetGroundRuleDistance() const = 0;
    virtual float GetFenceDistance() const = 0;

    virtual void SetActivePlayer(bool show) = 0;
    virtual void SetBallPosition(float x, float y, float z) = 0;
    virtual void GetBallPosition(Vec3& out) const = 0;
    virtual void ShowLandingMarker(bool show) = 0;

    virtual void ResetBaseTimes() = 0;
    // The field point 0-6 within 0.5 m of the held ball in the ground plane; -1 when none or nobody
    // holds the ball.
    virtual int32_t FindHeldBase() const = 0;
    // The human player's reset of a play.
    virtual void ResetPlay(float time, float dt) = 0;

    // The bat met the ball: true when the hit stands.
    virtual bool ResolveHit(float time, float dt) = 0;
    virtual int32_t PutOut(float time, float dt, PlayerCharacter* player) = 0;
    virtual void CommentThrow(float delay, float time) = 0;
    virtual void CommentPitch(float time) = 0;
};
