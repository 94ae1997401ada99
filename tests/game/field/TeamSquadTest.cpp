/*
 * Exercises a ten-player squad against a live match state: how it builds its figures, sends them
 * about the field, picks who chases the ball, obeys commands, throws, and saves its batting order.
 * A typical test sets fields on the match, calls one squad method and reads the result back from
 * the match, the figures and their roles. One fixture replaces the roles with recorders that count
 * what the squad asks, a derived one goes back to the built-in roles and steps a clock, and a
 * third feeds real key events through the mapper. The role makers are static on the squad class,
 * so a fixture has to set them before a squad's Init and clear them at tear-down, or they would
 * carry over into the next test.
 */
#include "game/field/TeamSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "framework/nixKeyGesture.h"
#include "framework/nixRandom.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/SquadCommand.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerControls.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/FlatFieldGame.h"

namespace {

// A role that records what the squad asks of it.
class SquadRole : public PlayerRole {
public:
    // A fielding recorder gets its position 0 to 9; an offense recorder gets -1, so the two can be
    // told apart.
    explicit SquadRole(int32_t position) : position(position) {}
    void ResetPose(uint32_t) { ++resets; }
    void ResetPose(float) { ++resets; }
    // Only the two indices are kept. The recorder moves nobody, so any target or mode a test then
    // reads on a covering fielder was not set by this call.
    void CoverBase(float, float, MatchState*, int32_t chaser, int32_t backup) override {
        covers.push_back({chaser, backup});
    }
    void SelectPitch(int32_t kind, float, float, MatchState*) override { pitches.push_back(kind); }
    void StartPitch(float, float, MatchState*) override { ++starts; }
    void SwingPress(float, float, MatchState*) override { ++swingPresses; }
    void SwingRelease(float, float, MatchState*) override { ++swingReleases; }
    int32_t position;
    int resets = 0, starts = 0, swingPresses = 0, swingReleases = 0;
    std::vector<std::pair<int32_t, int32_t>> covers;
    std::vector<int32_t> pitches;
};

// Handed to the squad as a plain function pointer, so the signature must match what SetRoleMakers
// takes and the function can hold no state of its own.
RefPtr<PlayerRole> MakeFielding(int32_t position, PlayerCharacter* figure) {
    RefPtr<SquadRole> role = new SquadRole(position);
    role->SetFigure(figure);
    // Each position stands on its own spot: 10 m apart along the third-base line.
    role->mStandingPoints[0] = Vec3(10.0f * position, 0.0f, 20.0f);
    // The second spot lies 10 m deeper, so a test can see which one mStandingIndex picked:
    // position 3 stands at (30, 0, 20) with index 0 and at (30, 0, 30) with index 1.
    role->mStandingPoints[1] = Vec3(10.0f * position, 0.0f, 30.0f);
    return role;
}

RefPtr<PlayerRole> MakeOffense(PlayerCharacter* figure) {
    RefPtr<SquadRole> role = new SquadRole(-1);
    role->SetFigure(figure);
    return role;
}

// The cast is unchecked. It holds only for roles made by the two makers above; with the built-in
// roles it would be undefined behaviour.
SquadRole* Role(PlayerRole* role) { return static_cast<SquadRole*>(role); }

// Ten players in slots 0 to 9 with mixed looks: the remainders by 2 and by 3 give six
// combinations, so player 7 has sex 1 and build 1.
RefPtr<TeamRecord> MakeTeam() {
    RefPtr<TeamRecord> team = new TeamRecord;
    for (int i = 0; i < 10; ++i) {
        RefPtr<PlayerRecord> p = new PlayerRecord;
        p->mSex = static_cast<uint8_t>(i % 2);
        p->mBuild = static_cast<uint32_t>(i % 3);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(team->SetPlayer(p, i));
    }
    team->mUniform = 2;
    return team;
}

// Base fixture with the recorder roles. Tests either take squads from MakeSquad or build them by
// hand and add them to the list, so that TearDown shuts them down while the game still exists.
class TeamSquadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game the squads play in, set up as the game sets it up (its own squads stand by), on
        // the diamond below.
        ASSERT_TRUE(game.Ok());
        // This runs before the makers are replaced below, so the game's own squads are built with
        // the built-in roles.
        ASSERT_EQ(game.SetupForParts(PlayManager::PLAY_HUMAN_HUMAN), 0);
        match = manager.GetMatchState();
        // Leaves the match without teams. A test that needs two sides calls SetTeams itself; the
        // others work with a squad that is not one of the match's teams.
        match->SetTeams(nullptr, nullptr);
        TeamSquad::SetRoleMakers(&MakeFielding, &MakeOffense);
        // The diamond: first (+x toward first base is -x here), second, third, home, the mound.
        match->SetFieldPoint(0, -16.16f, 0.0f, 16.16f);
        // Each side of the diamond is about 22.86 m: from first to second, 16.16 across and 16.17
        // deep.
        match->SetFieldPoint(1, 0.0f, 0.0f, 32.33f);
        match->SetFieldPoint(2, 16.16f, 0.0f, 16.16f);
        match->SetFieldPoint(3, 0.0f, 0.0f, 0.0f);
        match->SetFieldPoint(4, 0.0f, 0.0f, 14.0f);
        // Points 5 and 6 are the two benches: the first team given to SetTeams goes to point 5,
        // the second to point 6.
        match->SetFieldPoint(5, 4.0f, 0.0f, -3.25f);
        match->SetFieldPoint(6, -4.0f, 0.0f, -3.25f);
    }
    void TearDown() override {
        for (auto& s : squads) s->Shutdown();
        TeamSquad::SetRoleMakers(nullptr, nullptr);
    }
    // A regular game's squad of ten generated figures.
    TeamSquad* MakeSquad(uint8_t computer, int32_t player = 0) {
        // The first parameter is 1 for a computer squad and 0 for one steered by a person; player
        // picks whose controls the latter gets.
        RefPtr<TeamSquad> squad = new TeamSquad;
        EXPECT_EQ(squad->Init(MakeTeam(), computer, player, &manager, 1), 0);
        // The list keeps a reference, so the raw pointer returned below stays valid until the
        // fixture goes away.
        squads.push_back(squad);
        return squad;
    }
    static void Place(PlayerCharacter* c, const Vec3& p) {
        c->SetTranslate(p);
        // Moving a scene node changes only its local transform; the world position follows at the
        // next update, so it is done at once. The cast picks the scene node's own Update over one
        // of the same name in the figure class.
        static_cast<NiAVObject*>(c)->Update(0.0f);
    }
    // Every figure far away, so that only the ones a test places take part.
    static void Scatter(TeamSquad* squad) {
        // The spots run from x = 500 to 590 at z = -500, more than 700 m from home plate, so none
        // of these figures can beat one that a test places near the ball. They are also distinct,
        // which avoids accidental ties.
        for (int i = 0; i < 10; ++i) Place(squad->GetCharacter(i), Vec3(500.0f + 10.0f * i, 0.0f, -500.0f));
    }

    FlatFieldGame game;
    // Bound while the fixture is constructed, so game has to stay declared above it.
    PlayManager& manager = game.manager;
    MatchState* match = nullptr;
    std::vector<RefPtr<TeamSquad>> squads;
};

TEST_F(TeamSquadTest, TenGeneratedFiguresAreMadeFromTheTeamRecordWithTheirRolesAndAShuffledOrder) {
    std::vector<float> progress;
    // The same state is set again further down to replay the shuffle. Any other draw from gRandom
    // between this line and the shuffle inside Init would give a different order and fail the
    // comparison.
    gRandom.SetState(777);
    RefPtr<TeamRecord> team = MakeTeam();
    RefPtr<TeamSquad> squad = new TeamSquad;
    squads.push_back(squad);
    ASSERT_EQ(squad->Init(
                  team, 0, 1, &manager, 2,
                  [](float amount, void* context) { static_cast<std::vector<float>*>(context)->push_back(amount); },
                  &progress, 0.5f),
              0);
    // The share of 0.5 passed as the last argument is split evenly over the ten figures: 0.5 / 10
    // = 0.05 for each call.
    EXPECT_EQ(progress, std::vector<float>(10, 0.05f));
    ASSERT_NE(squad->GetRunnerCoordinator(), nullptr);
    EXPECT_EQ(squad->GetRunnerCoordinator()->GetSquad(), squad.Get());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        PlayerCharacter* c = squad->GetCharacter(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetRecord(), team->GetPlayer(i));
        EXPECT_EQ(c->GetFieldPosition(), i);
        EXPECT_EQ(c->GetUniform(), 2u);
        EXPECT_EQ(c->GetLevel(), 2);
        EXPECT_NE(c->GetFielderModel(), nullptr);
        EXPECT_NE(c->GetBatterModel(), nullptr);
        EXPECT_EQ(c->GetSquad(), squad.Get());
        EXPECT_EQ(c->GetRunnerCoordinator(), squad->GetRunnerCoordinator());
        EXPECT_GT(c->GetRunSpeed(), 0.0f);
        ASSERT_NE(squad->GetFieldingRole(i), nullptr);
        EXPECT_EQ(c->GetFieldingRole(), squad->GetFieldingRole(i));
        EXPECT_EQ(Role(squad->GetFieldingRole(i))->position, i);
        // Init resets each fielding pose exactly once; a second reset would show here as 2.
        EXPECT_EQ(Role(squad->GetFieldingRole(i))->resets, 1);
        EXPECT_EQ(c->GetOffenseRole(), squad->GetOffenseRole(i));
        EXPECT_EQ(squad->GetFieldingRole(i)->GetFigure(), c);
    }
    // The batting order is the generator's permutation of the ten players.
    int32_t expected[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Rewinds the generator and shuffles 0 to 9 with the same function, which gives the order Init
    // must have produced.
    gRandom.SetState(777);
    ShuffleIntArray(expected, 10);
    std::vector<uint32_t> lineup;
    for (int s = 0; s < 10; ++s) lineup.push_back(squad->GetLineup(s));
    EXPECT_EQ(lineup, std::vector<uint32_t>(expected, expected + 10));
    std::vector<uint32_t> sorted = lineup;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Guards against a seed that happens to leave the order as it was, with which the test could
    // not tell a shuffle from none.
    EXPECT_NE(lineup, sorted);
    // A person steers this team: player two's controls call back into the squad.
    ASSERT_NE(squad->GetControls(), nullptr);
    EXPECT_EQ(squad->GetControls()->GetBindings()[PlayerControls::SLOT_PITCH], 44u);
    // The command callback is static, so this context pointer is how it finds its squad; the
    // command tests below pass the squad the same way.
    EXPECT_EQ(squad->GetControls()->mCommandContext, squad.Get());
    // A computer squad gets no controls at all, so callers have to expect null here.
    EXPECT_EQ(MakeSquad(1)->GetControls(), nullptr);
}

TEST_F(TeamSquadTest, DerbySquadHasOneBatterFromItsSlotAndTheOrderUnshuffled) {
    RefPtr<TeamRecord> team = MakeTeam();
    RefPtr<TeamSquad> squad = new TeamSquad;
    squads.push_back(squad);
    int calls = 0;
    // The callback adds 1 only for an amount of exactly 1.0. A count of 1 therefore means that the
    // single figure received the whole share in one piece instead of a tenth of it.
    ASSERT_EQ(squad->InitDerby(team, 1, 0, &manager, 7, 0, [](float a, void* c) { *static_cast<int*>(c) += a == 1.0f; },
                               &calls, 1.0f),
              0);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(squad->GetCharacter(0), nullptr);
    // Slot 7 selects the record, but the figure is stored at index 0 and has field position 0.
    EXPECT_EQ(squad->GetCharacter(0)->GetRecord(), team->GetPlayer(7));
    EXPECT_EQ(squad->GetCharacter(0)->GetFieldPosition(), 0);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(squad->GetCharacter(i), nullptr);
    // With no bases to run there is no coordinator, so code shared with a regular game has to
    // allow for null.
    EXPECT_EQ(squad->GetRunnerCoordinator(), nullptr);
    for (int s = 0; s < 10; ++s) EXPECT_EQ(squad->GetLineup(s), static_cast<uint32_t>(s));
}

TEST_F(TeamSquadTest, WithoutATeamTheSetUpFailsButTheOrderIsStillFilled) {
    RefPtr<TeamSquad> squad = new TeamSquad;
    squads.push_back(squad);
    // Init reports -1 and makes no figures, yet the order is a full permutation. Whoever reads the
    // lineup after a failed set-up still gets indices from 0 to 9.
    EXPECT_EQ(squad->Init(nullptr, 1, 0, &manager, 0), -1);
    EXPECT_EQ(squad->GetCharacter(0), nullptr);
    std::vector<uint32_t> sorted;
    for (int s = 0; s < 10; ++s) sorted.push_back(squad->GetLineup(s));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(TeamSquadTest, SquadsGoToTheirOwnBenchAndTakeTheFieldOnTheirStandingPoints) {
    TeamSquad* home = MakeSquad(1);
    TeamSquad* visitors = MakeSquad(1);
    // The order of the arguments decides the bench, so the match must know its teams before
    // SendToBench is called.
    match->SetTeams(home, visitors);
    home->SendToBench(match);
    visitors->SendToBench(match);
    for (int i = 0; i < 10; ++i) {
        Vec3 p;
        home->GetCharacter(i)->GetPosition(p);
        EXPECT_EQ(p, Vec3(4.0f, 0.0f, -3.25f)) << i;
        visitors->GetCharacter(i)->GetPosition(p);
        EXPECT_EQ(p, Vec3(-4.0f, 0.0f, -3.25f)) << i;
    }

    for (int i = 0; i < 10; ++i) {
        // Leftovers from an earlier play, set on purpose: TakeField has to clear the back-up flag,
        // and the marked figure 3 below as well. The standing index must survive, because it
        // selects the spot.
        home->GetFieldingRole(i)->mBackingUp = 1;
        home->GetFieldingRole(i)->mStandingIndex = i % 2;
    }
    home->GetCharacter(3)->SetMine(1, match);
    home->TakeField(1.0f, 0.05f, match);
    EXPECT_EQ(home->GetActiveIndex(), -1);
    for (int i = 0; i < 10; ++i) {
        PlayerRole* role = home->GetFieldingRole(i);
        EXPECT_EQ(role->GetTarget(), Vec3(10.0f * i, 0.0f, i % 2 ? 30.0f : 20.0f)) << i;
        EXPECT_EQ(role->mBackingUp, 0) << i;
        EXPECT_EQ(role->GetMode(), GET_READY) << i;
        EXPECT_EQ(home->GetCharacter(i)->IsMine(), 0) << i;
    }

    // At the change of sides the team that fielded heads for its bench, the other to its spots.
    home->SetBatting(0, match);
    visitors->SetBatting(1, match);
    visitors->ChangeSides(match, 2.0f, 0.05f);
    home->ChangeSides(match, 2.0f, 0.05f);
    EXPECT_EQ(home->IsAtBench(), 1);
    EXPECT_EQ(visitors->IsAtBench(), 0);
    EXPECT_EQ(match->GetBallStatus(), BALL_UMP);
    for (int i = 0; i < 10; ++i) {
        // Read from the roles' targets and not from the figures' positions, as was done after
        // SendToBench: here the players are sent, not put in place.
        EXPECT_EQ(home->GetFieldingRole(i)->GetTarget(), Vec3(4.0f, 0.0f, -3.25f)) << i;
        EXPECT_EQ(visitors->GetFieldingRole(i)->GetTarget(), visitors->GetFieldingRole(i)->GetStandingPoint()) << i;
    }
}

TEST_F(TeamSquadTest, NearestAllowedFielderChasesWithinFortyFiveMetresOnlyOutfieldersBeyond) {
    TeamSquad* squad = MakeSquad(1);
    // Worked distances: at 45.0 the catcher is 0.5 m away but is passed over, and position 4 at 2
    // m beats 7 at 3 m. At 45.1 position 4 is only 0.1 m away, yet 7 at 3 m gets the ball. In the
    // last case the ball is 30 m up and the distance is still 2.0, where a distance in space would
    // be about 30.07.
    const struct {
        const char* name;
        Vec3 target;
        std::vector<std::pair<int, Vec3>> placed;
        int chaser;
        float distance;
    } cases[] = {
        // At exactly 45.0 m every fielder but the catcher may chase; the catcher stands nearest.
        {"45.0 m", Vec3(0, 0, 45.0f), {{1, Vec3(0, 0, 44.5f)}, {4, Vec3(0, 0, 43.0f)}, {7, Vec3(0, 0, 48.0f)}}, 4, 2.0f},
        // At 45.1 m only positions 6-9.
        {"45.1 m", Vec3(0, 0, 45.1f), {{1, Vec3(0, 0, 44.5f)}, {4, Vec3(0, 0, 45.0f)}, {7, Vec3(0, 0, 48.1f)}}, 7, 3.0f},
        // Equal distances: the lower position keeps it.
        {"tie", Vec3(10.0f, 0, 20.0f), {{5, Vec3(10.0f, 0, 25.0f)}, {3, Vec3(10.0f, 0, 15.0f)}}, 3, 5.0f},
        {"outfield tie", Vec3(0, 0, 70.0f), {{9, Vec3(4.0f, 0, 70.0f)}, {6, Vec3(-4.0f, 0, 70.0f)}}, 6, 4.0f},
        // The ball's height does not count.
        {"high", Vec3(0, 30.0f, 20.0f), {{0, Vec3(0, 0, 22.0f)}, {2, Vec3(0, 0, 17.5f)}}, 0, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scatter(squad);
        for (const auto& [i, p] : c.placed) Place(squad->GetCharacter(i), p);
        // The mode is put back before each case, so a CATCH_BALL found afterwards comes from this
        // hit and not from the case before.
        for (int i = 0; i < 10; ++i) squad->GetFieldingRole(i)->SetMode(GET_READY);
        match->SetBallTarget(c.target.x, c.target.y, c.target.z);
        // No earlier chaser. Otherwise the one from the last case would first be sent back to his
        // spot, which has tests of its own.
        match->mActivePosition = -1;
        squad->OnBallHit(3.0f, 0.05f, match);
        EXPECT_EQ(match->mActivePosition, c.chaser);
        EXPECT_EQ(match->mActiveFielder, squad->GetCharacter(c.chaser));
        EXPECT_NEAR(match->mChaseDistance, c.distance, 1e-4f);
        // Exactly one figure may be marked as the chaser; the mark of the previous case has to be
        // gone.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(squad->GetCharacter(i)->IsMine(), i == c.chaser) << i;
        EXPECT_EQ(squad->GetFieldingRole(c.chaser)->GetMode(), CATCH_BALL);
        // A computer squad steers nobody.
        EXPECT_EQ(squad->GetActiveIndex(), -1);
    }
}

TEST_F(TeamSquadTest, TheChasersNearestPartnerBacksHimUpAndTheOthersCoverTheirBases) {
    TeamSquad* squad = MakeSquad(0);
    Scatter(squad);
    // Right centre chases; of his partners 7, 9 and 3, the right fielder stands nearest.
    Place(squad->GetCharacter(8), Vec3(-10.0f, 0, 60.0f));
    // From the chaser the partners are 10 m (9), 20 m (7) and about 30.4 m (3) away. From the
    // ball's target it is about 8.2, 22.1 and 32.8 m, so the same man is nearest by either
    // measure.
    Place(squad->GetCharacter(7), Vec3(10.0f, 0, 60.0f));
    Place(squad->GetCharacter(9), Vec3(-20.0f, 0, 60.0f));
    Place(squad->GetCharacter(3), Vec3(-5.0f, 0, 30.0f));
    // Only the shortstop carries the back-up flag from before. The hit has to take it from him and
    // give it to the new back-up man.
    for (int i = 0; i < 10; ++i) squad->GetFieldingRole(i)->mBackingUp = i == 5;
    // The shortstop chased before: he goes back to his spot.
    match->mActivePosition = 5;
    squad->GetFieldingRole(5)->SetMode(CATCH_BALL);
    squad->GetFieldingRole(5)->mMoveInputEnabled = 0;
    match->SetBallTarget(-12.0f, 0.0f, 62.0f);
    squad->OnBallHit(3.0f, 0.05f, match);

    EXPECT_EQ(match->mActivePosition, 8);
    // A human squad steers the chaser himself: his role is not sent.
    EXPECT_EQ(squad->GetActiveIndex(), 8);
    EXPECT_EQ(squad->GetActiveCharacter(), squad->GetCharacter(8));
    // This is where human and computer squads differ: a computer's chaser is put in CATCH_BALL,
    // while this one waits for the player's steering.
    EXPECT_NE(squad->GetFieldingRole(8)->GetMode(), CATCH_BALL);

    PlayerRole* backup = squad->GetFieldingRole(9);
    EXPECT_EQ(backup->GetMode(), BACKUP_PERSON_CATCHING_BALL);
    EXPECT_EQ(backup->mBackingUp, 1);
    // Without a moving ball the back-up point is the chase point itself.
    EXPECT_EQ(backup->GetTarget(), Vec3(-12.0f, 0.0f, 62.0f));
    // The loop stops before 9, the back-up man, who is the only one allowed to keep the flag.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(squad->GetFieldingRole(i)->mBackingUp, 0) << i;

    EXPECT_EQ(squad->GetFieldingRole(5)->GetMode(), GET_READY);
    EXPECT_EQ(squad->GetFieldingRole(5)->GetTarget(), squad->GetFieldingRole(5)->GetStandingPoint());
    EXPECT_EQ(squad->GetFieldingRole(5)->mMoveInputEnabled, 1);
    // Eight recorders, the returning shortstop among them, must each have been asked once, with
    // the chaser 8 and the back-up 9 as arguments. The two men who are busy with the ball must not
    // be asked to cover.
    for (int i = 0; i < 10; ++i) {
        const auto& covers = Role(squad->GetFieldingRole(i))->covers;
        if (i == 8 || i == 9) {
            EXPECT_TRUE(covers.empty()) << i;
        } else {
            ASSERT_EQ(covers.size(), 1u) << i;
            EXPECT_EQ(covers[0], std::make_pair(8, 9)) << i;
        }
    }
}

TEST_F(TeamSquadTest, PreviousChaserAtFirstOrThirdGoesBackToHisBase) {
    TeamSquad* squad = MakeSquad(1);
    // Position 2 belongs to base point 0 and position 4 to base point 2, so these two return to a
    // base and not to a standing point.
    for (int previous : {2, 4}) {
        SCOPED_TRACE(previous);
        Scatter(squad);
        // The pitcher is 1 m from the target and everybody else is hundreds of metres away, so he
        // takes over from either previous chaser.
        Place(squad->GetCharacter(0), Vec3(0, 0, 20.0f));
        match->mActivePosition = previous;
        match->SetBallTarget(0.0f, 0.0f, 21.0f);
        squad->OnBallHit(3.0f, 0.05f, match);
        EXPECT_EQ(match->mActivePosition, 0);
        Vec3 base;
        match->GetBasePoint(base, previous == 2 ? 0 : 2);
        // The recorder's CoverBase sets no target, so the base found here comes from the squad
        // sending the man back.
        EXPECT_EQ(squad->GetFieldingRole(previous)->GetTarget(), base);
        EXPECT_EQ(squad->GetFieldingRole(previous)->GetMode(), GET_READY);
    }
}

TEST_F(TeamSquadTest, LineupBlockIsFortyFourLittleEndianBytesThatReadBackByteForByte) {
    TeamSquad* squad = MakeSquad(1);
    // The slot starts at -1, so three calls step through 0 and 1 to 2.
    for (int k = 0; k < 3; ++k) squad->NextBatter(match, 0);
    EXPECT_EQ(squad->GetLineupSlot(), 2);
    EXPECT_EQ(squad->GetBatterIndex(), static_cast<int32_t>(squad->GetLineup(2)));
    EXPECT_EQ(match->mBatter, squad->GetCharacter(squad->GetBatterIndex()));

    std::ostringstream out;
    ASSERT_TRUE(squad->Save(out));
    const std::string block = out.str();
    ASSERT_EQ(block.size(), TeamSquad::SAVE_BLOCK_SIZE);
    std::string expected = {2, 0, 0, 0};
    // Built from a list of characters, because a string literal would end at its first zero byte.
    // Four bytes of slot and ten entries of four make 44.
    for (int s = 0; s < 10; ++s) expected += std::string{static_cast<char>(squad->GetLineup(s)), 0, 0, 0};
    EXPECT_EQ(block, expected);

    // Never initialised: loading and saving the order need neither a team nor figures.
    RefPtr<TeamSquad> other = new TeamSquad;
    std::istringstream in(block);
    ASSERT_TRUE(other->Load(in));
    std::ostringstream again;
    ASSERT_TRUE(other->Save(again));
    EXPECT_EQ(again.str(), block);

    // A fresh squad before its first batter writes slot -1.
    RefPtr<TeamSquad> fresh = new TeamSquad;
    std::ostringstream first;
    ASSERT_TRUE(fresh->Save(first));
    // -1 in two's complement is four bytes of 0xff. It is a legal slot, so Load has to accept it
    // and replace the 2 that this squad held.
    EXPECT_EQ(first.str().substr(0, 4), std::string(4, '\xff'));
    std::istringstream firstIn(first.str());
    EXPECT_TRUE(other->Load(firstIn));
    EXPECT_EQ(other->GetLineupSlot(), -1);
}

TEST_F(TeamSquadTest, DamagedOrShortLineupBlocksAreRefusedAndChangeNothing) {
    RefPtr<TeamSquad> squad = new TeamSquad;
    // A valid block to start from: slot 5 and the order 9 down to 0. Each bad block below differs
    // from it in one place only.
    std::string good = {5, 0, 0, 0};
    for (int s = 0; s < 10; ++s) good += std::string{static_cast<char>(9 - s), 0, 0, 0};
    {
        std::istringstream in(good);
        ASSERT_TRUE(squad->Load(in));
    }
    std::string slotTen = good, slotLow = good, entryTen = good, entryHuge = good;
    // Slots run from -1 to 9, so 10 is the first value too high.
    slotTen[0] = 10;
    // Little-endian 0xfffffffe, which is -2 and so one below the lowest legal slot.
    slotLow.replace(0, 4, std::string{static_cast<char>(0xfe), static_cast<char>(0xff), static_cast<char>(0xff),
                                      static_cast<char>(0xff)});
    // Entry 3 starts at byte 4 + 4 * 3 = 16, and 10 is one past the last player.
    entryTen[4 + 4 * 3] = 10;
    // Sets the top byte of entry 7, bytes 32 to 35, which turns its 2 into 16777218. A reader that
    // looked only at the low byte would take it for a valid player.
    entryHuge[4 + 4 * 7 + 3] = 1;
    // The last two are one byte short of a full block and empty.
    for (const std::string& bad : {slotTen, slotLow, entryTen, entryHuge, good.substr(0, 43), std::string()}) {
        std::istringstream in(bad);
        EXPECT_FALSE(squad->Load(in));
        std::ostringstream out;
        ASSERT_TRUE(squad->Save(out));
        // Load must check the whole block before it stores anything. If it wrote entries as it
        // read them, the 10 in entry 3 would show up in this save.
        EXPECT_EQ(out.str(), good);
    }
    // A stream that refuses writes: Save reports it.
    std::ostringstream closed;
    closed.setstate(std::ios::badbit);
    EXPECT_FALSE(squad->Save(closed));
}

TEST_F(TeamSquadTest, PitchCommandsReleaseTheirKindsOnlyWhilePitchingIsAllowed) {
    TeamSquad* squad = MakeSquad(0);
    squad->SetBatting(0, match);
    squad->GetCharacter(0)->SetRoles(squad->GetOffenseRole(0), squad->GetFieldingRole(0));
    squad->GetCharacter(0)->PrepareToBat(0);  // any role current: the pitcher's commands go to it
    // Fetched after PrepareToBat, since that call decides which of the two roles is current, and
    // the pitch commands go to the current role of figure 0.
    SquadRole* pitcher = Role(squad->GetCharacter(0)->GetRole());
    pitcher->pitches.clear();
    match->SetTimeOut(0);
    match->mPitchAllowed = 1;
    // Counts through the codes, so the nine selection commands must stay consecutive in their
    // enumeration.
    for (uint32_t code = COMMAND_SELECT_PITCH; code <= COMMAND_SELECT_PITCH_RIGHT_DOWN; ++code)
        TeamSquad::OnCommand(code, 1.0f, 0.05f, squad);
    // The kinds do not run in the order of the codes: the first code, without a direction, gives 8
    // and the last, right and down, gives 1. Reordering the enumeration without adjusting the
    // mapping breaks this.
    EXPECT_EQ(pitcher->pitches, (std::vector<int32_t>{8, 4, 0, 6, 5, 7, 2, 3, 1}));
    TeamSquad::OnCommand(COMMAND_START_PITCH, 1.0f, 0.05f, squad);
    EXPECT_EQ(pitcher->starts, 1);

    pitcher->pitches.clear();
    // From here each condition is closed on its own while the others stay open: first pitching is
    // not allowed, then time is out, then the squad is batting. One check at the end covers all
    // three.
    match->mPitchAllowed = 0;
    TeamSquad::OnCommand(COMMAND_SELECT_PITCH, 1.0f, 0.05f, squad);
    TeamSquad::OnCommand(COMMAND_START_PITCH, 1.0f, 0.05f, squad);
    match->mPitchAllowed = 1;
    match->SetTimeOut(1);
    TeamSquad::OnCommand(COMMAND_SELECT_PITCH_RIGHT_DOWN, 1.0f, 0.05f, squad);
    TeamSquad::OnCommand(COMMAND_START_PITCH, 1.0f, 0.05f, squad);
    // A batting squad does not pitch.
    match->SetTimeOut(0);
    squad->SetBatting(1, match);
    TeamSquad::OnCommand(COMMAND_SELECT_PITCH_DOWN, 1.0f, 0.05f, squad);
    EXPECT_TRUE(pitcher->pitches.empty());
    EXPECT_EQ(pitcher->starts, 1);
}

TEST_F(TeamSquadTest, EachCommandReachesOnlyItsOwnActionOfTheBatterOrThePitcher) {
    TeamSquad* batting = MakeSquad(0);
    TeamSquad* fielding = MakeSquad(0);
    batting->SetBatting(1, match);
    // The batting flag is set before the batter is sent up, and the batter's role is read only
    // afterwards, because NextBatter puts him into the match.
    batting->NextBatter(match, 0);
    ASSERT_NE(match->mBatter, nullptr);
    SquadRole* batter = Role(match->mBatter->GetRole());
    fielding->SetBatting(0, match);
    fielding->GetCharacter(0)->SetRoles(fielding->GetOffenseRole(0), fielding->GetFieldingRole(0));
    fielding->GetCharacter(0)->PrepareToBat(0);  // any role current: the pitcher's commands go to it
    SquadRole* pitcher = Role(fielding->GetCharacter(0)->GetRole());
    match->SetTimeOut(0);
    match->mPitchAllowed = 1;
    // Every code, and the two past the last, sent to both squads.
    for (uint32_t code = 0; code <= COMMAND_COUNT + 1; ++code) {
        if (code == COMMAND_RESET_PLAY) continue;  // ends the play: its own test
        SCOPED_TRACE(code);
        // Cleared for each code, so every count below is exactly 0 or 1 and a command that fires
        // twice is caught too.
        batter->swingPresses = batter->swingReleases = 0;
        pitcher->starts = 0;
        pitcher->pitches.clear();
        TeamSquad::OnCommand(code, 1.0f, 0.05f, batting);
        // Both squads get the same code, so a swing sent to the fielding side or a pitch sent to
        // the batting side would show up as an extra count.
        TeamSquad::OnCommand(code, 1.0f, 0.05f, fielding);
        EXPECT_EQ(batter->swingPresses, code == COMMAND_SWING_PRESS ? 1 : 0);
        EXPECT_EQ(batter->swingReleases, code == COMMAND_SWING_RELEASE ? 1 : 0);
        EXPECT_EQ(pitcher->starts, code == COMMAND_START_PITCH ? 1 : 0);
        const bool selects = code >= COMMAND_SELECT_PITCH && code <= COMMAND_SELECT_PITCH_RIGHT_DOWN;
        EXPECT_EQ(pitcher->pitches.size(), selects ? 1u : 0u);
    }
}

TEST_F(TeamSquadTest, RunnerOrdersNeedAFairHitOfThisPlayAndLeaveAHomeRunAlone) {
    TeamSquad* squad = MakeSquad(0);
    squad->SetBatting(1, match);
    match->mPlayStartTime = 10.0f;
    // Holding and returning need a fair hit later than the play's start at 10.0; advancing also
    // needs the ball to be on the ground or caught. The comparison is strict: a hit at exactly
    // 10.0 counts as belonging to an earlier play.
    const struct {
        const char* name;
        float hitTime;
        uint8_t fair;
        BallStatus status;
        uint8_t grounded;
        uint8_t advance, hold, back;
    } cases[] = {
        {"fair grounder", 11.0f, 1, BALL_IN_FLIGHT, 1, 1, 1, 1},
        {"fly ball in the air", 11.0f, 1, BALL_IN_FLIGHT, 0, 0, 1, 1},
        {"fly ball held", 11.0f, 1, BALL_CAUGHT, 0, 1, 1, 1},
        {"foul", 11.0f, 0, BALL_IN_FLIGHT, 1, 0, 0, 0},
        {"hit of an earlier play", 9.0f, 1, BALL_IN_FLIGHT, 1, 0, 0, 0},
        {"hit at the play's start", 10.0f, 1, BALL_IN_FLIGHT, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        match->mHitTime = c.hitTime;
        match->mFairBall = c.fair;
        match->SetBallStatus(c.status);
        match->mBallGrounded = c.grounded;
        for (uint32_t code : {COMMAND_ADVANCE_RUNNERS, COMMAND_HOLD_RUNNERS, COMMAND_RETURN_RUNNERS})
            TeamSquad::OnCommand(code, 12.0f, 0.05f, squad);
        EXPECT_EQ(squad->mAdvanceRunners, c.advance);
        EXPECT_EQ(squad->mHoldRunners, c.hold);
        EXPECT_EQ(squad->mReturnRunners, c.back);
        // The off commands are sent in every case, so no flag can leak into the next one.
        for (uint32_t code : {COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS_OFF, COMMAND_RETURN_RUNNERS_OFF})
            TeamSquad::OnCommand(code, 12.0f, 0.05f, squad);
        EXPECT_EQ(squad->mAdvanceRunners + squad->mHoldRunners + squad->mReturnRunners, 0);
    }

    // The last case left the hit time at 10.0, which blocks every order. This makes the hit valid
    // again so that the advance flag can be raised before the home run.
    match->mHitTime = 11.0f, match->mFairBall = 1, match->mBallGrounded = 1;
    TeamSquad::OnCommand(COMMAND_ADVANCE_RUNNERS, 12.0f, 0.05f, squad);
    match->SetPlayState(HOME_RUN);
    for (uint32_t code : {COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS, COMMAND_HOLD_RUNNERS_OFF,
                          COMMAND_RETURN_RUNNERS, COMMAND_RETURN_RUNNERS_OFF})
        TeamSquad::OnCommand(code, 12.0f, 0.05f, squad);
    // The flag raised before the home run stays up because its off command is ignored too. After
    // HOME_RUN these commands neither set nor clear anything.
    EXPECT_EQ(squad->mAdvanceRunners, 1);
    EXPECT_EQ(squad->mHoldRunners, 0);
    EXPECT_EQ(squad->mReturnRunners, 0);
}

TEST_F(TeamSquadTest, ResetCommandEndsThePlayAtOnce) {
    TeamSquad* squad = MakeSquad(0);
    TeamSquad* other = MakeSquad(1);
    match->SetTeams(squad, other);
    match->SetTimeOut(0);
    match->SetPlayState(FAIR_BALL);
    match->mHitType = GROUNDER;
    match->mThrowBase = 2;
    match->mTargetBase = 1;
    // The receiver belongs to the other squad, which shows that a reset asked for through one
    // squad also clears throws of its opponent.
    match->mThrowReceiver = other->GetCharacter(3);
    other->GetCharacter(3)->SetThrowRequested(1);
    TeamSquad::OnCommand(COMMAND_RESET_PLAY, 4.0f, 0.05f, squad);
    EXPECT_TRUE(match->IsTimeOut());
    EXPECT_EQ(match->GetPlayState(), NO_HIT_STATE);
    EXPECT_EQ(match->mHitType, NO_HIT_TYPE);
    // The two fields have different resting values, 7 for the throw base and -1 for the target
    // base, so a check for "none" must use the right one.
    EXPECT_EQ(match->mThrowBase, 7);
    EXPECT_EQ(match->mTargetBase, -1);
    EXPECT_EQ(match->mThrowReceiver, nullptr);
    EXPECT_EQ(other->GetCharacter(3)->IsThrowRequested(), 0);
}

TEST_F(TeamSquadTest, ThrowTargetFollowsThePositionAndTheRunners) {
    TeamSquad* fielders = MakeSquad(1);
    TeamSquad* batters = MakeSquad(1);
    match->SetTeams(fielders, batters);
    fielders->SetBatting(0, match);
    batters->SetBatting(1, match);
    match->SetTimeOut(0);
    Scatter(batters);
    // No runner: second base for everybody.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(fielders->ChooseThrowTarget(p, match), 1) << p;

    // Turns a batting-side figure into a runner. The offense role has to be made current first,
    // because GetRole returns the current role and the base would otherwise be written to the
    // fielding one. Bases count from 0 at first to 3 at home.
    auto runner = [&](int i, int32_t base, const Vec3& at) {
        PlayerCharacter* c = batters->GetCharacter(i);
        c->UseOffenseRole();
        c->GetRole()->mBaseValue = base;
        c->SetRunnerDestination(base);
        c->SetRunnerAction(NOTHING);
        Place(c, at);
    };
    runner(4, 2, Vec3(10.0f, 0, 20.0f));  // bound for third
    // The coordinator has to collect its runners again after each change made by hand, or the
    // choice below would still be based on the old ones.
    batters->GetRunnerCoordinator()->AssignRunners(1.0f, 0.05f, match);
    // The same runner gives different answers by position: the shortstop throws to third, ahead of
    // him, while outfielders 6 and 9 throw to second.
    EXPECT_EQ(fielders->ChooseThrowTarget(5, match), 2);
    EXPECT_EQ(match->mTargetBase, 2);
    EXPECT_EQ(fielders->ChooseThrowTarget(6, match), 1);
    EXPECT_EQ(fielders->ChooseThrowTarget(9, match), 1);
    runner(2, 0, Vec3(-2.0f, 0, 2.0f));  // the batter-runner
    batters->GetRunnerCoordinator()->AssignRunners(1.0f, 0.05f, match);
    // With a second runner bound for first, the pitcher and position 7 still go for the leading
    // man at third, and position 8 keeps to second.
    EXPECT_EQ(fielders->ChooseThrowTarget(0, match), 2);
    EXPECT_EQ(fielders->ChooseThrowTarget(7, match), 2);
    EXPECT_EQ(fielders->ChooseThrowTarget(8, match), 1);
    // A runner put out no longer counts.
    batters->GetRunnerCoordinator()->MarkRunner(batters->GetCharacter(4));
    // Only the batter-runner is left now, so the catcher throws to first. No new AssignRunners is
    // needed after MarkRunner.
    EXPECT_EQ(fielders->ChooseThrowTarget(1, match), 0);
    EXPECT_EQ(fielders->ChooseThrowTarget(6, match), 1);
}

TEST_F(TeamSquadTest, AChaserWithinThreeRunSecondsOfASlowBallKeepsItOthersAreChosenAgain) {
    TeamSquad* squad = MakeSquad(1);
    squad->SetBatting(0, match);
    RefPtr<BallNode> ball = new BallNode;  // not moving
    match->SetBall(ball);
    match->SetBallStatus(BALL_IN_FLIGHT);
    match->mBallGrounded = 0;
    match->SetBallTarget(0.0f, 0.0f, 60.0f);
    Scatter(squad);
    PlayerCharacter* chaser = squad->GetCharacter(7);
    PlayerCharacter* other = squad->GetCharacter(8);
    // Distances are given in seconds of this figure's own speed, so the test does not depend on
    // how fast he was made. At 6 m/s, for example, 2.9 s would be 17.4 m and 3.1 s would be 18.6
    // m.
    const float run = chaser->GetRunSpeed();
    ASSERT_GT(run, 0.0f);
    const struct {
        float runSeconds;
        int32_t chosen;
    } cases[] = {{2.9f, 7}, {3.1f, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runSeconds);
        Place(chaser, Vec3(0.0f, 0.0f, 60.0f - c.runSeconds * run));
        // The other man is always 1 m from the target. By distance alone he would win both cases,
        // so the chaser keeping the ball in the first one can only come from the three-second
        // rule.
        Place(other, Vec3(0.0f, 0.0f, 60.0f + 1.0f));
        // Aims at the chaser's own spot, distance 0, to make him the chaser first; the match's
        // ball target stays at depth 60 for the decision that follows.
        squad->ChooseBallChaser(1.0f, 0.05f, 0, Vec3(0.0f, 0.0f, 60.0f - c.runSeconds * run), match);
        ASSERT_EQ(chaser->IsMine(), 1);
        match->mRechooseChaser = 1;
        squad->Update(1.0f, 0.05f, match);
        // The request is used up by the update even when the old chaser is kept, so it is not
        // looked at again on the next frame.
        EXPECT_EQ(match->mRechooseChaser, 0);
        EXPECT_EQ(match->mActivePosition, c.chosen);
        EXPECT_EQ(squad->GetCharacter(c.chosen)->IsMine(), 1);
    }
    // While the ball is held the flag waits.
    match->SetBallStatus(BALL_CAUGHT);
    match->mRechooseChaser = 1;
    squad->Update(1.0f, 0.05f, match);
    EXPECT_EQ(match->mRechooseChaser, 1);
    // Takes the ball out of the match before the local reference to it goes away.
    match->SetBall(nullptr);
}

TEST_F(TeamSquadTest, BattersFollowTheOrderAndTheDueUpPanelWraps) {
    TeamSquad* squad = MakeSquad(1);
    // SetBatter takes a player index, not a slot, and finds the slot in the order by itself; that
    // is why the lineup is looked up here.
    squad->SetBatter(static_cast<int32_t>(squad->GetLineup(8)), match, 0);
    EXPECT_EQ(squad->GetLineupSlot(), 8);
    EXPECT_EQ(match->mBatterIndex, static_cast<int32_t>(squad->GetLineup(8)));
    PlayerRecord* records[3];
    int32_t slots[3];
    squad->GetNextBatters(&records[0], &slots[0], &records[1], &slots[1], &records[2], &slots[2]);
    // The three slots after 8, counted modulo 10.
    EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), (std::vector<int32_t>{9, 0, 1}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(records[k], squad->GetTeam()->GetPlayer(squad->GetLineup(slots[k]))) << k;
    // Goes from slot 8 to 9 and then wraps to 0.
    squad->NextBatter(match, 0);
    squad->NextBatter(match, 0);
    EXPECT_EQ(squad->GetLineupSlot(), 0);
    EXPECT_EQ(match->mBatter, squad->GetCharacter(squad->GetLineup(0)));
    squad->ClearBatterIndex(match);
    EXPECT_EQ(match->mBatterIndex, -1);
}

TEST_F(TeamSquadTest, CameraRunnerQueriesReadTheBattingSquadsRunners) {
    TeamSquad* home = MakeSquad(1);
    TeamSquad* visitors = MakeSquad(1);
    match->SetTeams(home, visitors);
    visitors->SetBatting(1, match);
    home->SetBatting(0, match);
    match->SetTimeOut(0);
    Scatter(visitors);
    PlayerCharacter* onSecond = visitors->GetCharacter(2);
    onSecond->UseOffenseRole();
    // For a runner standing on second this value already names the next base, third. The on-base
    // query must therefore go by the state, and must answer for base 1.
    onSecond->GetRole()->mBaseValue = 2;
    onSecond->GetRole()->mState = SECOND_BASE;
    PlayerCharacter* running = visitors->GetCharacter(5);
    running->UseOffenseRole();
    running->GetRole()->mBaseValue = 0;
    running->GetRole()->mState = RUNNING;
    running->SetRunnerDestination(0);
    visitors->GetRunnerCoordinator()->AssignRunners(1.0f, 0.05f, match);
    // -1 and 4 lie just outside the four bases and must simply give false. Base 2 also gives false
    // for both queries: the man on second has it as his next base but is not running.
    for (int base = -1; base <= 4; ++base) {
        SCOPED_TRACE(base);
        EXPECT_EQ(visitors->IsRunnerOnBase(base), base == 1);
        EXPECT_EQ(visitors->IsRunnerHeadingFor(base), base == 0);
        EXPECT_FALSE(home->IsRunnerOnBase(base));
        EXPECT_FALSE(home->IsRunnerHeadingFor(base));
    }
}

TEST_F(TeamSquadTest, ThrowsNameTheReceiverAndAThrowToOneselfGoesToTheCoverPartner) {
    TeamSquad* squad = MakeSquad(1);
    squad->SetBatting(0, match);
    Scatter(squad);
    match->SetTimeOut(0);
    PlayerCharacter* thrower = squad->GetCharacter(6);
    Place(thrower, Vec3(20.0f, 0.0f, 60.0f));
    thrower->SetMine(1, match);
    // Giving the ball makes the fielder active even in a computer squad, which otherwise steers
    // nobody.
    squad->GiveBall(6, match);
    EXPECT_EQ(squad->GetActiveIndex(), 6);
    EXPECT_EQ(match->GetBallHolder(), thrower);

    ASSERT_TRUE(squad->ThrowToPlayer(1.0f, 0.05f, 6, 5, Vec3(16.0f, 2.0f, 16.0f), 0, match, 0));
    EXPECT_EQ(match->mThrowReceiver, squad->GetCharacter(5));
    EXPECT_EQ(thrower->IsThrowRequested(), 1);
    // The throw is aimed at a height of 1.25 although the caller passed 2.0, while the receiver is
    // sent to the same point on the ground.
    EXPECT_EQ(thrower->GetThrowTarget(), Vec3(16.0f, 1.25f, 16.0f));
    EXPECT_EQ(thrower->IsMine(), 0);
    EXPECT_EQ(squad->GetActiveIndex(), -1);
    EXPECT_EQ(squad->GetFieldingRole(5)->GetTarget(), Vec3(16.0f, 0.0f, 16.0f));
    // The receiver waits facing the point the throw goes to, not home plate.
    EXPECT_EQ(squad->GetFieldingRole(5)->mReceivePoint, Vec3(16.0f, 0.0f, 16.0f));
    EXPECT_EQ(squad->GetFieldingRole(5)->GetMode(), GET_READY);
    EXPECT_EQ(match->GetBallStatus(), BALL_THROW_TO_PERSON);

    // To oneself: the cover partner, unless there is none or the thrower stands on a base.
    EXPECT_FALSE(squad->ThrowToPlayer(1.0f, 0.05f, 6, 6, Vec3(0, 0, 30), 0, match, 0));
    // Gives the thrower a partner. He stands about 6.6 m from second base here, so the ball goes
    // to position 5 instead of to himself.
    squad->GetFieldingRole(3)->mCoverPartner = 5;
    Place(squad->GetCharacter(3), Vec3(5.0f, 0.0f, 28.0f));
    // Cleared so that the receiver found below must come from this throw.
    match->mThrowReceiver = nullptr;
    EXPECT_TRUE(squad->ThrowToPlayer(1.0f, 0.05f, 3, 3, Vec3(0, 0, 32.33f), 1, match, 0));
    EXPECT_EQ(match->mThrowReceiver, squad->GetCharacter(5));
    // Now he is about 0.6 m from second base and counts as standing on it, so there is no need to
    // throw and the call returns false despite the partner.
    Place(squad->GetCharacter(3), Vec3(0.5f, 0.0f, 32.0f));
    match->mThrowReceiver = nullptr;
    EXPECT_FALSE(squad->ThrowToPlayer(1.0f, 0.05f, 3, 3, Vec3(0, 0, 32.33f), 0, match, 0));
    EXPECT_EQ(match->mThrowReceiver, nullptr);
    // A receiver without a figure.
    EXPECT_TRUE(squad->ThrowToPlayer(1.0f, 0.05f, 3, 12, Vec3(0, 0, 0), 0, match, 0));

    // In dead time the ball goes back to the pitcher and everybody else to his spot.
    match->SetTimeOut(1);
    for (int i = 0; i < 10; ++i) squad->GetFieldingRole(i)->mBackingUp = 1;
    ASSERT_TRUE(squad->ThrowToPlayer(2.0f, 0.05f, 6, 0, Vec3(0, 0, 14.0f), 0, match, 0));
    EXPECT_EQ(match->GetBallStatus(), BALL_THROW_TO_PITCHER);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(squad->GetFieldingRole(i)->GetTarget(), squad->GetFieldingRole(i)->GetStandingPoint()) << i;
        EXPECT_EQ(squad->GetFieldingRole(i)->mBackingUp, 0) << i;
    }
    // The pitcher goes to the point of the throw, not to his own standing point, which the maker
    // put at (0, 0, 20).
    EXPECT_EQ(squad->GetFieldingRole(0)->GetTarget(), Vec3(0, 0, 14.0f));
}

// The squad with the positions' own roles, run on a fixed step.
class RealRolesSquadTest : public TeamSquadTest {
protected:
    void SetUp() override {
        TeamSquadTest::SetUp();
        // Null makers bring back the squad's built-in roles. This has to come after the base
        // set-up, which installs the recorders, and before the first MakeSquad.
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        // The playing area the running steps keep to.
        match->mPlayingAreaRadius = PlayManager::GROUND_RULE_DISTANCE;
        match->mPlayingAreaNearestDepth = PlayManager::NEAREST_DEPTH;
        match->mPlayingAreaApex = Vec3(0.0f, 0.0f, -1.0f);
    }
    // Advances in steps of 0.05 s on a clock that carries on from one call to the next, so time
    // never runs backwards within a test. Asking for 0.05 s gives exactly one update.
    void Run(TeamSquad* squad, float seconds) {
        for (float end = time + seconds; time < end;) {
            time += 0.05f;
            // The match gets the new time and step before the update, so that whatever reads the
            // clock from the match agrees with the arguments passed.
            match->mTime = time;
            match->mFrameDelta = 0.05f;
            squad->Update(time, 0.05f, match);
        }
    }
    static float Distance(PlayerCharacter* c, const Vec3& p) {
        Vec3 at;
        c->GetPosition(at);
        // Takes the point's height, which leaves the distance over the ground only.
        at.y = p.y;
        return (at - p).Length();
    }
    float time = 1.0f;
};

TEST_F(RealRolesSquadTest, FieldersTakeTheirSpotsAndTheChaserRunsToTheBall) {
    TeamSquad* squad = MakeSquad(1);
    TeamSquad* batters = MakeSquad(1);
    match->SetTeams(squad, batters);
    // Who takes the ball when a player would throw to himself: the men at first and third (2 and
    // 4) use the pitcher, the second baseman (3) the shortstop. The others have nobody.
    const int32_t partners[10] = {-1, -1, 0, 5, 0, -1, -1, -1, -1, -1};
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(squad->GetFieldingRole(i), nullptr) << i;
        EXPECT_EQ(squad->GetFieldingRole(i)->mCoverPartner, partners[i]) << i;
    }
    squad->SetBatting(0, match);
    batters->SetBatting(1, match);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(squad->GetCharacter(i)->GetRole(), squad->GetFieldingRole(i)) << i;
    match->SetTimeOut(1);
    squad->TakeField(time, 0.05f, match);
    // Plenty of time to walk from wherever the figures start; in dead time no ball distracts them.
    Run(squad, 25.0f);
    EXPECT_TRUE(squad->AllPlayersSettled());
    for (int i = 0; i < 10; ++i)
        EXPECT_LT(Distance(squad->GetCharacter(i), squad->GetFieldingRole(i)->GetStandingPoint()), 1.5f) << i;

    // A ball to deep left centre: only an outfielder may take it, and he runs for it.
    match->SetTimeOut(0);
    match->mPlayStartTime = time;
    // Slightly after the play's start, so that the hit counts as one of this play.
    match->mHitTime = time + 0.01f;
    match->SetBallStatus(BALL_IN_FLIGHT);
    match->SetBallTarget(25.0f, 0.0f, 70.0f);
    RefPtr<BallNode> ball = new BallNode;  // high over its landing point
    ball->SetTranslate(Vec3(24.0f, 20.0f, 68.0f));
    ball->Update(0.0f);
    match->SetBall(ball);
    squad->OnBallHit(time, 0.05f, match);
    const int32_t chaser = match->mActivePosition;
    // Fatal on purpose: the value is used as an index below, and -1 would mean that nobody was
    // chosen. The target is about 74.3 m out, beyond the 45 m within which infielders may go.
    ASSERT_GE(chaser, 6);
    EXPECT_EQ(chaser, 7);
    const Vec3 target(25.0f, 0.0f, 70.0f);
    const float before = Distance(squad->GetCharacter(chaser), target);
    Run(squad, 2.0f);
    // Gaining more than 4 m in 2 s means better than 2 m/s towards the ball, enough to tell
    // running from drifting.
    EXPECT_LT(Distance(squad->GetCharacter(chaser), target), before - 4.0f);
    match->SetBall(nullptr);
}

}  // namespace

#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "tests/support/SdlInputFixture.h"

namespace {

// A human squad played through the real keyboard: the controls' commands and steering reach the
// squad's pitcher and its steered fielder.
class HumanSquadTest : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        game = std::make_unique<FlatFieldGame>();
        ASSERT_TRUE(game->Ok());
        ASSERT_EQ(game->SetupForParts(PlayManager::PLAY_HUMAN_HUMAN), 0);
        TeamSquad::SetRoleMakers(&MakeFielding, &MakeOffense);
        keyboard = std::make_unique<nixKeyMapper>();
        ASSERT_TRUE(keyboard->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        PushFocus(true);
        // The squad does not exist yet, so this frame only lets the focus event through to the
        // keyboard; Frame checks for null because of this call.
        Frame();
        squad = new TeamSquad;
        ASSERT_EQ(squad->Init(MakeTeam(), 0, 0, &game->manager, 1), 0);
        match = game->manager.GetMatchState();
        match->SetTeams(squad, nullptr);
    }
    void TearDown() override {
        // Everything is undone in reverse: the squad while keyboard and game still live, then the
        // keyboard, then the match, which belongs to the game and must not be touched after its
        // reset.
        squad->Shutdown();
        squad = nullptr;
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        keyboard.reset();
        if (game) match->SetTeams(nullptr, nullptr);
        game.reset();
        SdlInputFixture::TearDown();
    }
    // Window events first, then the key mapper, then the squad, so a key pushed before the call
    // takes effect within the same frame.
    void Frame() {
        Pump();
        nixKeyMapper::Poll();
        if (squad) squad->Update(time += 0.05f, 0.05f, match);
    }
    std::unique_ptr<FlatFieldGame> game;
    std::unique_ptr<nixKeyMapper> keyboard;
    MatchState* match = nullptr;
    RefPtr<TeamSquad> squad;
    float time = 1.0f;
};

TEST_F(HumanSquadTest, PitchKeyWithDirectionsReleasesTheGridKindThroughThePitcher) {
    squad->SetBatting(0, match);
    // Both roles are the same recorder, so whichever one PrepareToBat makes current is the one the
    // test watches.
    squad->GetCharacter(0)->SetRoles(squad->GetFieldingRole(0), squad->GetFieldingRole(0));
    squad->GetCharacter(0)->PrepareToBat(0);  // makes the fielding role the current one
    SquadRole* pitcher = Role(squad->GetFieldingRole(0));
    match->SetTimeOut(0);
    const struct {
        std::vector<SDL_Scancode> held;
        int32_t kind;
    } cases[] = {{{}, 8}, {{SDL_SCANCODE_DOWN}, 0}, {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, 1},
                 {{SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        pitcher->pitches.clear();
        const int starts = pitcher->starts;
        // Pressing the key starts the pitch, and letting go picks its kind from the arrows held at
        // that moment. The arrows therefore have to stay down until after the release frame.
        PushKey(SDL_SCANCODE_RETURN, true);
        for (SDL_Scancode k : c.held) PushKey(k, true);
        Frame();
        EXPECT_EQ(pitcher->starts, starts + 1);
        PushKey(SDL_SCANCODE_RETURN, false);
        Frame();
        EXPECT_EQ(pitcher->pitches, std::vector<int32_t>{c.kind});
        for (SDL_Scancode k : c.held) PushKey(k, false);
        // One more frame with everything up, so the next case does not inherit a direction.
        Frame();
    }
    // Not while the pitch is not allowed.
    match->mPitchAllowed = 0;
    pitcher->pitches.clear();
    PushKey(SDL_SCANCODE_RETURN, true);
    Frame();
    PushKey(SDL_SCANCODE_RETURN, false);
    Frame();
    EXPECT_TRUE(pitcher->pitches.empty());
}

TEST_F(HumanSquadTest, ArrowsSteerTheActiveFielderOnlyAndTheReleaseStopsHim) {
    squad->SetBatting(0, match);
    PushKey(SDL_SCANCODE_UP, true);
    Frame();  // nobody steered yet
    for (int i = 0; i < 10; ++i) EXPECT_EQ(squad->GetCharacter(i)->GetDirectionBits(), 0u) << i;
    squad->SetActivePlayer(6);
    EXPECT_EQ(squad->GetActiveIndex(), 6);
    PushKey(SDL_SCANCODE_LEFT, true);
    Frame();
    PlayerCharacter* steered = squad->GetCharacter(6);
    // Up has been down since before this fielder was chosen and still counts together with Left:
    // the held keys are what matters, not the moment they were pressed.
    EXPECT_EQ(steered->GetDirectionBits(), 6u);
    EXPECT_EQ(steered->IsDirectionHeld(), 1);
    for (int i = 0; i < 10; ++i) {
        if (i != 6) {
            EXPECT_EQ(squad->GetCharacter(i)->GetDirectionBits(), 0u) << i;
        }
    }
    PushKey(SDL_SCANCODE_UP, false);
    PushKey(SDL_SCANCODE_LEFT, false);
    Frame();
    EXPECT_EQ(steered->IsDirectionHeld(), 0);
    squad->SetActivePlayer(-1);
    EXPECT_EQ(squad->GetActiveCharacter(), nullptr);
}

}  // namespace

namespace {

TEST_F(RealRolesSquadTest, AComputerFielderHoldingTheBallInALivePlayThrowsWithinTheSquadsFrame) {
    for (uint8_t computer : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(computer));
        TeamSquad* squad = MakeSquad(computer);
        TeamSquad* batters = MakeSquad(1);
        match->SetTeams(squad, batters);
        squad->SetBatting(0, match);
        batters->SetBatting(1, match);
        match->SetTimeOut(0);
        match->mThrowReceiver = nullptr;
        PlayerCharacter* holder = squad->GetCharacter(LEFT_FIELD);
        Place(holder, Vec3(20.0f, 0.0f, 60.0f));
        match->SetBallHolder(holder);
        match->SetBallStatus(BALL_CAUGHT);
        // A single step: the computer's decision to throw must come in the same frame in which it
        // finds the ball in hand.
        Run(squad, 0.05f);
        if (computer) {
            // No runner: the throw goes to second base, to whoever covers it.
            EXPECT_EQ(holder->IsThrowRequested(), 1);
            ASSERT_NE(match->mThrowReceiver, nullptr);
            EXPECT_TRUE(match->mThrowReceiver == squad->GetCharacter(SECOND_BASEMAN) ||
                        match->mThrowReceiver == squad->GetCharacter(SHORTSTOP));
            EXPECT_EQ(match->GetBallStatus(), BALL_THROW_TO_PERSON);
        } else {
            // A person steers this fielder: he throws when told to.
            EXPECT_EQ(holder->IsThrowRequested(), 0);
            EXPECT_EQ(match->mThrowReceiver, nullptr);
            EXPECT_EQ(match->GetBallStatus(), BALL_CAUGHT);
        }
        // The next round brings a new pair of squads; these two leave the match now but stay in
        // the fixture's list until TearDown.
        match->SetTeams(nullptr, nullptr);
    }
}

TEST_F(RealRolesSquadTest, AResetEndsThePlayWithTheBallInTheFieldingPitchersHand) {
    // The game's own squads: the reset is the play manager's, over the squads it set up.
    TeamSquad* home = manager.GetSquad(0);
    TeamSquad* visitors = manager.GetSquad(1);
    match->SetTeams(home, visitors);
    home->SetBatting(0, match);
    visitors->SetBatting(1, match);
    // The batting flags are not swapped between the halves, so in the second one only mHalf says
    // that the visitors field. The ball must go to the pitcher of the side that mHalf names.
    for (int32_t half : {0, 1}) {
        SCOPED_TRACE(half);
        TeamSquad* fielding = half == 0 ? home : visitors;
        match->mHalf = half;
        match->SetTimeOut(0);
        match->SetPlayState(FAIR_BALL);
        match->mThrowBase = 2;
        match->mTargetBase = 1;
        match->SetBallHolder(fielding->GetCharacter(RIGHT_FIELD));
        match->SetBallStatus(BALL_CAUGHT);
        match->mThrowReceiver = fielding->GetCharacter(SHORTSTOP);
        // A throw is under way from right field to the shortstop, so the reset has to cancel a
        // pending request as well as take the ball away.
        fielding->GetCharacter(RIGHT_FIELD)->SetThrowRequested(1);
        manager.ResetPlay(time, 0.05f);
        EXPECT_EQ(match->GetBallHolder(), fielding->GetCharacter(PITCHER));
        EXPECT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
        EXPECT_TRUE(match->IsTimeOut());
        EXPECT_EQ(match->GetPlayState(), NO_HIT_STATE);
        EXPECT_EQ(match->mThrowBase, 7);
        EXPECT_EQ(match->mTargetBase, -1);
        EXPECT_EQ(match->mThrowReceiver, nullptr);
        EXPECT_EQ(fielding->GetCharacter(RIGHT_FIELD)->IsThrowRequested(), 0);
    }
}

}  // namespace
