/*
 * Brings the game up in stages and takes it down again. CheckInstall makes the settings,
 * OpenDatabases opens sound, archives and input, and CreateGame builds the scene, team database,
 * first screen and cursors; each stage uses what the one before set up, and false means start-up
 * cannot go on. StartGameObjects and EndGame make and drop the sound effects and shadows
 * separately. Other code reaches these objects through plain pointers in gGameServices, so they
 * are cleared whenever the objects go.
 */
#include "shell/RevarazaApp.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/nixAVIObject.h"
#include "framework/nixDebugText.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixSimpleWindow.h"
#include "framework/nixTextureCache.h"
#include "framework/uDBLoader.h"
#include "game/data/SoundEffectBank.h"
#include "game/field/FieldServices.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/ShadowManager.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformProcess.h"
#include "platform/PlatformWindow.h"

// Set by the constructor and cleared by the destructor, there only if it still points to the
// object being destroyed.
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
        // Without a renderer the frame is skipped and the screen stays current.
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
    EndGame();
    // The scene is shut down while gGameServices still points to it; the pointers are cleared
    // afterwards.
    if (mScene) mScene->Shutdown();
    mScene = nullptr;
    gGameServices.scene = nullptr;
    if (mTeamDatabase) mTeamDatabase->Close();
    mTeamDatabase = nullptr;
    // The shared pointer is withdrawn before the settings are deleted, and only if it is ours.
    if (GameSettings::GetShared() == mSettings) GameSettings::SetShared(nullptr);
    delete mSettings;
    mSettings = nullptr;
    delete mInterfaceLoader;
    mInterfaceLoader = nullptr;
    if (gRevarazaApp == this) gRevarazaApp = nullptr;
}

void RevarazaApp::ParseCommandLine(const char* commandLine) {
    // Looks at every '-' in the line, even one inside a word, and compares only the start of what
    // follows, so a longer word with the same beginning matches too. A null line ends the loop at
    // once.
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
    // Shared before the folder change, so the settings are already reachable when that runs.
    GameSettings::SetShared(mSettings);
    if (!mSettings->ChangeToInstallDir()) {
        PlatformMessageBox("You must install QVT Revaraza before running it.", "ERROR");
        return false;
    }
    ApplyDisplaySettings();
    return true;
}

// The size is fixed; only the filter mode comes from the settings, with 2 when there are none.
void RevarazaApp::ApplyDisplaySettings() {
    mWidth = 640;
    mHeight = 480;
    mTextureFilterMode = mSettings ? mSettings->GetInterpolation() : 2;
}

bool RevarazaApp::OpenDatabases() {
    // A repeated call replaces the loader instead of leaking the earlier one.
    delete mInterfaceLoader;
    mInterfaceLoader = new (std::nothrow) uDBLoader;
    if (!mInterfaceLoader) return false;
    const char* instPath = mInstallSettings ? mInstallSettings->GetInstPath() : "";
    mInterfaceLoader->SetDirectory(instPath);
    // Without a sound device the game still starts here; the game scene decides later.
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) std::fprintf(stderr, "Error starting sound system.\n");
    // Unlike missing sound, missing video support ends start-up.
    if (nixAVIObject::IsVideoAvailable() != nixAVIObject::RESULT_OK) {
        PlatformMessageBox("Unable to run videos. Please re-install before running.", "ERROR");
        return false;
    }
    // A missing archive is no error: its files are then read loose.
    if (mLoaders[0]) mLoaders[0]->Open(GameSettings::DatabasePath(instPath, "qvt.db").c_str());
    if (mLoaders[1]) mLoaders[1]->Open(GameSettings::DatabasePath(instPath, "qvt11.db").c_str());
    mInterfaceLoader->Open(GameSettings::DatabasePath(instPath, "qvtInterface.db").c_str());
    return ConnectInput();
}

bool RevarazaApp::CreateGame() {
    if (mRenderer) mRenderer->SetTextureFilter(mTextureFilterMode);
    gGameServices.textureFilterMode = mTextureFilterMode;
    mScene = new (std::nothrow) qvtRevarazaScene;
    if (!mScene) return false;
    // Published before Init, so code that Init runs can already find the scene.
    gGameServices.scene = mScene;
    // Without a sound device the game cannot be played: start-up ends here.
    if (!mScene->Init()) return false;
    mTeamDatabase = new (std::nothrow) TeamDatabase;
    if (!mTeamDatabase || !mTeamDatabase->Open(TEAM_FILE)) return false;
    ChooseTextureResolution();
    if (!AddScreen(new BackgroundScreen, 1)) return false;
    if (!LoadCursors()) return false;
    // Screen 1 must have been added above before it can be chosen.
    ChangeScreen(1);
    if (mDebugText) mDebugText->mOn = false;
    return true;
}

void RevarazaApp::ChooseTextureResolution() {
    if (!mTextureCache) return;
    uint32_t videoMemory = mRenderer ? mRenderer->GetVideoMemory() : 0;
    // Less video memory gives a higher level: 8,000,000 is not below 6,300,000 but is below
    // 17,000,000, so level 1. No renderer counts as 0 and gives level 2. A setting of 1 or 2
    // overrides this; other values keep the computed level.
    int level = videoMemory < 6300000 ? 2 : (videoMemory < 17000000 ? 1 : 0);
    int option = mSettings ? mSettings->GetTextureResolution() : 0;
    if (option == 1 || option == 2) level = option;
    mTextureCache->SetLowResDir("LowRes\\");
    mTextureCache->SetMedResDir("MedRes\\");
    mTextureCache->SetLevel(level);
}

bool RevarazaApp::LoadCursors() {
    // Both images are loaded before either is installed, so a failure leaves the cursor setup
    // unchanged.
    RefPtr<NiImage> arrow = LoadImageFile(GameSettings::BasePath("Arrow.bmp").c_str(), 0, nullptr);
    RefPtr<NiImage> caret = LoadImageFile(GameSettings::BasePath("Cursor.bmp").c_str(), 0, nullptr);
    // Without its pointer and caret the front end cannot be used: start-up ends.
    if (!arrow || !caret) return false;
    SetCursorImage(0, arrow);
    SetCaretImage(caret);
    SetCursorHotSpot(0, 1, 2);
    SetCursorFlag(true);
    SelectCursor(0, true);
    return true;
}

void RevarazaApp::OnKeyDown(uint32_t virtualKey) {
    // The cast gives null when the current screen is of another kind or there is none, and the key
    // is then ignored.
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetCurrentScreen())) window->OnKeyDown(virtualKey);
}

LRESULT RevarazaApp::WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing. Returning 1 here keeps the request from the base class, and the screen saver does
    // not start.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
    return nixBaseApp::WndProc(window, message, wParam, lParam);
}

void RevarazaApp::SetTitle(const char* title) {
    if (mWindow && title) mWindow->SetTitle(title);
}

// Starts by dropping any earlier pair. If either allocation fails both are released, but when Load
// fails they stay in place until EndGame or the next start.
bool RevarazaApp::StartGameObjects() {
    EndGame();
    mSoundEffects = new (std::nothrow) SoundEffectBank;
    mShadows = new (std::nothrow) ShadowManager;
    if (!mSoundEffects || !mShadows) {
        EndGame();
        return false;
    }
    gGameServices.soundEffects = mSoundEffects;
    gGameServices.shadows = mShadows;
    mShadows->Init();
    return mSoundEffects->Load();
}

void RevarazaApp::EndGame() {
    // The shared pointers are cleared before the deletes, so nothing can reach a half-destroyed
    // object through them. Deleting null is harmless, which lets this run repeatedly or before any
    // start.
    gGameServices.soundEffects = nullptr;
    gGameServices.shadows = nullptr;
    delete mSoundEffects;
    mSoundEffects = nullptr;
    delete mShadows;
    mShadows = nullptr;
}
