/*
 * Fills a sorted list with the names of the teams that are not built in, and turns the selected
 * row back into a team record. The list is given only names, so SelectedTeam searches the team
 * list afresh at each call, skipping built-in teams just as the filling loop does.
 */
#include "shell/frontend/TeamSelectWindow.h"

#include <cstring>
#include <new>

#include "framework/nixListButton.h"
#include "framework/nixTextButton.h"
#include "game/data/TeamList.h"
#include "platform/PlatformFont.h"
#include "shell/app/RevarazaApp.h"

TeamSelectWindow::TeamSelectWindow(const char* actionText) : MenuWindow(10, SMALL), mActionText(actionText) {}

TeamSelectWindow::~TeamSelectWindow() { Destroy(); }

void TeamSelectWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    // Turns 14 points into pixels, where adding 36, half of 72, rounds to the nearest. At 96 dots
    // per inch, for example, (1344 + 36) / 72 gives 19, passed as -19.
    mButtonFont = PlatformFont::Create(GetFaceName() ? GetFaceName() : "Arial",
                                       -((14 * PlatformFont::LOGICAL_DPI + 36) / 72), 400);
    AddBackground("EditDelete.bmp");
    if (auto* list = new (std::nothrow) nixListButton("")) {
        list->SetRect(82, 188, 468, 369);
        list->SetLayout(11, 2);
        TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
        for (int i = 0; teams && i < teams->Count(); ++i)
            if (const TeamRecord* team = teams->At(i); team && !team->mBuiltIn) list->AddItem(team->GetName());
        list->SortItems();
        list->SetFont(GetFont());
        list->SetColor(0x0000FF);
        list->SetAlignment(0);
        AddControl(list, LIST);
    }
    const struct {
        int id, top;
        const char* text;
    } buttons[] = {{ACTION, 320, mActionText}, {BACK, 350, "Back"}};
    for (const auto& b : buttons) {
        auto* button = new (std::nothrow) nixTextButton(b.text);
        if (!button) continue;
        button->SetRect(500, b.top, 600, b.top + 30);
        button->SetFont(mButtonFont.get());
        if (gRevarazaApp) button->SetClickSounds(gRevarazaApp->GetClickSounds());
        AddControl(button, b.id);
    }
}

void TeamSelectWindow::Destroy() {
    // The font goes last because the buttons were given its bare pointer.
    MenuWindow::Destroy();
    mButtonFont.reset();
}

TeamRecord* TeamSelectWindow::SelectedTeam() const {
    auto it = mControls.find(LIST);
    if (it == mControls.end() || !it->second) return nullptr;
    char name[256];
    // Sorting separates row numbers from team-list indexes, so the row's text is the key. An empty
    // text counts as no selection.
    if (!static_cast<nixListButton*>(it->second)->GetSelectedText(name, sizeof name) || !name[0]) return nullptr;
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    for (int i = 0; teams && i < teams->Count(); ++i)
        if (TeamRecord* team = teams->At(i); team && !team->mBuiltIn && std::strcmp(team->GetName(), name) == 0)
            return team;
    return nullptr;
}
