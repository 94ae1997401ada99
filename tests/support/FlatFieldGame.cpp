/*
 * Opens the data once at construction; each Setup then generates a league and hands its first two
 * teams to the play manager, and Frame steps that manager. A set-up must have succeeded before
 * frames are run.
 */
#include "tests/support/FlatFieldGame.h"

#include <string>

#include "framework/nixRandom.h"
#include "game/data/DefaultLeagues.h"
#include "game/field/PlayerModel.h"
#include "tests/support/SimDataFixture.h"

FlatFieldGame::FlatFieldGame() {
    if (!SimData::Get().Error().empty()) {
        ADD_FAILURE() << SimData::Get().Error();
        return;
    }
    std::string error;
    mOk = simulator.Open(SimData::Get().Folder(), error);
    if (!mOk) ADD_FAILURE() << error;
    PlayerModel::SetPoseOnDemand(false);
}

int32_t FlatFieldGame::Setup(int32_t mode, int32_t level, int32_t field) {
    ResetDefaultLeagueCounters();
    teams = new TeamList;
    if (!GenerateDefaultLeague(*teams, LEAGUE_CO_REC) || teams->Count() < 2) {
        ADD_FAILURE() << "no league to play";
        return -1;
    }
    if (PlayManager::IsDerby(mode))
        return manager.SetupDerby(mode, teams->At(0), teams->At(1), 0, 0, 0, level, 0);
    return manager.Setup(mode, teams->At(0), teams->At(1), field, level);
}

int32_t FlatFieldGame::SetupForParts(int32_t mode) {
    // Setup draws from the global generator, so its state is saved first and put back even when
    // the set-up fails.
    const uint32_t state = gRandom.GetState();
    manager.SetComputerOnly(true);
    const int32_t result = Setup(mode);
    gRandom.SetState(state);
    if (result != 0) return result;
    Match()->SetBallHolder(nullptr);
    Match()->SetTimeOut(0);
    return 0;
}

void FlatFieldGame::Frame(float dt) {
    time += dt;
    MatchState* match = manager.GetMatchState();
    // The match state gets the new time and step before the manager updates, so both work from the
    // same clock.
    match->mTime = time;
    match->mFrameDelta = dt;
    manager.Update(time, dt);
}
