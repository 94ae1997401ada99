#pragma once
// The loading screen: the team photo with a progress bar while the player animations load, then
// the main menu.

#include "shell/app/ScreenTable.h"
#include "shell/frontend/MenuWindow.h"

class TeamPhotoWindow : public MenuWindow {
public:
    static constexpr int BAR_ID = 1;

    TeamPhotoWindow() : MenuWindow(16, CENTRED_250) {}
    void Activated(int previousId) override;
    int Update(float t, float dt) override;
    void OnChar(uint32_t) override { mNextWindow = SCREEN_MAIN_MENU; }

    // The fraction is absolute: animations loaded / all of them. The bar is drawn and shown when a
    // progress picture is due (ProgressPictureDue), and once more at the end if one is owed.
    static void OnLoadProgress(float fraction, void* window);

private:
    void ShowProgress();
};
