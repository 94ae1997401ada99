#include "shell/frontend/OptionsMenuWindow.h"

#include "framework/nixBaseApp.h"
#include "shell/app/ScreenTable.h"

namespace {

struct Entry {
    const char* text;
    int target;
};

const Entry kEntries[] = {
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
    int height = theApp ? theApp->mHeight : 480;
    int y0 = (height - 28 * kRows) / 2;
    for (int k = 0; k < kRows; ++k) AddMenuButton(k + 1, y0 + 28 * k, kEntries[k].text);
}

void OptionsMenuWindow::OnActivate(int id) {
    if (id >= 1 && id <= kRows) mNextWindow = kEntries[id - 1].target;
}
