/*
 * Shows a centred column of buttons and turns a click into a next screen, a message or a newly
 * built team. A new team is completed in memory and handed to the editor; it is not added to the
 * team list here. The next screen is set only after the hand-over, so a failure on the way leaves
 * the menu open.
 */
#include "shell/frontend/TeamsMenuWindow.h"

#include <new>

#include "framework/nixRandom.h"
#include "game/data/GameDataTables.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TeamEditorWindow.h"

namespace {

// Entry k becomes the button with id k + 1, so this order must match the Button enum.
const char* const kTexts[] = {"Create Mens Team", "Create Womens Team", "Create Co-Rec Team",
                              "Edit Team",        "Delete Team",        "Back"};
constexpr int kRows = int(sizeof kTexts / sizeof kTexts[0]);

}  // namespace

bool TeamsMenuWindow::HasUserTeams(const TeamList* teams) {
    for (int i = 0; teams && i < teams->Count(); ++i)
        if (const TeamRecord* team = teams->At(i); team && !team->mBuiltIn) return true;
    return false;
}

void TeamsMenuWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    const int height = gGameServices.GetHeight();
    // 168 is six rows of 28 pixels. With a height of 480 the first row starts at 156 and the last
    // at 296.
    const int y0 = (height - 168) / 2;
    for (int k = 0; k < kRows; ++k) AddMenuButton(k + 1, y0 + 28 * k, kTexts[k]);
}

void TeamsMenuWindow::OnActivate(int id) {
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    switch (id) {
        case CREATE_MENS: CreateTeam(LEAGUE_MENS); break;
        case CREATE_WOMENS: CreateTeam(LEAGUE_WOMENS); break;
        case CREATE_CO_REC: CreateTeam(LEAGUE_CO_REC); break;
        case EDIT_TEAM:
        case DELETE_TEAM:
            if (HasUserTeams(teams)) mNextWindow = id == EDIT_TEAM ? SCREEN_EDIT_TEAM_SELECT : SCREEN_DELETE_TEAM;
            else if (gRevarazaApp)
                gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, nullptr, this,
                                          id == EDIT_TEAM ? NO_TEAMS_TO_EDIT : NO_TEAMS_TO_DELETE);
            break;
        case BACK: mNextWindow = SCREEN_MAIN_MENU; break;
        default: break;
    }
}

void TeamsMenuWindow::CreateTeam(uint32_t league) {
    RefPtr<TeamRecord> team = new (std::nothrow) TeamRecord;
    if (!team) return;
    team->SetName(TeamRecord::GetDefaultName());
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i) {
        RefPtr<PlayerRecord> player = new (std::nothrow) PlayerRecord;
        if (!player) return;
        // Even slots get 1 and odd slots 0, so ten players split five and five, as the editor's
        // Co-Rec message demands.
        if (league == LEAGUE_CO_REC) player->mSex = i % 2 == 0 ? 1 : 0;
        else player->mSex = league == LEAGUE_MENS ? 1 : 0;
        // Gives 0 to 4, which fits the editor's five bat pictures.
        player->mBat = uint32_t(gRandom.Next() % 5);
        // The slot number serves as the face, so no two players of a new team start with the same
        // one.
        player->mFace = uint32_t(i);
        player->mBuild = uint32_t(gRandom.Next() % 4);
        player->RandomizeSkills();
        player->SetName(GetPositionShortName(i));
        team->SetPlayer(player, i);
        team->mLeague = league;
    }
    // The cast gives null for a missing screen or one of another type; the new team is then
    // dropped.
    auto* editor = theApp ? dynamic_cast<TeamEditorWindow*>(theApp->GetScreen(SCREEN_TEAM_EDITOR)) : nullptr;
    if (!editor) return;
    editor->SetTeam(team, true);
    mNextWindow = SCREEN_TEAM_EDITOR;
}
