/*
 * Puts figures with real fielding roles into a squad that only records throws, so that a role's
 * decisions can be checked one frame at a time. MakeFigures must come first: it fills the squad
 * and, on its first call, sets up the game that gives Frame and PlaceBall their match state and
 * ball. Frame then updates the figures and lets the manager step the ball. The random generator
 * starts from a fixed state so that runs repeat.
 */
#include "tests/support/RoleFixture.h"

#include "framework/nixRandom.h"
#include "game/field/FieldingRoles.h"
#include "game/field/GameServices.h"
#include "game/field/OffenseRole.h"
#include "game/field/PitcherRole.h"

// Stores the throw and sets up both ends of it, but moves no ball. A target of (10, 2, 30) is
// recorded unchanged, while the receiver's point becomes (10, 0, 30) and the thrower aims at (10,
// 1.25, 30). A position outside 0 to 9 is still recorded, with no figure touched for it.
bool TestSquad::ThrowToPlayer(float t, float dt, int32_t from, int32_t to, const Vec3& target, MatchState* match) {
    (void)t, (void)dt;
    if (refuseThrows) return false;
    throws.push_back({from, to, target});
    PlayerCharacter* receiver = GetCharacter(to);
    match->mThrowReceiver = receiver;
    if (receiver && receiver->GetFieldingRole()) receiver->GetFieldingRole()->SetReceivePoint(target.x, 0, target.z);
    if (PlayerCharacter* thrower = GetCharacter(from)) thrower->SetThrowTarget({target.x, 1.25f, target.z});
    return true;
}

RoleFixture::RoleFixture() {
    gRandom.SetState(12345);
}

RoleFixture::~RoleFixture() {
    if (manager) manager->Shutdown();
    manager = nullptr;
    for (auto& f : made) f->ReleaseModels();
    made.clear();
    ResetGameServices();
    ResetRandom();
}

RefPtr<PlayerRecord> RoleFixture::Record(bool batsLeft) {
    RefPtr<PlayerRecord> r = new PlayerRecord;
    r->mSex = 1;
    r->mBuild = BUILD_PLAIN;
    r->mBatsLeft = batsLeft;
    for (float& s : r->mSkills) s = 0.5f;
    return r;
}

RefPtr<PlayerRole> RoleFixture::MakeFieldingRole(int32_t position, PlayerCharacter* figure) {
    switch (position) {
    case 0: return new PitcherRole(figure);
    case 1: return new CatcherRole(figure);
    case 2: return new FirstBaseRole(figure);
    case 3: return new SecondBaseRole(figure);
    case 4: return new ThirdBaseRole(figure);
    case 5: return new ShortstopRole(figure);
    case 6: return new LeftFieldRole(figure);
    case 7: return new LeftCenterRole(figure);
    case 8: return new RightCenterRole(figure);
    default: return new RightFieldRole(figure);
    }
}

void RoleFixture::MakeFigures(std::initializer_list<int32_t> positions, bool human) {
    for (int32_t p : positions) {
        RefPtr<PlayerCharacter> f = new PlayerCharacter;
        ASSERT_EQ(f->Create(Record(), p, 0, 2), 0);
        f->SetSquad(nullptr, human);
        f->SetRoleSquad(&squad);
        f->SetRoles(new OffenseRole(f), MakeFieldingRole(p, f));
        f->ComputeAbilities();
        f->SetBatting(0, nullptr);
        f->ResetFieldingPose();
        squad.figures[p] = f;
        made.push_back(f);
    }
    // Set up once only, so a later call can add figures to the running match.
    if (!manager) {
        ASSERT_TRUE(game.Ok());
        ASSERT_EQ(game.SetupForParts(playMode), 0);
        manager = &game.manager;
        match = manager->GetMatchState();
    }
}

void RoleFixture::Frame(float t, std::initializer_list<PlayerCharacter*> only) {
    match->mTime = t;
    match->mFrameDelta = STEP;
    // Taken before the figures move, because their updates may change the status and StepBall is
    // given the one the frame began with.
    const BallStatus before = match->GetBallStatus();
    if (only.size() == 0) {
        for (PlayerCharacter* f : squad.figures)
            if (f) f->Update(t, STEP, match);
    } else {
        for (PlayerCharacter* f : only) f->Update(t, STEP, match);
    }
    if (flyBall) manager->StepBall(t, STEP, before);
}

// The body is reset before the ball is placed, and the closing update carries the new position
// into the world transform.
void RoleFixture::PlaceBall(const Vec3& p) {
    BallNode* ball = match->GetBall();
    ball->GetRigidBody()->Reset();
    ball->SetTranslate(p);
    ball->SetVelocity(Vec3::ZERO);
    ball->Update(0.0f);
}
