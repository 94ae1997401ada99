/*
 * Shows a fixed table of entries as a centred button list, with the music started on entry. Table
 * order sets both the position and the id of a button, so one table serves building and activation
 * alike.
 */
#include "shell/frontend/MainMenuWindow.h"

#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"

namespace {

const MenuWindow::MenuEntry kEntries[] = {
    {"Single Game", SCREEN_SINGLE_GAME}, {"Tournament", SCREEN_TOURNAMENT}, {"Home Run Derby", SCREEN_DERBY},
    {"Load", SCREEN_LOAD_GAME},          {"Options", SCREEN_OPTIONS},       {"Edit Teams", SCREEN_TEAMS_MENU},
    {"Quit", SCREEN_CREDITS},
};
constexpr int kRows = int(sizeof kEntries / sizeof kEntries[0]);

}  // namespace

void MainMenuWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(true);
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    AddButtonList(kEntries, kRows);
}

void MainMenuWindow::OnActivate(int id) {
    ActivateEntry(kEntries, kRows, id);
}
