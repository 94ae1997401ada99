/*
 * Runs the entire animation load inside a single Update call. LoadAnimationLibrary calls back into
 * OnLoadProgress, which moves the bar and, when a picture is due, draws and presents the window in
 * the middle of the load.
 */
#include "shell/frontend/TeamPhotoWindow.h"

#include "game/field/AnimationLibrary.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/qvtInterfaceScene.h"
#include "shell/ingame/MeterBar.h"

void TeamPhotoWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    AddBackground("TeamPhoto.bmp");
    AddProgressBar(BAR_ID, 20, 455, 470, 470);
}

int TeamPhotoWindow::Update(float t, float dt) {
    MenuWindowUpdate(t, dt);
    // The load blocks this frame; the callback redraws the bar meanwhile.
    LoadAnimationLibrary(&TeamPhotoWindow::OnLoadProgress, this);
    // The full bar is seen before the menu comes.
    if (ProgressPictureOwed()) ShowProgress();
    mNextWindow = SCREEN_MAIN_MENU;
    return mNextWindow;
}

void TeamPhotoWindow::OnLoadProgress(float fraction, void* context) {
    auto* window = static_cast<TeamPhotoWindow*>(context);
    if (!window) return;
    if (window->mProgressBar) window->mProgressBar->mFillFraction = fraction;
    if (window->ProgressPictureDue()) window->ShowProgress();
}

void TeamPhotoWindow::ShowProgress() {
    // The base class's Update is named explicitly: a virtual call would reach this class's own
    // Update and start the load again from inside its callback.
    nixSimpleWindow::Update(0.0f, 0.0f);
    PresentNow(0.0f, 0.0f);
}
