// Whole plays on the field: two computer squads of generated teams, the real roles, the ball over
// the stadium's ground and the match state, stepped with the fixed 0.05 s step. The test stands
// in for the match flow only at the turns of the game: it starts each pitch, and ends each play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixRigidBodyManager.h"
#include "framework/nixTextureCache.h"
#include "game/data/DefaultLeagues.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/OffenseRole.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/StadiumScene.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/PhysicsFixtures.h"
#include "tests/support/PlayerDataFixture.h"
#include "tools/revaraza-data/BallPiece.h"

namespace {

constexpr float STEP = 0.05f;
constexpr uint32_t SEED = 7;
constexpr int MAX_PITCHES = 40;
constexpr float PITCH_LIMIT = 20.0f;  // match seconds from live play to the pitch
constexpr float PLAY_LIMIT = 30.0f;  // match seconds a play may take before it counts as stalled

struct Outcome {
    std::vector<BallStatus> statuses;  // the ball states in the order seen, repeats dropped
    std::vector<std::string> events;   // what happened, with the frame it happened in
    int pitches = 0, swings = 0, misses = 0, hits = 0, homeRuns = 0;
    bool hitPlayEnded = false;
    bool caughtOrPickedUp = false;
    bool thrown = false;
    bool stalled = false;
    bool nan = false;
    int32_t endBase = -1;  // the base the ball was held at when the hit's play ended
    Vec3 finalBall;
};

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class Game {
public:
    explicit Game(uint32_t seed) {
        LoadAnimationLibrary(nullptr, nullptr);
        gRandom.SetState(seed);
        GameServices& services = gGameServices;
        services.textureFilterMode = 1;
        services.textureCache = &textures;
        ground = physics_fixtures::Wrap(physics_fixtures::MakeGround(150.0f), "FieldPhysics");
        physics->AddWall(ground, StadiumScene::GROUND_HORIZONTAL, StadiumScene::GROUND_VERTICAL, StadiumScene::GROUND_SPIN, true,
                         &StadiumScene::OnGroundContact, 0);
        manager = std::make_unique<PlayManager>(0, true);
        match = manager->GetMatchState();
        ResetDefaultLeagueCounters();
        teams = new TeamList;
    }
    ~Game() {
        for (auto& s : squads)
            if (s) s->Shutdown();
        match->SetTeams(nullptr, nullptr);
        manager->TeardownField();
        manager.reset();
        // The settings belong to the test's player data, which outlives the game.
        gGameServices.textureCache = nullptr;
        gGameServices.textureFilterMode = GameServices{}.textureFilterMode;
        textures.Clear();
    }

    // The game's set-up as the play manager makes it: squad 0 the home team, squad 1 the visitors.
    void Setup() {
        ASSERT_TRUE(GenerateDefaultLeague(*teams, LEAGUE_CO_REC));
        for (int side = 0; side < 2; ++side) {
            squads[side] = new TeamSquad;
            ASSERT_EQ(squads[side]->Init(teams->At(side), 1, 0, manager.get(), 1), 0);
            squads[side]->mSide = side;
        }
        // The ball's files, served once the figures have read theirs.
        ballFiles = std::make_unique<FakeDataFiles>();
        for (auto& [path, bytes] : BallData::Files()) {
            std::string name = path;
            for (char& c : name) if (c == '/') c = '\\';
            ballFiles->Add(name, bytes);
        }
        match->SetTeams(squads[0], squads[1]);
        squads[0]->SetBatting(0, match);
        squads[1]->SetBatting(1, match);
        ASSERT_EQ(manager->SetupField(physics), 0);
        const Vec3 points[5] = {OffenseRole::FIRST, OffenseRole::SECOND, OffenseRole::THIRD, {0, 0, 0}, {0, 0, 14.0f}};
        manager->SetStadiumPoints(points, {0.0f, 0.0f, -1.0f});
        // Dead time: the fielders walk to their spots, the pitcher has the ball, the first batter is up.
        match->SetTimeOut(1);
        squads[0]->TakeField(time, STEP, match);
        match->SetBallHolder(squads[0]->GetCharacter(PITCHER));
        match->SetBallStatus(BALL_PITCHER);
        squads[1]->NextBatter(match, 0);
        Run(8.0f, [] { return false; });
    }

    template <class Done>
    bool Run(float seconds, Done done) {
        for (float end = time + seconds; time < end;) {
            time += STEP;
            ++frame;
            match->mTime = time;
            match->mFrameDelta = STEP;
            manager->UpdateFrame(time, STEP);
            Observe();
            if (done()) return true;
        }
        return false;
    }

    void Observe() {
        const BallStatus s = match->GetBallStatus();
        if (out.statuses.empty() || out.statuses.back() != s) {
            out.statuses.push_back(s);
            Event("status " + std::to_string(s));
        }
        Vec3 ball;
        manager->GetBallPosition(ball);
        if (!Finite(ball)) out.nan = true;
        for (auto& squad : squads)
            for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
                Vec3 p;
                squad->GetCharacter(i)->GetPosition(p);
                if (!Finite(p)) out.nan = true;
            }
        PlayerCharacter* holder = match->GetBallHolder();
        if (holder != lastHolder && holder) Event("held by " + std::to_string(holder->GetFieldPosition()));
        lastHolder = holder;
    }
    void Event(const std::string& what) { out.events.push_back(std::to_string(frame) + " " + what); }

    // One pitch and the play that follows it, ended as the match flow would end it. True after a hit.
    bool Pitch() {
        manager->SetPhase(0, time);
        const float start = time;
        ++out.pitches;
        // The pitcher winds up on his own once play is live: a fidget to finish, his reaction time
        // (up to 4 s) and the pitch time he then picks (up to 4 s more).
        if (!Run(PITCH_LIMIT, [&] { return match->mPitchReleaseTime >= start; })) {
            out.stalled = true;
            Event("no pitch");
            return false;
        }
        Run(3.0f, [&] { return match->mHitTime >= start; });
        const bool hit = match->mHitTime >= start;
        if (!hit) {
            // A swing that did not meet the ball leaves its mark; a taken pitch does not.
            if (match->mSwingResult == 1) ++out.swings, ++out.misses, Event("miss");
            EndPlay();
            Run(3.0f, [] { return false; });
            // The pitch is judged: the batter steps in again for the next one.
            if (match->mBatter) match->mBatter->PrepareToBat(time);
            match->mPitchAllowed = 1;
            return false;
        }
        ++out.swings, ++out.hits;
        Event("hit");
        bool picked = false, thrown = false, homeRun = false;
        const bool ended = Run(PLAY_LIMIT, [&] {
            const BallStatus s = match->GetBallStatus();
            PlayerCharacter* holder = match->GetBallHolder();
            if (holder && holder->GetFieldPosition() != PITCHER && s == BALL_CAUGHT) picked = true;
            if (s == BALL_THROW_TO_PERSON || s == BALL_THROWN) thrown = true;
            if (!picked) {
                // Down beyond the ground-rule distance: over the fence, out of every fielder's reach.
                Vec3 ball;
                manager->GetBallPosition(ball);
                ball.y = 0.0f;
                homeRun = match->mBallGrounded && ball.Length() > manager->GetGroundRuleDistance();
                return homeRun;
            }
            const int32_t base = manager->FindHeldBase();
            if (base >= 0 && base <= 3) {
                out.endBase = base;
                return true;
            }
            return false;
        });
        out.stalled = !ended;
        if (homeRun) {
            ++out.homeRuns;
            Event("home run");
            EndPlay();
            Run(3.0f, [] { return false; });
            squads[1]->NextBatter(match, 0);
            match->mPitchAllowed = 1;
            return false;
        }
        out.caughtOrPickedUp = picked;
        out.thrown = thrown;
        out.hitPlayEnded = ended;
        manager->GetBallPosition(out.finalBall);
        Event(ended ? "held at base " + std::to_string(out.endBase) : "stalled");
        return true;
    }

    // The play is over: the ball goes back to the pitcher and the fielders to their spots.
    void EndPlay() {
        manager->ResetPlay(time, STEP);
        squads[0]->ReturnToPositions(time, STEP, match);
    }

    Outcome Play() {
        Setup();
        if (::testing::Test::HasFatalFailure()) return out;
        for (int i = 0; i < MAX_PITCHES && !out.stalled; ++i)
            if (Pitch()) break;
        return out;
    }

    // Each game opens the player data afresh: the ball's files take over the data road once the
    // figures are made, and a later game's figures must find theirs again.
    PlayerData data;
    std::unique_ptr<FakeDataFiles> ballFiles;
    nixTextureCache textures;
    RefPtr<nixRigidBodyManager> physics = new nixRigidBodyManager;
    RefPtr<NiNode> ground;
    std::unique_ptr<PlayManager> manager;
    MatchState* match = nullptr;
    RefPtr<TeamList> teams;
    RefPtr<TeamSquad> squads[2];
    PlayerCharacter* lastHolder = nullptr;
    float time = 1.0f;
    int frame = 0;
    Outcome out;
};

class PlayIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TeamSquad::SetRoleMakers(nullptr, nullptr);
    }
};

size_t IndexOf(const std::vector<BallStatus>& seen, BallStatus s) {
    return size_t(std::find(seen.begin(), seen.end(), s) - seen.begin());
}

TEST_F(PlayIntegrationTest, ComputerSquadsPitchSwingHitFieldAndEndThePlayAtABase) {
    Outcome first;
    {
        Game game(SEED);
        first = game.Play();
    }
    ASSERT_FALSE(HasFatalFailure());
    std::string log;
    for (auto& e : first.events) log += e + "\n";
    SCOPED_TRACE(log);
    EXPECT_FALSE(first.nan);
    EXPECT_FALSE(first.stalled);
    EXPECT_GE(first.pitches, 1);
    ASSERT_GE(first.hits, 1) << "no fielded hit in " << MAX_PITCHES << " pitches";
    EXPECT_TRUE(first.caughtOrPickedUp);
    EXPECT_TRUE(first.hitPlayEnded);
    EXPECT_GE(first.endBase, 0);
    // With this seed the fielder who takes the ball throws it on to the base.
    EXPECT_TRUE(first.thrown);
    // The ball's states in a sensible order: ready, pitched, in flight after the hit, then caught.
    const auto& seen = first.statuses;
    const size_t ready = IndexOf(seen, BALL_PITCHER_READY), pitched = IndexOf(seen, BALL_PITCHED);
    size_t flight = seen.size();
    for (size_t i = pitched; i < seen.size(); ++i)
        if (seen[i] == BALL_IN_FLIGHT) flight = std::min(flight, i);
    size_t caught = seen.size();
    for (size_t i = flight; i < seen.size(); ++i)
        if (seen[i] == BALL_CAUGHT) caught = std::min(caught, i);
    EXPECT_LT(ready, pitched);
    EXPECT_LT(pitched, flight);
    EXPECT_LT(flight, caught);
    // Before the first pitch nothing but the pitcher's states appears.
    for (size_t i = 0; i < pitched && i < seen.size(); ++i)
        EXPECT_LE(seen[i], BALL_PITCHER_READY) << i;

    // The same seed plays the same game.
    Outcome second;
    {
        Game game(SEED);
        second = game.Play();
    }
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(second.finalBall, first.finalBall);
}

}  // namespace
