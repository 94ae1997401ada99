/*
 * Runs one ten-figure squad through a match, in the field and at bat. Init or InitDerby builds
 * figures and roles; after that Update, called once a frame, polls the person's controls, serves
 * either the runners or the fielders depending on mBatting, and then updates the figures. Key
 * commands come back through OnCommand and OnDirection and act on the batter or on the figure at
 * mActiveIndex. Ball status, ball holder, current batter and chosen base live in the shared
 * MatchState, through which the two squads affect each other. Shutdown releases what Init made,
 * except the runner coordinator.
 */
#include "game/field/TeamSquad.h"

#include <cstdio>
#include <new>

#include "framework/nixKeyGesture.h"
#include "game/field/BallNode.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/FieldingRoles.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/field/OffenseRole.h"
#include "game/field/PitcherRole.h"
#include "game/field/PlayerControls.h"
#include "game/field/SquadCommand.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/field/FieldPlayManager.h"
#include "game/field/FieldShadows.h"

NI_IMPLEMENT_RTTI(TeamSquad, NiObject)

namespace {

// The pitch kinds of the pitch-selecting commands, in their order: kind 8 in the middle of the
// three-by-three grid of directions.
constexpr int32_t kPitchKinds[9] = {8, 4, 0, 6, 5, 7, 2, 3, 1};

// A null role counts as one that may not throw, so a lookup result can be passed in unchecked.
bool MayThrow(PlayerRole* role, MatchState* match) { return role && role->CanThrowNow(match); }

// The fallback maker for fielding roles, used by CreateRoles when SetRoleMakers gave none. A
// failed allocation gives a null role, which CreateRoles reports. The default case takes position
// 9 and whatever lies outside the named positions.
RefPtr<PlayerRole> PositionRole(int32_t position, PlayerCharacter* figure) {
    switch (position) {
        case PITCHER: return new (std::nothrow) PitcherRole(figure);
        case CATCHER: return new (std::nothrow) CatcherRole(figure);
        case FIRST_BASEMAN: return new (std::nothrow) FirstBaseRole(figure);
        case SECOND_BASEMAN: return new (std::nothrow) SecondBaseRole(figure);
        case THIRD_BASEMAN: return new (std::nothrow) ThirdBaseRole(figure);
        case SHORTSTOP: return new (std::nothrow) ShortstopRole(figure);
        case LEFT_FIELD: return new (std::nothrow) LeftFieldRole(figure);
        case LEFT_CENTER_FIELD: return new (std::nothrow) LeftCenterRole(figure);
        case RIGHT_CENTER_FIELD: return new (std::nothrow) RightCenterRole(figure);
        default: return new (std::nothrow) RightFieldRole(figure);
    }
}

// The fallback maker for the batting half. The role doesn't depend on the fielding position, so it
// takes the figure alone.
RefPtr<PlayerRole> RunnerRole(PlayerCharacter* figure) { return new (std::nothrow) OffenseRole(figure); }

// Writes the low byte first whatever the machine's byte order, so ReadU32 can put the value
// together again anywhere: 0x01020304 goes out as 04 03 02 01.
void WriteU32(std::ostream& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.write(bytes, 4);
}

// The counterpart of WriteU32. On a short read it returns false and leaves v as it was.
bool ReadU32(std::istream& in, uint32_t& v) {
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    // The top byte is cast before its shift because a byte is promoted to a signed int, and 0x80
    // or more shifted by 24 would not fit in one.
    v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

Vec3 PositionOf(const PlayerCharacter* c) {
    Vec3 p;
    c->GetPosition(p);
    return p;
}

}  // namespace

// Smallest form of the back-up partners: the fielders beside each position who can get behind
// its play. The catcher never chases and has none.
const int32_t TeamSquad::BACKUP_PARTNERS[PLAYERS][3] = {
    {3, 5, -1},  // pitcher: the middle infielders
    {-1, -1, -1},
    {3, 0, -1},  // first base
    {5, 8, 2},   // second base
    {5, 0, -1},  // third base
    {3, 7, 4},   // shortstop
    {7, 5, -1},  // left field
    {6, 8, 5},   // left centre
    {7, 9, 3},   // right centre
    {8, 3, -1},  // right field
};

// CreateRoles reads these two, so a call matters only before Init or InitDerby. Passing null
// brings back PositionRole or RunnerRole.
void TeamSquad::SetRoleMakers(FieldingRoleMaker fielding, OffenseRoleMaker offense) {
    sFieldingMaker = fielding;
    sOffenseMaker = offense;
}

// Shutdown also deletes the controls but nulls the pointer, so the delete here then does nothing.
// The coordinator is deleted here alone: it outlives Shutdown, and a later Init uses it again.
TeamSquad::~TeamSquad() {
    delete mControls;
    delete mRunnerCoordinator;
}

// Null before Init hands over the play manager and again after Shutdown; Command and Direction
// drop their input in that case.
MatchState* TeamSquad::Match() const { return mPlayManager ? mPlayManager->GetMatchState() : nullptr; }

// Makes both roles for each index, even one without a figure: in the derby, nine of the makers'
// calls get a null figure. The check comes after both loops, so on false the roles that could be
// made are still held.
bool TeamSquad::CreateRoles() {
    FieldingRoleMaker fielding = sFieldingMaker ? sFieldingMaker : &PositionRole;
    OffenseRoleMaker offense = sOffenseMaker ? sOffenseMaker : &RunnerRole;
    for (int i = 0; i < PLAYERS; ++i) mFieldingRoles[i] = fielding(i, mCharacters[i]);
    for (int i = 0; i < PLAYERS; ++i) mOffenseRoles[i] = offense(mCharacters[i]);
    for (int i = 0; i < PLAYERS; ++i)
        if (!mFieldingRoles[i] || !mOffenseRoles[i]) return false;
    return true;
}

// Returns 0, -1 when there is no team or no memory, or the code of the figure whose Create failed.
// The loop stops at the first failure and leaves the earlier figures in place for Shutdown to
// release. Progress is reported in tenths, one per figure: an amount of 0.5 gives ten steps of
// 0.05.
int32_t TeamSquad::Init(RefPtr<TeamRecord> team, uint8_t computer, int32_t player, FieldPlayManager* manager,
                        int32_t level, ProgressCallback progress, void* context, float amount) {
    mTeam = team;
    mPlayManager = manager;
    mComputerControlled = computer;
    if (!mRunnerCoordinator) mRunnerCoordinator = new (std::nothrow) BaseRunnerCoordinator;
    if (mRunnerCoordinator) mRunnerCoordinator->SetSquad(this);
    // A computer squad gets no controls, which is why Update tests the pointer. The callbacks are
    // plain functions, so the squad passes itself as their context and OnCommand and OnDirection
    // cast it back.
    if (!computer && !mControls) {
        mControls = new PlayerControls(player);
        mControls->mCommandCallback = &TeamSquad::OnCommand;
        mControls->mCommandContext = this;
        mControls->mDirectionCallback = &TeamSquad::OnDirection;
        mControls->mDirectionContext = this;
    }

    int32_t result = mTeam ? 0 : -1;
    int made = 0;
    for (int i = 0; i < PLAYERS && result == 0; ++i) {
        RefPtr<PlayerCharacter> c = new (std::nothrow) PlayerCharacter;
        if (!c) {
            result = -1;
            break;
        }
        if (int32_t r = c->Create(mTeam->GetPlayer(i), i, mTeam->mUniform, level); r != 0) {
            result = r;
            break;
        }
        mCharacters[i] = c;
        ++made;
        if (gGameServices.shadows) gGameServices.shadows->AddCaster(c);
        if (gGameServices.scene) {
            if (i == 1) gGameServices.scene->AttachToLayer2(c);
            else gGameServices.scene->AttachToLayer0(c);
        }
        c->SetSquad(this, !computer);
        c->SetRoleSquad(this);
        c->SetRunnerCoordinator(mRunnerCoordinator);
        c->ComputeAbilities();
        if (progress) progress(amount * 0.1f, context);
    }
    // Roles are built on top of finished figures, so they wait until the whole squad has been
    // created. Each figure then receives its pair before its fielding pose is reset.
    if (made == PLAYERS && CreateRoles()) {
        for (int i = 0; i < PLAYERS; ++i) {
            mCharacters[i]->SetRoles(mOffenseRoles[i], mFieldingRoles[i]);
            mCharacters[i]->ResetFieldingPose();
        }
    }
    // Filling with 0 to 9 before shuffling puts each player in the order once. SetBatter's search
    // relies on finding a player at one slot.
    for (int i = 0; i < PLAYERS; ++i) mLineup[i] = static_cast<uint32_t>(i);
    ShuffleIntArray(reinterpret_cast<int32_t*>(mLineup), PLAYERS);
    return result;
}

// The derby form of Init: one figure, made from the record at batterIndex but stored at index 0.
// It makes no runner coordinator and leaves the line-up unshuffled. Progress is reported once with
// the full amount, even when the figure could not be made.
int32_t TeamSquad::InitDerby(RefPtr<TeamRecord> team, uint8_t computer, int32_t player, FieldPlayManager* manager,
                             int32_t batterIndex, int32_t level, ProgressCallback progress, void* context,
                             float amount) {
    mTeam = team;
    mPlayManager = manager;
    mComputerControlled = computer;
    if (!computer && !mControls) {
        mControls = new PlayerControls(player);
        mControls->mCommandCallback = &TeamSquad::OnCommand;
        mControls->mCommandContext = this;
        mControls->mDirectionCallback = &TeamSquad::OnDirection;
        mControls->mDirectionContext = this;
    }
    for (int i = 0; i < PLAYERS; ++i) mLineup[i] = static_cast<uint32_t>(i);

    int32_t result = -1;
    RefPtr<PlayerCharacter> c = new (std::nothrow) PlayerCharacter;
    PlayerRecord* record = mTeam ? mTeam->GetPlayer(batterIndex) : nullptr;
    if (c && record) {
        result = c->Create(record, 0, mTeam->mUniform, level);
        if (result == 0) {
            mCharacters[0] = c;
            if (gGameServices.shadows) gGameServices.shadows->AddCaster(c);
            if (gGameServices.scene) gGameServices.scene->AttachToLayer0(c);
            c->SetSquad(this, !computer);
            c->SetRoleSquad(this);
            c->ComputeAbilities();
        }
    }
    if (progress) progress(amount, context);
    if (result != 0) return result;
    // CreateRoles fills the role arrays for the whole squad, but the single figure takes just the
    // pair at index 0.
    if (!CreateRoles()) return -1;
    c->SetRoles(mOffenseRoles[0], mFieldingRoles[0]);
    c->ResetFieldingPose();
    return 0;
}

// Undoes Init in dependency order: the coordinator forgets its runners while the figures still
// exist, then the figures go, then their roles. The play manager is cleared last, after which
// Match returns null.
void TeamSquad::Shutdown() {
    mTeam = nullptr;
    if (mRunnerCoordinator) {
        mRunnerCoordinator->ClearRunners();
        mRunnerCoordinator->SetSquad(nullptr);
    }
    for (auto& c : mCharacters) {
        if (!c) continue;
        // The figure has to leave its scene parent here; dropping the squad's own pointer would
        // not take it out of the scene.
        if (NiNode* parent = c->GetParent()) parent->DetachChild(c);
        c->ReleaseModels();
        c = nullptr;
    }
    for (auto& r : mFieldingRoles) r = nullptr;
    for (auto& r : mOffenseRoles) r = nullptr;
    delete mControls;
    mControls = nullptr;
    mPlayManager = nullptr;
}

void TeamSquad::Update(float t, float dt, MatchState* match) {
    // Polled first so that a command given this frame already affects the runner and figure
    // updates below.
    if (mControls) mControls->Poll(t, dt);
    if (mBatting) {
        if (mRunnerCoordinator) mRunnerCoordinator->AssignRunners(t, dt, match);
    } else if (match) {
        // The flag is a request. RechooseBallChaser clears it once it has made a decision and
        // otherwise leaves it set for the next frame.
        if (match->mRechooseChaser) RechooseBallChaser(t, dt, match);
        // A computer fielder left holding the ball in a live play would stand with it for good.
        UpdateHeldBallThrow(t, dt, match);
    }
    for (auto& c : mCharacters)
        if (c) c->Update(t, dt, match);
}

// ---- turns of the game

void TeamSquad::SetBatting(uint8_t flag, MatchState* match) {
    for (auto& c : mCharacters)
        if (c) c->SetBatting(flag, match);
    mAtBench = 0;
    mBatting = flag;
    // Runner orders from the last half must not carry over to the new one.
    mAdvanceRunners = mReturnRunners = 0;
}

void TeamSquad::ShowBatterModels(uint8_t flag) {
    for (auto& c : mCharacters)
        if (c) c->ShowBatterModel(flag);
}

// Tells the figures of the new phase, then drops held runners and the advance and return orders,
// so the next play starts without them. A key still held sends its order again on the next frame.
void TeamSquad::SetPlayPhase(int32_t phase, float t, MatchState* match) {
    for (auto& c : mCharacters)
        if (c) c->NewPlay(phase, t, match);
    if (mRunnerCoordinator) mRunnerCoordinator->ResetHeld();
    mAdvanceRunners = mReturnRunners = 0;
}

// Runs while mBatting still describes the half that is ending. The batting squad is about to
// field, so its figures head for their standing points; the fielding squad heads for its bench and
// is flagged as there until SetBatting clears mAtBench.
void TeamSquad::ChangeSides(MatchState* match, float t, float dt) {
    (void)t, (void)dt;
    match->SetBallHolder(nullptr);
    match->SetBallStatus(BALL_UMP);
    mActiveIndex = -1;
    if (mRunnerCoordinator) mRunnerCoordinator->ClearRunners();
    if (mBatting) {
        for (auto& r : mFieldingRoles)
            if (r) {
                const Vec3 p = r->GetStandingPoint();
                r->SetTarget(p.x, p.y, p.z);
            }
        return;
    }
    mAtBench = 1;
    Vec3 bench;
    // Team 1 is the visiting side, so comparing that slot with this squad tells which bench is its
    // own.
    match->GetBasePoint(bench, match->GetTeam(1) == this ? MatchState::VISITOR_BENCH_POINT : MatchState::HOME_BENCH_POINT);
    for (auto& r : mFieldingRoles)
        if (r) r->SetTarget(bench.x, bench.y, bench.z);
}

// Changes mode and pose but no target. Callers that want the figures to go somewhere set targets
// themselves, as TakeField does.
void TeamSquad::AllToGetReady(float t, float dt) {
    for (auto& r : mFieldingRoles)
        if (r) {
            r->SetMode(GET_READY);
            r->ToNeutral(t, dt);
        }
}

void TeamSquad::ReturnToPositions(float t, float dt, MatchState* match) {
    for (auto& c : mCharacters)
        if (c) c->ReturnToPosition(t, dt, match);
    AllToGetReady(t, dt);
}

// ChooseBallChaser calls this before marking its winner, so that one figure at a time owns the
// ball. RechooseBallChaser depends on that when it takes the first marked figure it finds.
void TeamSquad::ClearMine(MatchState* match) {
    for (auto& c : mCharacters)
        if (c) c->SetMine(0, match);
}

// Gives the figures targets to move to without changing where they stand now. The active index is
// cleared as well, so a person steers nobody until a fielder is chosen.
void TeamSquad::TakeField(float t, float dt, MatchState* match) {
    AllToGetReady(t, dt);
    ClearMine(match);
    mActiveIndex = -1;
    for (auto& r : mFieldingRoles)
        if (r) {
            const Vec3 p = r->GetStandingPoint();
            r->SetTarget(p.x, p.y, p.z);
            r->mBackingUp = 0;
        }
}

// Places the figures on the bench at once, unlike ChangeSides, which sets it as a target to move
// to.
void TeamSquad::SendToBench(MatchState* match) {
    Vec3 bench;
    match->GetBasePoint(bench, match->GetTeam(1) == this ? MatchState::VISITOR_BENCH_POINT : MatchState::HOME_BENCH_POINT);
    for (auto& c : mCharacters)
        if (c) {
            c->SetTranslate(bench);
            // PlayerCharacter has its own three-argument Update, so the cast picks the scene
            // graph's version. It carries the new translation into the world transforms without
            // waiting for the next frame.
            static_cast<NiAVObject*>(c.Get())->Update(0.0f);
        }
}

void TeamSquad::HideAllPlayers() {
    for (auto& c : mCharacters)
        if (c) c->Hide();
}

// Missing figures are skipped, so a squad with none counts as settled.
bool TeamSquad::AllPlayersSettled() const {
    for (const auto& c : mCharacters)
        if (c && !c->IsPlayFinished(0)) return false;
    return true;
}

// Starts the chase for the fielding squad; the batting squad ignores the hit. The ball's target is
// laid on the ground before measuring.
void TeamSquad::OnBallHit(float t, float dt, MatchState* match) {
    if (mBatting) return;
    Vec3 target, home;
    match->GetBallTarget(target);
    target.y = 0.0f;
    match->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
    // A ball that lands within INFIELD_CHASE_DISTANCE of the plate, the limit included, is open to
    // candidates from 0 up. Beyond it the search starts at 6, the first outfielder, so that
    // infielders don't leave the bases for it.
    const int32_t first = (target - home).Length() <= INFIELD_CHASE_DISTANCE ? 0 : 6;
    ClearMine(match);
    ChooseBallChaser(t, dt, first, target, match);
}

// ---- batting order

void TeamSquad::NextBatter(MatchState* match, uint32_t arg) {
    // A slot of -1 means that nobody has batted yet and steps to 0; slot 9 wraps round to 0.
    mLineupSlot = (mLineupSlot + 1) % PLAYERS;
    mBatterIndex = static_cast<int32_t>(mLineup[mLineupSlot]);
    PlayerCharacter* c = GetCharacter(mBatterIndex);
    if (!c) return;
    match->mBatterIndex = mBatterIndex;
    match->mBatter = c;
    c->PrepareToBat(arg);
}

// Moves the slot to the player's place in the order, so the next NextBatter goes on from there.
// For a player who isn't in the line-up the slot stays, and the batter at the current slot is
// used.
void TeamSquad::SetBatter(int32_t player, MatchState* match, uint32_t arg) {
    for (int s = 0; s < PLAYERS; ++s)
        if (mLineup[s] == static_cast<uint32_t>(player)) {
            mLineupSlot = s;
            break;
        }
    // Without a slot there is nothing to look up: -1 would index in front of the line-up.
    if (mLineupSlot < 0) return;
    mBatterIndex = static_cast<int32_t>(mLineup[mLineupSlot]);
    PlayerCharacter* c = GetCharacter(mBatterIndex);
    if (!c) return;
    match->mBatterIndex = mBatterIndex;
    match->mBatter = c;
    c->PrepareToBat(arg);
}

// Looks ahead without moving the slot. Each output pointer may be null when the caller doesn't
// need that value.
void TeamSquad::GetNextBatters(PlayerRecord** first, int32_t* firstSlot, PlayerRecord** second, int32_t* secondSlot,
                               PlayerRecord** third, int32_t* thirdSlot) const {
    PlayerRecord** records[3] = {first, second, third};
    int32_t* slots[3] = {firstSlot, secondSlot, thirdSlot};
    for (int k = 0; k < 3; ++k) {
        // With slot 8 the three results are 9, 0 and 1; with slot -1 they are 0, 1 and 2.
        const int32_t slot = ((mLineupSlot < 0 ? -1 : mLineupSlot) + 1 + k) % PLAYERS;
        if (slots[k]) *slots[k] = slot;
        if (records[k]) *records[k] = mTeam ? mTeam->GetPlayer(static_cast<int>(mLineup[slot])) : nullptr;
    }
}

// Clears the match's index alone. The squad keeps its own batter index and slot, so NextBatter
// carries on in order.
void TeamSquad::ClearBatterIndex(MatchState* match) { match->mBatterIndex = -1; }

// ---- ball and throws

bool TeamSquad::PitcherHasBall(MatchState* match) const {
    // The null test matters: with no figure and no holder, two null pointers would otherwise
    // compare as equal.
    return mCharacters[0] && match->GetBallHolder() == mCharacters[0];
}

// Clearing works for both kinds of squad, but a computer squad ignores a position, since the
// active figure is the one a person steers.
void TeamSquad::SetActivePlayer(int32_t player) {
    if (player == -1) {
        mActiveIndex = -1;
        return;
    }
    if (mComputerControlled) return;
    mActiveIndex = player;
    if (mPlayManager) mPlayManager->SetActivePlayer(true);
}

PlayerCharacter* TeamSquad::GetActiveCharacter() const { return GetCharacter(mActiveIndex); }

// Sets mActiveIndex directly rather than through SetActivePlayer, so it takes effect for a
// computer squad too, and the play manager isn't told.
void TeamSquad::GiveBall(int32_t player, MatchState* match) {
    PlayerCharacter* c = GetCharacter(player);
    if (!c) return;
    mActiveIndex = player;
    match->SetBallHolder(c);
}

// Hands out the jobs for a loose ball in a fixed order: the nearest candidate chases, the nearest
// of his partners backs him up, the formerly active fielder is sent back, and the rest cover
// bases. Later steps need the earlier results, because they leave out the chaser and the backup.
void TeamSquad::ChooseBallChaser(float t, float dt, int32_t firstCandidate, const Vec3& point, MatchState* match) {
    const int32_t previous = match->mActivePosition;
    int32_t winner = -1;
    float best = 0.0f;
    for (int i = firstCandidate < 0 ? 0 : firstCandidate; i < PLAYERS; ++i) {
        if (i == CATCHER || !mCharacters[i]) continue;
        const float d = (PositionOf(mCharacters[i]) - point).Length();
        // The winner test accepts the first candidate whatever best holds. A tie goes to the lower
        // position: with 12, 9 and 9 for positions 6, 7 and 8, position 7 wins.
        if (winner < 0 || d < best) winner = i, best = d;
    }
    if (winner < 0) return;
    match->mChaseDistance = best;
    ClearMine(match);
    mCharacters[winner]->SetMine(1, match);

    // A computer's chaser is told to run by his role. A person's squad only makes him the active
    // figure, and the direction keys then move him.
    if (mComputerControlled) {
        if (PlayerRole* role = mFieldingRoles[winner]) role->ChaseBall(match, t, dt);
    } else {
        mActiveIndex = winner;
        if (mPlayManager) mPlayManager->SetActivePlayer(true);
    }

    int32_t backup = -1;
    float nearest = 0.0f;
    // Unused places in the row hold -1 and are skipped. For winner 7 the row is 6, 8, 5; at
    // distances 30, 20 and 25 the backup is 8.
    for (int32_t partner : BACKUP_PARTNERS[winner]) {
        if (partner < 0 || !mCharacters[partner]) continue;
        const float d = (PositionOf(mCharacters[partner]) - point).Length();
        if (backup < 0 || d < nearest) backup = partner, nearest = d;
    }
    if (backup >= 0) {
        for (auto& r : mFieldingRoles)
            if (r) r->mBackingUp = 0;
        Vec3 direction, home;
        match->GetBallDirection(direction);
        match->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
        // The backup aims past the ball's point along its path, to meet a ball that gets by the
        // chaser. At or beyond the fence that spot can't be used, and he goes to the point itself.
        // Without a play manager the fence distance is 0, so the point is used then too.
        Vec3 spot = point + direction * BACKUP_LEAD;
        const float fence = mPlayManager ? mPlayManager->GetFenceDistance() : 0.0f;
        if ((spot - home).Length() >= fence) spot = point;
        spot.y = 0.0f;
        if (PlayerRole* role = mFieldingRoles[backup]) {
            role->SetTarget(spot.x, spot.y, spot.z);
            role->SetMode(BACKUP_PERSON_CATCHING_BALL);
            role->ToNeutral(t, dt);
            role->mBackingUp = 1;
        }
    }

    // The fielder who was active before this choice and now has no part in the chase goes back to
    // his standing point, or to the base itself for the first and third basemen. CoverBases still
    // runs after this and may send him elsewhere.
    if (previous >= 0 && previous < PLAYERS && previous != winner && previous != backup) {
        if (PlayerRole* role = mFieldingRoles[previous]) {
            Vec3 p = role->GetStandingPoint();
            if (previous == THIRD_BASEMAN) match->GetBasePoint(p, MatchState::THIRD_BASE_POINT);
            else if (previous == FIRST_BASEMAN) match->GetBasePoint(p, MatchState::FIRST_BASE_POINT);
            role->SetTarget(p.x, p.y, p.z);
            role->SetMode(GET_READY);
            role->ToNeutral(t, dt);
            role->mMoveInputEnabled = 1;
        }
    }
    CoverBases(t, dt, match, winner, backup);
}

// Leaves the decision to each remaining role. The chaser and backup indices are passed on so that
// a role can take into account who is away from his base.
void TeamSquad::CoverBases(float t, float dt, MatchState* match, int32_t chaser, int32_t backup) {
    for (int i = 0; i < PLAYERS; ++i) {
        if (i == chaser || i == backup || !mCharacters[i]) continue;
        if (PlayerRole* role = mFieldingRoles[i]) role->CoverBase(t, dt, match, chaser, backup);
    }
}

// Checks whether the right man is still chasing. The target is the ball's own position, replaced
// by the play manager's value if there is a manager, and by the landing target while the ball is
// in flight and hasn't touched the ground.
void TeamSquad::RechooseBallChaser(float t, float dt, MatchState* match) {
    PlayerCharacter* chaser = nullptr;
    for (auto& c : mCharacters)
        if (c && c->IsMine()) {
            chaser = c;
            break;
        }
    BallNode* ball = match->GetBall();
    Vec3 target = ball ? ball->GetWorldTranslate() : Vec3::ZERO;
    if (mPlayManager) mPlayManager->GetBallPosition(target);
    if (match->GetBallStatus() == BALL_IN_FLIGHT && !match->mBallGrounded) match->GetBallTarget(target);
    // Leaving here keeps mRechooseChaser set, so the request is tried again next frame; past this
    // line it is used up.
    if (!chaser || match->GetBallStatus() != BALL_IN_FLIGHT) return;

    const float speed = ball && ball->GetRigidBody() ? ball->GetRigidBody()->GetSpeed() : 0.0f;
    const float run = chaser->GetRunSpeed();
    match->mRechooseChaser = 0;
    // The chaser keeps the job if the ball is slower than he runs and lies within three times his
    // run speed. At run speed 20 and ball speed 15, a ball 50 away stays his, and one 70 away
    // starts a new choice.
    if (speed < run && (PositionOf(chaser) - target).Length() < 3.0f * run) return;
    ClearMine(match);
    ChooseBallChaser(t, dt, 0, target, match);
}

// Picks the base from the runners who aren't marked. Infielders go for the first such runner's
// destination. The two left outfielders choose third with two or more runners and second with
// fewer; the two right outfielders choose second. With no such runner, or no figure at the
// position, the answer is second. The result is also stored in the match.
int32_t TeamSquad::ChooseThrowTarget(int32_t position, MatchState* match) {
    int32_t base = 1;
    if (GetCharacter(position)) {
        BaseRunnerCoordinator* runners = nullptr;
        // The runners belong to the other squad, so the batting team's coordinator is looked up
        // through the match.
        for (int side = 0; side < 2; ++side)
            if (auto* squad = match->GetTeam(side); squad && squad->IsBatting())
                runners = squad->GetRunnerCoordinator();
        PlayerCharacter* lead = nullptr;
        int32_t n = 0;
        for (int i = 0; runners && i < 4; ++i) {
            PlayerCharacter* r = runners->GetRunner(i);
            if (!r || runners->IsMarked(r)) continue;
            if (!lead) lead = r;
            ++n;
        }
        if (n > 0) {
            if (position <= SHORTSTOP) {
                const int32_t d = lead->GetRunnerDestination();
                // A destination of 3 sends the throw home; one outside 0 to 3, such as -1, falls
                // back to second.
                base = d >= 0 && d <= 3 ? d : 1;
            } else if (position <= LEFT_CENTER_FIELD) {
                base = n >= 2 ? 2 : 1;
            }
        }
    }
    match->mTargetBase = base;
    return base;
}

// Prepares both ends of a throw; the ball itself isn't moved here. False comes only from the case
// where thrower and receiver are the same man. With noThrow set it stops once the receiver is
// named and the throw is marked as requested, leaving targets and ball status alone.
bool TeamSquad::ThrowToPlayer(float t, float dt, int32_t thrower, int32_t receiver, const Vec3& target,
                              uint8_t noThrow, MatchState* match, uint8_t relay) {
    PlayerCharacter* from = GetCharacter(thrower);
    // The thrower is himself the man meant to receive. Within one unit of a base he keeps the ball
    // and the throw is refused; elsewhere his cover partner takes the receiver's place, and
    // without a partner it is refused as well.
    if (thrower == receiver) {
        if (from) {
            const Vec3 at = PositionOf(from);
            for (int b = 0; b < 4; ++b) {
                Vec3 base;
                match->GetBasePoint(base, b);
                if ((at - base).SqrLength() <= 1.0f) return false;
            }
        }
        PlayerRole* role = GetFieldingRole(thrower);
        receiver = role ? role->mCoverPartner : -1;
        if (receiver < 0) return false;
    }
    PlayerCharacter* to = GetCharacter(receiver);
    if (!to) return true;
    match->mThrowReceiver = to;
    // UpdateHeldBallThrow tests this mark and doesn't ask for a second throw while it is set.
    if (from) from->SetThrowRequested(1);
    if (mPlayManager) mPlayManager->ResetBaseTimes();
    if (noThrow) return true;

    if (PlayerRole* role = GetFieldingRole(receiver)) {
        // The receiver's point, not only his target: he turns to it while he waits for the throw.
        role->SetReceivePoint(target.x, 0.0f, target.z);
        role->FacePoint(Vec3(target.x, 0.0f, target.z));
        role->SetMode(GET_READY);
        role->ToNeutral(t, dt);
    }
    if (PlayerRole* role = GetFieldingRole(thrower)) {
        role->mWaitForReceiver = relay;
        role->mThrown = 0;
    }
    if (from) {
        // The caller's height is replaced: the ball is aimed at THROW_HEIGHT, while the receiver's
        // own points lie on the ground at 0.
        from->SetThrowTarget(Vec3(target.x, THROW_HEIGHT, target.z));
        from->SetMine(0, match);
    }
    // With no active figure, direction keys steer nobody in the field until another fielder is
    // made active.
    mActiveIndex = -1;
    if (!match->IsTimeOut()) {
        match->SetBallStatus(BALL_THROW_TO_PERSON);
        return true;
    }
    // In a time-out the throw just returns the ball, so everyone but the receiver, the thrower
    // included, goes back to his standing point.
    match->SetBallStatus(BALL_THROW_TO_PITCHER);
    for (int i = 0; i < PLAYERS; ++i) {
        PlayerRole* role = mFieldingRoles[i];
        if (i == receiver || !role || !mCharacters[i]) continue;
        role->ToNeutral(t, dt);
        const Vec3 p = role->GetStandingPoint();
        role->SetTarget(p.x, p.y, p.z);
        role->mBackingUp = 0;
        role->SetMode(GET_READY);
    }
    return true;
}

void TeamSquad::UpdateHeldBallThrow(float t, float dt, MatchState* match) {
    if (!mComputerControlled || match->IsTimeOut()) return;
    PlayerCharacter* holder = match->GetBallHolder();
    // A throw already asked for is under way: asking again would keep the thrower as the active
    // fielder until the ball leaves his hand.
    if (!holder || holder->IsThrowRequested()) return;
    // Starts at 1, so a ball held by the pitcher isn't thrown from here.
    for (int i = 1; i < PLAYERS; ++i)
        if (holder && mCharacters[i] == holder && mFieldingRoles[i]) {
            // The returned base isn't needed: the call leaves it in the match's mTargetBase, so it
            // has to come before the throw to the chosen base.
            ChooseThrowTarget(i, match);
            mFieldingRoles[i]->ThrowToChosenBase(t, dt, match);
            return;
        }
}

// Role states 3 to 6 stand for being on first, second, third and home, hence base + 3. With a play
// manager present, a fielding squad answers false.
bool TeamSquad::IsRunnerOnBase(int32_t base) const {
    if (!mRunnerCoordinator || base < 0 || base > 3) return false;
    if (mPlayManager && !mBatting) return false;
    for (int i = 0; i < BaseRunnerCoordinator::LIST_SIZE; ++i) {
        PlayerCharacter* r = mRunnerCoordinator->GetRunner(i);
        // The runner list has no gaps, so the first null ends it.
        if (!r) break;
        if (r->GetRole() && r->GetRole()->mState == base + 3) return true;
    }
    return false;
}

bool TeamSquad::IsRunnerHeadingFor(int32_t base) const {
    if (!mRunnerCoordinator || base < 0 || base > 3) return false;
    if (mPlayManager && !mBatting) return false;
    for (int i = 0; i < BaseRunnerCoordinator::LIST_SIZE; ++i) {
        PlayerCharacter* r = mRunnerCoordinator->GetRunner(i);
        if (!r) break;
        // The first runner found running decides the answer, and later ones aren't looked at. If
        // he is heading for third, asking about second gives false even with another man on his
        // way there.
        if (r->GetRole() && r->GetRole()->mState == RUNNING) return r->GetRunnerDestination() == base;
    }
    return false;
}

// ---- human controls

void TeamSquad::OnCommand(uint32_t code, float t, float dt, void* squad) {
    if (squad) static_cast<TeamSquad*>(squad)->Command(code, t, dt);
}

void TeamSquad::OnDirection(uint32_t bits, const Vec3* direction, float angle, float t, float dt, void* squad) {
    if (squad) static_cast<TeamSquad*>(squad)->Direction(bits, direction, angle, t, dt);
}

// True when the ball was hit after the current play began. A hit time left from an earlier play
// fails the test.
bool TeamSquad::HitThisPlay(const MatchState* match) const { return match->mPlayStartTime < match->mHitTime; }

// The base is 0 to 3 and indexes kPoints unchecked; Command passes just those four values. The
// order is dropped when the squad is batting, nobody is active or the role may not throw now.
void TeamSquad::ThrowByCommand(int32_t base, float t, float dt, MatchState* match) {
    if (mBatting) return;
    PlayerCharacter* c = GetActiveCharacter();
    PlayerRole* role = GetFieldingRole(mActiveIndex);
    if (!c || !role || !MayThrow(role, match)) return;
    // During a time-out the ball is on its way to the pitcher, so he has nowhere to send it.
    if (match->IsTimeOut() && mActiveIndex == PITCHER) return;
    static constexpr int32_t kPoints[4] = {MatchState::FIRST_BASE_POINT, MatchState::SECOND_BASE_POINT,
                                           MatchState::THIRD_BASE_POINT, MatchState::HOME_PLATE_POINT};
    Vec3 target;
    match->GetBasePoint(target, kPoints[base]);
    target.y = THROW_HEIGHT;
    c->SetThrowTarget(target);
    switch (base) {
        case 0: role->ThrowToFirst(t, dt, match, 0); break;
        case 1: role->ThrowToSecond(t, dt, match, 0); break;
        case 2: role->ThrowToThird(t, dt, match, 0); break;
        default: role->ThrowToHome(t, dt, match, 0); break;
    }
    match->mTargetBase = base;
}

// Codes arrive whatever the state of play, so each case checks for itself whether the order
// applies now. Orders that don't fit are dropped, not stored for later.
void TeamSquad::Command(uint32_t code, float t, float dt) {
    MatchState* match = Match();
    if (!match || code == COMMAND_NONE || code >= COMMAND_COUNT) return;
    const bool human = !mComputerControlled;
    const bool homeRun = match->GetPlayState() == HOME_RUN;
    const bool mayPitch = !mBatting && !match->IsTimeOut() && match->mPitchAllowed == 1;
    // Null while fielding or while the match has no batter, which makes the swing keys do nothing.
    PlayerCharacter* batter = mBatting && mBatterIndex >= 0 && match->mBatter ? GetCharacter(mBatterIndex) : nullptr;
    switch (code) {
        case COMMAND_THROW_BUTTON_DOWN:
            if (!mBatting) {
                PlayerRole* role = GetFieldingRole(mActiveIndex);
                if (role && MayThrow(role, match) && !(match->IsTimeOut() && mActiveIndex == PITCHER))
                    role->ThrowButtonDown(t, dt, match);
            }
            break;
        case COMMAND_THROW_TO_HOME: ThrowByCommand(3, t, dt, match); break;
        case COMMAND_THROW_TO_FIRST: ThrowByCommand(0, t, dt, match); break;
        case COMMAND_THROW_TO_SECOND: ThrowByCommand(1, t, dt, match); break;
        case COMMAND_THROW_TO_THIRD: ThrowByCommand(2, t, dt, match); break;
        case COMMAND_SWING_PRESS:
            if (batter) batter->SwingPress(t, dt, match);
            break;
        case COMMAND_SWING_RELEASE:
            if (batter) batter->SwingRelease(t, dt, match);
            break;
        case COMMAND_START_PITCH:
            if (mayPitch && mCharacters[0]) mCharacters[0]->StartPitch(t, dt, match);
            break;
        case COMMAND_ADVANCE_RUNNERS:
        case COMMAND_HOLD_RUNNERS:
        case COMMAND_RETURN_RUNNERS: {
            // During a home run the runner flags are frozen: neither the key-held nor the
            // key-released codes change them.
            if (homeRun) break;
            uint8_t& flag = code == COMMAND_ADVANCE_RUNNERS ? mAdvanceRunners
                            : code == COMMAND_HOLD_RUNNERS  ? mHoldRunners
                                                            : mReturnRunners;
            // Cleared first, so that the order lapses as soon as one of the conditions below no
            // longer holds, even with the key still down.
            flag = 0;
            const bool inAir = match->GetBallStatus() == BALL_IN_FLIGHT && !match->mBallGrounded;
            // Orders count after a fair hit in this play. Advancing must also wait while a fly
            // ball is in the air, but holding and returning need not. As the code is sent every
            // frame, a held advance key takes effect once the ball has touched the ground.
            if (human && mBatting && HitThisPlay(match) && match->mFairBall && (code != COMMAND_ADVANCE_RUNNERS || !inAir))
                flag = 1;
            break;
        }
        case COMMAND_ADVANCE_RUNNERS_OFF:
        case COMMAND_HOLD_RUNNERS_OFF:
        case COMMAND_RETURN_RUNNERS_OFF:
            if (homeRun || !human || !mBatting) break;
            (code == COMMAND_ADVANCE_RUNNERS_OFF ? mAdvanceRunners
             : code == COMMAND_HOLD_RUNNERS_OFF  ? mHoldRunners
                                                 : mReturnRunners) = 0;
            break;
        case COMMAND_SHIFT_OUTFIELD:
            if (!human || mBatting) break;
            for (int i = LEFT_FIELD; i <= RIGHT_FIELD; ++i) {
                // The comparison relies on the order of the ball statuses: shifting ends once the
                // ball is past BALL_PITCHER_READY.
                if (PlayerCharacter* c = GetCharacter(i); c && match->GetBallStatus() <= BALL_PITCHER_READY)
                    c->ShiftStandingPoint(t, dt, match);
            }
            break;
        case COMMAND_RESET_PLAY:
            if (mPlayManager) mPlayManager->ResetPlay(t, dt);
            break;
        case COMMAND_SELECT_PITCH:
        case COMMAND_SELECT_PITCH_UP:
        case COMMAND_SELECT_PITCH_DOWN:
        case COMMAND_SELECT_PITCH_LEFT:
        case COMMAND_SELECT_PITCH_LEFT_UP:
        case COMMAND_SELECT_PITCH_LEFT_DOWN:
        case COMMAND_SELECT_PITCH_RIGHT:
        case COMMAND_SELECT_PITCH_RIGHT_UP:
        case COMMAND_SELECT_PITCH_RIGHT_DOWN:
            // The code's offset is the table index, so the nine pitch codes must stay consecutive
            // and in the table's order. COMMAND_SELECT_PITCH_LEFT is 12, and 12 - 9 = 3 gives kind
            // 6.
            if (mayPitch && mCharacters[0])
                mCharacters[0]->SelectPitch(kPitchKinds[code - COMMAND_SELECT_PITCH], t, dt, match);
            break;
        default: break;
    }
}

// Steers the batter while batting and the active fielder otherwise. A low byte of 0 is ignored. If
// its lower four bits are clear, as in 0x10, the figure is told of a release; otherwise it gets
// the direction, with a flag of 1 when 0x04 or 0x08 is set.
void TeamSquad::Direction(uint32_t bits, const Vec3* direction, float angle, float t, float dt) {
    if ((bits & 0xFF) == 0) return;
    MatchState* match = Match();
    if (!match) return;
    PlayerCharacter* c = nullptr;
    if (mBatting) c = mBatterIndex >= 0 && match->mBatter ? GetCharacter(mBatterIndex) : nullptr;
    else c = GetActiveCharacter();
    if (!c) return;
    if ((bits & 0x0F) == 0) c->OnDirectionReleased(t, dt, match);
    else c->OnDirectionInput(t, dt, direction, angle, (bits & 0x0C) ? 1 : 0, match, bits);
}

// ---- saved games

bool TeamSquad::Save(std::ostream& out) const {
    // A slot of -1 goes out as 0xFFFFFFFF and turns back into -1 in Load. With the ten line-up
    // entries the record is 44 bytes, and Load has to read it in this same order.
    WriteU32(out, static_cast<uint32_t>(mLineupSlot));
    if (!out) return false;
    for (uint32_t entry : mLineup) {
        WriteU32(out, entry);
        if (!out) return false;
    }
    return true;
}

// Reads into locals and copies them over after the checks, so a short or refused record leaves the
// current line-up untouched.
bool TeamSquad::Load(std::istream& in) {
    uint32_t slot = 0, lineup[PLAYERS] = {};
    if (!ReadU32(in, slot)) return false;
    for (uint32_t& entry : lineup)
        if (!ReadU32(in, entry)) return false;
    const int32_t s = static_cast<int32_t>(slot);
    bool valid = s >= -1 && s < PLAYERS;
    // The entries are unsigned, so one upper bound is enough: a stored negative number shows up as
    // a very large one and is refused.
    for (uint32_t entry : lineup) valid = valid && entry < PLAYERS;
    if (!valid) {
        std::fprintf(stderr, "Saved line-up refused: a batting slot or player index is out of range.\n");
        return false;
    }
    mLineupSlot = s;
    for (int i = 0; i < PLAYERS; ++i) mLineup[i] = lineup[i];
    return true;
}
