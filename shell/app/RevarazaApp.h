#pragma once
// The game's application object: start-up and tear-down of the game's own parts, the windows, and
// the operations the windows call while the program runs (start, load, save and end a game, the
// message box, the menu music and the volumes).

#include <cstdint>
#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nix3DSoundSet.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamDatabase.h"
#include "game/field/qvtRevarazaScene.h"
#include "shell/frontend/qvtInterfaceScene.h"

class uDBLoader;
class GameSession;
class TeamRecord;

// Window 21 as the application sees it: told the question before it is put over another window.
class MessageBoxScreen {
public:
    using Callback = void (*)(int answer, void* context);
    virtual ~MessageBoxScreen() = default;
    virtual void Configure(int kind, Callback callback, void* context, const char* text) = 0;
};

class RevarazaApp : public nixBaseApp {
public:
    static constexpr const char* TITLE = "QVT City League Revaraza";
    static constexpr const char* REGISTRY_KEY = "software\\Morvane\\QVT Revaraza";
    // The team file, relative to the install folder (the current directory).
    static constexpr const char* TEAM_FILE = "qvt.asa";
    static constexpr int TEAM_SLOTS = 32;
    static constexpr int MESSAGE_OK = 0;
    static constexpr int MESSAGE_YES_NO = 2;

    // Called with the fraction a load step adds, and the caller's data.
    using ProgressCallback = void (*)(float increment, void* data);
    using MessageCallback = MessageBoxScreen::Callback;

    explicit RevarazaApp(const char* commandLine = "", int showCommand = 1);
    ~RevarazaApp() override;

    void OnChangeScreen() override {}
    // A window that put up the message box and named its next window in the same frame is left
    // as any other, and the message box stands over the window it named.
    void ChangeScreen(int id) override;
    bool OpenDatabases() override;
    bool CreateGame() override;
    // Refuses to start, with a message, unless the installer marked the installation complete and
    // the install folder can be made current.
    bool CheckInstall() override;
    // The text shown when the game is not installed; run from the source tree, it says how to mend it.
    static std::string InstallMessage();
    // How to mend a missing or damaged install, where the program knows one ("" otherwise).
    static std::string RepairHint();
    const char* GetWindowClassName() override { return TITLE; }
    // Recognises "-BuildDataBase" and "-BuildAlternateDataBase"; neither changes anything.
    void ParseCommandLine(const char* commandLine) override;
    void OnKeyDown(uint32_t virtualKey) override;
    bool Frame(double t, double dt, bool paused) override { return nixBaseApp::Frame(t, dt, paused); }
    // The screen saver is kept from starting during play.
    LRESULT WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override;
    const char* GetRegistryKey() override { return GameSettings::GetRegistryKey(); }
    int GetIconId() override { return 103; }
    virtual void SetTitle(const char* title);

    // --- Game operations. A start or load is asked for only while no game exists; one that fails
    // part-way ends and releases what it made.
    virtual bool StartGame(int32_t gameType, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                           ProgressCallback progress, void* data);
    virtual bool StartDerby(int32_t gameType, RefPtr<TeamRecord>* teams, int32_t* batters, ProgressCallback progress,
                            void* data, int32_t outs);
    // Why the last start failed, in words for the player, naming the file at fault where one is.
    const std::string& GetStartError() const { return mStartError; }
    // Tells the player in the message box why the last start failed.
    void ReportStartFailure();
    virtual bool LoadGame(const char* fileName, ProgressCallback progress, void* data);
    // The file name is a saved game's name with ".sav"; the file is written in the saved-games
    // folder through a temporary file, so a failure leaves the old file whole. False, with the
    // reason in GetSavedGameError, for no game, a name that does not fit or would leave the
    // folder, or a failed write.
    virtual bool SaveGame(const char* fileName);
    // Why the last save or load failed, in words for the player.
    const std::string& GetSavedGameError() const { return mSavedGameError; }
    // Tells the player in the message box why the last load failed.
    void ReportLoadFailure();
    void EndGame();
    void EndCurrentGame();
    // Tells the player that the team file could not be written after a game.
    void ReportTeamFileFailure();
    // Tells the player that a derby's result could not be written to the high scores.
    void ReportHighScoreFailure();
    bool HasGame() const { return mGame; }
    // The game being played, null while none runs; it owns every object of the game.
    GameSession* GetGame() const { return mGame; }

    // --- The message box over the current window.
    void ShowMessage(int kind, MessageCallback callback, void* context, const char* text);
    void ReturnFromMessage();
    // Runs the answer callback (0 Yes or Ok, 1 No), then gives the covered window back.
    void AnswerMessage(int answer);
    nixInterface* GetScreenUnderMessage() const;
    bool IsMessageShown() const { return mMessageShown; }

    // The game's own way out (the end of the credits): the loop ends after this frame and the
    // program with exit code 0.
    void EndProgram() {
        mEndRequested = true;
        Quit();
    }
    bool IsEndRequested() const { return mEndRequested; }

    // --- Music, volumes and the end of every window's frame.
    void PlayMusic(bool on);
    void UpdateMusicVolume();
    void UpdateMasterVolume();
    void FinishFrame(float t, float dt);

    int GetTextureFilterMode() const { return mTextureFilterMode; }
    void SetTextureFilterMode(int mode) { mTextureFilterMode = mode; }
    GameSettings* GetSettings() const { return mSettings; }
    TeamDatabase* GetTeamDatabase() const { return mTeamDatabase; }
    TeamList* GetTeamList() const { return mTeamDatabase ? mTeamDatabase->GetTeamList() : nullptr; }
    uDBLoader* GetInterfaceLoader() const { return mInterfaceLoader; }
    nix3DSoundSet* GetClickSounds() const { return mClickSounds; }
    nix3DSoundSet* GetMenuMusic() const { return mMenuMusic; }
    NiImage* GetLoadingImage() const { return mLoadingImage; }

    // The game scene and the menu scene, made by CreateGame and kept for the whole run.
    qvtRevarazaScene* GetScene() const { return mScene; }
    qvtInterfaceScene* GetInterfaceScene() const { return mInterfaceScene; }

    // Picks the texture cache's level from the video memory, or from the TextureResolution option.
    void ChooseTextureResolution();
    // The software pointer (slot 0, hot spot (1, 2)) and the text caret; false when either is missing.
    bool LoadCursors();
    // The click sounds (required) and the menu music (the game goes on without it).
    bool LoadInterfaceSounds();
    // The 21 windows under their ids.
    bool RegisterWindows();

protected:
    // A new game session with its on-screen objects (the shadows, the crowd, the sound effects), for
    // a game about to start; false, with nothing left made, when one of them cannot be made.
    bool StartGameObjects();
    // Whether videos can be played on this machine.
    virtual bool IsVideoAvailable();
    // The failure on standard error and in a message box for the player.
    void TellOfFailure(const char* text);

private:
    void ApplyDisplaySettings();
    // Says on standard error which stored settings lie outside their range, and what is used instead.
    void ReportSettingsOutOfRange() const;
    // Keeps why the start failed for GetStartError and says it on standard error; answers false.
    bool NoteStartFailure();
    // Removes what writes of the game's own files cut short by a crash or a kill left behind.
    void RemoveLeftTemporaries() const;
    // The archives that stand beside the data but do not open; false when one is damaged (the
    // player is told in the system message box, naming it).
    bool CheckArchives(const char* instPath);

    int mTextureFilterMode = 2;
    RefPtr<nix3DSoundSet> mClickSounds;
    RefPtr<nix3DSoundSet> mMenuMusic;
    RefPtr<NiImage> mArrowCursor;
    RefPtr<TeamDatabase> mTeamDatabase;
    RefPtr<GameSession> mGame;
    RefPtr<qvtRevarazaScene> mScene;
    RefPtr<NiImage> mTextCaret;
    RefPtr<qvtInterfaceScene> mInterfaceScene;
    // The third archive loader, for the interface archive.
    uDBLoader* mInterfaceLoader = nullptr;
    RefPtr<NiImage> mLoadingImage;
    bool mMessageShown = false;
    std::string mSavedGameError;
    std::string mStartError;
    bool mEndRequested = false;
    GameSettings* mSettings = nullptr;
    int mScreenUnderMessage = -1;
    MessageCallback mMessageCallback = nullptr;
    void* mMessageContext = nullptr;
};

extern RevarazaApp* gRevarazaApp;
