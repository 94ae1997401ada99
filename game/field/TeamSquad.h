#pragma once
// One team in a match: its ten figures (index = fielding position), their fielding and offense
// roles, the batting order, the controls of a team a person steers and, in a regular game, the
// base-runner coordinator. The play manager calls it every frame and at every turn of the game.

#include <cstdint>
#include <istream>
#include <ostream>

#include "game/data/PlayerRecord.h"
#include "game/data/TeamRecord.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRole.h"
#include "game/field/PlayerRoleSquad.h"
#include "platform/NiObject.h"

class BaseRunnerCoordinator;
class MatchState;
class FieldPlayManager;
class PlayerControls;

class TeamSquad : public NiObject, public RoleSquad {
    NI_DECLARE_RTTI
public:
    static constexpr int PLAYERS = 10;
    static constexpr size_t SAVE_BLOCK_SIZE = 44;
    // Beyond this distance of the ball's target from home plate only the outfielders chase.
    static constexpr float INFIELD_CHASE_DISTANCE = 45.0f;
    static constexpr float BACKUP_LEAD = 9.144f;
    static constexpr float THROW_HEIGHT = 1.25f;

    using ProgressCallback = void (*)(float amount, void* context);
    // The makers of the roles: the fielding role of a position and the offense role, for a figure.
    // Without makers the squad makes the positions' own roles and the offense role.
    using FieldingRoleMaker = RefPtr<PlayerRole> (*)(int32_t position, PlayerCharacter* figure);
    using OffenseRoleMaker = RefPtr<PlayerRole> (*)(PlayerCharacter* figure);
    static void SetRoleMakers(FieldingRoleMaker fielding, OffenseRoleMaker offense);

    TeamSquad() = default;
    ~TeamSquad() override;

    // A regular game's squad. 0, -1 when a figure cannot be made, or the figure's own failure. The
    // batting order is shuffled in every case.
    int32_t Init(RefPtr<TeamRecord> team, uint8_t computer, int32_t player, FieldPlayManager* manager, int32_t level,
                 ProgressCallback progress = nullptr, void* context = nullptr, float amount = 0.0f);
    // The derby's one-batter squad: the record at batterIndex as figure 0; order 0-9.
    int32_t InitDerby(RefPtr<TeamRecord> team, uint8_t computer, int32_t player, FieldPlayManager* manager,
                      int32_t batterIndex, int32_t level, ProgressCallback progress = nullptr,
                      void* context = nullptr, float amount = 0.0f);
    void Shutdown();
    uint8_t SetComputerControlled(uint8_t flag) { return mComputerControlled = flag; }
    uint8_t IsComputerControlled() const { return mComputerControlled; }

    void Update(float t, float dt, MatchState* match);
    // The game begins; the figures need no word of it.
    void NotifyPlayers() {}

    // ---- turns of the game
    void SetBatting(uint8_t flag, MatchState* match);
    uint8_t IsBatting() const { return mBatting; }
    void ShowBatterModels(uint8_t flag);
    void SetPlayPhase(int32_t phase, float t, MatchState* match);
    void ChangeSides(MatchState* match, float t, float dt);
    void TakeField(float t, float dt, MatchState* match);
    void AllToGetReady(float t, float dt);
    void ReturnToPositions(float t, float dt, MatchState* match);
    void SendToBench(MatchState* match);
    void HideAllPlayers();
    void OnBallHit(float t, float dt, MatchState* match);
    bool AllPlayersSettled() const;
    uint8_t IsAtBench() const { return mAtBench; }

    // ---- batting order
    void NextBatter(MatchState* match, uint32_t arg);
    void SetBatter(int32_t player, MatchState* match, uint32_t arg);
    int32_t GetBatterIndex() const { return mBatterIndex; }
    void GetNextBatters(PlayerRecord** first, int32_t* firstSlot, PlayerRecord** second, int32_t* secondSlot,
                        PlayerRecord** third, int32_t* thirdSlot) const;
    void ClearBatterIndex(MatchState* match);
    int32_t GetLineupSlot() const { return mLineupSlot; }
    uint32_t GetLineup(int slot) const { return slot >= 0 && slot < PLAYERS ? mLineup[slot] : 0; }

    // ---- ball and throws
    bool PitcherHasBall(MatchState* match) const;
    void SetActivePlayer(int32_t player) override;
    int32_t GetActiveIndex() const { return mActiveIndex; }
    PlayerCharacter* GetActiveCharacter() const;
    PlayerCharacter* GetActiveCharacter() override { return GetCharacter(mActiveIndex); }
    void GiveBall(int32_t player, MatchState* match);
    void ChooseBallChaser(float t, float dt, int32_t firstCandidate, const Vec3& point, MatchState* match);
    void RechooseBallChaser(float t, float dt, MatchState* match);
    int32_t ChooseThrowTarget(int32_t position, MatchState* match) override;
    // A throw from one fielder to another at the target. A throw to oneself goes to one's cover
    // partner, and is refused (false) on a base or without a partner. With noThrow only the
    // receiver is named. True for a receiver without a figure.
    bool ThrowToPlayer(float t, float dt, int32_t thrower, int32_t receiver, const Vec3& target, uint8_t noThrow,
                       MatchState* match, uint8_t relay);
    // A computer squad's fielder (not the pitcher) holding the ball in a live play throws to the
    // chosen base.
    void UpdateHeldBallThrow(float t, float dt, MatchState* match);
    // The roles' throw: a thrown ball, not a relay.
    bool ThrowToPlayer(float t, float dt, int32_t from, int32_t to, const Vec3& target, MatchState* match) override {
        return ThrowToPlayer(t, dt, from, to, target, 0, match, 0);
    }
    int32_t GetSide() const override { return mSide; }
    bool IsChangingSides() const override { return mAtBench != 0; }
    BaseRunnerCoordinator* GetRunnerCoordinator() const { return mRunnerCoordinator; }
    bool IsRunnerOnBase(int32_t base) const;
    bool IsRunnerHeadingFor(int32_t base) const;
    // The positions that may back up a chaser of each position; -1 none.
    static const int32_t BACKUP_PARTNERS[PLAYERS][3];

    // ---- human controls (the callbacks of PlayerControls; the context is the squad)
    static void OnCommand(uint32_t code, float t, float dt, void* squad);
    static void OnDirection(uint32_t bits, const Vec3* direction, float angle, float t, float dt, void* squad);
    PlayerControls* GetControls() const { return mControls; }

    // ---- saved games: the lineup slot and the ten lineup entries, 44 bytes
    bool Save(std::ostream& out) const;
    bool Load(std::istream& in);

    PlayerCharacter* GetCharacter(int32_t i) const { return i >= 0 && i < PLAYERS ? mCharacters[i].Get() : nullptr; }
    PlayerCharacter* GetCharacter(int32_t i) override { return i >= 0 && i < PLAYERS ? mCharacters[i].Get() : nullptr; }
    PlayerRole* GetFieldingRole(int32_t i) const { return i >= 0 && i < PLAYERS ? mFieldingRoles[i].Get() : nullptr; }
    PlayerRole* GetOffenseRole(int32_t i) const { return i >= 0 && i < PLAYERS ? mOffenseRoles[i].Get() : nullptr; }
    TeamRecord* GetTeam() const { return mTeam; }
    FieldPlayManager* GetPlayManager() const { return mPlayManager; }

    // Written by the play manager and the runner orders.
    int32_t mSide = 0;  // 0 the home team, 1 the visiting team
    uint8_t mAdvanceRunners = 0;
    uint8_t mReturnRunners = 0;
    uint8_t mHoldRunners = 0;

private:
    void Command(uint32_t code, float t, float dt);
    void Direction(uint32_t bits, const Vec3* direction, float angle, float t, float dt);
    bool CreateRoles();
    void ClearMine(MatchState* match);
    void CoverBases(float t, float dt, MatchState* match, int32_t chaser, int32_t backup);
    void ThrowByCommand(int32_t base, float t, float dt, MatchState* match);
    bool HitThisPlay(const MatchState* match) const;
    MatchState* Match() const;

    uint8_t mBatting = 0;
    RefPtr<PlayerCharacter> mCharacters[PLAYERS];
    RefPtr<PlayerRole> mFieldingRoles[PLAYERS];
    RefPtr<PlayerRole> mOffenseRoles[PLAYERS];
    RefPtr<TeamRecord> mTeam;
    uint8_t mComputerControlled = 0;
    int32_t mBatterIndex = -1;
    PlayerControls* mControls = nullptr;
    FieldPlayManager* mPlayManager = nullptr;
    int32_t mActiveIndex = -1;
    BaseRunnerCoordinator* mRunnerCoordinator = nullptr;
    uint8_t mAtBench = 0;
    int32_t mLineupSlot = -1;
    uint32_t mLineup[PLAYERS] = {};

    static inline FieldingRoleMaker sFieldingMaker = nullptr;
    static inline OffenseRoleMaker sOffenseMaker = nullptr;
};
