#pragma once
// Every frame of a live play, decides which runners of the batting squad go, hold, stop, slide or
// go back. The runner list holds at most four runners, lead runner first; the decisions reach a
// runner through his figure's runner action and destination and through his offense role.

#include <cstdint>

#include "platform/NiMath.h"
#include "platform/NiObject.h"

class MatchState;
class PlayerCharacter;
class PlayerRole;
class TeamSquad;

class BaseRunnerCoordinator {
public:
    static constexpr int LIST_SIZE = 6;
    // Squared 2.01 m: a runner this near a point is at it.
    static constexpr float NEAR2 = 4.0401f;

    BaseRunnerCoordinator() = default;
    virtual ~BaseRunnerCoordinator();
    BaseRunnerCoordinator(const BaseRunnerCoordinator&) = delete;
    BaseRunnerCoordinator& operator=(const BaseRunnerCoordinator&) = delete;

    void SetSquad(TeamSquad* squad);
    TeamSquad* GetSquad() const { return mSquad; }
    PlayerCharacter* GetRunner(int i) const { return i >= 0 && i < LIST_SIZE ? mRunners[i].Get() : nullptr; }
    int32_t CountRunners() const;
    int32_t CountRunning() const;
    void ClearRunners();
    void MarkRunner(PlayerCharacter* runner);
    bool IsMarked(PlayerCharacter* runner) const;
    void ResetHeld() { mHeld = 0; }
    uint8_t IsHeld() const { return mHeld; }

    // Rebuilds the list from the squad's characters and decides for the runners on it.
    void AssignRunners(float t, float dt, MatchState* match);
    // n: the runners bound for a base (not for a bench).
    void DecideRunners(float t, float dt, MatchState* match, int32_t n);

    // Field point 0-3 of the match state; the zero vector for another base or without one.
    static void GetBasePoint(Vec3& out, const MatchState* match, int32_t base);
    static bool IsNear(const Vec3& a, const Vec3& b);

    // The tests of the decisions; each reads the runner's offense role.
    bool ShouldRun(float t, PlayerCharacter* runner, MatchState* match) const;
    bool IsForced(int i, int32_t n, MatchState* match) const;
    bool CanReturn(int i, int32_t n, MatchState* match) const;
    bool ShouldSlide(PlayerCharacter* runner, MatchState* match) const;
    bool ShouldStop(PlayerCharacter* runner, MatchState* match) const;
    bool MustGiveWay(PlayerCharacter* runner, PlayerCharacter* ahead, MatchState* match) const;

private:
    void GoOn(PlayerCharacter* runner);
    void Advance(float t, float dt, MatchState* match, PlayerCharacter* runner);
    void Return(float t, float dt, MatchState* match, PlayerCharacter* runner, bool hold);
    bool NearOwnBase(PlayerCharacter* runner, MatchState* match) const;
    void DecideLead(float t, float dt, MatchState* match, int32_t n);
    void DecideFollower(float t, float dt, MatchState* match, int k);

    RefPtr<TeamSquad> mSquad;
    RefPtr<PlayerCharacter> mRunners[LIST_SIZE];
    uint8_t mMarked[LIST_SIZE] = {};
    uint8_t mHeld = 0;
};
