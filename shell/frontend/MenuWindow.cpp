/*
 * Gives front-end windows their common life cycle: controls are allocated while a window is
 * entered, drawn on each update, and deleted when it is left. A button press only records a target
 * in mNextWindow, and the update functions return that value to their caller, with 0 standing for
 * no change. During a blocking load the progress callback takes over drawing and presents pictures
 * itself at a limited rate.
 */
#include "shell/frontend/MenuWindow.h"

#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "framework/TimerMilliseconds.h"
#include "framework/nixBitmap.h"
#include "framework/nixTextButton.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/field/GameServices.h"
#include "shell/app/RevarazaApp.h"
#include "shell/frontend/BackgroundFill.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/qvtInterfaceScene.h"
#include "shell/ingame/MeterBar.h"

namespace {

// Once a picture a run: a window without its background still works.
void ReportMissing(const char* picture) {
    // Static, so the set outlives the windows and a picture missing on every visit is reported
    // once.
    static std::set<std::string> reported;
    if (reported.insert(picture).second)
        std::fprintf(stderr, "revaraza: the interface picture %s is missing; its window is shown without it.\n",
                     GameSettings::InterfacePath(picture).c_str());
}

}  // namespace

MenuWindow::MenuWindow(int pointSize, ButtonStyle style) : mStyle(style) { SetPointSize(pointSize); }

MenuWindow::~MenuWindow() { Destroy(); }

void MenuWindow::Deactivated(int) {
    // Left set, the old target would be returned by the first update of the next visit and the
    // window would be left at once.
    mNextWindow = 0;
    Destroy();
}

void MenuWindow::Destroy() {
    std::vector<nixControl*> owned;
    // The pointers are copied out first, since the base's Destroy comes before the deletes and the
    // map can't be relied on after it. The base must drop them from the map, because this method
    // runs on deactivation and again in the destructor.
    for (auto& [id, control] : mControls)
        if (control) owned.push_back(control);
    nixSimpleWindow::Destroy();
    for (nixControl* control : owned) delete control;
    // The bar was one of the controls just deleted, so the pointer would dangle.
    mProgressBar = nullptr;
}

void MenuWindow::AddBackground(const char* picture) {
    uDBLoader* loader = gRevarazaApp ? gRevarazaApp->GetInterfaceLoader() : nullptr;
    auto* bitmap = new (std::nothrow) nixBitmap(GameSettings::InterfacePath(picture).c_str(), loader);
    if (!bitmap) return;
    int w = gGameServices.GetWidth(), h = gGameServices.GetHeight();
    nixControl* background = bitmap;
    if (!bitmap->GetImage()) {
        ReportMissing(picture);
        // The previous screen's picture must not stay behind the controls.
        delete bitmap;
        background = new (std::nothrow) BackgroundFill;
        if (!background) return;
    }
    background->SetRect(0, 0, w, h);
    AddControl(background, 0);
}

void MenuWindow::AddMenuButton(int id, int x, int y, const char* text) {
    auto* button = new (std::nothrow) nixTextButton(text);
    if (!button) return;
    int screenWidth = gGameServices.GetWidth();
    switch (mStyle) {
        case CENTRED_250:
        case CENTRED_300: {
            int width = mStyle == CENTRED_250 ? 250 : 300;
            // On a screen 640 wide, the 250 style gives left = 195 and right = 445.
            int left = (screenWidth - width) / 2;
            button->SetRect(left, y, left + width, y + 28);
            button->SetAlignment(1);
            break;
        }
        case ROW_LABEL_LEFT:
            button->SetRect(x, y, x + 300, y + 28);
            button->SetAlignment(0);
            button->SetKeyClaims(nixControl::CLAIM_LEFT | nixControl::CLAIM_RIGHT);
            break;
        case ROW_LABEL:
            button->SetRect(x, y, x + 300, y + 28);
            button->SetKeyClaims(nixControl::CLAIM_LEFT | nixControl::CLAIM_RIGHT);
            break;
        case ROW_LABEL_SHORT:
            button->SetRect(x, y, x + 300, y + 25);
            button->SetKeyClaims(nixControl::CLAIM_LEFT | nixControl::CLAIM_RIGHT);
            break;
        case ROW_LABEL_NARROW:
            button->SetRect(x, y, x + 250, y + 28);
            button->SetKeyClaims(nixControl::CLAIM_LEFT | nixControl::CLAIM_RIGHT);
            break;
        case SMALL: button->SetRect(x, y, x + 100, y + 30); break;
        case SMALL_SHORT: button->SetRect(x, y, x + 100, y + 27); break;
    }
    button->SetFont(GetFont());
    if (gRevarazaApp) button->SetClickSounds(gRevarazaApp->GetClickSounds());
    AddControl(button, id);
}

void MenuWindow::AddButtonList(const MenuEntry* entries, int count) {
    int height = gGameServices.GetHeight();
    // With a height of 600 and 7 entries the block starts at 202 and the last button at 370. No x
    // is passed on, so the list suits only the centred styles.
    int y0 = (height - 28 * count) / 2;
    for (int k = 0; k < count; ++k) AddMenuButton(k + 1, y0 + 28 * k, entries[k].text);
}

void MenuWindow::ActivateEntry(const MenuEntry* entries, int count, int id) {
    // Ids count from 1 because 0 belongs to the background; id 1 selects entries[0].
    if (id >= 1 && id <= count) mNextWindow = entries[id - 1].target;
}

ChoiceButton* MenuWindow::AddChoiceRow(int id, int x, int y, int w, int h) {
    auto* choice = new (std::nothrow) ChoiceButton("");
    if (!choice) return nullptr;
    choice->SetRect(x, y, x + w, y + h);
    choice->SetAlignment(2);
    choice->SetFont(GetFont());
    AddControl(choice, id);
    return choice;
}

MeterBar* MenuWindow::AddProgressBar(int id, int left, int top, int right, int bottom) {
    auto* bar = new (std::nothrow) MeterBar("");
    // Checked before the old bar is removed, so a failed allocation leaves that bar and
    // mProgressBar intact.
    if (!bar) return nullptr;
    bar->SetRect(left, top, right, bottom);
    // A bar left from an earlier start on this visit goes first, so the id holds one control.
    RemoveProgressBar(id);
    AddControl(bar, id);
    mProgressBar = bar;
    return bar;
}

void MenuWindow::RemoveProgressBar(int id) {
    // Asks count first because indexing the map with an unknown id would insert a null entry.
    nixControl* old = mControls.count(id) ? mControls[id] : nullptr;
    if (!old) return;
    // Taken out of the window before the delete, so the map never holds a freed control.
    RemoveControl(id);
    if (old == mProgressBar) mProgressBar = nullptr;
    delete old;
}

int MenuWindow::MenuWindowUpdate(float t, float dt) {
    nixSimpleWindow::Update(t, dt);
    if (gRevarazaApp) gRevarazaApp->FinishFrame(t, dt);
    // The frame is finished above in either case; only the sound listener and the presenting
    // depend on being the current screen.
    if (theApp && theApp->GetCurrentScreen() == this && gRevarazaApp) {
        UpdateSoundListener();
        if (qvtInterfaceScene* scene = gRevarazaApp->GetInterfaceScene()) scene->PresentFrame();
    }
    return mNextWindow;
}

int MenuWindow::OptionsWindowUpdate(float t, float dt) {
    nixSimpleWindow::Update(t, dt);
    if (gRevarazaApp) {
        gRevarazaApp->FinishFrame(t, dt);
        UpdateSoundListener();
        if (qvtInterfaceScene* scene = gRevarazaApp->GetInterfaceScene()) scene->PresentFrame();
    }
    return mNextWindow;
}

void MenuWindow::PresentNow(float t, float dt) {
    UpdateSoundListener();
    if (gRevarazaApp)
        if (qvtInterfaceScene* scene = gRevarazaApp->GetInterfaceScene()) scene->PresentFrame();
}

bool MenuWindow::ProgressPictureDue() {
    // 34 ms apart: never more than 30 pictures a second.
    constexpr uint32_t kProgressPictureMs = 34;
    uint32_t now = uint32_t(TimerMilliseconds());
    // The unsigned subtraction stays right when the counter wraps: shown at 0xFFFFFFFB and now 5
    // gives 10 ms. The first call is always due, as nothing has been shown yet.
    mProgressOwed = mProgressShown && now - mProgressShownAt < kProgressPictureMs;
    if (mProgressOwed) return false;
    mProgressShown = true;
    mProgressShownAt = now;
    return true;
}

void MenuWindow::OnStartProgress(float increment, void* context) {
    auto* window = static_cast<MenuWindow*>(context);
    if (!window) return;
    // Advances before the rate check, so a skipped picture loses no progress and the next one
    // shows the whole sum.
    if (window->mProgressBar) window->mProgressBar->mFillFraction += increment;
    if (!window->ProgressPictureDue()) return;
    // Only the bar is redrawn here; the window's other controls are not drawn again during the
    // load.
    if (window->mProgressBar) window->mProgressBar->Render(0.0f, 0.0f);
    window->PresentNow(0.0f, 0.0f);
}

ChoiceButton* MenuWindow::ChoiceAt(int id) {
    auto it = mControls.find(id);
    // The cast is unchecked, so the id must be that of a value field; the id of a label or a bar
    // would yield a wrongly typed pointer.
    return it != mControls.end() ? static_cast<ChoiceButton*>(it->second) : nullptr;
}

void MenuWindow::AddChoices(ChoiceButton* choice, const char* const* texts, int count, int32_t selected) {
    if (!choice) return;
    for (int i = 0; i < count; ++i) choice->AddItem(texts[i], i);
    choice->Select(selected);
}

void MenuWindow::FillTeamNames(int id, int32_t league, int32_t selected, bool withGeneric) {
    ChoiceButton* choice = ChoiceAt(id);
    if (!choice) return;
    choice->Clear();
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    int key = 0;
    for (int i = 0; teams && i < teams->Count(); ++i) {
        TeamRecord* team = teams->At(i);
        // Keys count only the teams added, not positions in the team list: if the teams at 0 and 2
        // match, they get keys 0 and 1. The caller's selected value must therefore be a position
        // among the matches under the same generic filter.
        if (team && team->mLeague == uint32_t(league) && (withGeneric || !team->mGeneric))
            choice->AddItem(team->GetName(), key++);
    }
    choice->Select(selected);
}

int MenuWindow::WrapValue(int value, int delta, int count) {
    if (count <= 0) return value;
    // Wraps to an end rather than by remainder: with 4 values, 3 + 1 gives 0 and 0 - 1 gives 3,
    // but 1 + 5 also gives 0, not 2.
    value += delta;
    if (value >= count) return 0;
    if (value < 0) return count - 1;
    return value;
}
