#include "shell/RevarazaApp.h"

#include <cstring>
#include <new>

#include "framework/nixAVIObject.h"
#include "framework/nixInstallSettings.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformProcess.h"
#include "platform/PlatformWindow.h"

RevarazaApp* gRevarazaApp = nullptr;

namespace {

// The first screen: the background colour, presented every frame.
class BackgroundScreen : public nixInterface {
public:
    void Enter(int) override {}
    void Activated(int) override {}
    void Leave(int) override {}
    void Deactivated(int) override {}
    int Update(float t, float dt) override {
        RefPtr<NiRenderer> renderer = theApp->GetRenderer();
        if (!renderer) return 0;
        renderer->ClearViewport(nullptr);
        theApp->EndFrame(renderer);
        renderer->Present();
        return 0;
    }
};

}  // namespace

RevarazaApp::RevarazaApp(const char* commandLine, int showCommand) : nixBaseApp(commandLine, showCommand) {
    gRevarazaApp = this;
}

RevarazaApp::~RevarazaApp() {
    // Nothing is saved at exit: every change was saved when it was made.
    if (mTeamDatabase) mTeamDatabase->Close();
    mTeamDatabase = nullptr;
    delete mSettings;
    mSettings = nullptr;
    if (gRevarazaApp == this) gRevarazaApp = nullptr;
}

void RevarazaApp::ParseCommandLine(const char* commandLine) {
    for (const char* p = commandLine ? std::strchr(commandLine, '-') : nullptr; p; p = std::strchr(p + 1, '-')) {
        if (std::strncmp(p + 1, "BuildDataBase", 13) == 0) {
            // recognised; changes nothing
        } else if (std::strncmp(p + 1, "BuildAlternateDataBase", 22) == 0) {
            // recognised; changes nothing
        }
    }
}

bool RevarazaApp::CheckInstall() {
    if (!mSettings) mSettings = new (std::nothrow) GameSettings;
    if (!mSettings) return false;
    if (!mSettings->ChangeToInstallDir()) {
        PlatformMessageBox("You must install QVT Revaraza before running it.", "ERROR");
        return false;
    }
    ApplyDisplaySettings();
    return true;
}

void RevarazaApp::ApplyDisplaySettings() {
    mWidth = 640;
    mHeight = 480;
    mTextureFilterMode = mSettings ? mSettings->GetInterpolation() : 2;
}

bool RevarazaApp::OpenDatabases() {
    if (nixAVIObject::IsVideoAvailable() != nixAVIObject::RESULT_OK) {
        PlatformMessageBox("Unable to run videos. Please re-install before running.", "ERROR");
        return false;
    }
    return ConnectInput();
}

bool RevarazaApp::CreateGame() {
    if (mRenderer) mRenderer->SetTextureFilter(mTextureFilterMode);
    mTeamDatabase = new (std::nothrow) TeamDatabase;
    if (!mTeamDatabase || !mTeamDatabase->Open(TEAM_FILE)) return false;
    if (!AddScreen(new BackgroundScreen, 1)) return false;
    ChangeScreen(1);
    return true;
}

void RevarazaApp::OnKeyDown(uint32_t virtualKey) {
    // The windows of controls take keys once they exist; the first screen has none.
}

LRESULT RevarazaApp::WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
    return nixBaseApp::WndProc(window, message, wParam, lParam);
}

void RevarazaApp::SetTitle(const char* title) {
    if (mWindow && title) mWindow->SetTitle(title);
}
