/*
 * Lets the player pick or type the name of a saved game and passes it, with the extension added,
 * to gRevarazaApp for writing or reading. A shared base class builds the name box, the sorted list
 * and two buttons, while the derived classes decide what the action button does. OnChanged copies
 * a choice from the list into the name box, and both actions read the name back from there through
 * GetTypedName. A screen switch is asked for by setting mNextWindow, which a failed save or load
 * holds back.
 */
#include "shell/frontend/SavedGameWindows.h"

#include <cstring>
#include <new>

#include "framework/nixBitmap.h"
#include "framework/nixListButton.h"
#include "framework/nixScratchImage.h"
#include "framework/nixSimpleEditControl.h"
#include "framework/nixTextButton.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/match/session/GameSession.h"
#include "game/match/session/SavedGameFile.h"
#include "platform/PlatformFont.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/qvtInterfaceScene.h"
#include "shell/ingame/MeterBar.h"

namespace {

constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t NEAR_BLACK = 0x0A0A0A;
constexpr int BUTTON_POINTS = 14;

// Called with a file name and the list as user pointer. Only the last extension is cut:
// "cup.final.sav" is listed as "cup.final", while ".sav" leaves an empty name and is skipped.
bool AddSavedGameName(const char* fileName, void* user) {
    auto* list = static_cast<nixListButton*>(user);
    std::string name = fileName ? fileName : "";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    if (list && !name.empty()) list->AddItem(name.c_str());
    return true;
}

}  // namespace

// ---------------------------------------------------------------- both windows

SavedGameWindow::SavedGameWindow(const char* nameText, uint32_t nameColour, const char* action, int backTarget)
    : MenuWindow(10, SMALL), mNameText(nameText), mNameColour(nameColour), mAction(action), mBackTarget(backTarget) {}

// In a destructor this call reaches SavedGameWindow::Destroy, not an override: the derived part is
// gone by then and its members have released themselves.
SavedGameWindow::~SavedGameWindow() { Destroy(); }

void SavedGameWindow::ListSavedGames(nixListButton* list) {
    const std::string pattern = GameSession::SavedGamePath(std::string("*") + SavedGameFile::EXTENSION);
    ForEachFile(pattern.c_str(), &AddSavedGameName, list);
    // Sorted once, after the last name is in, so the order does not depend on how the folder was
    // read.
    list->SortItems();
}

void SavedGameWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    if (const char* face = GetFaceName()) {
        // Points to pixels, where adding 36, half of 72, rounds to the nearest: at 96 dpi, 14
        // points give (1344 + 36) / 72 = 19 rather than 18. The font must exist before the
        // AddButton calls below, which use it.
        const int pixels = (BUTTON_POINTS * PlatformFont::LOGICAL_DPI + 36) / 72;
        mButtonFont = PlatformFont::Create(face, -pixels, 400);
    }
    AddBackground("LoadSave0.bmp");
    // A control that cannot be allocated is left out and the window still opens, so later code has
    // to look controls up and allow for their absence.
    if (auto* name = new (std::nothrow) nixSimpleEditControl(mNameText)) {
        name->SetRect(74, 178, 247, 205);
        name->SetColor(mNameColour);
        name->SetFont(GetFont());
        name->SetAlignment(0);
        if (nixTextEditor* editor = name->GetEditor()) editor->mMaxLength = NAME_LENGTH;
        name->SetText(mNameText);
        name->mFilter = true;
        AddControl(name, NAME_BOX);
    }
    if (auto* list = new (std::nothrow) nixListButton("")) {
        list->SetRect(73, 210, 459, 380);
        list->SetLayout(8, 2);
        ListSavedGames(list);
        list->SetFont(GetFont());
        list->SetColor(RED);
        list->SetAlignment(0);
        AddControl(list, LIST);
    }
    AddButton(ACTION, 490, 320, mAction);
    AddButton(BACK, 490, 350, "Back");
}

void SavedGameWindow::AddButton(int id, int x, int y, const char* text) {
    auto* button = new (std::nothrow) nixTextButton(text);
    if (!button) return;
    button->SetRect(x, y, x + 100, y + 30);
    // Without the button font, as when there is no face name, the buttons use the window's own
    // font.
    button->SetFont(mButtonFont ? mButtonFont.get() : GetFont());
    if (gRevarazaApp) button->SetClickSounds(gRevarazaApp->GetClickSounds());
    AddControl(button, id);
}

void SavedGameWindow::Destroy() {
    // The buttons were given the raw pointer of mButtonFont, so the font is released only after
    // the base class has done its teardown.
    MenuWindow::Destroy();
    mButtonFont.reset();
}

void SavedGameWindow::OnChanged(int id) {
    if (id != LIST) return;
    // count is asked first because operator[] on the map would insert a null control under a
    // missing id.
    auto list = mControls.count(LIST) ? static_cast<nixListButton*>(mControls[LIST]) : nullptr;
    auto name = mControls.count(NAME_BOX) ? static_cast<nixSimpleEditControl*>(mControls[NAME_BOX]) : nullptr;
    char text[NAME_LENGTH] = {};
    // When the list yields no selected text, the name box keeps what the player typed.
    if (list && name && list->GetSelectedText(text, sizeof text)) name->SetText(text);
}

std::string SavedGameWindow::GetTypedName() const {
    auto it = mControls.find(NAME_BOX);
    auto* name = it != mControls.end() ? static_cast<nixSimpleEditControl*>(it->second) : nullptr;
    const char* text = name ? name->GetText() : nullptr;
    return text ? text : "";
}

// ---------------------------------------------------------------- save

SaveGameWindow::SaveGameWindow() : SavedGameWindow("Untitled", RED, "Save", SCREEN_PAUSE) {}

void SaveGameWindow::OnActivate(int id) {
    if (id == ACTION) {
        // SaveNamedGame also returns false for an empty name, so the further tests pick out a real
        // failure: a name was typed and a game is there to save. With an empty name or no game,
        // the window returns to the pause menu without a message.
        if (!SaveNamedGame() && !GetTypedName().empty() && gRevarazaApp && gRevarazaApp->HasGame()) {
            // The player hears of it, then goes back to the pause menu as after a save.
            std::string text = FAILURE_TEXT;
            if (!gRevarazaApp->GetSavedGameError().empty()) text += " " + gRevarazaApp->GetSavedGameError();
            gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, &SaveGameWindow::OnFailureSeen, this, text.c_str());
            // mNextWindow is not set here, so the switch waits until OnFailureSeen is called with
            // the answer.
            return;
        }
        mNextWindow = SCREEN_PAUSE;
    } else if (id == BACK) {
        mNextWindow = SCREEN_PAUSE;
    }
}

// A static function because the message box takes a plain callback; the window pointer is the one
// OnActivate passed along. The answer is ignored, as either way the next screen is the pause menu.
void SaveGameWindow::OnFailureSeen(int, void* window) {
    if (auto* self = static_cast<SaveGameWindow*>(window)) self->mNextWindow = SCREEN_PAUSE;
}

bool SaveGameWindow::SaveNamedGame() {
    const std::string name = GetTypedName();
    if (name.empty() || !gRevarazaApp) return false;
    return gRevarazaApp->SaveGame((name + SavedGameFile::EXTENSION).c_str());
}

// ---------------------------------------------------------------- load

LoadGameWindow::LoadGameWindow() : SavedGameWindow("", NEAR_BLACK, "Load", SCREEN_MAIN_MENU) {}

void LoadGameWindow::Activated(int previousId) {
    // The base class goes first: it creates the list and the name box that OnChanged reads and
    // fills.
    SavedGameWindow::Activated(previousId);
    // The first saved game stands in the name box.
    OnChanged(LIST);
    uDBLoader* loader = gRevarazaApp ? gRevarazaApp->GetInterfaceLoader() : nullptr;
    mFailurePicture = LoadImageFile(GameSettings::InterfacePath("unable.bmp").c_str(), 2, loader);
}

void LoadGameWindow::Destroy() {
    SavedGameWindow::Destroy();
    // The picture is loaded again by Activated. Clearing the flag and the time keeps a failure
    // from an earlier visit from showing on the next one.
    mFailurePicture = nullptr;
    mFailureShown = false;
    mFailureTimeLeft = 0.0f;
}

void LoadGameWindow::OnActivate(int id) {
    if (id == ACTION) LoadNamedGame();
    else if (id == BACK) mNextWindow = SCREEN_MAIN_MENU;
}

void LoadGameWindow::LoadNamedGame() {
    const std::string name = GetTypedName();
    if (name.empty() || !gRevarazaApp) return;
    // The bar has to be in place before LoadGame, which is given OnLoadProgress to report to while
    // it works.
    AddProgressBar(PROGRESS, 30, 455, 610, 470);
    gRevarazaApp->PlayMusic(false);
    if (gRevarazaApp->LoadGame((name + SavedGameFile::EXTENSION).c_str(), &LoadGameWindow::OnLoadProgress, this)) {
        mNextWindow = SCREEN_GAME;
        return;
    }
    // mNextWindow stays untouched on failure, so the window remains open for another try, and
    // Update counts the time down.
    mFailureShown = true;
    mFailureTimeLeft = FAILURE_SECONDS;
    RemoveProgressBar(PROGRESS);
    gRevarazaApp->ReportLoadFailure();
}

void LoadGameWindow::OnLoadProgress(float increment, void* window) { MenuWindow::OnStartProgress(increment, window); }

int LoadGameWindow::Update(float t, float dt) {
    nixSimpleWindow::Update(t, dt);
    // The picture is drawn once more in the frame where the time runs out, since the flag was
    // tested before it is cleared. With dt = 0.5 the time goes 1.5, 1.0, 0.5, 0.0, -0.5, so five
    // frames show it. The countdown runs even if the picture did not load.
    if (mFailureShown) {
        mFailureTimeLeft -= dt;
        if (mFailureTimeLeft < 0.0f) mFailureShown = false;
        NiRenderer* renderer = gGameServices.GetRenderer();
        if (renderer && mFailurePicture)
            renderer->Blit(mFailurePicture, 0, int(mFailurePicture->GetWidth()), 0, int(mFailurePicture->GetHeight()),
                           70, 220, 0);
    }
    if (gRevarazaApp) {
        // This follows the Blit, so the failure picture is already drawn when the frame is
        // finished and presented.
        gRevarazaApp->FinishFrame(t, dt);
        UpdateSoundListener();
        if (qvtInterfaceScene* scene = gRevarazaApp->GetInterfaceScene()) scene->PresentFrame();
    }
    return mNextWindow;
}
