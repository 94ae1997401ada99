/*
 * Plays a list of videos, advancing the current one in each Update and presenting straight through
 * the renderer. The base class owns at most one video object, which PlayVideo stops and deletes
 * before it makes another. The intro and the credits differ in what follows the end: the intro
 * names the team photo as the next screen, while the credits end the program.
 */
#include "shell/frontend/VideoWindow.h"

#include <new>

#include "framework/nixAVIObject.h"
#include "framework/nixBaseApp.h"
#include "framework/nixInstallSettings.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"

namespace {

const char* const kIntroVideos[] = {"softb640.avi"};
const char* const kCreditVideos[] = {"credit.avi"};

void EndProgram() {
    if (gRevarazaApp) gRevarazaApp->EndProgram();
    else if (theApp) theApp->Quit();
}

void PresentDirectly() {
    if (RefPtr<NiRenderer> renderer = gGameServices.GetRenderer()) renderer->Present();
}

}  // namespace

VideoWindow::VideoWindow(const char* const* videos, int count) : mVideos(videos), mCount(count) {}

VideoWindow::~VideoWindow() { StopVideo(); }

void VideoWindow::Deactivated(int nextId) {
    // Without this reset, a window opened again would return the old screen number from its first
    // Update and close at once.
    mNextWindow = 0;
    StopVideo();
    nixSimpleWindow::Deactivated(nextId);
}

bool VideoWindow::PlayVideo(int32_t index) {
    StopVideo();
    if (index < 0 || index >= mCount) return false;
    mVideo = new (std::nothrow) nixAVIObject;
    if (!mVideo) return false;
    // A failed start leaves mVideo set until the next StopVideo. It is null only after a stop, a
    // bad index or a failed allocation.
    return mVideo->Play(GameSettings::IntroPath(mVideos[index]).c_str(), 0, 0) == nixAVIObject::RESULT_OK;
}

void VideoWindow::StopVideo() {
    if (!mVideo) return;
    mVideo->Stop();
    delete mVideo;
    mVideo = nullptr;
}

bool VideoWindow::IsPlaying() const { return mVideo && mVideo->IsPlaying(); }

bool VideoWindow::ShowFrame(float t, float dt) {
    // The caller must have checked mVideo for null, as both Update methods do. The playing state
    // is read after the advance, so the end is noticed in the same frame.
    mVideo->OnIdle(t, dt);
    return mVideo->IsPlaying();
}

bool VideoWindow::SkipIntroSet() const {
    const nixInstallSettings* install = gGameServices.GetInstallSettings();
    return install && install->IsSkipIntro();
}

IntroVideoWindow::IntroVideoWindow() : VideoWindow(kIntroVideos, 1) {}

void IntroVideoWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    // No video is created in this case, so the first Update finds mVideo null and moves on to the
    // team photo.
    if (SkipIntroSet()) return;
    // A video that cannot be started counts as ended.
    if (!PlayVideo(mVideoIndex)) mNextWindow = SCREEN_TEAM_PHOTO;
}

int IntroVideoWindow::Update(float t, float dt) {
    if (!mVideo) {
        mNextWindow = SCREEN_TEAM_PHOTO;
    } else {
        if (!ShowFrame(t, dt)) mNextWindow = SCREEN_TEAM_PHOTO;
        if (gRevarazaApp) gRevarazaApp->FinishFrame(t, dt);
    }
    PresentDirectly();
    return mNextWindow;
}

void IntroVideoWindow::OnChar(uint32_t) {
    // With one video in the list the index goes from 0 to 1; PlayVideo stops the current video,
    // returns false, and the team photo follows.
    ++mVideoIndex;
    if (!PlayVideo(mVideoIndex)) mNextWindow = SCREEN_TEAM_PHOTO;
}

CreditsWindow::CreditsWindow() : VideoWindow(kCreditVideos, 1) {}

void CreditsWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(false);
    nixSimpleWindow::Activated(previousId);
    if (SkipIntroSet()) return;
    if (!PlayVideo(mVideoIndex)) EndProgram();
}

int CreditsWindow::Update(float t, float dt) {
    if (!mVideo) {
        EndProgram();
    } else {
        if (!ShowFrame(t, dt)) EndProgram();
        if (gRevarazaApp) gRevarazaApp->FinishFrame(t, dt);
    }
    PresentDirectly();
    return 0;
}

void CreditsWindow::OnChar(uint32_t) {
    ++mVideoIndex;
    // The result is not needed, because the program ends either way. Past the end of the list, the
    // call just stops the running video.
    PlayVideo(mVideoIndex);
    EndProgram();
}
