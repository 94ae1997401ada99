/*
 * Builds a four-button menu from one table and hands the same table and row count back to the base
 * class when a button is activated, so a label and its target screen are changed together.
 */
#include "shell/frontend/OptionsMenuWindow.h"

#include "framework/nixBaseApp.h"
#include "shell/app/ScreenTable.h"

namespace {

const MenuWindow::MenuEntry kEntries[] = {
    {"Graphics", SCREEN_GRAPHICS_OPTIONS},
    {"Sound", SCREEN_SOUND_OPTIONS},
    {"Controller", SCREEN_CONTROLLER_OPTIONS},
    {"Back", SCREEN_MAIN_MENU},
};
constexpr int kRows = int(sizeof kEntries / sizeof kEntries[0]);

}  // namespace

// The music is left as it is: whatever plays goes on.
void OptionsMenuWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    AddButtonList(kEntries, kRows);
}

void OptionsMenuWindow::OnActivate(int id) {
    ActivateEntry(kEntries, kRows, id);
}
