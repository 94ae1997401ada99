#include "game/match/session/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/data/GameSettings.h"
#include "game/data/SponsorSpotPlayer.h"
#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/Announcer.h"

NI_IMPLEMENT_RTTI(GameSession, NiObject)

float MatchClock = 0.0f;

namespace {

int32_t PlayModeOf(uint32_t type) {
    switch (type) {
        case GAME_DERBY_BOTH: return PlayManager::PLAY_DERBY_BOTH;
        case GAME_DERBY_TARGET: return PlayManager::PLAY_DERBY_TARGET;
        default: return int32_t(type);
    }
}

}  // namespace

GameSession::GameSession() {
    GameSettings* settings = gGameServices.settings;
    mFixedStepFlag = settings && settings->GetPinValue() != 0 ? 1 : 0;
}

GameSession::~GameSession() { Shutdown(); }

bool GameSession::CreatePresentation(ProgressCallback progress, void* data) {
    // The sky controller comes first once the sky is part of the game; the game plays without it.
    if (progress) progress(0.05f, data);
    mAnnouncer.reset(new (std::nothrow) Announcer);
    if (!mAnnouncer || !mAnnouncer->Init()) return false;
    mSponsorSpots.reset(new (std::nothrow) SponsorSpotPlayer);
    if (!mSponsorSpots || !mSponsorSpots->Load()) return false;
    if (progress) progress(0.05f, data);
    ReleasePlayManagers();
    return true;
}

int32_t GameSession::StartGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                               ProgressCallback progress, void* data) {
    // A start that fails leaves nothing of itself behind.
    int32_t result = BuildGame(type, slots, field, level, progress, data);
    if (result != 0) Shutdown();
    return result;
}

int32_t GameSession::BuildGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                               ProgressCallback progress, void* data) {
    mDerby = 0;
    mLevelOrRound = level;
    mFieldChoice = field;
    mStatsCommitted = false;
    for (int i = 0; i < TEAM_SLOTS; ++i) mTeamSlots[i] = slots ? slots[i] : nullptr;
    if (!CreatePresentation(progress, data)) return -1;
    mGameType = type;
    if (type <= GAME_COMPUTER_HUMAN) {
        mPlayManagers[0].reset(new (std::nothrow) PlayManager);
        if (!mPlayManagers[0]) return -1;
        int32_t result = mPlayManagers[0]->Setup(PlayModeOf(type), mTeamSlots[0], mTeamSlots[1], field, level,
                                                 progress, data, 0.9f);
        if (result != 0) return result;
    } else if (type == GAME_TOURNAMENT) {
        // The bracket of the first level is drawn from slots 0-7; its games are built round by round.
        mTournamentPosition = 0;
    } else {
        return -1;
    }
    for (auto& manager : mPlayManagers)
        if (manager) {
            manager->SetListener(mListener);
            manager->Begin();
        }
    // The camera director joins here once it is part of the game; the game plays without it.
    return 0;
}

int32_t GameSession::StartDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                                int32_t outsChoice, ProgressCallback progress, void* data) {
    int32_t result = BuildDerby(type, teams, batters, k, outsChoice, progress, data);
    if (result != 0) Shutdown();
    return result;
}

int32_t GameSession::BuildDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                                int32_t outsChoice, ProgressCallback progress, void* data) {
    mDerby = 1;
    mLevelOrRound = 0;
    mStatsCommitted = false;
    if (!CreatePresentation(progress, data)) return -1;
    mGameType = type;
    if (type != GAME_DERBY_BOTH && type != GAME_DERBY_TARGET) return -1;
    if (!teams || !batters) return -1;
    mPlayManagers[0].reset(new (std::nothrow) PlayManager);
    if (!mPlayManagers[0]) return -1;
    int32_t result = mPlayManagers[0]->SetupDerby(PlayModeOf(type), teams[0], teams[1], batters[0], batters[1], k, 0,
                                                  outsChoice, progress, data, 0.9f);
    if (result != 0) return result;
    mPlayManagers[0]->SetListener(mListener);
    mPlayManagers[0]->Begin();
    return 0;
}

void GameSession::SetListener(PlayListener* listener) {
    mListener = listener;
    for (auto& manager : mPlayManagers)
        if (manager) manager->SetListener(listener);
}

void GameSession::Update(float t, float dt) {
    // The clock never moves back: the game window's entry step (time 0) runs at the current clock.
    if (mFixedStepFlag) {
        dt = mFixedStep;
        MatchClock += mFixedStep;
    } else {
        MatchClock = std::max(MatchClock, t);
    }
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return;
    if (MatchState* match = manager->GetMatchState()) {
        // The match runs on the match clock, so a fixed-step game plays the same at any frame rate.
        match->mFrameDelta = dt;
        match->mTime = MatchClock;
    }
    // The sky and the camera director are updated here, before the rules, once they join the game.
    manager->Update(MatchClock, dt);
    if (mAnnouncer) mAnnouncer->Update(t, dt);
}

void GameSession::Pause() {
    mPaused = true;
    StopSponsorSpot();
}

void GameSession::Resume() { mPaused = false; }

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
        list->Add(team);
        return;
    }
    TeamRecord* stored = list->At(index);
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

bool GameSession::FinishGame() {
    ClearGameStats();
    if (mDerby || !mTeamDatabase) return true;
    return mTeamDatabase->Save();
}

void GameSession::ReleasePlayManagers() {
    for (auto& manager : mPlayManagers) {
        if (!manager) continue;
        manager->SetListener(nullptr);
        manager->Shutdown();
        manager.reset();
    }
}

void GameSession::Shutdown() {
    ReleasePlayManagers();
    if (mAnnouncer) mAnnouncer->Clear();
    mAnnouncer.reset();
    if (mSponsorSpots) mSponsorSpots->Stop();
    mSponsorSpots.reset();
}

bool GameSession::HumanTeamLost() const {
    PlayManager* manager = mPlayManagers[0].get();
    if (!manager) return false;
    TeamSquad* squads[2] = {manager->GetSquad(0), manager->GetSquad(1)};
    bool computer[2] = {squads[0] && squads[0]->IsComputerControlled(), squads[1] && squads[1]->IsComputerControlled()};
    if (computer[0] == computer[1]) return false;
    int32_t runs[2] = {0, 0};
    manager->GetScores(runs[0], runs[1]);
    int computerSide = computer[0] ? 0 : 1;
    return runs[computerSide] > runs[1 - computerSide];
}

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

bool GameSession::IsSponsorSpotPlaying() const { return mSponsorSpots && mSponsorSpots->IsPlaying(); }

void GameSession::PlaySponsorSpot() {
    if (mSponsorSpots) mSponsorSpots->PlayRandom();
}

void GameSession::StopSponsorSpot() {
    if (mSponsorSpots) mSponsorSpots->Stop();
}

std::string GameSession::HighScoresPath() {
    GameSettings* settings = gGameServices.settings;
    return settings ? settings->DatabasePath(DerbyHighScores::FILE_NAME) : std::string();
}

bool GameSession::LoadHighScores() {
    const std::string path = HighScoresPath();
    if (path.empty()) {
        DerbyHighScores::Shared().Clear();
        return false;
    }
    return DerbyHighScores::Shared().Load(path);
}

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

bool GameSession::DerbyResults(const PlayManager& manager, DerbyHighScores::Result& side1,
                               DerbyHighScores::Result& side0) {
    MatchState* match = manager.GetMatchState();
    if (!manager.IsDerby() || !match) return false;
    for (int32_t side = 0; side < 2; ++side) {
        DerbyHighScores::Result& out = side == 1 ? side1 : side0;
        out = DerbyHighScores::Result();
        // Side 1 bats as the line score's team 0, side 0 as its team 1.
        const int32_t runs = match->GetInningRuns(1 - side, 1);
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
    return DerbyHighScores::Shared().Record(path, manager.GetDerbyOutsLimit(), side1, side0, error);
}

bool GameSession::RecordDerbyScores() {
    PlayManager* manager = mPlayManagers[0].get();
    const std::string path = HighScoresPath();
    std::string error = "no derby was played";
    if (path.empty()) error = "no install folder";
    else if (manager && RecordDerbyScores(*manager, path, &error)) return true;
    std::fprintf(stderr, "revaraza: the derby's high scores were not saved: %s\n", error.c_str());
    return false;
}
