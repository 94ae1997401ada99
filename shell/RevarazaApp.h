#pragma once

#include <string>
// The game's application object.

#include "framework/nixBaseApp.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamDatabase.h"
#include "game/field/qvtRevarazaScene.h"

class uDBLoader;
class SoundEffectBank;
class ShadowManager;

class RevarazaApp : public nixBaseApp {
public:
    uDBLoader* GetInterfaceLoader() const { return mInterfaceLoader; }
    static constexpr const char* TITLE = "QVT City League Revaraza";
    static constexpr const char* REGISTRY_KEY = "software\\Morvane\\QVT Revaraza";

    explicit RevarazaApp(const char* commandLine = "", int showCommand = 1);
    ~RevarazaApp() override;

    void OnChangeScreen() override {}
    bool OpenDatabases() override;
    bool CreateGame() override;
    // Refuses to start, with a message, unless the installer marked the installation complete and
    // the install folder can be made current.
    bool CheckInstall() override;
    // The text shown when the game is not installed; run from the source tree, it says how to mend it.
    static std::string InstallMessage();
    const char* GetWindowClassName() override { return TITLE; }
    // Recognises "-BuildDataBase" and "-BuildAlternateDataBase"; neither changes anything.
    void ParseCommandLine(const char* commandLine) override;
    void OnKeyDown(uint32_t virtualKey) override;
    bool Frame(double t, double dt, bool paused) override { return nixBaseApp::Frame(t, dt, paused); }
    // The screen saver is kept from starting during play.
    LRESULT WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override;
    const char* GetRegistryKey() override { return GameSettings::GetRegistryKey(); }
    int GetIconId() override { return 103; }
    void SetTitle(const char* title);

    int GetTextureFilterMode() const { return mTextureFilterMode; }

    GameSettings* GetSettings() const { return mSettings; }
    TeamDatabase* GetTeamDatabase() const { return mTeamDatabase; }
    TeamList* GetTeamList() const { return mTeamDatabase ? mTeamDatabase->GetTeamList() : nullptr; }

    // The team file, relative to the install folder (the current directory).
    static constexpr const char* TEAM_FILE = "qvt.asa";

    // The game scene, made by CreateGame and kept for the whole run.
    qvtRevarazaScene* GetScene() const { return mScene; }
    // The current game's sound effects and shadows: made and loaded when a game, a loaded game or
    // a Home Run Derby starts (false when the bank cannot be loaded), deleted when it ends.
    bool StartGameObjects();
    void EndGame();
    SoundEffectBank* GetSoundEffects() const { return mSoundEffects; }
    ShadowManager* GetShadowManager() const { return mShadows; }

    // Picks the texture cache's level from the video memory, or from the TextureResolution option.
    void ChooseTextureResolution();
    // The software pointer (slot 0, hot spot (1, 2)) and the text caret; false when either is missing.
    bool LoadCursors();

private:
    void ApplyDisplaySettings();

    int mTextureFilterMode = 2;
    GameSettings* mSettings = nullptr;
    // The third archive loader, for the interface archive.
    uDBLoader* mInterfaceLoader = nullptr;
    RefPtr<TeamDatabase> mTeamDatabase;
    RefPtr<qvtRevarazaScene> mScene;
    SoundEffectBank* mSoundEffects = nullptr;
    ShadowManager* mShadows = nullptr;
};

extern RevarazaApp* gRevarazaApp;
