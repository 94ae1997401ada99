/*
 * Builds a match around a camera director and lets a test place the ball, its holder and the
 * runners by hand. SetUp makes the renderer and the scene; MakeMatch then sets up the game and
 * ends by making the director, so the frame and placement helpers need it called first. The
 * fixture's clock is copied into the game before the set-up and read back after the opening
 * frames. From then on Frame moves only that clock, the match state and the director; the play
 * manager is not stepped.
 */
#include "tests/support/CameraDirectorFixture.h"

#include <unistd.h>

#include <cmath>
#include <system_error>

#include "framework/nixRandom.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerRole.h"
#include "tools/revaraza-data/Generator.h"
#include "tests/support/TestTemp.h"

ScratchDataSet::ScratchDataSet(std::initializer_list<const char*> names) {
    mFolder = MakeTestTempFolder("revaraza-camera-data");
    if (mFolder.empty()) {
        mError = "no scratch folder";
        return;
    }
    std::vector<DataPiece*> pieces;
    for (DataPiece* p : DataPiece::Registry())
        for (const char* name : names)
            if (std::string(p->GetName()) == name) pieces.push_back(p);
    // Comparing the counts catches an unknown name before anything is written: three names with
    // two pieces found fails here.
    if (pieces.size() != names.size()) {
        mError = "a piece of the data set is not known to the generator";
        return;
    }
    mOk = WritePieces(mFolder, pieces, &mError) && PackDataSet(mFolder, &mError);
}

ScratchDataSet::~ScratchDataSet() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ec);
}

void CameraDirectorFixture::SetUp() {
    SoundDeviceTest::SetUp();
    ASSERT_TRUE(game.Ok());
    TeamSquad::SetRoleMakers(nullptr, nullptr);
    renderer = new NiHeadlessRenderer;
    scene = new qvtRevarazaScene;
    scene->SetDisplay(renderer);
    gGameServices.textureFilterMode = 1;
    ASSERT_TRUE(scene->Init());
}

void CameraDirectorFixture::TearDown() {
    // The director goes first, while the match and the scene it was given still exist. The match
    // then lets go of the squads before the manager shuts down.
    if (director) director->Shutdown();
    director = nullptr;
    for (auto& s : squads) s = nullptr;
    if (manager) {
        if (match) match->SetTeams(nullptr, nullptr);
        manager->Shutdown();
    }
    manager = nullptr;
    match = nullptr;
    ResetGameServices();
    ResetRandom();
    scene = nullptr;
    SoundDeviceTest::TearDown();
}

void CameraDirectorFixture::MakeMatch(int32_t playMode, uint32_t seed) {
    // Seeded before the set-up, which generates the league from this generator: the same seed
    // gives the same teams.
    gRandom.SetState(seed);
    game.time = time;
    ASSERT_EQ(game.Setup(playMode), 0);
    manager = &game.manager;
    match = manager->GetMatchState();
    for (int side = 0; side < 2; ++side) squads[side] = manager->GetSquad(side);
    if (manager->IsDerby()) match->SetTeams(squads[0], squads[1]);
    match->SetTimeOut(1);
    squads[0]->TakeField(time, STEP, match);
    squads[1]->NextBatter(match, 0);
    // Four frames of 0.05 s take the clock from 1.0 to 1.2 on a first match.
    for (int i = 0; i < 4; ++i) game.Frame();
    time = game.time;

    NewDirector(seed);
}

void CameraDirectorFixture::NewDirector(uint32_t seed) {
    if (director) director->Shutdown();
    director = new CameraDirector;
    director->SetScene(scene);
    director->SetSession(&session);
    director->SetGameWindow(&window);
    ASSERT_EQ(director->Init(), 0);
    director->GetRandom().Seed(seed);
}

void CameraDirectorFixture::Frame(BallStatus status, float dt) {
    // A zero, negative or non-finite step leaves the clock alone but still reaches the director,
    // so a test can try one.
    if (std::isfinite(dt) && dt > 0.0f) time += dt;
    match->mTime = time;
    match->SetBallStatus(status);
    director->Update(time, dt, match);
}

void CameraDirectorFixture::Frames(BallStatus status, float seconds, float dt) {
    // The margin absorbs rounding in the summed clock: 0.5 s at 0.05 is ten frames, where a sum
    // just short of the end would add an eleventh. The step must be positive, or the clock never
    // gets there.
    for (float end = time + seconds; time < end - 1e-4f;) Frame(status, dt);
}

void CameraDirectorFixture::PlaceBall(const Vec3& p, const Vec3& v) {
    match->SetBallHolder(nullptr);
    BallNode* ball = match->GetBall();
    ball->GetRigidBody()->Reset();
    ball->SetTranslate(p);
    ball->SetVelocity(v);
    ball->Update(0.0f);
}

void CameraDirectorFixture::Hold(PlayerCharacter* figure) {
    match->SetBallHolder(figure);
    match->CarryBall();
}

void CameraDirectorFixture::PutRunner(int32_t base, bool running) {
    TeamSquad* squad = Batting();
    BaseRunnerCoordinator* runners = squad->GetRunnerCoordinator();
    ASSERT_NE(runners, nullptr);
    // Any figure not at bat will do; the list is built from the offense roles' bases.
    PlayerCharacter* runner = nullptr;
    // A figure already put on base 0 to 3 fails the test for more than 5, so another call picks a
    // different one.
    for (int i = TeamSquad::PLAYERS - 1; i >= 0 && !runner; --i) {
        PlayerCharacter* c = squad->GetCharacter(i);
        if (c && c != match->mBatter && c->GetOffenseRole() && c->GetOffenseRole()->mBaseValue > 5) runner = c;
    }
    ASSERT_NE(runner, nullptr);
    // On the bases a figure plays his offense role, as after his turn at bat.
    runner->PrepareToBat(time);
    ASSERT_NE(runner->GetRole(), nullptr);
    runner->GetRole()->mBaseValue = base;
    // The time-out is lifted only for the assignment and then put back as it was.
    const uint32_t timeOut = match->mTimeOut;
    match->SetTimeOut(0);
    runners->AssignRunners(time, STEP, match);
    match->SetTimeOut(timeOut);
    // Set after the assignment so that this state stands; base 2 gives FIRST_BASE + 2.
    runner->GetRole()->mState = running ? RUNNING : FIRST_BASE + base;
    runner->SetRunnerDestination(base);
}

void CameraDirectorFixture::ClearRunners() {
    TeamSquad* squad = Batting();
    if (BaseRunnerCoordinator* runners = squad->GetRunnerCoordinator()) runners->ClearRunners();
    for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
        PlayerCharacter* c = squad->GetCharacter(i);
        if (c && c != match->mBatter && c->GetOffenseRole()) {
            // 6 passes PutRunner's test again, so these figures can be chosen anew.
            c->GetOffenseRole()->mBaseValue = 6;
            c->GetOffenseRole()->mState = BENCH;
        }
    }
}
