/*
 * Turns the list of exits given at construction into a column of buttons, and an activated button
 * back into the exit whose target goes into mNextWindow. Escape, read in Tick, is a second way
 * out.
 */
#include "shell/frontend/PlaceholderWindow.h"

#include <new>

#include "framework/nixKeyMapper.h"
#include "framework/nixTextButton.h"
#include "platform/PlatformKeyCodes.h"
#include "shell/app/RevarazaApp.h"

PlaceholderWindow::PlaceholderWindow(const char* title, std::vector<Exit> exits, int escapeTarget)
    : MenuWindow(14, CENTRED_250), mTitle(title ? title : ""), mExits(std::move(exits)), mEscapeTarget(escapeTarget) {}

void PlaceholderWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    int y = 184;
    // Ids start at 1 and rows lie 28 apart: the third exit gets id 3 at y = 184 + 2 * 28 = 240.
    // OnActivate takes the 1 off again.
    for (size_t i = 0; i < mExits.size(); ++i, y += 28) AddMenuButton(int(i) + 1, y, mExits[i].text);
    if (auto* title = new (std::nothrow) nixStaticText(mTitle.c_str())) {
        title->SetRect(120, 142, 520, 170);
        title->SetAlignment(1);
        title->SetFont(GetFont());
        AddControl(title, TITLE_ID);
    }
}

void PlaceholderWindow::OnActivate(int id) {
    if (id < 1 || id > int(mExits.size())) return;
    const Exit& exit = mExits[size_t(id) - 1];
    if (exit.endsGame && gRevarazaApp) gRevarazaApp->EndCurrentGame();
    mNextWindow = exit.target;
}

void PlaceholderWindow::Tick(float dt) {
    nixSimpleWindow::Tick(dt);
    // An escape target of 0, the default, leaves the key without effect.
    if (mEscapeTarget && nixKeyMapper::KeyPressed(DIK_ESCAPE)) mNextWindow = mEscapeTarget;
}
