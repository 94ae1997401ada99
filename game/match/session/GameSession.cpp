/*
 * Runs one playable session: it builds the sky, sounds, camera and play managers for a single
 * game, derby or tournament, steps them each frame, and takes the results to season figures, the
 * bracket, high scores or a save file. A start goes through StartGame or StartDerby, which shut
 * everything down again if a step fails; the first failure's reason is kept in mStartError. Play
 * manager 0 is the game on screen, and the others hold a tournament round's remaining games. A
 * tournament is driven by mTournamentPosition, three rounds to a level: StartTournamentGame builds
 * the round, AdvanceTournament records it and pairs the next. Results must be taken before the
 * next start releases the managers.
 */
#include "game/match/session/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixSkyDome.h"
#include "framework/nixWeather.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "game/data/SponsorSpotPlayer.h"
#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "game/match/presentation/ShadowManager.h"
#include "game/match/presentation/SkyController.h"
#include "game/match/session/SavedGameFile.h"
#include "platform/PlatformPath.h"
#include "platform/PlatformSafeFile.h"

NI_IMPLEMENT_RTTI(GameSession, NiObject)

namespace {

// A weather input in [0, 1) from the game-wide generator.
float WeatherDraw() { return float(gRandom.Next() % 1000) * 0.001f; }

// Has the plain callback form that SetLightSource is given together with the sky as its context.
// The pointer is borrowed, so the play manager has to be released before the sky, as Shutdown
// does.
float SkyLight(void* sky) { return static_cast<SkyController*>(sky)->GetLightLevel(); }

// Only the two derby types are translated. Any other type is passed on as the play mode with the
// same number, so the numbers of the single-game types and of their play modes must stay equal.
int32_t PlayModeOf(uint32_t type) {
    switch (type) {
        case GAME_DERBY_BOTH: return PlayManager::PLAY_DERBY_BOTH;
        case GAME_DERBY_TARGET: return PlayManager::PLAY_DERBY_TARGET;
        default: return int32_t(type);
    }
}

}  // namespace

// The setting is read once here, so a pin value changed later does not alter a session that
// already exists. Without settings the session runs on the caller's time.
GameSession::GameSession() {
    GameSettings* settings = gGameServices.settings;
    mFixedStepFlag = settings && settings->GetPinValue() != 0 ? 1 : 0;
}

GameSession::~GameSession() { Shutdown(); }

// The first reason given wins. A deep step can name the exact cause and its callers may add a
// general one without overwriting it. The constant -1 lets a caller report and return in one
// statement.
int32_t GameSession::FailStart(const std::string& why) {
    if (mStartError.empty()) mStartError = why;
    return -1;
}

// Makes either all three objects or none. The crowd and the sound effects share one check at the
// end, so a failure of either releases the shadows as well.
bool GameSession::CreateOnScreenObjects() {
    mStartError.clear();
    mShadows.reset(new (std::nothrow) ShadowManager);
    if (!mShadows) {
        FailStart("the shadows could not be made");
        return false;
    }
    // The shadows are made known to the other services before Init, while the sound effects are
    // made known only after they have loaded. A failure in between is undone by
    // ReleaseOnScreenObjects.
    gGameServices.shadows = mShadows.get();
    mShadows->Init();
    mCrowd.reset(new (std::nothrow) CrowdAmbience);
    mSoundEffects.reset(new (std::nothrow) SoundEffectBank);
    if (!mCrowd || !mCrowd->Init()) FailStart("the crowd's sounds could not be loaded");
    else if (!mSoundEffects || !mSoundEffects->Load()) FailStart("the sound effects could not be loaded");
    if (!mStartError.empty()) {
        ReleaseOnScreenObjects();
        return false;
    }
    gGameServices.soundEffects = mSoundEffects.get();
    return true;
}

// A shared pointer is cleared only while it still names this session's object, so objects that
// another owner has put there stay in use. Clearing comes before the deletes, which would
// otherwise leave the pointers dangling.
void GameSession::ReleaseOnScreenObjects() {
    if (mSoundEffects && gGameServices.soundEffects == mSoundEffects.get()) gGameServices.soundEffects = nullptr;
    if (mShadows && gGameServices.shadows == mShadows.get()) gGameServices.shadows = nullptr;
    mShadows.reset();
    mCrowd.reset();
    mSoundEffects.reset();
}

// The two progress steps of 0.05 here and the 0.9 handed to the play manager's set-up add up to 1.
// On failure it returns with what it has made so far, and the starting method's Shutdown removes
// it.
bool GameSession::CreatePresentation(ProgressCallback progress, void* data) {
    if (!CreateSkyController()) {
        FailStart("the sky could not be made");
        return false;
    }
    if (progress) progress(0.05f, data);
    mAnnouncer.reset(new (std::nothrow) Announcer);
    if (!mAnnouncer || !mAnnouncer->Init()) {
        FailStart("the narrator could not be loaded");
        return false;
    }
    mSponsorSpots.reset(new (std::nothrow) SponsorSpotPlayer);
    if (!mSponsorSpots || !mSponsorSpots->Load()) {
        FailStart("the sponsor spots could not be loaded");
        return false;
    }
    if (progress) progress(0.05f, data);
    // The previous game's managers go here, before BuildGame or BuildDerby makes new ones.
    ReleasePlayManagers();
    return true;
}

int32_t GameSession::StartGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                               ProgressCallback progress, void* data) {
    // A start that fails leaves nothing of itself behind but why it failed.
    mStartError.clear();
    int32_t result = BuildGame(type, slots, field, level, progress, data);
    // FailStart adds its general reason only if no step gave a better one. Shutdown leaves
    // mStartError alone, so the caller can still read it. It also removes the on-screen objects,
    // which CreateOnScreenObjects must make again before another try.
    if (result != 0) FailStart("the game could not be set up"), Shutdown();
    return result;
}

// Answers 0 or the failing step's code, and leaves the cleaning up to StartGame. The state set at
// the top is changed even when a later step fails.
int32_t GameSession::BuildGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                               ProgressCallback progress, void* data) {
    mDerby = 0;
    mLevelOrRound = level;
    mFieldChoice = field;
    mStatsCommitted = false;
    // Without a slots array every slot is emptied, so no team of an earlier game stays behind.
    for (int i = 0; i < TEAM_SLOTS; ++i) mTeamSlots[i] = slots ? slots[i] : nullptr;
    if (!CreatePresentation(progress, data)) return -1;
    mGameType = type;
    // The type is unsigned, so this one test covers every type from 0 up to GAME_COMPUTER_HUMAN.
    // These are the single games, played between slots 0 and 1.
    if (type <= GAME_COMPUTER_HUMAN) {
        mPlayManagers[0].reset(new (std::nothrow) PlayManager);
        if (!mPlayManagers[0]) return FailStart("there is not enough memory for the game");
        int32_t result = mPlayManagers[0]->Setup(PlayModeOf(type), mTeamSlots[0], mTeamSlots[1], field, level,
                                                 progress, data, 0.9f, &mStartError);
        if (result != 0) return result;
    } else if (type == GAME_TOURNAMENT) {
        // The bracket of the first level is drawn from slots 0-7; its games are built round by round,
        // from the standings, which move the position on before each. A file read back keeps its
        // results: seeding pairs the same teams again.
        SeedBracketLevel(0);
    } else {
        return FailStart("there is no game of type " + std::to_string(type));
    }
    // A tournament has no play manager at this point, so for it this only prepares the camera. Its
    // games are begun later by SetupRound.
    return BeginGame() ? 0 : -1;
}

// Hands the finished managers what they need and begins them. With onlyOnScreen the loop stops
// after manager 0, so the other games of a round are not begun here.
bool GameSession::BeginGame(bool onlyOnScreen) {
    if (PlayManager* manager = mPlayManagers[0].get()) {
        // Only manager 0 gets the light and the announcer, because it is the one game that is seen
        // and heard.
        if (mSky) manager->SetLightSource(&SkyLight, mSky.get());
        manager->SetAnnouncer(mAnnouncer.get());
    }
    for (int k = 0; k < PLAY_MANAGERS && !(onlyOnScreen && k > 0); ++k)
        if (PlayManager* manager = mPlayManagers[k].get()) {
            manager->SetListener(mListener);
            manager->Begin();
        }
    // The camera is made once and then kept from round to round. The session and the window are
    // set before Init, so they are in place when it runs.
    if (!mCameraDirector) {
        mCameraDirector = new (std::nothrow) CameraDirector;
        if (!mCameraDirector) {
            FailStart("the camera could not be made");
            return false;
        }
        mCameraDirector->SetSession(this);
        mCameraDirector->SetGameWindow(mCameraWindow);
        if (mCameraDirector->Init() != 0) {
            FailStart("the camera could not be set up");
            return false;
        }
    }
    return true;
}

// A sky that already exists is kept with its weather, so starting again without a Shutdown draws
// no new weather.
bool GameSession::CreateSkyController() {
    if (mSky) return true;
    mSky.reset(new (std::nothrow) SkyController(true));
    if (!mSky) return false;
    if (qvtRevarazaScene* scene = gGameServices.scene) {
        for (int i = 0; i < mSky->GetDomeCount(); ++i)
            if (nixSkyDome* dome = mSky->GetDome(i)) {
                scene->AttachToLayer1(dome);
                dome->Update(0.0f);
            }
        if (NiFogProperty* fog = mSky->GetFogProperty()) scene->AttachProperty(fog);
    }
    // These three draws are taken before the weather is looked up, so they use up three numbers of
    // the shared generator either way. A generator value of 12345 gives 345 * 0.001 = 0.345.
    const float cloud = WeatherDraw(), direction = WeatherDraw(), wind = WeatherDraw();
    if (nixWeather* weather = mSky->GetWeather()) {
        weather->SetAir(70.0f);
        weather->SetCloudInput(cloud);
        // Fog is drawn from cloud level 4 up and rain at level 5 only, so rain is set only where
        // fog was set too. Below level 4 neither draw is made, and the number of values taken from
        // the generator therefore depends on the clouds.
        const int32_t level = weather->GetCloudLevel(weather->GetCloud());
        if (level >= 4) weather->SetFog(WeatherDraw());
        if (level == 5) weather->SetRain(WeatherDraw());
        weather->SetDirection(direction);
        weather->SetWind(wind);
        weather->OnIdle(0.0, 0.0);
    }
    mSky->Update(0.0f);
    return true;
}

// The domes and the fog are taken out of the scene before the controller goes. Without a scene
// there is nothing to detach, and the controller is simply deleted.
void GameSession::ReleaseSkyController() {
    if (!mSky) return;
    if (qvtRevarazaScene* scene = gGameServices.scene) {
        for (int i = 0; i < mSky->GetDomeCount(); ++i) {
            if (NiFogProperty* fog = mSky->GetFogProperty()) scene->DetachProperty(fog);
            if (nixSkyDome* dome = mSky->GetDome(i)) scene->DetachChild(dome);
        }
    }
    mSky.reset();
}

// Follows the same rule as StartGame: a failed derby is shut down completely, and mStartError
// keeps the most exact reason.
int32_t GameSession::StartDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                                int32_t outsChoice, ProgressCallback progress, void* data) {
    mStartError.clear();
    int32_t result = BuildDerby(type, teams, batters, k, outsChoice, progress, data);
    if (result != 0) FailStart("the Home Run Derby could not be set up"), Shutdown();
    return result;
}

// Both arrays must hold two entries, one for each side. The team slots and the field choice are
// left as they were, since a derby takes its teams straight from the arguments.
int32_t GameSession::BuildDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                                int32_t outsChoice, ProgressCallback progress, void* data) {
    mDerby = 1;
    mLevelOrRound = 0;
    mStatsCommitted = false;
    if (!CreatePresentation(progress, data)) return -1;
    mGameType = type;
    if (type != GAME_DERBY_BOTH && type != GAME_DERBY_TARGET)
        return FailStart("there is no Home Run Derby of type " + std::to_string(type));
    if (!teams || !batters) return FailStart("the Home Run Derby has no teams");
    mPlayManagers[0].reset(new (std::nothrow) PlayManager);
    if (!mPlayManagers[0]) return FailStart("there is not enough memory for the Home Run Derby");
    int32_t result = mPlayManagers[0]->SetupDerby(PlayModeOf(type), teams[0], teams[1], batters[0], batters[1], k, 0,
                                                  outsChoice, progress, data, 0.9f);
    if (result != 0) {
        // The derby's set-up names no reason of its own; a ballpark that would not load names its file.
        const PlayStadium* stadium = mPlayManagers[0]->GetStadium();
        // If the stadium has no error text, FailStart stores an empty reason. That still counts as
        // no reason, so StartDerby's general one is used.
        if (stadium) FailStart(stadium->GetLoadError());
        return result;
    }
    return BeginGame() ? 0 : -1;
}

// The listener is also remembered, because BeginGame hands it to managers that are made later.
void GameSession::SetListener(PlayListener* listener) {
    mListener = listener;
    for (auto& manager : mPlayManagers)
        if (manager) manager->SetListener(listener);
}

// The window may be set before the camera exists. BeginGame passes the remembered one on when it
// makes the camera.
void GameSession::SetCameraWindow(CameraDirectorWindow* window) {
    mCameraWindow = window;
    if (mCameraDirector) mCameraDirector->SetGameWindow(window);
}

void GameSession::Update(float t, float dt) {
    // The clock never moves back: the game window's entry step (time 0) runs at the current clock.
    if (mFixedStepFlag) {
        // The caller's dt is replaced, and the clock moves by one fixed step for each call,
        // whatever t says.
        dt = mFixedStep;
        mMatchClock += mFixedStep;
    } else {
        // With the clock at 12.5, a call with t = 0 leaves it at 12.5.
        mMatchClock = std::max(mMatchClock, t);
    }
    PlayManager* manager = mPlayManagers[0].get();
    // The clock has already moved on here, so it also runs while no game exists.
    if (!manager) return;
    MatchState* match = manager->GetMatchState();
    if (match) {
        // The match runs on the match clock, so a fixed-step game plays the same at any frame rate.
        match->mFrameDelta = dt;
        match->mTime = mMatchClock;
    }
    // The picture follows the step before it: the sky and the camera, then the rules.
    if (mSky) mSky->Update(dt);
    if (mCameraDirector) mCameraDirector->Update(t, dt, match);
    manager->Update(mMatchClock, dt);
    if (mAnnouncer) mAnnouncer->Update(t, dt);
    // This happens on each step for as long as the game stays over. AdvanceTournament does not
    // move the position, so a repeated call deals with the same round again and does not skip one.
    if (mGameType == GAME_TOURNAMENT && manager->IsGameOver()) AdvanceTournament();
}

// Update does not test mPaused itself. The sponsor spot is stopped for good: Resume restarts the
// sky's clock but not the spot.
void GameSession::Pause() {
    mPaused = true;
    if (mSky) mSky->PauseClock();
    StopSponsorSpot();
}

void GameSession::Resume() {
    mPaused = false;
    if (mSky) mSky->ResumeClock();
}

// Adds the on-screen game to the seasons once, however often it is called, until a new start or a
// new round clears the flag. Without a manager the flag stays clear, so a later call can still do
// the work.
void GameSession::CommitGameStats() {
    if (mStatsCommitted) return;
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return;
    TeamRecord* first = manager->GetTeamRecord(0);
    TeamRecord* second = manager->GetTeamRecord(1);
    if (first) CommitTeamStats(first);
    // A team that played itself has its game in its season once.
    if (second && second != first) CommitTeamStats(second);
    mStatsCommitted = true;
}

// The team is looked up in the list by name. An unknown team is added to the list, a team that is
// the list's own record is updated directly, and a separate copy passes its game figures to the
// stored record.
void GameSession::CommitTeamStats(TeamRecord* team) {
    if (!team) return;
    TeamList* list = mTeamDatabase ? mTeamDatabase->GetTeamList() : nullptr;
    if (!list) {
        team->AddGameStatsToSeason();
        return;
    }
    int index = list->IndexOf(team->GetName());
    if (index < 0) {
        team->AddGameStatsToSeason();
        // A team back from a saved game under a name the list no longer has may still carry the
        // id of a team the list holds: it joins under a fresh one.
        bool idTaken = false;
        for (int i = 0; i < list->Count() && !idTaken; ++i) idTaken = list->At(i) && list->At(i)->mId == team->mId;
        if (idTaken) {
            team->mId = list->GetNextFreeId();
            // The players' ids follow from the team's, so they have to change with it. A team
            // given id 300 numbers its players 301, 302 and so on in slot order.
            for (int slot = 0; slot < TeamRecord::kPlayerCount; ++slot)
                if (PlayerRecord* player = team->GetPlayer(slot)) player->mId = team->mId + uint32_t(slot) + 1;
        }
        list->Add(team);
        return;
    }
    TeamRecord* stored = list->At(index);
    // The team that played can be a different object from the one in the list. In that case only
    // the stored record's season grows, and the season of the playing copy stays as it was.
    if (stored && stored != team) {
        stored->CopyGameStats(*team);
        stored->AddGameStatsToSeason();
    } else {
        team->AddGameStatsToSeason();
    }
}

void GameSession::ClearGameStats() {
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return;
    for (int side = 0; side < 2; ++side)
        if (TeamRecord* team = manager->GetTeamRecord(side)) team->ResetGameStats();
}

// CommitGameStats has to come first, because the game figures it adds to the season are reset
// here. A derby, or a session without a database, has nothing to save and answers true.
bool GameSession::FinishGame() {
    ClearGameStats();
    if (mDerby || !mTeamDatabase) return true;
    return mTeamDatabase->Save();
}

void GameSession::ReleasePlayManagers() {
    for (auto& manager : mPlayManagers) {
        if (!manager) continue;
        // The listener is taken away first, so the manager no longer holds it while it shuts down.
        manager->SetListener(nullptr);
        manager->Shutdown();
        manager.reset();
    }
}

// The managers go first because they hold plain pointers to the sky and the announcer. Each step
// tests for or resets its object, so a second call, such as the destructor's, finds nothing left
// to do. The team slots and the bracket are kept.
void GameSession::Shutdown() {
    ReleasePlayManagers();
    if (mCameraDirector) {
        mCameraDirector->Shutdown();
        mCameraDirector = nullptr;
    }
    if (mAnnouncer) mAnnouncer->Clear();
    mAnnouncer.reset();
    ReleaseSkyController();
    if (mSponsorSpots) mSponsorSpots->Stop();
    mSponsorSpots.reset();
    ReleaseOnScreenObjects();
}

// Has an answer only when exactly one side is played by the computer. Two humans, two computers or
// a missing manager give false.
bool GameSession::HumanTeamLost() const {
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return false;
    TeamSquad* squads[2] = {manager->GetSquad(0), manager->GetSquad(1)};
    bool computer[2] = {squads[0] && squads[0]->IsComputerControlled(), squads[1] && squads[1]->IsComputerControlled()};
    if (computer[0] == computer[1]) return false;
    int32_t runs[2] = {0, 0};
    manager->GetScores(runs[0], runs[1]);
    int computerSide = computer[0] ? 0 : 1;
    // With the computer on side 0, a score of 5 to 3 is a loss for the human. A tie of 4 to 4 is
    // not, because the comparison is strict.
    return runs[computerSide] > runs[1 - computerSide];
}

// The buffer is emptied first, so a tie, a missing game or a missing batter all leave an empty
// text. A name that is too long is cut to fit.
void GameSession::GetLeaderName(char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return;
    int32_t runs[2] = {0, 0};
    manager->GetScores(runs[0], runs[1]);
    if (runs[0] == runs[1]) return;
    // The leader's chosen derby batter is figure 0 of his squad.
    TeamSquad* squad = manager->GetSquad(runs[0] > runs[1] ? 0 : 1);
    PlayerCharacter* batter = squad ? squad->GetCharacter(0) : nullptr;
    PlayerRecord* record = batter ? batter->GetRecord() : nullptr;
    if (record) std::snprintf(buffer, size, "%s", record->GetName());
}

const char* GameSession::GetModeBitmap() const {
    static const char* const kSingle[4] = {"SingleCity.bmp", "SingleRegional.bmp", "SingleState.bmp",
                                           "SingleNational.bmp"};
    static const char* const kTournament[4] = {"TournamentCity.bmp", "TournamentRegional.bmp", "TournamentState.bmp",
                                               "TournamentNational.bmp"};
    // Without a manager the limit counts as 10. A limit other than 10, 15 or 20 falls through to
    // the single-game pictures, where the 0 that BuildDerby stored picks the first.
    if (mGameType == GAME_DERBY_BOTH || mGameType == GAME_DERBY_TARGET) {
        PlayManager* manager = mPlayManagers[0].get();
        int32_t limit = manager ? manager->GetDerbyOutsLimit() : 10;
        if (limit == 10) return "HRDerby10Out.bmp";
        if (limit == 15) return "HRDerby15Out.bmp";
        if (limit == 20) return "HRDerby20Out.bmp";
    }
    // A tournament's picture names its level, as its stadium does.
    if (mGameType == GAME_TOURNAMENT) return kTournament[std::clamp(GetTournamentLevel(), 0, 3)];
    return kSingle[std::clamp(mLevelOrRound, 0, 3)];
}

bool GameSession::IsSponsorSpotPlaying() { return mSponsorSpots && mSponsorSpots->IsPlaying(); }

void GameSession::PlaySponsorSpot() {
    if (mSponsorSpots) mSponsorSpots->PlayRandom();
}

void GameSession::StopSponsorSpot() {
    if (mSponsorSpots) mSponsorSpots->Stop();
}

// An empty path means there are no settings to take a folder from. The callers test for it before
// they touch any file.
std::string GameSession::HighScoresPath() {
    GameSettings* settings = gGameServices.settings;
    return settings ? settings->DatabasePath(DerbyHighScores::FILE_NAME) : std::string();
}

// Without a path the shared tables are emptied, so scores from an earlier load are not shown as if
// they came from the file.
bool GameSession::LoadHighScores() {
    const std::string path = HighScoresPath();
    if (path.empty()) {
        DerbyHighScores::Shared().Clear();
        return false;
    }
    return DerbyHighScores::Shared().Load(path);
}

// The reason for a failure goes to standard error, and the caller learns only that the save
// failed.
bool GameSession::SaveHighScores() {
    const std::string path = HighScoresPath();
    std::string error;
    if (path.empty()) error = "no install folder";
    else if (DerbyHighScores::Shared().Save(path, &error)) return true;
    std::fprintf(stderr, "revaraza: the high scores were not saved: %s\n", error.c_str());
    return false;
}

void GameSession::GetHighScore(int table, int row, char* team, char* player, uint32_t* homeRuns) const {
    DerbyHighScores::Shared().Get(table, row, team, player, homeRuns);
}

// Returns false before touching the results if no derby or no match exists. Otherwise both results
// are filled, with empty names where a squad, team or batter is missing.
bool GameSession::DerbyResults(const PlayManager& manager, DerbyHighScores::Result& side1,
                               DerbyHighScores::Result& side0) {
    MatchState* match = manager.GetMatchState();
    if (!manager.IsDerby() || !match) return false;
    for (int32_t side = 0; side < 2; ++side) {
        DerbyHighScores::Result& out = side == 1 ? side1 : side0;
        out = DerbyHighScores::Result();
        // Side 1 bats as the line score's team 0, side 0 as its team 1.
        const int32_t runs = match->GetInningRuns(1 - side, 1);
        // The count is unsigned in the result, so a negative one has to become 0. A plain cast
        // would turn -1 into 4294967295 and put it at the top of the table.
        out.homeRuns = runs > 0 ? uint32_t(runs) : 0;
        TeamSquad* squad = manager.GetSquad(side);
        if (!squad) continue;
        if (TeamRecord* team = squad->GetTeam()) out.team = team->GetName();
        // The chosen batter is the squad's figure 0, not the team's first record.
        PlayerCharacter* batter = squad->GetCharacter(0);
        if (PlayerRecord* record = batter ? batter->GetRecord() : nullptr) out.player = record->GetShortName();
    }
    return true;
}

bool GameSession::RecordDerbyScores(const PlayManager& manager, const std::string& path, std::string* error) {
    DerbyHighScores::Result side1, side0;
    if (!DerbyResults(manager, side1, side0)) {
        if (error) *error = "no derby was played";
        return false;
    }
    // Side 1 is entered before side 0, and a new result goes above an equal one. If both hit 12
    // and side 1 takes row 3, side 0 then takes row 3 and side 1 moves down to row 4.
    return DerbyHighScores::Shared().Record(path, manager.GetDerbyOutsLimit(), side1, side0, error);
}

bool GameSession::RecordDerbyScores() {
    PlayManager* manager = mPlayManagers[0].get();
    const std::string path = HighScoresPath();
    // This text stands when there is no manager. The other overload replaces it when it fails with
    // a reason of its own.
    std::string error = "no derby was played";
    if (path.empty()) error = "no install folder";
    else if (manager && RecordDerbyScores(*manager, path, &error)) return true;
    std::fprintf(stderr, "revaraza: the derby's high scores were not saved: %s\n", error.c_str());
    return false;
}

// ---------------------------------------------------------------- saved games

void GameSession::SaveBracket(SavedGameFile& file) const {
    // Teams are saved as slot numbers, because a pointer means nothing once the program has ended.
    // LoadBracket turns the numbers back into teams.
    for (int i = 0; i < BRACKET_GAMES; ++i) {
        SavedBracketGame& saved = file.bracket[i];
        const BracketGame& game = mBracket[i];
        saved.played = game.IsPlayed() ? 1 : 0;
        saved.firstSlot = game.GetFirstSlot();
        saved.secondSlot = game.GetSecondSlot();
        game.GetScores(saved.firstScore, saved.secondScore);
    }
}

// The team slots must already hold the loaded teams, which StartGame sees to. Each game first gets
// its slot numbers and result without teams, and the relinking at the end looks the teams up by
// those numbers.
void GameSession::LoadBracket(const SavedGameFile& file) {
    for (int i = 0; i < BRACKET_GAMES; ++i) {
        const SavedBracketGame& saved = file.bracket[i];
        mBracket[i].Set(nullptr, nullptr, saved.firstSlot, saved.secondSlot);
        mBracket[i].SetResult(saved.played != 0, saved.firstScore, saved.secondScore);
    }
    RelinkBracket();
}

// Refuses a derby and a session without a match. In a tournament only manager 0's play is written;
// the other games of the round are not part of the file.
bool GameSession::Save(std::ostream& out) const {
    PlayManager* manager = GetPlayManager();
    if (mDerby || !manager || !manager->GetMatchState()) return false;
    SavedGameFile file;
    file.gameType = mGameType;
    file.levelOrRound = mLevelOrRound;
    file.fieldChoice = mFieldChoice;
    file.position = mTournamentPosition;
    SaveBracket(file);
    for (int i = 0; i < TEAM_SLOTS; ++i) {
        if (!mTeamSlots[i]) continue;
        // The teams are taken as they stood at the snapshot, not as they are now, so that their
        // figures agree with the play saved below. An empty slot is skipped, but a team that
        // cannot be given in that state fails the whole save.
        file.slots[i] = manager->TeamAsAtSnapshot(mTeamSlots[i]);
        if (!file.slots[i]) return false;
    }
    file.play = manager->GetSnapshot();
    return file.Write(out, *manager->GetMatchState());
}

bool GameSession::SaveToFile(const std::string& path, std::string* error) {
    // The whole image is built in memory first, so a save that fails halfway does not touch the
    // old file.
    std::ostringstream image(std::ios::binary);
    if (!Save(image)) {
        if (error) *error = mDerby ? "a Home Run Derby is not saved" : "the game could not be written";
        return false;
    }
    const std::string bytes = image.str();
    if (!PlatformSafeFile::ReplaceFile(PlatformPath::Resolve(path), SAVE_TEMPORARY_PREFIX, bytes.data(), bytes.size(), error))
        return false;
    // The match counts as saved only once the file has been replaced. Save has succeeded by now,
    // so the manager is known to exist.
    if (MatchState* state = GetPlayManager()->GetMatchState()) state->mSaved = 1;
    return true;
}

// Works in stages, each run only if those before it succeeded: read the file, start its game,
// rebuild the tournament round, restore the play. A file that cannot be read leaves the running
// game alone, but a failure after that ends with the session shut down.
bool GameSession::Load(std::istream& in, ProgressCallback progress, void* data, std::string* error) {
    std::string why;
    SavedGameFile file;
    bool ok = file.Read(in, &why);
    if (ok && StartGame(file.gameType, file.slots, file.fieldChoice, file.levelOrRound, progress, data) != 0) {
        ok = false;
        why = "its game could not be started: " + mStartError;
    }
    if (ok && file.gameType == GAME_TOURNAMENT) {
        // The results as saved, then the round of the saved position with its games.
        LoadBracket(file);
        // StartTournamentGame chooses the round from this position and takes its teams from the
        // bracket, so both must be in place before the call.
        mTournamentPosition = file.position;
        if (StartTournamentGame(progress, data) != 0) {
            Shutdown();
            ok = false;
            why = "its tournament round could not be started: " + mStartError;
        }
    }
    if (ok) {
        PlayManager* manager = GetPlayManager();
        // The restored play waits in a dead period that starts now.
        if (manager && manager->GetMatchState()) manager->GetMatchState()->mTime = mMatchClock;
        if (!manager || !manager->RestoreSnapshot(file.play)) {
            Shutdown();
            ok = false;
            why = "its play could not be restored";
        }
    }
    if (!ok) {
        std::fprintf(stderr, "revaraza: the saved game was not loaded: %s.\n", why.c_str());
        if (error) *error = why;
        return false;
    }
    // A single game has not had its position set yet. For a tournament this repeats the value set
    // above.
    mTournamentPosition = file.position;
    return true;
}

// Without settings, or with an empty path from them, the bare file name is used.
std::string GameSession::SavedGamePath(const std::string& fileName) {
    GameSettings* settings = gGameServices.settings;
    std::string path = settings ? settings->DatabasePath(fileName.c_str()) : std::string();
    return path.empty() ? fileName : path;
}

// ---------------------------------------------------------------- the tournament

namespace {

// A missing team gives an empty text, so the bracket's name methods need no test of their own.
const char* NameOf(const TeamRecord* team) { return team ? team->GetName() : ""; }

}  // namespace

// Draws opponents from one league without putting any back, so no record in the pool is used
// twice. Each level has eight slots with the player's team in the first: level 2 has it in slot 16
// and its opponents from slot 17 on.
bool GameSession::DrawTournamentField(const TeamList& teams, int32_t league, TeamRecord* player,
                                      RefPtr<TeamRecord>* slots) {
    if (!player || !slots) return false;
    std::vector<TeamRecord*> pool;
    for (int i = 0; i < teams.Count(); ++i) {
        TeamRecord* team = teams.At(i);
        if (team && team->mGeneric && team->mLeague == uint32_t(league) && team != player) pool.push_back(team);
    }
    // The size is checked before any slot is written, so a draw that fails leaves the slots as
    // they were.
    if (pool.size() < size_t(TOURNAMENT_OPPONENTS)) return false;
    for (int level = 0; level < TOURNAMENT_LEVELS; ++level) {
        for (int k = 0; k < OPPONENTS_PER_LEVEL; ++k) {
            // The value is made unsigned before the remainder is taken, because a negative one
            // would give an index outside the pool. With 40 teams left, a draw of 1234 picks index
            // 34, and the next draw is among 39.
            const size_t r = size_t(uint32_t(gRandom.Next()) % uint32_t(pool.size()));
            slots[8 * level + 1 + k] = pool[r];
            pool.erase(pool.begin() + std::ptrdiff_t(r));
        }
        slots[8 * level] = player;
    }
    return true;
}

// A step past TOURNAMENT_OVER gives -1, a position at which no game can be started. One more step
// leads from there to 0, the first round of the first level.
void GameSession::NextTournamentPosition() {
    ++mTournamentPosition;
    if (mTournamentPosition > TOURNAMENT_OVER) mTournamentPosition = -1;
}

// Stops at 0, and from -1 it also goes to 0.
void GameSession::PrevTournamentPosition() { mTournamentPosition = std::max(mTournamentPosition - 1, 0); }

// Compares records by address and answers the lowest slot. The player's team stands in the first
// slot of each level, so it is found as slot 0 on all of them.
int32_t GameSession::FindTeamSlot(const TeamRecord* team) const {
    if (!team) return -1;
    for (int i = 0; i < TEAM_SLOTS; ++i)
        if (mTeamSlots[i].Get() == team) return i;
    return -1;
}

// Neighbouring slots meet: game 2 of level 1 is played by slots 12 and 13. The slot numbers stored
// with a game come from FindTeamSlot, so a player's team seeded from slot 8 is stored as slot 0.
void GameSession::SeedBracketLevel(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    for (int k = 0; k < 4; ++k) {
        TeamRecord* first = mTeamSlots[8 * level + 2 * k].Get();
        TeamRecord* second = mTeamSlots[8 * level + 2 * k + 1].Get();
        mBracket[GAMES_PER_LEVEL * level + k].Set(first, second, FindTeamSlot(first), FindTeamSlot(second));
    }
}

// Both winners are set to null first, so a bad level or game number leaves the caller with no
// teams and not with leftover pointers.
void GameSession::GetRoundWinners(int32_t level, int32_t gameA, int32_t gameB, TeamRecord*& winnerA,
                                  TeamRecord*& winnerB) const {
    winnerA = winnerB = nullptr;
    const BracketGame* a = GetBracketGame(GAMES_PER_LEVEL * level + gameA);
    const BracketGame* b = GetBracketGame(GAMES_PER_LEVEL * level + gameB);
    if (level < 0 || level >= TOURNAMENT_LEVELS || !a || !b) return;
    winnerA = a->GetWinner();
    winnerB = b->GetWinner();
}

// The winners of games 0 and 1 meet in game 4, and those of games 2 and 3 in game 5. The first
// round must be recorded before this, since the winners are read from its records.
void GameSession::PairSecondRound(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    TeamRecord *a, *b;
    GetRoundWinners(level, 0, 1, a, b);
    mBracket[GAMES_PER_LEVEL * level + 4].Set(a, b, FindTeamSlot(a), FindTeamSlot(b));
    GetRoundWinners(level, 2, 3, a, b);
    mBracket[GAMES_PER_LEVEL * level + 5].Set(a, b, FindTeamSlot(a), FindTeamSlot(b));
}

// The winners of games 4 and 5 meet in game 6, so the second round has to be recorded first.
void GameSession::PairFinal(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    TeamRecord *a, *b;
    GetRoundWinners(level, 4, 5, a, b);
    mBracket[GAMES_PER_LEVEL * level + 6].Set(a, b, FindTeamSlot(a), FindTeamSlot(b));
}

// Manager k played game k, as SetupFirstRound laid them out. The managers must still hold that
// round when this runs.
void GameSession::RecordFirstRound(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    for (int k = 0; k < 4; ++k) mBracket[GAMES_PER_LEVEL * level + k].TakeResult(mPlayManagers[k].get());
}

// The second round uses managers 0 and 1 again, so their results belong to games 4 and 5.
void GameSession::RecordSecondRound(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    for (int k = 0; k < 2; ++k) mBracket[GAMES_PER_LEVEL * level + 4 + k].TakeResult(mPlayManagers[k].get());
}

void GameSession::RecordFinal(int32_t level) {
    if (level < 0 || level >= TOURNAMENT_LEVELS) return;
    mBracket[GAMES_PER_LEVEL * level + 6].TakeResult(mPlayManagers[0].get());
}

// Records the round just played, then fills in the next one. Position 5 is level 1 with remainder
// 2, its final: game 6 is recorded and level 2 is seeded. The position itself is moved by
// NextTournamentPosition, not here.
int32_t GameSession::AdvanceTournament() {
    const int32_t p = mTournamentPosition;
    if (p >= 0 && p < 3 * TOURNAMENT_LEVELS) {
        const int32_t level = p / 3;
        switch (p % 3) {
            case 0:
                RecordFirstRound(level);
                PairSecondRound(level);
                break;
            case 1:
                RecordSecondRound(level);
                PairFinal(level);
                break;
            default:
                RecordFinal(level);
                SeedBracketLevel(level + 1);  // nothing past the National level
                break;
        }
    }
    mLevelOrRound = GetTournamentRound();
    return mLevelOrRound;
}

int32_t GameSession::SetupRoundGame(int k, int record, ProgressCallback progress, void* data, float amount) {
    const BracketGame& game = mBracket[record];
    // Only manager 0 can get a mode with a human side. The player's team is first in game 0 and
    // each winner of game 0 or 4 is passed on as first team, so while it wins it is also first in
    // games 4 and 6. The test for a team keeps an empty slot 0 from matching an empty game.
    int32_t mode = PlayManager::PLAY_OFFSCREEN;
    if (k == 0)
        mode = game.GetFirstTeam() && game.GetFirstTeam() == mTeamSlots[0].Get() ? PlayManager::PLAY_HUMAN_COMPUTER
                                                                                 : PlayManager::PLAY_COMPUTER_HUMAN;
    // The level picks the stadium (the National level plays the National park) and the field
    // the set-up drew picks the backdrop.
    return mPlayManagers[k]->Setup(mode, game.GetFirstTeam(), game.GetSecondTeam(), mFieldChoice,
                                   GetTournamentLevel(), progress, data, amount, &mStartError);
}

// Manager k gets the game numbered games[k] within the level, so the first entry is the one on
// screen. All managers are made before any is set up, and a lack of memory is noticed before the
// long loading starts.
int32_t GameSession::SetupRound(int32_t level, const int* games, int count, ProgressCallback progress, void* data) {
    for (int k = 0; k < count; ++k) {
        mPlayManagers[k].reset(new (std::nothrow) PlayManager);
        if (!mPlayManagers[k]) return FailStart("there is not enough memory for the round");
        mPlayManagers[k]->SetComputerOnly(mComputerOnly);
    }
    mPlayManagers[0]->SetAnnouncer(mAnnouncer.get());
    for (int k = 0; k < count; ++k)
        if (SetupRoundGame(k, GAMES_PER_LEVEL * level + games[k], progress, data, 1.0f) != 0)
            return -1;
    // A new round has figures of its own, so CommitGameStats must be able to run again.
    mStatsCommitted = false;
    // The round's game on screen plays under the sky and the camera as a single game does; the
    // others are decided off screen.
    return BeginGame(true) ? 0 : -1;
}

int32_t GameSession::SetupFirstRound(int32_t level, ProgressCallback progress, void* data) {
    static const int kGames[4] = {0, 1, 2, 3};
    return SetupRound(level, kGames, 4, progress, data);
}

int32_t GameSession::SetupSecondRound(int32_t level, ProgressCallback progress, void* data) {
    // Game 4 comes first because it takes the winner of game 0, the player's side of the bracket.
    static const int kGames[2] = {4, 5};
    return SetupRound(level, kGames, 2, progress, data);
}

int32_t GameSession::SetupFinal(int32_t level, ProgressCallback progress, void* data) {
    static const int kGames[1] = {6};
    return SetupRound(level, kGames, 1, progress, data);
}

// Position 7 is level 2 with remainder 1, its second round. A failure leaves the session as it is,
// without a Shutdown; Load does that itself.
int32_t GameSession::StartTournamentGame(ProgressCallback progress, void* data) {
    mStartError.clear();
    const int32_t p = mTournamentPosition;
    if (mGameType != GAME_TOURNAMENT) return FailStart("no tournament is being played");
    if (p < 0 || p >= 3 * TOURNAMENT_LEVELS) return FailStart("the tournament has no game at position " + std::to_string(p));
    // This drops the last round's games, so AdvanceTournament has to have taken their results by
    // now.
    ReleasePlayManagers();
    int32_t result = 0;
    switch (p % 3) {
        case 0: result = SetupFirstRound(p / 3, progress, data); break;
        case 1: result = SetupSecondRound(p / 3, progress, data); break;
        default: result = SetupFinal(p / 3, progress, data); break;
    }
    if (result != 0) FailStart("the round could not be set up");
    return result;
}

// Makes slots that hold separate copies of one team share a single record. Elsewhere teams are
// compared by address, so without this a copy of the player's team in slot 8 would not be
// recognised as the one in slot 0.
void GameSession::TieSlotsByTeamId() {
    for (int i = 1; i < TEAM_SLOTS; ++i) {
        if (!mTeamSlots[i]) continue;
        // The search starts at the lowest slot and stops at the first match, so all copies end up
        // on the earliest record.
        for (int j = 0; j < i; ++j)
            if (mTeamSlots[j] && mTeamSlots[j] != mTeamSlots[i] && mTeamSlots[j]->mId == mTeamSlots[i]->mId) {
                mTeamSlots[i] = mTeamSlots[j];
                break;
            }
    }
}

void GameSession::RelinkBracket() {
    for (BracketGame& game : mBracket) {
        const int32_t a = game.GetFirstSlot(), b = game.GetSecondSlot();
        // A game whose teams are not yet known has -1 as its slots and is left alone, as is one
        // with a number outside the slots.
        if (a < 0 || a >= TEAM_SLOTS || b < 0 || b >= TEAM_SLOTS) continue;
        game.Set(mTeamSlots[a].Get(), mTeamSlots[b].Get(), a, b);
    }
}

// The level is clamped, so the standings still have a level to show when the position lies before
// the first game or past the last.
const BracketGame* GameSession::CurrentLevelGame(int i) const {
    if (i < 0 || i >= GAMES_PER_LEVEL) return nullptr;
    const int32_t level = std::clamp(GetTournamentLevel(), 0, TOURNAMENT_LEVELS - 1);
    return &mBracket[GAMES_PER_LEVEL * level + i];
}

const char* GameSession::GetBracketFirstName(int i) const {
    const BracketGame* game = CurrentLevelGame(i);
    return NameOf(game ? game->GetFirstTeam() : nullptr);
}

const char* GameSession::GetBracketSecondName(int i) const {
    const BracketGame* game = CurrentLevelGame(i);
    return NameOf(game ? game->GetSecondTeam() : nullptr);
}

void GameSession::GetBracketScores(int i, int32_t& first, int32_t& second) const {
    // Both scores are set to 0 first, so a game number outside the level gives 0 to 0.
    first = second = 0;
    if (const BracketGame* game = CurrentLevelGame(i)) game->GetScores(first, second);
}

const char* GameSession::GetBracketWinnerName(int i) const {
    const BracketGame* game = CurrentLevelGame(i);
    return NameOf(game ? game->GetWinner() : nullptr);
}

bool GameSession::IsUserBracketWinner(int i) const {
    const BracketGame* game = CurrentLevelGame(i);
    // The test of slot 0 is needed because a game without a winner would otherwise match an empty
    // slot, both being null.
    return game && mTeamSlots[0] && game->GetWinner() == mTeamSlots[0].Get();
}

// Tells which of the two scores belongs to the player's team. False can also mean that the team is
// not in this game at all.
bool GameSession::IsUserFirstTeam(int i) const {
    const BracketGame* game = CurrentLevelGame(i);
    return game && mTeamSlots[0] && game->GetFirstTeam() == mTeamSlots[0].Get();
}
