#include "shell/frontend/MainMenuWindow.h"

#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"

namespace {

struct Entry {
    const char* text;
    int target;
};

const Entry kEntries[] = {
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
    int height = theApp ? theApp->mHeight : 480;
    int y0 = (height - 28 * kRows) / 2;
    for (int k = 0; k < kRows; ++k) AddMenuButton(k + 1, y0 + 28 * k, kEntries[k].text);
}

void MainMenuWindow::OnActivate(int id) {
    if (id >= 1 && id <= kRows) mNextWindow = kEntries[id - 1].target;
}
