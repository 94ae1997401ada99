#pragma once
// The in-game menu (window 8): save the game, leave for the main menu, resume, or quit through the
// credits. Leaving a game that was not saved asks first whether to save it.

#include "shell/frontend/MenuWindow.h"

class PauseMenuWindow : public MenuWindow {
public:
    enum ButtonId { SAVE = 1, MAIN_MENU = 2, RESUME = 3, QUIT = 4 };
    static constexpr const char* MAIN_MENU_QUESTION = "Would you like to save the game before going to the Main Menu?";
    static constexpr const char* QUIT_QUESTION = "Would you like to save the game before quitting?";

    PauseMenuWindow() : MenuWindow(14, CENTRED_250) {}

    void Activated(int previousId) override;
    int Update(float t, float dt) override;
    void OnActivate(int id) override;

    // The answers of the two questions (0 Yes, 1 No); the context is the window.
    static void OnMainMenuAnswer(int answer, void* window);
    static void OnQuitAnswer(int answer, void* window);

    bool IsSaveRequested() const { return mSaveRequested; }

private:
    static void Answer(int answer, void* window, int target);
    bool IsDerby() const;
    bool mSaveRequested = false;
};
