#pragma once
// The ids under which the application keeps its 21 windows, and their registration.

class nixBaseApp;

enum ScreenId : int {
    SCREEN_NONE = 0,
    SCREEN_INTRO = 1,
    SCREEN_GAME = 2,
    SCREEN_MAIN_MENU = 3,
    SCREEN_OPTIONS = 4,
    SCREEN_SOUND_OPTIONS = 5,
    SCREEN_GRAPHICS_OPTIONS = 6,
    SCREEN_CONTROLLER_OPTIONS = 7,
    SCREEN_PAUSE = 8,
    SCREEN_SAVE_GAME = 9,
    SCREEN_LOAD_GAME = 10,
    SCREEN_SINGLE_GAME = 11,
    SCREEN_TEAM_EDITOR = 12,
    SCREEN_TEAMS_MENU = 13,
    SCREEN_EDIT_TEAM_SELECT = 14,
    SCREEN_DELETE_TEAM = 15,
    SCREEN_TOURNAMENT = 16,
    SCREEN_CREDITS = 17,
    SCREEN_DERBY = 18,
    SCREEN_STANDINGS = 19,
    SCREEN_TEAM_PHOTO = 20,
    SCREEN_MESSAGE_BOX = 21,
};

inline constexpr int kScreenCount = 21;
// The order in which the windows are made and registered.
inline constexpr int kScreenOrder[kScreenCount] = {2, 1, 3, 4, 5, 6, 8, 9, 10, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Makes every window and registers it under its id, in the order above; false when one cannot be
// made or registered (what was registered stays the application's).
bool RegisterScreens(nixBaseApp& app);
