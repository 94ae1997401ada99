/*
 * Runs the in-game menu and picks the screen that follows it. A button either sets mNextWindow,
 * which Update returns, or puts up a question and leaves mNextWindow alone until the answer
 * arrives through a static callback. No ends the game and sets the target screen; Yes only raises
 * mSaveRequested, which the next Update turns into the save screen. The game is ended only on the
 * ways out that do not save, so Resume and Save leave it running.
 */
#include "shell/ingame/PauseMenuWindow.h"

#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "game/match/session/GameSession.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"

bool PauseMenuWindow::IsDerby() const {
    GameSession* game = gRevarazaApp ? gRevarazaApp->GetGame() : nullptr;
    return game && game->IsDerby();
}

void PauseMenuWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    if (gRevarazaApp) gRevarazaApp->PlayMusic(true);
    AddBackground("MainMenu09.bmp");
    // No saving in the Home Run Derby: its buttons move up into the Save button's place.
    const bool derby = IsDerby();
    if (!derby) AddMenuButton(SAVE, 190, "Save");
    // The buttons stand 28 apart: Resume and Quit come to 246 and 274, or to 218 and 246 in a
    // derby.
    const int y = derby ? 190 : 218;
    AddMenuButton(MAIN_MENU, y, "Main Menu");
    AddMenuButton(RESUME, y + 28, "Resume");
    AddMenuButton(QUIT, y + 56, "Quit");
    mSaveRequested = false;
}

int PauseMenuWindow::Update(float t, float dt) {
    MenuWindowUpdate(t, dt);
    if (mSaveRequested) {
        mSaveRequested = false;
        mNextWindow = SCREEN_SAVE_GAME;
    }
    return mNextWindow;
}

void PauseMenuWindow::OnActivate(int id) {
    RevarazaApp* app = gRevarazaApp;
    if (!app) return;
    const bool derby = IsDerby();
    switch (id) {
        case SAVE: mNextWindow = SCREEN_SAVE_GAME; break;
        case MAIN_MENU: {
            GameSession* game = app->GetGame();
            PlayManager* manager = game ? game->GetPlayManager() : nullptr;
            MatchState* match = manager ? manager->GetMatchState() : nullptr;
            // A missing session, manager or match counts as not saved, so the question is asked
            // rather than the game dropped.
            if (!derby && !(match && match->mSaved)) {
                app->ShowMessage(RevarazaApp::MESSAGE_YES_NO, &PauseMenuWindow::OnMainMenuAnswer, this, MAIN_MENU_QUESTION);
                return;
            }
            app->EndCurrentGame();
            mNextWindow = SCREEN_MAIN_MENU;
            break;
        }
        case RESUME:
            mNextWindow = SCREEN_GAME;
            app->PlayMusic(false);
            break;
        case QUIT:
            app->PlayMusic(false);
            if (!derby) {
                app->ShowMessage(RevarazaApp::MESSAGE_YES_NO, &PauseMenuWindow::OnQuitAnswer, this, QUIT_QUESTION);
                return;
            }
            app->EndCurrentGame();
            mNextWindow = SCREEN_CREDITS;
            break;
        default: break;
    }
}

void PauseMenuWindow::Answer(int answer, void* context, int target) {
    auto* window = static_cast<PauseMenuWindow*>(context);
    if (!window) return;
    // No leaves without saving; Yes opens the save window on the menu's next frame.
    if (answer == 1) {
        if (gRevarazaApp) gRevarazaApp->EndCurrentGame();
        window->mNextWindow = target;
    } else {
        // Every answer other than 1 lands here, so an unexpected value leads to the save screen
        // instead of ending the game.
        window->mSaveRequested = true;
    }
}

void PauseMenuWindow::OnMainMenuAnswer(int answer, void* window) { Answer(answer, window, SCREEN_MAIN_MENU); }

void PauseMenuWindow::OnQuitAnswer(int answer, void* window) { Answer(answer, window, SCREEN_CREDITS); }
