#pragma once
// A field for the roles' tests: ten generated figures of one squad with their real roles, a stand-in
// squad that records the throws it is asked to hand over, and a game set up by the play manager on
// the flat field for its match state and its ball, flown each frame by the ball step of the game's
// own frame (the set-up's squads stand by and are never stepped). Frames are stepped with the fixed
// 0.05 s step.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/PlayerCharacter.h"
#include "game/field/PlayerRoleSquad.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/FlatFieldGame.h"

struct RecordedThrow {
    int32_t from, to;
    Vec3 target;
};

class TestSquad : public RoleSquad {
public:
    PlayerCharacter* GetCharacter(int32_t position) override {
        return position >= 0 && position < 10 ? figures[position] : nullptr;
    }
    PlayerCharacter* GetActiveCharacter() override { return GetCharacter(active); }
    void SetActivePlayer(int32_t position) override { active = position; }
    int32_t GetSide() const override { return side; }
    bool IsChangingSides() const override { return changingSides; }
    bool ThrowToPlayer(float t, float dt, int32_t from, int32_t to, const Vec3& target, MatchState* match) override;
    int32_t ChooseThrowTarget(int32_t position, MatchState* match) override {
        (void)position, (void)match;
        ++choices;
        return chosenBase;
    }

    PlayerCharacter* figures[10] = {};
    int32_t active = -1;
    int32_t side = 0;
    bool changingSides = false;
    bool refuseThrows = false;
    int32_t chosenBase = -1;
    int choices = 0;
    std::vector<RecordedThrow> throws;
};

class RoleFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.05f;

    RoleFixture();
    ~RoleFixture() override;

    // Figures of the given positions (the rest stay null), computer-controlled unless 'human'.
    void MakeFigures(std::initializer_list<int32_t> positions, bool human = false);
    RefPtr<PlayerRecord> Record(bool batsLeft = false);
    // The field role of a position, as the squad makes it.
    static RefPtr<PlayerRole> MakeFieldingRole(int32_t position, PlayerCharacter* figure);

    // One frame at time t for the listed figures (all made ones when empty), then the ball's step.
    void Frame(float t, std::initializer_list<PlayerCharacter*> only = {});
    // Frames from t on until 'done' holds or 'limit' seconds have passed; answers the last frame's time
    // (t + limit when it never held).
    template <class Done>
    float RunUntil(float& t, float limit, Done done, std::initializer_list<PlayerCharacter*> only = {}) {
        const float end = t + limit;
        while (t < end) {
            t += STEP;
            Frame(t, only);
            if (done()) return t;
        }
        return end;
    }
    // Puts the ball at p, at rest, out of the physics' hands.
    void PlaceBall(const Vec3& p);
    PlayerCharacter* At(int32_t position) const { return squad.figures[position]; }
    PlayerRole* RoleOf(int32_t position) const { return At(position)->GetFieldingRole(); }
    PlayerRecord* RecordOf(int32_t position) const { return At(position)->GetRecord(); }
    // Base 0-2, or home plate (3), of the field the game is set up on.
    Vec3 Base(int32_t base) const {
        Vec3 p;
        match->GetBasePoint(p, base);
        return p;
    }

    FlatFieldGame game;
    bool flyBall = true;  // the frame's ball step runs in Frame
    int32_t playMode = 0; // of the game MakeFigures sets up
    TestSquad squad;
    std::vector<RefPtr<PlayerCharacter>> made;
    PlayManager* manager = nullptr;
    MatchState* match = nullptr;
};
