/*
 * Builds a ballpark, two squads, a ball with its physics and the field markers, then umpires the
 * game frame by frame. Update hands a regular game to Referee and a derby to DerbyStep; both judge
 * what the previous step left in the shared MatchState, then move squads and ball in SteppedFrame.
 * SetPhase switches between live play (0) and dead time (1) and stamps the play's start, against
 * which later times are compared to tell this play's events from older ones. Rulings go out
 * through Report. Setup or SetupDerby must succeed before Update, and Shutdown releases what they
 * built.
 */
#include "game/match/play/PlayManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "framework/nixDebugText.h"
#include "framework/nixRandom.h"
#include "game/data/GameDataTables.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/GameServices.h"
#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/FlatStadium.h"
#include "game/match/presentation/CrowdAmbience.h"

namespace {

constexpr float BASE_PATH = 19.812065f;
constexpr float DEG = 0.0174532925f;

// Yields null when memory runs out; CreateStadium tests for that before it loads the park.
PlayStadium* MakeFlatStadium() { return new (std::nothrow) FlatStadium; }
// One maker serves the whole program, so a change through SetStadiumMaker affects the next set-up
// of whichever play manager runs it.
PlayManager::StadiumMaker sStadiumMaker = &MakeFlatStadium;

// Passes null through, so callers can hand in an empty runner slot and test just the role. The
// cast is unchecked: the figure's offence role must really be an OffenseRole.
OffenseRole* OffenseOf(PlayerCharacter* c) { return c ? static_cast<OffenseRole*>(c->GetOffenseRole()) : nullptr; }

// May be null when nothing is drawn, so callers test it before attaching or detaching nodes.
qvtRevarazaScene* Scene() { return gGameServices.scene; }

// The squad's computer flag and key set for each play mode and side.
struct SideControl {
    uint8_t computer;
    int32_t keys;
};
// Two humans get key sets 0 and 1 by side. With one human he gets key set 0 whichever side he has:
// PLAY_COMPUTER_HUMAN gives side 0 {1, 0} and side 1 {0, 0}. A mode not named here leaves both
// sides to the computer.
SideControl ControlFor(int32_t mode, int32_t side) {
    switch (mode) {
    case PlayManager::PLAY_HUMAN_HUMAN:
    case PlayManager::PLAY_DERBY_BOTH: return {0, side};
    case PlayManager::PLAY_HUMAN_COMPUTER: return side == 0 ? SideControl{0, 0} : SideControl{1, 0};
    case PlayManager::PLAY_COMPUTER_HUMAN:
    case PlayManager::PLAY_DERBY_TARGET: return side == 0 ? SideControl{1, 0} : SideControl{0, 0};
    default: return {1, 0};
    }
}

}  // namespace

// ---------------------------------------------------------------- construction and set-up

PlayManager::PlayManager() {
    // Without a debug text there is nothing to register with; mRegistered remembers which case it
    // was, so the destructor removes just what was added.
    if (nixDebugText* debug = gGameServices.GetDebugText()) {
        debug->AddSource(this);
        mRegistered = true;
    }
}

PlayManager::~PlayManager() {
    Shutdown();
    // The debug text is looked up again rather than kept from the constructor, because it may be
    // gone by now.
    if (nixDebugText* debug = gGameServices.GetDebugText(); mRegistered && debug) debug->RemoveSource(this);
}

// Null puts the flat park back, so sStadiumMaker can be called without a test.
void PlayManager::SetStadiumMaker(StadiumMaker maker) { sStadiumMaker = maker ? maker : &MakeFlatStadium; }

// A side other than 0 or 1 gives null instead of reading past the array; callers test the result.
TeamSquad* PlayManager::GetSquad(int32_t side) const { return side == 0 || side == 1 ? mSquads[side].Get() : nullptr; }

// Returns 0 on success and -1 on failure, with the reason in error if the caller passed one. The
// progress amount is shared out as 0.2 for the park and 0.4 for each squad, which adds up to the
// whole. A failure leaves the parts already built in place, and Shutdown releases them.
int32_t PlayManager::Setup(int32_t mode, RefPtr<TeamRecord> side0, RefPtr<TeamRecord> side1, int32_t field,
                           int32_t level, ProgressCallback progress, void* context, float amount, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return -1;
    };
    mPlayMode = mode;
    mTeams[0] = side0;
    mTeams[1] = side1;
    mLevel = level;
    // An off-screen game builds nothing: Update ignores it, IsGameOver is true at once and
    // GetScores draws its result.
    if (mode == PLAY_OFFSCREEN) return 0;
    // A match state left from an earlier set-up is reused, which is why ResetForNewGame has to
    // clear it below.
    if (!mState) mState = new (std::nothrow) MatchState;
    if (!mState) return fail("there is not enough memory for the match");
    // Set before the park and squads are made, since those steps are handed this match state and
    // write into it.
    mState->mPlayManager = this;
    if (!CreateStadium(level, field, progress, context, amount * 0.2f))
        return fail(mStadium && !mStadium->GetLoadError().empty() ? mStadium->GetLoadError()
                                                                  : "the ballpark could not be loaded");
    for (int side = 0; side < 2; ++side)
        if (!CreateSquad(side, false, 0, progress, context, amount * 0.4f))
            return fail(mTeams[side] ? "the team " + std::string(mTeams[side]->GetName()) + " could not be set up"
                                     : std::string(side == 0 ? "the home side has no team" : "the visitors have no team"));
    if (!CreateBallPhysicsAndMarker(true)) return fail("the ball, its physics or the field markers could not be made");
    ResetForNewGame(mState->mTime);
    // CreateSquad gave the batting role by side number; here it is set again from the sides the
    // match state now names.
    mSquads[GetFieldingSide()]->SetBatting(0, mState);
    mSquads[GetBattingSide()]->SetBatting(1, mState);
    // Must follow ResetForNewGame, which leaves the ball without a holder.
    mState->SetBallHolder(mSquads[GetFieldingSide()]->GetCharacter(PITCHER));
    return 0;
}

int32_t PlayManager::SetupDerby(int32_t mode, RefPtr<TeamRecord> side0, RefPtr<TeamRecord> side1, int32_t batter0,
                                int32_t batter1, int32_t unused, int32_t level, int32_t outsChoice,
                                ProgressCallback progress, void* context, float amount) {
    (void)unused;
    mPlayMode = mode;
    mTeams[0] = side0;
    mTeams[1] = side1;
    mLevel = level;
    // The choice becomes a number of outs: 0 gives 10, 1 gives 15 and other values give 20.
    mDerbyOutsLimit = DerbyOutsLimit(outsChoice);
    if (!mState) mState = new (std::nothrow) MatchState;
    if (!mState) return -1;
    mState->mPlayManager = this;
    // Takes one draw from the shared generator, so a seeded run depends on this draw staying ahead
    // of the ones that follow.
    const int32_t field = gRandom.Next() % 3;
    // The park is loaded at level 3 whatever level was asked for; the caller's level reaches the
    // squads through mLevel.
    if (!CreateStadium(3, field, progress, context, amount * 0.2f)) return -1;
    if (!CreateSquad(0, true, batter0, progress, context, amount * 0.4f)) return -1;
    if (!CreateSquad(1, true, batter1, progress, context, amount * 0.4f)) return -1;
    if (!CreateBallPhysicsAndMarker(false)) return -1;
    // Control follows the role here, not the side: in target mode the computer pitches and the
    // human bats. ChangeSides applies the same rule after the roles swap.
    mSquads[GetFieldingSide()]->SetComputerControlled(mode == PLAY_DERBY_TARGET || mComputerOnly ? 1 : 0);
    mSquads[GetBattingSide()]->SetComputerControlled(mComputerOnly ? 1 : 0);
    ResetForNewGame(mState->mTime);
    return 0;
}

// The steps after the squads: the ball, the physics, the markers, then all of it put in place.
// The derby's match state keeps no squads.
bool PlayManager::CreateBallPhysicsAndMarker(bool keepSquads) {
    // The order matters: the walls and the ball are added to mPhysics, so it must exist first, and
    // the markers must exist before they are attached and hidden. A false return leaves the
    // finished parts for Shutdown.
    if (!CreateBall()) return false;
    mPhysics = new (std::nothrow) nixRigidBodyManager;
    if (!mPhysics) return false;
    if (!CreateLandingMarker()) return false;
    if (!CreateActiveMarker()) return false;
    if (keepSquads) mState->SetTeams(mSquads[0], mSquads[1]);
    if (Scene()) Scene()->AttachToLayer2(mLandingMarker);
    mLandingMarker->Update(0.0f);
    ShowLandingMarker(false);
    if (Scene()) Scene()->AttachToLayer2(mActiveMarker);
    // The base class is named because the marker's own Update takes the time, step and match
    // state, and would hide the one-argument version.
    mActiveMarker->NiNode::Update(0.0f);
    SetActivePlayer(false);
    mStadium->AddWalls(mPhysics);
    if (Scene()) mStadium->AttachToScene(Scene());
    mBall->AddToPhysics(mPhysics);
    return true;
}

// Loads the park, then copies the points the rules need into the match state, so that later code
// asks the state and not the park. False means no park, a failed load or no memory for the tint.
bool PlayManager::CreateStadium(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) {
    mStadium = sStadiumMaker();
    if (!mStadium || !mStadium->Load(level, field, progress, context, amount)) return false;
    const Vec3 home = mStadium->GetPoint(PlayStadium::HOME_PLATE);
    const int32_t order[5] = {PlayStadium::FIRST_BASE, PlayStadium::SECOND_BASE, PlayStadium::THIRD_BASE,
                              PlayStadium::HOME_PLATE, PlayStadium::PITCHER};
    // The same index is used for the park's point and the match state's, so the two numberings
    // must agree.
    for (int32_t point : order) {
        const Vec3 p = mStadium->GetPoint(point);
        mState->SetFieldPoint(point, p.x, p.y, p.z);
    }
    (void)home;
    // The benches lie 4 to either side of the plate and 3.25 behind it, since fair ground runs
    // towards positive z.
    mState->SetFieldPoint(MatchState::HOME_BENCH_POINT, 4.0f, 0.0f, -3.25f);
    mState->SetFieldPoint(MatchState::VISITOR_BENCH_POINT, -4.0f, 0.0f, -3.25f);
    mState->mPlayingAreaRadius = GROUND_RULE_DISTANCE;
    mState->mPlayingAreaApex = mStadium->GetFencePoint();
    mState->mPlayingAreaNearestDepth = NEAREST_DEPTH;
    // A park without surroundings gets no tint properties; SetStadiumTint and UpdateStadiumLight
    // then do nothing.
    if (NiAVObject* environment = mStadium->GetEnvironment()) {
        mStadiumTint = new (std::nothrow) NiMaterialProperty;
        mStadiumVertexColour = new (std::nothrow) NiVertexColorProperty;
        if (!mStadiumTint || !mStadiumVertexColour) return false;
        environment->AttachProperty(mStadiumTint);
        environment->AttachProperty(mStadiumVertexColour);
        mStadiumVertexColour->mode = 2;
        // Starts at full brightness, until UpdateStadiumLight has a light source to follow.
        SetStadiumTint(1.0f);
    }
    return true;
}

// The vertex colours give the surroundings their ambient and diffuse colour, so the tint is written
// there too: it never washes the park out as an emitted colour would.
void PlayManager::SetStadiumTint(float level) {
    if (!mStadiumTint) return;
    mStadiumTint->ambient = NiColor{level, level, level};
    mStadiumTint->diffuse = NiColor{level, level, level};
    // The colours are written straight into the property's fields, so it has to be told that they
    // changed.
    mStadiumTint->MarkChanged();
}

// Makes one squad and gives it its control, side and first role: side 1, the visitors, starts at
// bat. The squad is stored before it is initialised, so one that fails to load can still be
// released by Shutdown.
bool PlayManager::CreateSquad(int32_t side, bool derby, int32_t batter, ProgressCallback progress, void* context,
                              float amount) {
    mSquads[side] = new (std::nothrow) TeamSquad;
    if (!mSquads[side]) return false;
    SideControl control = ControlFor(mPlayMode, side);
    // The computer-only setting overrides the play mode for both sides.
    if (mComputerOnly) control.computer = 1;
    const int32_t result =
        derby ? mSquads[side]->InitDerby(mTeams[side], control.computer, control.keys, this, batter, mLevel, progress,
                                         context, amount)
              : mSquads[side]->Init(mTeams[side], control.computer, control.keys, this, mLevel, progress, context,
                                    amount);
    if (result != 0) return false;
    mSquads[side]->mSide = side;
    mSquads[side]->SetBatting(side == 1 ? 1 : 0, mState);
    return true;
}

bool PlayManager::CreateBall() {
    mBall = new (std::nothrow) BallNode;
    if (!mBall) return false;
    // The match state must know the ball before Create, which is handed that state.
    mState->SetBall(mBall);
    if (mBall->Create(mState) != 0) return false;
    if (Scene()) Scene()->AttachToLayer0(mBall);
    mBall->Update(0.0f);
    return true;
}

bool PlayManager::CreateLandingMarker() {
    mLandingMarker = new (std::nothrow) LandingMarker;
    return mLandingMarker && mLandingMarker->Create() == 0;
}

bool PlayManager::CreateActiveMarker() {
    mActiveMarker = new (std::nothrow) ActivePlayerMarker;
    return mActiveMarker && mActiveMarker->Load() == 0;
}

// Clears whatever an earlier game left in the reused match state and in the play flags, and opens
// the game in dead time.
void PlayManager::ResetForNewGame(float t) {
    mState->mPlayManager = this;
    mState->ClearCount();
    mState->SetBallHolder(nullptr);
    mState->SetBallStatus(BALL_UMP);
    mState->ResetInning();
    mState->ClearOuts();
    mState->SetBall(mBall);
    // Must come before mDeadSince is set below: if the old state was still live, SetPhase stamps
    // that field itself and would overwrite the -1 that Update looks for.
    SetPhase(1, t);
    mState->ResetLineScore();
    mState->ResetHit();
    mFlyOutCalled = mSideChanging = mPlayersSettled = 0;
    // The game opens in a dead period, timed from its first frame (below, in Update): the clock has
    // run on through the menus and the games before this one.
    mDeadSince = -1.0f;
    mDeadNudged = 0;
}

// Opens the first dead period again at the current time, lets the squads notify their players and
// takes the first snapshot. It does nothing for an off-screen game or before set-up.
void PlayManager::Begin() {
    if (mPlayMode == PLAY_OFFSCREEN || !mState) return;
    SetPhase(1, mState->mTime);
    for (auto& squad : mSquads)
        if (squad) squad->NotifyPlayers();
    TakeSnapshot();
}

// Takes the game apart in dependency order: walls and ball leave the physics while all three still
// exist, the tint leaves the surroundings before the park goes, and the match state is deleted
// last. Each part is tested and then cleared, so a second call, or one after a half-finished
// set-up, does no harm.
void PlayManager::Shutdown() {
    if (mPhysics) {
        if (mStadium) mStadium->RemoveWalls(mPhysics);
        if (mBall) mBall->RemoveFromPhysics(mPhysics);
        mPhysics = nullptr;
    }
    if (mStadium) {
        if (Scene()) mStadium->DetachFromScene(Scene());
        if (NiAVObject* environment = mStadium->GetEnvironment()) {
            if (mStadiumTint) environment->DetachProperty(mStadiumTint);
            if (mStadiumVertexColour) environment->DetachProperty(mStadiumVertexColour);
        }
        mStadium = nullptr;
    }
    mStadiumTint = nullptr;
    mStadiumVertexColour = nullptr;
    for (auto& squad : mSquads)
        if (squad) {
            squad->Shutdown();
            squad = nullptr;
        }
    // The match state gives up its squads here, or it would keep referring to squads that have
    // been shut down.
    if (mState) mState->SetTeams(nullptr, nullptr);
    if (mBall) {
        if (Scene()) Scene()->DetachChild(mBall);
        mBall->Destroy();
        mBall = nullptr;
    }
    if (mLandingMarker) {
        if (Scene()) Scene()->DetachChild(mLandingMarker);
        mLandingMarker = nullptr;
    }
    if (mActiveMarker) {
        if (Scene()) Scene()->DetachChild(mActiveMarker);
        mActiveMarker->Unload();
        mActiveMarker = nullptr;
    }
    mActiveMarkerShown = 0;
    // These point at figures of the squads just released, so they must not outlive them.
    mLastHolder = nullptr;
    mLastPutOut = mLastScorer = nullptr;
    if (mState) mState->SetBall(nullptr);
    delete mState;
    mState = nullptr;
    mLightSource = nullptr;
}

// ---------------------------------------------------------------- the frame

void PlayManager::Update(float t, float dt) {
    // Nothing runs for an off-screen game or before set-up has made the match state.
    if (mPlayMode == PLAY_OFFSCREEN || !mState) return;
    // The game's opening dead period began with the step before its first frame.
    if (mDeadSince < 0.0f) mDeadSince = std::max(t - dt, 0.0f);
    if (IsDerby()) {
        DerbyStep(t, dt);
    } else {
        Referee(t, dt);
        WatchStalledPlay(t, dt);
    }
    // Stored at the end of the frame, so code that runs inside a frame without a time of its own,
    // such as ScoreHomeRun, works with the previous frame's time and step.
    mLastTime = t;
    mLastDt = dt;
}

// One frame of a regular game. Side changes come first, then the rulings on what the last step
// produced, then the turn from dead time to a new play, and last the movement of squads and ball
// with a check for a landing.
void PlayManager::Referee(float t, float dt) {
    if (!mState->mGameOver) {
        if (mSideChanging) {
            ChangeSides(t, dt);
        } else if (mState->GetOuts() >= 3 && mSideChangeTime < t) {
            // The third out is followed by a pause, up to mSideChangeTime, before the sides
            // change. The first call does the set-up; if the players are not yet in place, the
            // second call in the same frame tests them again.
            ChangeSides(t, dt);
            if (mSideChanging) ChangeSides(t, dt);
        } else if (mState->IsTimeOut() && mState->GetBallHolder() &&
                   mState->GetBallHolder()->GetFieldPosition() == PITCHER && gGameServices.AnyInputPressed()) {
            // In dead time, once the pitcher has the ball, a key press sends the fielders straight
            // to their places instead of waiting for them to walk.
            if (TeamSquad* fielding = GetSquad(GetFieldingSide())) fielding->ReturnToPositions(t, dt, mState);
        }
        // From the third out to the side change nothing more is judged: a runner crossing now is late.
        if (!mState->IsTimeOut() && !mSideChanging && !ThirdOutMade()) {
            // JudgePitch comes last because it can end the play, and SetPhase then wipes the base
            // times and the last scorer that the two calls before it use.
            JudgeBases(t, dt);
            ScoreRuns(t, dt);
            JudgePitch(t, dt);
        }
        // IsPlayOver is true both when a live play ends and when dead time gives way to a new
        // play. Asking IsTimeOut afterwards lets just the second case through, so this block sets
        // up a fresh play. The order of the tests must stay as it is.
        if (!mState->mGameOver && IsPlayOver(t, dt) && !mState->IsTimeOut()) {
            // A batter index of 0 or more asks for that batter to be restored instead of bringing
            // up the next one; -1 means no such request.
            if (mPendingBatter >= 0) {
                RestoreBatter(t, mPendingBatter);
                mPendingBatter = -1;
            } else {
                NextBatterIfNeeded(t);
            }
            BallToPitcher(t, dt);
            TakeSnapshot();
        }
        // Status and ground flag are read before the step, so a landing during this step shows up
        // as a change from 0 to 1 and is judged once.
        const BallStatus before = mState->GetBallStatus();
        const uint8_t grounded = mState->mBallGrounded;
        SteppedFrame(t, dt);
        if (!grounded && mState->mBallGrounded) {
            if (RefPtr<nixRigidBody> body = mBall ? mBall->GetRigidBody() : nullptr) {
                // Kept for JudgePitch, which runs in the next frame, when the ball may already
                // have moved on from where it came down.
                mGroundPoint = body->GetContactPoint();
                mHasGroundPoint = true;
            }
            const bool hitThisPlay = mState->mHitTime > mState->mPlayStartTime;
            if (!mState->mFairBall) {
                // A pitch that nobody hit can come through here too; JudgeFoul ignores it, because
                // no hit has been timed in this play.
                JudgeFoul(t, dt);
            } else if (hitThisPlay && before == BALL_IN_FLIGHT && !mHomeRunAtContact) {
                // A home run recognised where it lands is a hit too (one over the fence was
                // credited when it was struck).
                if (TeamSquad* batting = GetSquad(GetBattingSide()))
                    if (PlayerCharacter* batter = batting->GetCharacter(batting->GetBatterIndex()))
                        Report(t, {RESULT_BALL_IN_PLAY, batter});
            }
        }
    }
    // Outside the game-over test, so the park goes on following the sky after the last out.
    UpdateStadiumLight();
}

// Steps 6, 7 and 9 of the frame: the squads, the ball's physics, the carried ball, the markers and
// the trail.
void PlayManager::SteppedFrame(float t, float dt) {
    // Read before the squads move, because a swing during their update can turn a pitched ball
    // into a hit one, and StepBall needs to see that change.
    const BallStatus before = mState->GetBallStatus();
    for (auto& squad : mSquads)
        if (squad) squad->Update(t, dt, mState);
    StepBall(t, dt, before);
}

void PlayManager::StepBall(float t, float dt, BallStatus before) {
    // In the frame of contact the physics step is skipped, so the hit's flight begins with the
    // next frame's step.
    const bool contactFrame = before == BALL_PITCHED && mState->GetBallStatus() == BALL_IN_FLIGHT;
    if (mPhysics && !contactFrame && !mState->GetBallHolder()) StepPhysics(t, dt);
    // A held ball is not simulated; it is moved with its holder here, ahead of the trail, which
    // follows its position.
    mState->CarryBall();
    if (mLandingMarkerShown && mLandingMarker) mLandingMarker->Spin(t, dt, mState);
    if (mActiveMarkerShown && mActiveMarker) mActiveMarker->Update(t, dt, mState);
    if (mBall) {
        mBall->UpdateTrail(t, dt);
        UpdateBallTrail();
    }
}

// The ball's flight for one step; a first touch of the ground on it is judged at once.
void PlayManager::StepPhysics(float t, float dt) {
    // Compares the contact report before and after the step, so that a ball lying or rolling on
    // the ground is not judged again in later frames.
    const bool reported = mBall && mBall->IsContactReported();
    mPhysics->Update(t, dt);
    if (mBall && !reported && mBall->IsContactReported()) JudgeGroundContact();
}

// A flight's first touch of the ground, where the match state noted it: the landing marker goes,
// the ground's sound plays, and a fair ball that comes down beyond the ground-rule distance and a
// metre is a home run.
void PlayManager::JudgeGroundContact() {
    ShowLandingMarker(false);
    // Drawn for a pitch, a foul or a fair ball alike, so the number of draws does not depend on
    // the kind of landing.
    const int sound = gRandom.Next() % 3;
    gGameServices.PlayGroundHit(sound);
    // Covers a hit that fell short of the fence distance at contact but still landed far enough
    // out. A ball already ruled a home run or a foul keeps its state.
    if (mState->GetPlayState() == FAIR_BALL) {
        Vec3 home;
        mState->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
        if (IsBeyondGroundRule(mState->mGroundPosition, home, GetGroundRuleDistance())) mState->SetPlayState(HOME_RUN);
    }
    // Called whatever the landing was; it returns at once unless the play state is HOME_RUN.
    ScoreHomeRun();
}

bool PlayManager::IsBeyondGroundRule(const Vec3& landing, const Vec3& home, float groundRuleDistance) {
    // The landing's height is dropped before measuring. With the plate at the origin and a
    // ground-rule distance of 100, a ball down at 101.5 is beyond it, while one at 100.8 or
    // exactly 101 is not.
    Vec3 p = landing;
    p.y = 0.0f;
    return groundRuleDistance + 1.0f < (p - home).Length();
}

void PlayManager::UpdateBallTrail() {
    if (!mBall || !mBall->GetTrail()) return;
    RefPtr<nixRigidBody> body = mBall->GetRigidBody();
    // The trail belongs to a loose ball in live play; a pitch gets none, nor does a ball that has
    // slowed below speed 1.
    const bool quiet = mState->IsTimeOut() || mState->GetBallHolder() || mState->GetBallStatus() == BALL_PITCHED;
    if (quiet || !body || body->GetSpeed() < 1.0f) mBall->ResetTrail(false, 0.0f);
    else mBall->ResetTrail(true, 0.15f);
}

// Follows the light level from a callback; without a source or surroundings the park keeps its
// present tint.
void PlayManager::UpdateStadiumLight() {
    if (!mLightSource || !mStadium || !mStadium->GetEnvironment()) return;
    const float light = mLightSource(mLightContext);
    // The comparison is with the last level applied, not the last one read, so a slow drift adds
    // up until it passes 0.05 and is then taken over in one step.
    if (std::fabs(light - mLastSkyLight) <= 0.05f) return;
    // Keeps the park from going black: light 0 gives a tint of 0.3, 0.5 gives 0.65 and 1 gives 1.
    // Below a light of 0.3 the park's own lights are on.
    SetStadiumTint((1.0f - 0.3f) * light + 0.3f);
    mStadium->SetLights(light < 0.3f);
    mLastSkyLight = light;
}

bool PlayManager::SettledAfterDeadBall(float t, float dt) {
    if (AllPlayersSettled()) return true;
    // A fielder left in a mode that waits for a ball he will not get never settles: after a while
    // the fielding side is sent to its places, and at last put there.
    const float dead = t - mDeadSince;
    // Tested before the nudge, since this longer wait ends the matter: it answers true even if
    // someone is still moving, so dead time cannot last for ever.
    if (dead > STALL_SECONDS) {
        if (TeamSquad* fielding = GetSquad(GetFieldingSide())) fielding->ReturnToPositions(t, dt, mState);
        return true;
    }
    if (dead > DEAD_BALL_NUDGE && !mDeadNudged) {
        // One nudge in each dead period; SetPhase clears the flag when a live play ends.
        mDeadNudged = 1;
        FieldersTakeField(t, dt);
    }
    return false;
}

// Tests whether the current phase is finished and, if so, switches to the other one itself. A true
// answer therefore means that the phase has just changed, and the caller asks the match state
// which one it is now.
bool PlayManager::IsPlayOver(float t, float dt) {
    if (mState->IsTimeOut()) {
        if (!SettledAfterDeadBall(t, dt)) return false;
        SetPhase(0, t);
        return true;
    }
    const float start = mState->mPlayStartTime;
    // The ground flag can be left over from the play before, so the time of the landing decides
    // whether it belongs to this one.
    const bool groundedThisPlay = mState->mBallGrounded && mState->mGroundTime > start;
    if (mState->GetPlayState() == HOME_RUN && mState->mBallGrounded) {
        TeamSquad* batting = GetSquad(GetBattingSide());
        BaseRunnerCoordinator* runners = batting ? batting->GetRunnerCoordinator() : nullptr;
        // A home run stays live until the runner coordinator has no runners left, which gives them
        // time to come round and be counted by ScoreRuns.
        if (runners && runners->CountRunners() != 0) return false;
        mState->SetBallStatus(BALL_UMP);
        mState->SetPlayState(NO_HIT_STATE);
        mState->mHitType = NO_HIT_TYPE;
        // 7 and -1 are the values written wherever a play is cleared; they mean that no throw and
        // no target base are set.
        mState->mThrowBase = 7;
        mState->mTargetBase = -1;
        BallToPitcher(t, dt);
        SetPhase(1, t);
        FieldersTakeField(t, dt);
        return true;
    }
    if (mState->mPitchReleaseTime > start) {
        if (mState->mHitTime > start) {
            // A hit is over when no runner is running and the ball is in a fielder's hands within
            // the infield radius of the plate. A ball held in the outfield keeps the play alive.
            if (AnyRunnerRunning() || !IsBallHeldInInfield()) return false;
            SetPhase(1, t);
            return true;
        }
        if (groundedThisPlay) {
            if (TeamSquad* fielding = GetSquad(GetFieldingSide()))
                if (PlayerCharacter* catcher = fielding->GetCharacter(CATCHER)) {
                    // A pitch that is down without having been hit goes to the catcher, who also
                    // becomes the active fielder.
                    mState->SetBallHolder(catcher);
                    if (mBall) mBall->SetAppCulled(false);
                    mState->mActiveFielder = catcher;
                    mState->mActivePosition = CATCHER;
                }
            SetPhase(1, t);
            return true;
        }
    }
    return false;
}

// A side without a squad counts as settled, so it cannot hold up the game.
bool PlayManager::AllPlayersSettled() const {
    for (const auto& squad : mSquads)
        if (squad && !squad->AllPlayersSettled()) return false;
    return true;
}

bool PlayManager::AnyRunnerRunning() const {
    TeamSquad* batting = GetSquad(GetBattingSide());
    BaseRunnerCoordinator* runners = batting ? batting->GetRunnerCoordinator() : nullptr;
    return runners && runners->CountRunning() > 0;
}

bool PlayManager::IsBallHeldInInfield() const {
    if (!mState->GetBallHolder()) return false;
    Vec3 ball, home;
    GetBallPosition(ball);
    mState->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
    // Compares squared distances, which spares a square root. The ball's height counts here,
    // unlike in FieldZone.
    return (ball - home).SqrLength() < INFIELD_RADIUS_SQUARED;
}

// Puts the ball in the pitcher's hands without a throw and readies him for the next delivery.
// Without a fielding squad or a receiver it changes nothing.
void PlayManager::BallToPitcher(float t, float dt) {
    TeamSquad* fielding = GetSquad(GetFieldingSide());
    if (!fielding) return;
    int32_t receiver = PITCHER;
    if (IsDerby()) {
        // A derby squad need not fill the pitcher's position, so the first figure found takes the
        // ball.
        receiver = 0;
        for (int i = 0; i < TeamSquad::PLAYERS; ++i)
            if (fielding->GetCharacter(i)) {
                receiver = i;
                break;
            }
    }
    PlayerCharacter* pitcher = fielding->GetCharacter(receiver);
    if (!pitcher) return;
    fielding->GiveBall(receiver, mState);
    mState->mThrowReceiver = nullptr;
    mState->SetBallStatus(BALL_PITCHER_READY);
    if (PlayerRole* role = pitcher->GetFieldingRole()) {
        // Clears what the last delivery and throw left in his role; without that he would start
        // the new play as one who has already pitched.
        role->mPitched = 0;
        role->mWindUp = 0;
        role->ToNeutral(t, dt);
        role->SetMode(GET_READY);
        role->FaceHome(mState);
        role->mThrown = 0;
    }
}

void PlayManager::FieldersTakeField(float t, float dt) {
    if (TeamSquad* fielding = GetSquad(GetFieldingSide())) fielding->TakeField(t, dt, mState);
}

// Breaks off a play that is stuck and goes into dead time. With toPitcher false the ball is not
// handed over here; Referee does that when the next play starts.
void PlayManager::AbandonPlay(float t, float dt, bool toPitcher) {
    mState->SetBallStatus(BALL_UMP);
    mState->SetPlayState(NO_HIT_STATE);
    mState->mHitType = NO_HIT_TYPE;
    mState->mThrowBase = 7;
    mState->mTargetBase = -1;
    mState->mThrowReceiver = nullptr;
    mState->mSwingResult = 0;
    if (toPitcher) BallToPitcher(t, dt);
    if (mLastHolder) mLastHolder->SetThrowRequested(0);
    // Must come before SetPhase, which would otherwise name the ending by what the play did;
    // EndPlay keeps the first name it is given.
    EndPlay(PLAY_END_STALLED);
    SetPhase(1, t);
    // Forgetting the holder and the time starts the stall watch afresh, so the same wait is not
    // counted twice.
    mLastHolder = nullptr;
    mHeldTime = 0.0f;
    FieldersTakeField(t, dt);
}

// Frees a regular game that can no longer move on by itself: a ball held too long, a loose ball
// left lying, a pitch whose play does not end, or a return throw that dies on the way.
void PlayManager::WatchStalledPlay(float t, float dt) {
    if (!Regular() || mState->mGameOver) return;
    PlayerCharacter* holder = mState->GetBallHolder();
    // The clock runs for as long as the holder stays the same, and nobody holding the ball counts
    // as a holder too. A change of hands sets it back to 0.
    if (holder != mLastHolder.Get()) {
        mLastHolder = holder;
        mHeldTime = 0.0f;
    } else {
        mHeldTime += dt;
    }
    if (holder && mHeldTime > STALL_SECONDS) {
        AbandonPlay(t, dt, true);
        return;
    }
    // A loose ball nobody goes for in a live play (a throw left lying) would hold the game for good.
    if (!holder && !mState->IsTimeOut() && mHeldTime > STALL_SECONDS && !AnyRunnerRunning()) {
        AbandonPlay(t, dt, true);
        return;
    }
    const float start = mState->mPlayStartTime;
    // Measured from the release of this play's pitch. With nobody on base the play is dropped and
    // the pitcher gets the ball; with runners on base it is dropped once none of them is running.
    if (!mState->IsTimeOut() && mState->mPitchReleaseTime > start && t - mState->mPitchReleaseTime > STALL_SECONDS) {
        TeamSquad* batting = GetSquad(GetBattingSide());
        BaseRunnerCoordinator* runners = batting ? batting->GetRunnerCoordinator() : nullptr;
        const int32_t onBase = runners ? runners->CountRunners() : 0;
        if (onBase == 0) {
            AbandonPlay(t, dt, true);
            return;
        }
        if (runners->CountRunning() == 0) {
            AbandonPlay(t, dt, false);
            return;
        }
    }
    if (mState->IsTimeOut() && mState->GetBallStatus() == BALL_THROW_TO_PITCHER && mBall) {
        RefPtr<nixRigidBody> body = mBall->GetRigidBody();
        const float speed = body ? body->GetSpeed() : 0.0f;
        // In dead time a throw to the pitcher that has slowed below speed 1 will not reach him, so
        // he is given the ball. A ball without a body counts as standing still.
        if (speed * speed < 1.0f) {
            mState->SetPlayState(NO_HIT_STATE);
            mState->mHitType = NO_HIT_TYPE;
            mState->mThrowBase = 7;
            mState->mTargetBase = -1;
            mState->mThrowReceiver = nullptr;
            BallToPitcher(t, dt);
            if (mLastHolder) mLastHolder->SetThrowRequested(0);
            FieldersTakeField(t, dt);
        }
    }
}

// Clears the current play on request, whatever its phase, leaving the count and the score as they
// are.
void PlayManager::ResetPlay(float t, float dt) {
    if (!mState) return;
    mState->SetBallStatus(BALL_UMP);
    mState->SetPlayState(NO_HIT_STATE);
    mState->mHitType = NO_HIT_TYPE;
    mState->mThrowBase = 7;
    mState->mTargetBase = -1;
    mState->mThrowReceiver = nullptr;
    // Wipes the body's motion, so the old flight does not carry on once the ball is loose again.
    if (mBall && mBall->GetRigidBody()) mBall->GetRigidBody()->Reset();
    BallToPitcher(t, dt);
    FieldersTakeField(t, dt);
    for (int side = 0; side < 2; ++side)
        if (auto* squad = mState->GetTeam(side))
            for (int i = 0; i < TeamSquad::PLAYERS; ++i)
                if (PlayerCharacter* c = squad->GetCharacter(i)) c->SetThrowRequested(0);
    // In a live play the ending is named before SetPhase can name it otherwise; in dead time there
    // is no play to end.
    if (!mState->IsTimeOut()) EndPlay(PLAY_END_STALLED);
    SetPhase(1, t);
}

// The one switch between live play (0) and dead time (1). It names the ending of a live play,
// resets the per-play records and passes the phase on to both squads. Calling it with 1 during
// dead time is allowed and does not restart the dead-time clock.
void PlayManager::SetPhase(int32_t phase, float t) {
    if (!mState) return;
    // Read before SetTimeOut changes the answer; both the naming of the ending and the dead-time
    // clock depend on it.
    const bool wasLive = !mState->IsTimeOut();
    // The first test that fits wins: a judged pitch, then a foul, a home run, a hit and an unhit
    // pitch. A fly ball that is caught has a hit time in this play and one out, so it ends as
    // PLAY_END_OUT.
    if (phase == 1 && wasLive) {
        // A live play that ends without a named way of ending is judged by what it did.
        if (mPitchJudged) EndPlay(PLAY_END_PITCH);
        else if (mFoulThisPlay) EndPlay(PLAY_END_FOUL);
        else if (mHomeRunThisPlay) EndPlay(PLAY_END_HOME_RUN);
        else if (mState->mHitTime > mState->mPlayStartTime) EndPlay(mOutsThisPlay ? PLAY_END_OUT : PLAY_END_HIT);
        else if (mState->mPitchReleaseTime > mState->mPlayStartTime) EndPlay(PLAY_END_PITCH);
    }
    mState->SetTimeOut(static_cast<uint32_t>(phase));
    SetActivePlayer(false);
    ShowLandingMarker(false);
    ResetBaseTimes();
    if (phase == 1) {
        if (mBall) mBall->ResetTrail(false, 0.0f);
        if (wasLive) mDeadSince = t, mDeadNudged = 0;
    } else {
        // The baseline for the play. It moves only when live play starts, so in the dead time that
        // follows, the finished play's hit and pitch times still count as belonging to it.
        mState->mPlayStartTime = t;
        mState->mSaved = 0;
        mScorebook.BeginPlay();
        mHomeRunAtContact = mHomeRunThisPlay = mFoulThisPlay = mPitchJudged = 0;
        mOutsThisPlay = 0;
        mHasGroundPoint = false;
        mPlayEnded = false;
    }
    for (int side = 0; side < 2; ++side)
        if (TeamSquad* squad = mSquads[side] ? mSquads[side].Get() : mState->GetTeam(side))
            squad->SetPlayPhase(phase, t, mState);
    // Cleared after every switch so that a new play can call its own fly out, put out its own
    // runners and count its own runs.
    mFlyOutCalled = 0;
    mLastPutOut = nullptr;
    mLastScorer = nullptr;
}

// The first caller names the ending and later ones are ignored until SetPhase(0) starts a new
// play, so the listener hears of each play's end once.
void PlayManager::EndPlay(PlayEnd how) {
    if (mPlayEnded) return;
    mPlayEnded = true;
    if (mListener) mListener->OnPlayEnded(how);
}

void PlayManager::ShowLandingMarker(bool show) {
    // The derby shows no landing marker, whatever the caller asks for.
    if (IsDerby()) show = false;
    mLandingMarkerShown = show ? 1 : 0;
    if (!mLandingMarker) return;
    if (show && mState) {
        Vec3 target;
        // Takes the position from the ball target, so ResolveHit has to set that target before it
        // shows the marker.
        mState->GetBallTarget(target);
        mLandingMarker->SetPosition(target.x, target.y, target.z);
    }
    mLandingMarker->SetAppCulled(!show);
}

void PlayManager::SetActivePlayer(bool show) {
    mActiveMarkerShown = show ? 1 : 0;
    if (!mActiveMarker) return;
    PlayerCharacter* fielder = mState ? mState->mActiveFielder : nullptr;
    if (show && fielder) {
        Vec3 at;
        fielder->GetPosition(at);
        mActiveMarker->SetPosition(at.x, at.y, at.z);
    }
    // Hidden when asked for without an active fielder, since there is no place to put it.
    mActiveMarker->SetAppCulled(!(show && fielder));
}

void PlayManager::SetBallPosition(float x, float y, float z) {
    if (!mBall) return;
    mBall->SetTranslate(Vec3(x, y, z));
    // Brings the world transform up to date at once, because GetBallPosition reads the world
    // position and not the local one.
    mBall->Update(0.0f);
}

void PlayManager::GetBallPosition(Vec3& out) const { out = mBall ? mBall->GetWorldTranslate() : Vec3::ZERO; }

// ---------------------------------------------------------------- pitch calls and the count

bool PlayManager::IsStrikeMat(const Vec3& p) {
    // The point is relative to the plate, and the limits themselves count as outside. Up to z = 0
    // the whole width counts; beyond that |x| must exceed z. So (0.1, 0.05) is on the mat, as 0.1
    // > 0.05, while (0.05, 0.1) is not.
    if (!(p.x > -0.1905f && p.x < 0.1905f && p.z > -0.7239f && p.z < 0.1905f)) return false;
    // In front of the plate's rear point the plate's corner is cut out of the mat.
    return p.z <= 0.0f || std::fabs(p.x) > p.z;
}

// Rules on a pitch that was released in this play, has not been hit and has come down. Until it
// lands the method returns early and tries again next frame.
void PlayManager::JudgePitch(float t, float dt) {
    if (IsDeadBall()) return;
    const float start = mState->mPlayStartTime;
    if (!(mState->mPitchReleaseTime > start) || !(mState->mHitTime < start)) return;
    mState->mNoContact = 0;
    if (!(mState->mBallGrounded && mState->mGroundTime > start)) return;
    // Set before SetPhase, which reads it to name the ending as a pitch.
    mPitchJudged = 1;
    SetPhase(1, t);
    // A swing timed after the release is a strike wherever the ball lands, so the mat is not
    // consulted.
    if (mState->mSwingTime > mState->mPitchReleaseTime) {
        CallStrike(t, dt, true);
        ReportPitch(t, CALL_SWINGING_STRIKE);
        return;
    }
    Vec3 at;
    // The contact point noted at the landing is preferred; the ball's present position stands in
    // when none was recorded.
    if (mHasGroundPoint) at = mGroundPoint;
    else GetBallPosition(at);
    Vec3 home;
    mState->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
    if (IsStrikeMat(at - home)) {
        CallStrike(t, dt, true);
        ReportPitch(t, CALL_STRIKE);
        return;
    }
    mState->AddBall();
    PlayUmpire(0);
    // Told after AddBall, because the commentary speaks of the count as it now stands.
    ReportPitch(t, CALL_BALL);
    Banner("Ball!", 1, 2.0f);
    // The stored count walks the batter at three balls, just as CallStrike strikes him out at two.
    if (mState->GetBalls() >= 3) CallWalk(t);
}

// Adds a strike and, at a stored count of two, starts the strike-out. JudgeFoul passes banner as
// false because it shows a text of its own.
void PlayManager::CallStrike(float t, float dt, bool banner) {
    mState->AddStrike();
    PlayUmpire(1 + gRandom.Next() % 2);
    if (banner) Banner("Strike !", 1, 2.0f);
    if (mState->GetStrikes() < 2) return;
    TeamSquad* batting = GetSquad(GetBattingSide());
    if (!batting || mState->mBatterIndex < 0) return;
    if (PlayerCharacter* batter = batting->GetCharacter(mState->mBatterIndex)) {
        // The listener hears of the strike-out before the batter reacts to it; the out itself is
        // counted in PutOut.
        if (mListener) mListener->OnStrikeOut(batter);
        batter->NotifyStrikeOut(t, dt, mState);
    }
    // Holds back further pitches until PutOut or CallFlyOut allows them again.
    mState->mPitchAllowed = 0;
}

void PlayManager::CallWalk(float t) {
    Banner("Walk !", 1, 2.0f);
    TeamSquad* batting = GetSquad(GetBattingSide());
    if (!batting) return;
    PlayerCharacter* batter = mState->mBatterIndex >= 0 ? batting->GetCharacter(mState->mBatterIndex) : nullptr;
    if (batter && mListener) mListener->OnWalk(batter);
    // Who stands where before the batter takes first: only runners forced by him move up.
    bool occupied[3] = {false, false, false};
    PlayerCharacter* onBase[3] = {nullptr, nullptr, nullptr};
    if (BaseRunnerCoordinator* runners = batting->GetRunnerCoordinator())
        for (int i = 0; i < 4; ++i) {
            PlayerCharacter* r = runners->GetRunner(i);
            OffenseRole* role = OffenseOf(r);
            // The batter may already be listed among the runners; he is left out so that he does
            // not force himself along.
            if (!role || r == batter) continue;
            const int32_t location = role->mState;
            if (location >= FIRST_BASE && location <= THIRD_BASE) {
                occupied[location - FIRST_BASE] = true;
                onBase[location - FIRST_BASE] = r;
            }
        }
    auto place = [&](PlayerCharacter* figure, int32_t base) {
        OffenseRole* role = OffenseOf(figure);
        if (!role) return;
        // Writes the role as if the figure had run there: for base 0 he stands on first, came to
        // base 0 and is bound for base 1, which is second. The three values must agree, because
        // JudgeBases reads them together.
        role->mBaseValue = base + 1;
        role->mState = FIRST_BASE + base;
        role->mRunnerBase = base;
        Vec3 p;
        mState->GetBasePoint(p, base);
        figure->SetTranslate(p);
        figure->SetRunnerAction(NOTHING);
        role->StandNeutral(t);
        figure->Update(t, 0.0f, mState);
        role->FaceBase(t, base + 1, mState);
    };
    // Forced runners move up from the lead: third scores when first and second are taken too.
    int32_t forced = 0;
    while (forced < 3 && occupied[forced]) ++forced;
    // Works back from the leading forced runner so that each base is empty before the next man
    // arrives. With first and second taken, forced is 2: second moves to third, first to second.
    // With first and third taken it is 1, and the man on third stays.
    for (int base = forced - 1; base >= 0; --base) {
        PlayerCharacter* runner = onBase[base];
        // Reached when the bases are loaded: the man on third is pushed home, so his run is
        // counted here and he leaves the field.
        if (base == 2) {
            Report(t, {RESULT_RUN, batter, runner});
            ScoreRun();
            runner->Hide();
        } else {
            place(runner, base + 1);
        }
    }
    if (batter) {
        batter->ShowBat(1);
        place(batter, 0);
    }
    // With no current batter, NextBatterIfNeeded will bring up the next one.
    mState->mBatter = nullptr;
    // Told once the forced runners have moved up.
    Report(t, {RESULT_WALK, batter});
}

void PlayManager::JudgeFoul(float t, float dt) {
    // Besides fair balls this turns away an unhit pitch, which lands without a hit time in this
    // play.
    if (mState->mFairBall || !(mState->mHitTime > mState->mPlayStartTime)) return;
    mFoulThisPlay = 1;
    // A foul at one strike is free, once. After a called strike, the first foul costs nothing and
    // the next is strike two, the out. A foul at no strikes counts as a strike and also uses up
    // the free one.
    if (mState->GetStrikes() == 1 && !mState->mCourtesyFoulUsed) {
        mState->mCourtesyFoulUsed = 1;
        ReportPitch(t, CALL_COURTESY_FOUL);
        Banner("Courtesy Foul !", 1, 2.0f);
    } else {
        mState->mCourtesyFoulUsed = 1;
        CallStrike(t, dt, false);
        ReportPitch(t, CALL_FOUL);
        Banner("Foul !", 1, 2.0f);
    }
    // Comes after mFoulThisPlay is set, so that the play is named as ended by a foul.
    SetPhase(1, t);
}

// ---------------------------------------------------------------- hit resolution

bool PlayManager::IsFair(const Vec3& landing) { return std::fabs(landing.x) <= landing.z; }

// Distance is tested before direction: within the infield radius the zone is 1 whatever the spray.
// Farther out, a spray at or below -ZONE_SPLIT is 2, at or above ZONE_SPLIT is 4, and between them
// 3. Height plays no part.
int32_t PlayManager::FieldZone(const Vec3& target, const Vec3& home, float spray) {
    const Vec3 flat(target.x - home.x, 0.0f, target.z - home.z);
    if (flat.SqrLength() < INFIELD_RADIUS_SQUARED) return 1;
    if (spray <= -ZONE_SPLIT) return 2;
    if (spray >= ZONE_SPLIT) return 4;
    return 3;
}

HitType PlayManager::HitTypeFor(float a) {
    // The limits belong to the outer types: exactly POP_UP_ANGLE is a pop-up and exactly 0 a
    // grounder, with line drives strictly between.
    if (a >= POP_UP_ANGLE) return POP_UP;
    if (a <= 0.0f) return GROUNDER;
    return LINE_DRIVE;
}

// Settles a hit at contact from its predicted landing: target, zone, fair or foul, home run and
// hit type. It returns false for a foul, which JudgeFoul rules on when the ball lands, or
// CallFlyOut if it is caught first.
bool PlayManager::ResolveHit(float t, float dt) {
    ++mHitsResolved;
    Vec3 landing = Vec3::ZERO, home = Vec3::ZERO;
    if (mBall) mBall->PredictLanding(landing);
    mState->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
    Vec3 n = landing - home;
    const float length = n.Length();
    // A landing right at the plate has no direction; the zero vector avoids a division by zero and
    // leaves the target on the landing point.
    n = length > 1e-6f ? n / length : Vec3::ZERO;
    // The target is drawn back from the landing towards the plate by TARGET_PULL_BACK, on the
    // ground.
    const Vec3 target = landing + Vec3(-n.x, -n.y, -n.z) * TARGET_PULL_BACK;
    mState->SetBallTarget(target.x, 0.0f, target.z);
    // StepBall recognises the contact frame by this change from BALL_PITCHED.
    mState->SetBallStatus(BALL_IN_FLIGHT);
    const float spray = mState->mHitDirection;
    mState->mHitZone = FieldZone(target, home, spray);
    Commentary().CommentContact(t, spray);
    // Along the foul lines is fair; a ball that comes down behind the plate is foul.
    if (!IsFair(landing)) {
        mState->mFairBall = 0;
        mState->SetPlayState(FOUL_BALL);
        return false;
    }
    mState->mFairBall = 1;
    mState->SetPlayState(FAIR_BALL);
    const float distance = length;
    // Distance alone decides: a predicted landing at or beyond the fence distance is a home run
    // from the moment of contact.
    if (GetFenceDistance() <= distance) {
        mState->SetPlayState(HOME_RUN);
        mState->mHomeRunDistance = distance;
        const int32_t crack = 6 + gRandom.Next() % 2;
        if (gGameServices.soundEffects) gGameServices.soundEffects->PlayBat(crack);
        if (mCrowd) mCrowd->Play(1, CrowdAmbience::HOME_RUN_SURGE);
        // Tells Referee and ScoreHomeRun that this home run has been reported and counted, so the
        // landing does not do it again.
        mHomeRunAtContact = mHomeRunThisPlay = 1;
        ++mHomeRunsScored;
        // A hit from the moment it is struck: the winning run it drives in may end the game
        // before the ball comes down.
        PlayerCharacter* batter = CurrentBatterFigure();
        Report(t, {RESULT_BALL_IN_PLAY, batter});
        Report(t, {RESULT_HOME_RUN, batter});
        // A derby run is scored on the spot. In a regular game the runs come from ScoreRuns, as
        // the runners reach home.
        if (IsDerby()) ScoreRun();
        else FieldersTakeField(t, dt);
    } else {
        mState->SetPlayState(FAIR_BALL);
        static const int32_t kReactions[6] = {1, 2, 3, 4, 6, 7};
        const int32_t reaction = kReactions[gRandom.Next() % 6];
        if (mCrowd) mCrowd->Play(1, reaction);
    }
    // Has to be written before the squads and the hit commentary are told, since the clip is
    // chosen by hit type.
    mState->mHitType = HitTypeFor(mState->mHitAngle);
    if (!IsDerby()) {
        for (int side = 0; side < 2; ++side)
            if (TeamSquad* squad = mSquads[side] ? mSquads[side].Get() : mState->GetTeam(side))
                squad->OnBallHit(t, dt, mState);
        Commentary().CommentHit(t, mState->mHitAngle, landing, spray);
    }
    ShowLandingMarker(true);
    return true;
}

// Announces a home run when it lands. One already recognised at contact just gets its banner, its
// cheer and the fielders' return; one recognised here is also counted and reported.
void PlayManager::ScoreHomeRun() {
    if (!mState || mState->GetPlayState() != HOME_RUN) return;
    const Vec3& ball = mState->mGroundPosition;
    char text[64];
    // Measured along the ground from the origin. A ball down at x = 30, z = 120 is about 123.7
    // metres away, shown as 406 feet.
    std::snprintf(text, sizeof text, "Home Run !! Distance %0.0f feet",
                  std::sqrt(ball.x * ball.x + ball.z * ball.z) * FEET_PER_METRE);
    Banner(text, 0, 4.0f);
    if (mCrowd) mCrowd->Play(1, CrowdAmbience::HOME_RUN_SURGE);
    mHomeRunThisPlay = 1;
    if (!mHomeRunAtContact) {
        ++mHomeRunsScored;
        Report(mLastTime, {RESULT_HOME_RUN, CurrentBatterFigure()});
        if (IsDerby()) ScoreRun();
    }
    FieldersTakeField(mLastTime, mLastDt);
}

// Goes by the squad's batter index and not by the match state's mBatter, so it still names the
// batter after CallFlyOut or PutOut has cleared that pointer. Without a squad of its own it asks
// the match state's team.
PlayerCharacter* PlayManager::CurrentBatterFigure() const {
    TeamSquad* batting = mSquads[GetBattingSide()] ? mSquads[GetBattingSide()].Get() : mState->GetTeam(GetBattingSide());
    return batting ? batting->GetCharacter(batting->GetBatterIndex()) : nullptr;
}

// ---------------------------------------------------------------- outs, force plays and runs

int32_t PlayManager::FindHeldBase() const {
    if (!mState || !mState->GetBallHolder()) return -1;
    Vec3 ball;
    GetBallPosition(ball);
    ball.y = 0.0f;
    for (int i = 0; i < MatchState::FIELD_POINT_COUNT; ++i) {
        Vec3 p;
        mState->GetBasePoint(p, i);
        p.y = 0.0f;
        // Within half a metre of a point, seen from above: 0.3 by 0.4 gives exactly 0.25 and is
        // just too far. The loop covers the other field points too, so the answer can be above 3,
        // and callers must check for that.
        if ((p - ball).SqrLength() < 0.25f) return i;
    }
    return -1;
}

void PlayManager::ResetBaseTimes() {
    // -1 stands for a base where no ball is held, and each base may have its safe call again.
    for (int i = 0; i < 4; ++i) mBaseTimes[i] = -1.0f, mBaseSafeComment[i] = 0;
}

// Keeps the time at which a held ball first came to each base. A ball away from all points wipes
// the times; one held at a point that is not a base leaves them alone.
void PlayManager::RecordHeldBaseTime(float t) {
    const int32_t base = FindHeldBase();
    if (base < 0) ResetBaseTimes();
    else if (base < 4 && mBaseTimes[base] == -1.0f) mBaseTimes[base] = t;
}

// Rules on outs and safe calls at the bases: first a caught fly, then runners bound for a base
// where the ball is held, then runners who have touched a base, by comparing their touch with the
// ball's arrival.
void PlayManager::JudgeBases(float t, float dt) {
    mState->SetRunnerToPlay(nullptr);
    TeamSquad* batting = GetSquad(GetBattingSide());
    BaseRunnerCoordinator* coordinator = batting ? batting->GetRunnerCoordinator() : nullptr;
    // A ball caught in the air is out whether or not anyone is on base, and a caught foul too.
    if (mState->GetBallStatus() == BALL_CAUGHT) {
        RecordHeldBaseTime(t);
        if (!mState->mBallGrounded && !mState->mThrowMade && mState->mHitTime > mState->mPlayStartTime) {
            // Marked fair so that Referee does not rule the same ball a foul if it touches the
            // ground later.
            mState->mFairBall = 1;
            CallFlyOut(t, dt);
            return;
        }
    }
    PlayerCharacter* runners[4] = {};
    int32_t n = 0;
    if (coordinator)
        for (int i = 0; i < 4; ++i)
            if (PlayerCharacter* r = coordinator->GetRunner(i)) runners[n++] = r;
    if (n == 0) return;
    if (mState->GetBallStatus() != BALL_CAUGHT) RecordHeldBaseTime(t);

    auto holderThrowsOn = [&] {
        PlayerCharacter* holder = mState->GetBallHolder();
        TeamSquad* squad = holder ? holder->GetSquad() : nullptr;
        // After a ruling, a computer squad holding the ball considers its next throw; a human
        // chooses his own.
        if (squad && squad->IsComputerControlled()) squad->UpdateHeldBallThrow(t, dt, mState);
    };
    auto putOut = [&](PlayerCharacter* runner) {
        // Remembered so that the same runner is not put out again while his figure is still
        // leaving.
        mLastPutOut = runner;
        coordinator->MarkRunner(runner);
        ReportPutOut(t, runner);
    };
    for (int b = 0; b < 4; ++b) {
        if (mBaseTimes[b] == -1.0f) continue;
        for (int k = 0; k < n - b; ++k) {
            PlayerCharacter* runner = runners[k];
            OffenseRole* role = OffenseOf(runner);
            if (!role || role->mBaseValue != b || role->mState != RUNNING) continue;
            // A runner who set out from this base is not out by the ball being held there.
            if (role->mRunnerBase == b || runner == mLastPutOut) continue;
            putOut(runner);
            runner->PutOut(t, dt, mState, 1);
            CallOut(t, dt, true);
            // The base is free for a new time; if the ball is still held there, the next frame
            // records one.
            mBaseTimes[b] = -1.0f;
            mBaseSafeComment[b] = 0;
            holderThrowsOn();
        }
    }
    const int32_t held = FindHeldBase();
    if (held >= 0 && held <= 3)
        for (int k = 0; k < n; ++k)
            if (OffenseRole* role = OffenseOf(runners[k]); role && role->mBaseValue == held && role->mState == RUNNING)
                mState->SetRunnerToPlay(runners[k]);
    for (int b = 0; b < 4; ++b) {
        const float hold = mBaseTimes[b];
        if (hold == -1.0f) continue;
        for (int k = 0; k < n; ++k) {
            PlayerCharacter* runner = runners[k];
            OffenseRole* role = OffenseOf(runner);
            // A huge touch time means that no touch has been recorded, so there is nothing to
            // compare.
            if (!role || role->mState != FIRST_BASE + b || !(role->mBaseTouchTime < 3.0e38f)) continue;
            // A tie goes to the runner. With the ball at the base from 12.6, a touch at 12.4 or
            // 12.6 is safe and one at 12.8 is out.
            if (role->mBaseTouchTime <= hold) {
                // Drawn even when the call is not cued, so that the number of random draws does
                // not depend on what has already been said.
                const int32_t c = Commentary().PickSafeRow();
                holderThrowsOn();
                if (!mBaseSafeComment[b]) {
                    Commentary().CueSafe(t, c);
                    mBaseSafeComment[b] = 1;
                }
            } else if (runner != mLastPutOut && role->mState != HOME) {
                // A runner at home has scored: he is no longer a runner, and a ball held at the
                // plate after him puts nobody out.
                putOut(runner);
                CallOut(t, dt, true);
                runner->PutOut(t, dt, mState, 1);
                holderThrowsOn();
            }
        }
    }
}

void PlayManager::CallFlyOut(float t, float dt) {
    // One fly out per play: the caught status lasts for several frames, and SetPhase clears the
    // flag.
    if (mFlyOutCalled) return;
    ShowLandingMarker(false);
    mFlyOutCalled = 1;
    PlayerCharacter* catcher = mState->GetBallHolder();
    Commentary().CommentFlyCaught(catcher ? catcher->GetFieldPosition() : -1);
    PlayerCharacter* batter = CurrentBatterFigure();
    mLastPutOut = batter;
    if (batter) {
        ReportPutOut(t, batter);
        if (TeamSquad* batting = GetSquad(GetBattingSide()))
            if (BaseRunnerCoordinator* c = batting->GetRunnerCoordinator()) c->MarkRunner(batter);
        batter->PutOut(t, dt, mState, 1);
    }
    // Cleared before CallOut, which brings up the next batter only when the place is empty.
    mState->mBatter = nullptr;
    // The play state still says whether it was a foul, although JudgeBases has just marked the
    // ball fair.
    CallOut(t, dt, true, mState->GetPlayState() == FOUL_BALL ? PLAY_OUT_FOUL_FLY : PLAY_OUT_FLY);
    mState->mPitchAllowed = 1;
}

// Told before the runner's own out is played: a batter-runner leaving the plate is still bound
// from it (base 6).
void PlayManager::ReportPutOut(float t, PlayerCharacter* runner) {
    if (!runner) return;
    OffenseRole* role = OffenseOf(runner);
    PlayResult out{RESULT_PUT_OUT, CurrentBatterFigure(), runner};
    out.beforeFirst = role && role->mRunnerBase == 6;
    Report(t, out);
}

// Reported once the count has moved: the commentary follows the count as it now stands.
void PlayManager::ReportPitch(float t, PitchCall call) {
    PlayResult pitch{RESULT_PITCH_CALLED, CurrentBatterFigure()};
    pitch.call = call;
    Report(t, pitch);
}

// Each result as the umpire rules it, at t: the scorebook keeps it, the announcer tells it, and
// the game's listener hears it.
void PlayManager::Report(float t, PlayResult result) {
    result.time = t;
    // Recorded before the commentary and the listener are told, so the scorebook already holds the
    // result if they consult it.
    mScorebook.Record(result);
    Commentary().OnResult(result);
    if (mListener) mListener->OnResult(result);
}

// The out of a struck-out batter. The figure may be null, in which case the out still counts but
// no player is moved. The return value is 0 in all cases.
int32_t PlayManager::PutOut(float t, float dt, PlayerCharacter* figure) {
    mLastPutOut = figure;
    ReportPutOut(t, figure);
    if (figure) figure->PutOut(t, dt, mState, 0);
    // As in CallFlyOut, the place must be empty before CallOut looks for the next batter.
    mState->mBatter = nullptr;
    CallOut(t, dt, true, PLAY_OUT_STRIKE);
    mState->mPitchAllowed = 1;
    return 0;
}

void PlayManager::CallOut(float t, float dt, bool comment, PlayOut how) {
    (void)dt;
    // No fourth out: from the third out to the side change the half inning is over.
    if (ThirdOutMade()) return;
    mState->AddOut();
    ++mOutsThisPlay;
    if (mListener) mListener->OnOut(how);
    PlayUmpire(5 + gRandom.Next() % 2);
    Banner("Out !", 1, 2.0f);
    if (comment) CommentOut(t);
    // An out made on a runner leaves the batter in place, since NextBatterIfNeeded acts only on an
    // empty one. The third out brings nobody up and sets the time from which Referee may change
    // sides.
    if (mState->GetOuts() < 3) NextBatterIfNeeded(t);
    else mSideChangeTime = t + THIRD_OUT_PAUSE;
}

void PlayManager::ScoreRuns(float t, float dt) {
    (void)t, (void)dt;
    TeamSquad* batting = GetSquad(GetBattingSide());
    BaseRunnerCoordinator* coordinator = batting ? batting->GetRunnerCoordinator() : nullptr;
    if (!coordinator) return;
    for (int i = 0; i < 4; ++i) {
        PlayerCharacter* runner = coordinator->GetRunner(i);
        OffenseRole* role = OffenseOf(runner);
        // A runner at home would be found again in the next frame; comparing him with the last
        // scorer stops his run from being counted twice.
        if (!role || role->mState != HOME || runner == mLastScorer) continue;
        mLastScorer = runner;
        Report(t, {RESULT_RUN, CurrentBatterFigure(), runner});
        ScoreRun();
    }
}

void PlayManager::ScoreRun() {
    // The match state counts by batting order: its team 0 bats in half 0 and is the visitors, who
    // are side 1 here.
    if (mState->GetHalf() == 0) mState->AddRunTeam0();
    else mState->AddRunTeam1();
}

// ---------------------------------------------------------------- innings, side change, game end

void PlayManager::NextBatterIfNeeded(float t) {
    // Somebody is still at bat, so neither the count nor the order may move on.
    if (mState->mBatter) return;
    if (ThirdOutMade()) return;
    TeamSquad* batting = GetSquad(GetBattingSide());
    if (!batting) return;
    mState->ClearCount();
    batting->NextBatter(mState, static_cast<uint32_t>(t));
    if (PlayerCharacter* batter = mState->mBatter) {
        if (mListener) mListener->ShowPlayerStats(batter);
        Report(t, {RESULT_BATTER_UP, batter});
    }
}

void PlayManager::ToggleBatting(int32_t side) {
    if (TeamSquad* squad = GetSquad(side)) squad->SetBatting(squad->IsBatting() ? 0 : 1, mState);
}

// Carries the change of sides over as many frames as it needs. The first call ends the play and
// sends the players off, later calls wait until they have settled, and the last one advances the
// half inning and brings up the new batter, or ends the game.
void PlayManager::ChangeSides(float t, float dt) {
    if (!mSideChanging) {
        // The half inning is over: a play still live ends here, so nobody is held to the field of
        // play on the walk to the benches.
        if (!mState->IsTimeOut()) SetPhase(1, t);
        mState->ResetBallState();
        // A delivery chosen but never thrown is called off, or the catcher stays crouched for it.
        mState->mSwingResult = 0;
        mSideChangeHold = t + SIDE_CHANGE_HOLD;
        mSideChanging = 1;
        mPlayersSettled = 0;
        mHiddenOnce = 0;
        if (mBall) {
            if (RefPtr<nixRigidBody> body = mBall->GetRigidBody()) body->Reset();
            // Puts the ball at rest 1.5 behind the plate, out of the field of play.
            mBall->SetTranslate(Vec3(0.0f, 0.0f, -1.5f));
            mBall->Update(0.0f);
        }
        // Noted before the roles are switched, because from then on the match state's answers can
        // change while these must hold until the change is finished.
        mSideBatted = GetBattingSide();
        mSideFielded = GetFieldingSide();
        mState->mSideBatted = mSideBatted;
        for (auto& squad : mSquads)
            if (squad) squad->ChangeSides(mState, t, dt);
        // The side that batted switches now; the side that fielded switches at the very end, and
        // then only if the game goes on.
        ToggleBatting(mSideBatted);
        if (TeamSquad* squad = GetSquad(mSideBatted)) squad->SendToBench(mState);
        for (auto& squad : mSquads)
            if (squad) squad->AllToGetReady(t, dt);
        if (mListener) {
            mListener->ShowScoreboard(8.0f);
            // The side that was in the field is the one that bats next.
            mListener->ShowDueUp(GetSquad(mSideFielded));
        }
    }
    TeamSquad* batted = GetSquad(mSideBatted);
    TeamSquad* fielded = GetSquad(mSideFielded);
    auto settleStep = [&] {
        if (batted) batted->ShowBatterModels(0);
        // Once the hold time is over, the side that fielded is hidden, a single time per change.
        if (t > mSideChangeHold && !mHiddenOnce) {
            mHiddenOnce = 1;
            if (fielded) fielded->HideAllPlayers();
        }
    };
    if (!mPlayersSettled) {
        settleStep();
        mPlayersSettled = AllPlayersSettled() ? 1 : 0;
    }
    // A released key cuts the wait short: the side taking the field is put in its places and the
    // test is made again.
    if (gGameServices.AnyInputReleased()) {
        settleStep();
        if (batted) batted->ReturnToPositions(t, dt, mState);
        mPlayersSettled = AllPlayersSettled() ? 1 : 0;
    }
    if (!mPlayersSettled) return;
    mSideChanging = 0;
    const int32_t inning = mState->GetInning();
    mState->AdvanceHalfInning();
    mState->ClearOuts();
    // The inning number moves only after the second half, so the ball gets dirtier once per full
    // inning.
    if (mState->GetInning() != inning && mBall) mBall->AddDirt();
    mState->ClearOuts();
    // Tested after the half inning has advanced and the outs are cleared, so a regular game is
    // judged here as at the start of the coming half.
    if (!IsGameOver()) {
        ToggleBatting(mSideFielded);
        NextBatterIfNeeded(t);
    } else {
        mState->mGameOver = 1;
    }
    BallToPitcher(t, dt);
    // The computer flags go with the roles, as in SetupDerby, so they are set again now that the
    // roles have swapped.
    if (IsDerby()) {
        if (TeamSquad* squad = GetSquad(GetFieldingSide()))
            squad->SetComputerControlled(mPlayMode == PLAY_DERBY_TARGET || mComputerOnly ? 1 : 0);
        if (TeamSquad* squad = GetSquad(GetBattingSide())) squad->SetComputerControlled(mComputerOnly ? 1 : 0);
    }
}

// Judges from the score, inning, half and outs. In the second half of the last regulation inning
// or later, a home lead ends the game at once, even before the half is played.
bool PlayManager::IsRegularGameOver(const MatchState& s) {
    const int32_t visitors = s.GetScore0(), home = s.GetScore1();
    if (s.GetInning() >= REGULATION_INNINGS && s.GetHalf() == 1) {
        if (home > visitors) return true;
        if (s.GetOuts() >= 3 && home != visitors) return true;
    }
    // Looks back from the first half of an extra inning. Visitors ahead without a run in this
    // inning brought their lead from the one before, so they have won. Ahead thanks to a run
    // scored now, they must still give the home side its turn.
    if (s.GetInning() >= REGULATION_INNINGS + 1 && s.GetHalf() == 0)
        return s.GetInningRuns(0, s.GetInning()) == 0 && visitors > home;
    return false;
}

bool PlayManager::IsGameOver() const {
    if (mPlayMode == PLAY_OFFSCREEN) return true;
    if (!mState) return false;
    // The const is cast away because IsDerbyOver also writes the target score when the target
    // derby ends.
    if (IsDerby()) return const_cast<PlayManager*>(this)->IsDerbyOver();
    return IsRegularGameOver(*mState);
}

void PlayManager::GetScores(int32_t& side0, int32_t& side1) {
    if (mPlayMode == PLAY_OFFSCREEN) {
        // Drawn once: a bracket that asks again gets the same result.
        if (!mScoresDrawn) {
            // Each score is 0 to 28, and both are drawn again until they differ, so an off-screen
            // game has no tie.
            do {
                mDrawnScores[0] = gRandom.Next() % 29;
                mDrawnScores[1] = gRandom.Next() % 29;
            } while (mDrawnScores[0] == mDrawnScores[1]);
            mScoresDrawn = true;
        }
        side0 = mDrawnScores[0];
        side1 = mDrawnScores[1];
        return;
    }
    // Crossed over on purpose: side 0 is the home team, which the match state keeps as its second
    // score.
    side0 = mState ? mState->GetScore1() : 0;
    side1 = mState ? mState->GetScore0() : 0;
}

// ---------------------------------------------------------------- Home Run Derby

int32_t PlayManager::DerbyOutsLimit(int32_t choice) { return choice == 0 ? 10 : choice == 1 ? 15 : 20; }

int32_t PlayManager::DerbyTarget(float skill, int32_t outsLimit) {
    return static_cast<int32_t>(skill * 0.7f * static_cast<float>(outsLimit));
}

// Uses the first figure of side 0. A missing squad, batter or record counts as skill 0 and gives a
// target of 0.
int32_t PlayManager::GetDerbyTarget() const {
    TeamSquad* squad = GetSquad(0);
    PlayerCharacter* batter = squad ? squad->GetCharacter(0) : nullptr;
    PlayerRecord* record = batter ? batter->GetRecord() : nullptr;
    return DerbyTarget(record ? record->mSkills[1] : 0.0f, mDerbyOutsLimit);
}

void PlayManager::DerbyStep(float t, float dt) {
    if (!mState->mGameOver) {
        if (mSideChanging) ChangeSides(t, dt);
        JudgeDerbyPitch(t, dt);
        // Unlike Referee, this acts on both changes of phase, so the ball goes back to the pitcher
        // at the end of a play as well as at the start of the next.
        if (!mState->mGameOver && IsDerbyPlayOver(t)) {
            NextBatterIfNeeded(t);
            BallToPitcher(t, dt);
        }
        SteppedFrame(t, dt);
    }
    UpdateStadiumLight();
}

// A pitch that came down after its release without a home run costs an out, whether it was hit or
// not. Returns true when it charged one.
bool PlayManager::JudgeDerbyPitch(float t, float dt) {
    if (IsDeadBall()) return false;
    const float release = mState->mPitchReleaseTime;
    if (!(release > mState->mPlayStartTime) || !mState->mBallGrounded || !(mState->mGroundTime > release) ||
        mState->GetPlayState() == HOME_RUN)
        return false;
    // Wiping the release time charges this pitch once; the ball stays grounded for many frames,
    // and the test above would otherwise pass again.
    mState->mPitchReleaseTime = -1.0f;
    if (!(mState->mHitTime > mState->mPlayStartTime)) mPitchJudged = 1;
    CallDerbyOut(t, dt);
    return true;
}

void PlayManager::CallDerbyOut(float t, float dt) {
    mState->AddOut();
    ++mOutsThisPlay;
    // In the first half of a two-sided derby the limit leads to the change of sides; when the
    // derby is over it does not.
    if (mState->GetOuts() >= mDerbyOutsLimit && !IsDerbyOver()) ChangeSides(t, dt);
}

// The derby's counterpart of IsPlayOver, with the same meaning: true says that the phase has just
// been switched.
bool PlayManager::IsDerbyPlayOver(float t) {
    if (mState->IsTimeOut()) {
        if (!SettledAfterDeadBall(t, mLastDt)) return false;
        SetPhase(0, t);
        return true;
    }
    const float start = mState->mPlayStartTime;
    if (mState->mHitTime > start) {
        RefPtr<nixRigidBody> body = mBall ? mBall->GetRigidBody() : nullptr;
        // A ball that never comes to rest (held, or never landing) ends the play after 30 s.
        const bool stalled = mState->mPitchTime > start && t - mState->mPitchTime > STALL_SECONDS;
        // A hit is over when the ball has all but stopped; no runners or fielders need to be
        // waited for.
        if ((body && body->GetSpeed() < 0.1f) || stalled) {
            // A stalled ball that was not a home run costs an out, but only if JudgeDerbyPitch has
            // not already charged it, which the wiped release time shows.
            if (stalled && mState->GetPlayState() != HOME_RUN && mState->mPitchReleaseTime > start) {
                mState->mPitchReleaseTime = -1.0f;
                CallDerbyOut(t, 0.0f);
            }
            SetPhase(1, t);
            return true;
        }
        return false;
    }
    if (mState->mBallGrounded && mState->mGroundTime > start) {
        SetPhase(1, t);
        return true;
    }
    // A pitch started but neither hit nor landed in time is charged as an out, or the batter could
    // wait without end.
    if (mState->mPitchTime > start && t - mState->mPitchTime > STALL_SECONDS) {
        CallDerbyOut(t, 0.0f);
        SetPhase(1, t);
        return true;
    }
    return false;
}

// Target mode ends with the first batter's outs. It then writes the computer's target as the home
// score and moves on to the second half, so GetScores can compare the two; repeated calls write
// the same values.
bool PlayManager::IsDerbyOver() {
    if (mPlayMode == PLAY_DERBY_TARGET) {
        if (mState->GetOuts() < mDerbyOutsLimit) return false;
        const int32_t target = GetDerbyTarget();
        mState->mHomeTeamRuns = target;
        mState->SetInningRuns(1, 1, target);
        mState->mHalf = 1;
        return true;
    }
    // With two batters it is over when the second half reaches its outs.
    return mState->GetHalf() == 1 && mState->GetOuts() >= mDerbyOutsLimit;
}

// ---------------------------------------------------------------- calls heard and shown

void PlayManager::Banner(const char* text, int32_t slot, float seconds) {
    if (mListener) mListener->ShowBanner(text, slot, seconds);
}

void PlayManager::PlayUmpire(int32_t call) {
    if (gGameServices.soundEffects) gGameServices.soundEffects->PlayUmpire(call);
}

// ---------------------------------------------------------------- commentary call points
// The choice of the narration clips; their draws are made whether or not an announcer listens, so a
// seeded game plays the same with and without sound.

PlayCommentary& PlayManager::Commentary() {
    // Bound again at each use, so the commentary follows a match state that set-up or Shutdown has
    // replaced or deleted.
    mCommentary.Bind(mPlayMode, mState);
    return mCommentary;
}

float PlayManager::RandomDelay(float base, float span) { return Commentary().RandomDelay(base, span); }

void PlayManager::CommentOut(float t) { Commentary().CommentOut(t); }

void PlayManager::CommentThrow(float delay, float t) {
    ++mThrowComments;
    Commentary().CommentThrow(delay, t);
}

void PlayManager::CommentPitch(float t) {
    if (mListener) mListener->OnPitchReleased();
    Commentary().CommentPitch(t);
}

// ---------------------------------------------------------------- debug text

namespace {

// Indexed by the ball status, so the order must match its values 0 to 13, the range GetDebugLine
// checks.
const char* const kBallStatusNames[] = {
    "BALL_UMP", "BALL_PITCHER", "BALL_PITCHER_READY", "BALL_THROW_TO_PITCHER", "BALL_PITCHED",
    "BALL_IN_FLIGHT", "BALL_CAUGHT", "BALL_AT_FIRST_BASE", "BALL_AT_SECOND_BASE", "BALL_AT_THIRD_BASE",
    "BALL_AT_HOME", "BALL_HOME_RUN", "BALL_THROWN", "BALL_THROW_TO_PERSON"};
const char* const kModeNames[] = {"THROW_BALL", "CATCH_BALL", "BACKUP_PERSON_CATCHING_BALL", "BACKUP_BASE",
                                  "PITCH_BALL", "GET_READY"};
const char* const kPositionTags[] = {"[P]", "[C]", "[F]", "[S]", "[T]", "[S]", "[L]", "[LC]", "[RC]", "[R]"};
const char* const kModeTags[] = {"=THR", "=CTCH", "=BACKU", "=BCKBSE", "=PTCH", "=GETRDY"};
// Indexed by where a runner is. The first %s takes the text built so far and the second the
// runner's action, so each runner adds to the line.
const char* const kLocationPatterns[] = {"%s[BENCH]%s ",       "%s[AT_BAT]%s ",      "%s[RUNNING]%s ",
                                         "%s[FIRST_BASE]%s ",  "%s[SECOND_BASE]%s ", "%s[THIRD_BASE]%s ",
                                         "%s[HOME]%s "};
const char* const kActionTags[] = {"[STOP]", "[SLIDE]", "[GO_TO]", "[NOTHING]"};
// The widest sideways miss seen since the program started; it is not reset between games.
float sLargestSweetSpotX = 0.0f;

// The attribute lets the compiler check the arguments against a literal pattern, as it does for
// printf.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pattern, ...) {
    // Longer text is cut off at 511 characters.
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::string OwnerText(PlayerCharacter* c) {
    return c ? Format("OWNER = %s", GetPositionName(c->GetFieldPosition())) : std::string();
}

}  // namespace

// Fills in the debug text for one line number. Numbers without a case, and a manager without a
// match state, give an empty line.
void PlayManager::GetDebugLine(std::string& out, int line) {
    out.clear();
    if (!mState) return;
    PlayerCharacter* active = mState->mActiveFielder;
    TeamSquad* batting = GetSquad(GetBattingSide());
    TeamSquad* fielding = GetSquad(GetFieldingSide());
    switch (line) {
    case 2: out = Format("FPS[%d]", gGameServices.GetFramesPerSecond()); break;
    case 3: {
        PlayerCharacter* holder = mState->GetBallHolder();
        out = holder ? OwnerText(holder) : "NO OWNER";
        break;
    }
    case 4: {
        const int32_t s = mState->GetBallStatus();
        out = "ball state = ";
        if (s >= 0 && s <= 13) out += kBallStatusNames[s];
        break;
    }
    case 5: out = mState->IsTimeOut() ? "Time Out" : "Time In"; break;
    case 6: {
        Vec3 target;
        mState->GetBallTarget(target);
        out = Format("BallDestPt %.2f %.2f %.2f %s dist to ball = %.2f", target.x, target.y, target.z,
                     OwnerText(active).c_str(), mState->mChaseDistance);
        break;
    }
    case 7:
        if (active && active->GetRole()) {
            const int32_t m = active->GetRole()->GetMode();
            out = Format(" %s  priority = %s", OwnerText(active).c_str(), m >= 0 && m < 6 ? kModeNames[m] : "");
        } else {
            out = "   ";
        }
        break;
    case 8: case 9: case 10: case 11: case 12:
        for (int i = (line - 8) * 2; i < (line - 8) * 2 + 2; ++i) {
            PlayerCharacter* c = fielding ? fielding->GetCharacter(i) : nullptr;
            PlayerRole* role = c ? c->GetRole() : nullptr;
            if (!role) {
                out += " ";
                continue;
            }
            std::string status = c->IsPlayFinished(0) ? "(R)" : "(NR)";
            status = Format(role->mBackingUp ? "%s-BACKUP" : "%s-NB", status.c_str());
            status = Format(c->IsMine() ? "%s-Mine" : "%s-NM", status.c_str());
            const int32_t m = role->GetMode();
            out += Format("%s%s%s ", kPositionTags[i], m >= 0 && m < 6 ? kModeTags[m] : "", status.c_str());
        }
        break;
    case 13: {
        Vec3 p;
        GetBallPosition(p);
        out = Format("Ball Position x = %.2f, y = %.2f, z = %.2f", p.x, p.y, p.z);
        break;
    }
    case 14: {
        Vec3 p = Vec3::ZERO;
        if (PlayerCharacter* batter = mState->mBatter) batter->GetPosition(p);
        out = Format("Batter Position x = %.2f, y = %.2f, z = %.2f", p.x, p.y, p.z);
        break;
    }
    case 15: {
        Vec3 p = Vec3::ZERO;
        if (active) active->GetPosition(p);
        out = Format("%s plyrpt %.2f %.2f %.2f Dist from home %.2f", OwnerText(active).c_str(), p.x, p.y, p.z,
                     p.Length());
        break;
    }
    case 16: {
        const int32_t s = mState->GetPlayState();
        const char* name = s == NO_HIT_STATE ? "NO_HIT_STATE" : s == HOME_RUN ? "HOME_RUN" : s == FAIR_BALL ? "FAIR_BALL" : "";
        out = Format("%s %s", name, mState->mBallGrounded ? "ball hit ground" : "ball not_hit ground");
        break;
    }
    case 17: {
        static const char* const names[] = {"NO_HIT_TYPE", "LINE_DRIVE", "POP_UP", "GROUNDER"};
        const int32_t h = mState->mHitType;
        out = Format("Ball Hit as %s %.2f", h >= 0 && h < 4 ? names[h] : "", mState->mHitAngle);
        break;
    }
    case 18: {
        PlayerCharacter* batter = mState->mBatter;
        if (!batter) {
            out = "Bat Sweet Spot: <NO BATTER>";
            break;
        }
        Vec3 spot, ball;
        batter->GetPoint03Position(spot);
        GetBallPosition(ball);
        const Vec3 d = spot - ball;
        if (std::fabs(d.x) > sLargestSweetSpotX) sLargestSweetSpotX = std::fabs(d.x);
        out = Format("delta Bat Sweet Spot ( %.4f:%.4f ): X = %.4f, Y = %.4f, Z = %.4f", sLargestSweetSpotX, d.z, d.x,
                     d.y, d.z);
        break;
    }
    case 19:
        if (PlayerCharacter* batter = mState->mBatter) {
            const float optimal = batter->GetOptimalSwingTime(mState);
            out = Format("Timing: Swing = %.4f   Optimal = %.4f   Diff = %.4f", mState->mSwingTime, optimal,
                         mState->mSwingTime - optimal);
        }
        break;
    case 20: out = Format("Timing: Current = %.4f", mLastTime); break;
    case 21:
        if (BaseRunnerCoordinator* runners = batting ? batting->GetRunnerCoordinator() : nullptr)
            for (int i = 0; i < 4; ++i) {
                PlayerCharacter* r = runners->GetRunner(i);
                OffenseRole* role = OffenseOf(r);
                if (!role) continue;
                const int32_t location = role->mState, action = r->GetRunnerAction();
                const char* pattern = location >= 0 && location <= 6 ? kLocationPatterns[location] : "%s%s ";
                const char* tag = action >= 0 && action <= 3 ? kActionTags[action] : "[bad]";
                // The line so far goes back in as the first argument, so up to four runners end up
                // side by side.
                out = Format(pattern, out.c_str(), tag);
            }
        break;
    default: break;
    }
}
