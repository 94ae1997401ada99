/*
 * Builds the application's windows and hands them over to it. RegisterScreens walks kScreenOrder,
 * has MakeScreen create the window for each id, and passes it to the application under that same
 * id. The first failure stops the walk and is reported as false. A new window therefore needs an
 * id, a case in MakeScreen and a place in kScreenOrder.
 */
#include "shell/app/ScreenTable.h"

#include <new>

#include "framework/nixBaseApp.h"
#include "shell/app/RevarazaApp.h"
#include "shell/frontend/ControllerOptionsWindow.h"
#include "shell/frontend/DeleteTeamWindow.h"
#include "shell/frontend/DerbySetupWindow.h"
#include "shell/frontend/EditTeamSelectWindow.h"
#include "shell/frontend/GraphicsOptionsWindow.h"
#include "shell/frontend/MainMenuWindow.h"
#include "shell/frontend/OptionsMenuWindow.h"
#include "shell/frontend/SavedGameWindows.h"
#include "shell/frontend/SingleGameSetupWindow.h"
#include "shell/frontend/SoundOptionsWindow.h"
#include "shell/frontend/StandingsWindow.h"
#include "shell/frontend/TeamEditorWindow.h"
#include "shell/frontend/TeamPhotoWindow.h"
#include "shell/frontend/TeamsMenuWindow.h"
#include "shell/frontend/TournamentSetupWindow.h"
#include "shell/frontend/VideoWindow.h"
#include "shell/ingame/GameWindow.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "shell/ingame/PauseMenuWindow.h"

namespace {

// Allocation uses std::nothrow, so running out of memory gives null here, the same result as an id
// without a case. The caller owns the window until the application has accepted it.
nixInterface* MakeScreen(int id) {
    switch (id) {
        case SCREEN_INTRO: return new (std::nothrow) IntroVideoWindow;
        case SCREEN_GAME: return new (std::nothrow) GameWindow;
        case SCREEN_MAIN_MENU: return new (std::nothrow) MainMenuWindow;
        case SCREEN_OPTIONS: return new (std::nothrow) OptionsMenuWindow;
        case SCREEN_SOUND_OPTIONS: return new (std::nothrow) SoundOptionsWindow;
        case SCREEN_GRAPHICS_OPTIONS: return new (std::nothrow) GraphicsOptionsWindow;
        case SCREEN_CONTROLLER_OPTIONS: return new (std::nothrow) ControllerOptionsWindow;
        case SCREEN_PAUSE: return new (std::nothrow) PauseMenuWindow;
        case SCREEN_SAVE_GAME: return new (std::nothrow) SaveGameWindow;
        case SCREEN_LOAD_GAME: return new (std::nothrow) LoadGameWindow;
        case SCREEN_SINGLE_GAME: return new (std::nothrow) SingleGameSetupWindow;
        case SCREEN_TEAM_EDITOR: return new (std::nothrow) TeamEditorWindow;
        case SCREEN_TEAMS_MENU: return new (std::nothrow) TeamsMenuWindow;
        case SCREEN_EDIT_TEAM_SELECT: return new (std::nothrow) EditTeamSelectWindow;
        case SCREEN_DELETE_TEAM: return new (std::nothrow) DeleteTeamWindow;
        case SCREEN_TOURNAMENT: return new (std::nothrow) TournamentSetupWindow;
        case SCREEN_CREDITS: return new (std::nothrow) CreditsWindow;
        case SCREEN_DERBY: return new (std::nothrow) DerbySetupWindow;
        case SCREEN_STANDINGS: return new (std::nothrow) StandingsWindow;
        case SCREEN_TEAM_PHOTO: return new (std::nothrow) TeamPhotoWindow;
        case SCREEN_MESSAGE_BOX: return new (std::nothrow) MessageBoxWindow;
        // SCREEN_NONE ends here too, since no window stands behind it.
        default: return nullptr;
    }
}

}  // namespace

// Registration follows kScreenOrder and not the numeric ids: SCREEN_GAME (2) is made first, then
// SCREEN_INTRO (1).
bool RegisterScreens(nixBaseApp& app) {
    for (int id : kScreenOrder) {
        nixInterface* screen = MakeScreen(id);
        if (!screen) return false;
        if (!app.AddScreen(screen, id)) {
            // A refused window still belongs to this function, so it is deleted here; the ones
            // accepted before it are left alone.
            delete screen;
            return false;
        }
    }
    return true;
}
