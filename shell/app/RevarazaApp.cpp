/*
 * Brings the game up, runs the operations its windows ask for, and takes everything down again.
 * CheckInstall makes the settings and moves to the install folder, OpenDatabases opens the
 * archives, and CreateGame builds the scenes, team database, windows and sounds on top of both, so
 * they must run in that order. StartGame, StartDerby and LoadGame all go through StartGameObjects
 * and leave a paused session in mGame, which EndGame releases. Failure texts wait in mStartError
 * or mSavedGameError until a report method shows them. While the message box is up,
 * mScreenUnderMessage holds the id of the window it covers, and ChangeScreen and ReturnFromMessage
 * keep that id right.
 */
#include "shell/app/RevarazaApp.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <new>

#include "framework/nixAVIObject.h"
#include "framework/nixCutout.h"
#include "framework/nixDebugText.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixRegistry.h"
#include "framework/nixSimpleWindow.h"
#include "framework/nixTextureCache.h"
#include "framework/uDBLoader.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/play/StadiumPlayField.h"
#include "game/match/presentation/ClodTriangleCounter.h"
#include "game/match/session/DerbyHighScores.h"
#include "game/match/session/GameSession.h"
#include "game/match/session/SavedGameFile.h"
#include "platform/NiA3dListener.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformPath.h"
#include "platform/PlatformProcess.h"
#include "platform/PlatformSafeFile.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformWindow.h"
#include "shell/app/ScreenTable.h"

RevarazaApp* gRevarazaApp = nullptr;

RevarazaApp::RevarazaApp(const char* commandLine, int showCommand) : nixBaseApp(commandLine, showCommand) {
    // The services and windows reach the application through this pointer, so the newest object
    // takes it over; the destructor clears it only if it still points to the object being
    // destroyed.
    gRevarazaApp = this;
}

RevarazaApp::~RevarazaApp() {
    // Nothing is saved at exit: every change was saved when it was made.
    PlayManager::SetStadiumMaker(nullptr);
    mClickSounds = nullptr;
    mMenuMusic = nullptr;
    mTextCaret = nullptr;
    mArrowCursor = nullptr;
    mLoadingImage = nullptr;
    // The game goes first: ending it may write the team file through the database.
    EndCurrentGame();
    EndGame();
    if (mTeamDatabase) mTeamDatabase->Close();
    mTeamDatabase = nullptr;
    if (mScene) mScene->Shutdown();
    mScene = nullptr;
    // CreateGame put a pointer to the scene here, so it is cleared together with the last use of
    // mScene; otherwise the shared services would go on naming a scene that was shut down.
    gGameServices.scene = nullptr;
    if (mInterfaceScene) mInterfaceScene->Shutdown();
    mInterfaceScene = nullptr;
    // The settings are a plain owned pointer, so the shared copy has to be cleared before the
    // delete, and only when it is this object's own.
    if (gGameServices.settings == mSettings) gGameServices.settings = nullptr;
    delete mSettings;
    mSettings = nullptr;
    delete mInterfaceLoader;
    mInterfaceLoader = nullptr;
    if (gRevarazaApp == this) gRevarazaApp = nullptr;
}

void RevarazaApp::ParseCommandLine(const char* commandLine) {
    // Each dash starts a possible option and the text after it is compared by its first
    // characters, so a longer word with the same beginning matches too. A null command line gives
    // a null p and the loop does not run.
    for (const char* p = commandLine ? std::strchr(commandLine, '-') : nullptr; p; p = std::strchr(p + 1, '-')) {
        if (std::strncmp(p + 1, "BuildDataBase", 13) == 0) {
            // recognised; changes nothing
        } else if (std::strncmp(p + 1, "BuildAlternateDataBase", 22) == 0) {
            // recognised; changes nothing
        }
    }
}

std::string RevarazaApp::InstallMessage() { return "You must install QVT Revaraza before running it." + RepairHint(); }

std::string RevarazaApp::RepairHint() {
    // A program built in the source tree (build/<kind>/revaraza) is installed by the play script.
    std::error_code ec;
    // Three steps up lead from the program to the source tree: /src/build/release/revaraza gives
    // /src. An empty program path must be ruled out, because the tree would then be empty and the
    // test would look for scripts/play in the working folder. The error code overload makes a
    // failed lookup count as absent instead of throwing.
    std::filesystem::path exe = PlatformExecutablePath();
    std::filesystem::path tree = exe.parent_path().parent_path().parent_path();
    if (exe.empty() || !std::filesystem::exists(tree / "scripts" / "play", ec)) return "";
    return "\n\nTo install from the source tree, run scripts/play in " + tree.string() +
           ": it makes the data and the install values where they are missing or damaged.";
}

bool RevarazaApp::CheckInstall() {
    // A second call keeps the settings already made, so pointers handed out through GetSettings
    // stay valid.
    if (!mSettings) mSettings = new (std::nothrow) GameSettings;
    if (!mSettings) return false;
    gGameServices.settings = mSettings;
    if (!mSettings->ChangeToInstallDir()) {
        PlatformMessageBox(InstallMessage().c_str(), "ERROR");
        return false;
    }
    // This may only follow a successful ChangeToInstallDir, because it also sweeps the working
    // folder.
    RemoveLeftTemporaries();
    ApplyDisplaySettings();
    // The report reads through both mSettings and mInstallSettings without testing them; the first
    // is certain by now, the second is tested here.
    if (mInstallSettings) ReportSettingsOutOfRange();
    return true;
}

void RevarazaApp::RemoveLeftTemporaries() const {
    // The team file, the high scores and the saved games live in the install folder, which is
    // the working folder from here on.
    std::string folder = mSettings ? mSettings->DatabasePath("") : std::string();
    folder = folder.empty() ? std::string(".") : PlatformPath::Resolve(folder);
    for (const std::string& prefix : {TeamList::TemporaryPrefix(TEAM_FILE), std::string(DerbyHighScores::TEMPORARY_PREFIX),
                                      std::string(GameSession::SAVE_TEMPORARY_PREFIX)})
        PlatformSafeFile::RemoveLeftTemporaries(folder, prefix);
    // The team file is opened by a path relative to the working folder, so its leftovers are
    // looked for there as well. The two paths are compared by spelling, so the working folder
    // written out in full is swept a second time.
    if (std::filesystem::path(folder) != std::filesystem::path(".")) PlatformSafeFile::RemoveLeftTemporaries(".", TeamList::TemporaryPrefix(TEAM_FILE));
    PlatformSettings::RemoveLeftTemporaries();
}

namespace {

// A setting the game reads, its range and the getter that gives the value in use.
struct SettingRange {
    const char* name;
    int32_t low, high;
    // A pointer to the getter lets one loop serve every row: it is called on mSettings to learn
    // the value the game really uses.
    int32_t (GameSettings::*used)() const;
};

// The ranges serve only the report on standard error; they do not limit anything themselves. A
// row's low and high must therefore agree with what its getter accepts, or the report misleads.
const SettingRange kSettingRanges[] = {
    {"Interpolation", 0, 2, &GameSettings::GetInterpolation},
    {"TextureResolution", 0, 2, &GameSettings::GetTextureResolution},
    {"BallTrail", 0, 1, &GameSettings::GetBallTrail},
    {"ModelRes", 0, 1, &GameSettings::GetModelRes},
    {"FXVolume", 0, 10, &GameSettings::GetFXVolume},
    {"CrowdVolume", 0, 10, &GameSettings::GetCrowdVolume},
    {"NarratorVolume", 0, 10, &GameSettings::GetNarratorVolume},
};

}  // namespace

void RevarazaApp::ReportSettingsOutOfRange() const {
    const char* key = GameSettings::GetRegistryKey();
    // Both ends of a range are allowed: a stored FXVolume of 10 passes in silence, while 15 is
    // reported together with the value the getter gives instead.
    for (const SettingRange& range : kSettingRanges) {
        // Reading a missing value stores the default given: give the one in use.
        int32_t used = (mSettings->*range.used)(), stored = used;
        if (!RegGetInt(key, range.name, &stored, used)) continue;
        if (stored < range.low || stored > range.high)
            std::fprintf(stderr, "revaraza: the setting %s is %d, outside %d to %d; %d is used.\n", range.name, stored,
                         range.low, range.high, used);
    }
    // These three come from the install settings, not from GameSettings, so they cannot stand in
    // the table of getters above. They share one range, 0 to 10, and their values in use are
    // fetched before the loop.
    const struct {
        const char* name;
        int32_t used;
    } volumes[] = {{"Sound", mInstallSettings->GetSound()},
                   {"AmbientLevel", mInstallSettings->GetAmbientLevel()},
                   {"MusicLevel", mInstallSettings->GetMusicLevel()}};
    for (const auto& volume : volumes) {
        int32_t stored = volume.used;
        if (RegGetInt(key, volume.name, &stored, volume.used) && (stored < 0 || stored > 10))
            std::fprintf(stderr, "revaraza: the install value %s is %d, outside 0 to 10; %d is used.\n", volume.name,
                         stored, volume.used);
    }
}

// The picture size is fixed. The filter mode is only noted here, since CreateGame hands it to the
// renderer later; without settings it is 2, the member's initial value.
void RevarazaApp::ApplyDisplaySettings() {
    mWidth = 640;
    mHeight = 480;
    mTextureFilterMode = mSettings ? mSettings->GetInterpolation() : 2;
}

bool RevarazaApp::OpenDatabases() {
    // A repeated call replaces the loader instead of leaking it; deleting a null pointer does
    // nothing.
    delete mInterfaceLoader;
    mInterfaceLoader = new (std::nothrow) uDBLoader;
    if (!mInterfaceLoader) return false;
    const char* instPath = mInstallSettings ? mInstallSettings->GetInstPath() : "";
    mInterfaceLoader->SetDirectory(instPath);
    NiA3dSoundSystem* sound = gGameServices.GetSoundSystem();
    // A sound system that does not start is told to the player but does not end this method; the
    // listener is set up only if there is one.
    if (!sound->Startup()) PlatformMessageBox("Error starting sound system.\n", "Error");
    if (NiA3dListener* listener = sound->GetListener()) {
        listener->SetOrientation(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
        listener->SetTranslate(Vec3(0.0f, 0.0f, 0.0f));
    }
    if (!IsVideoAvailable()) {
        PlatformMessageBox("Unable to run videos. Please re-install before running.", "ERROR");
        return false;
    }
    // A missing archive is no error: its files are then read loose.
    if (mLoaders[0]) mLoaders[0]->Open(GameSettings::DatabasePath(instPath, "qvt.db").c_str());
    if (mLoaders[1]) mLoaders[1]->Open(GameSettings::DatabasePath(instPath, "qvt11.db").c_str());
    mInterfaceLoader->Open(GameSettings::DatabasePath(instPath, "qvtInterface.db").c_str());
    // The results of the Open calls above are not looked at, because a missing archive is allowed.
    // CheckArchives reads the error each loader kept, so it must come after all three.
    if (!CheckArchives(instPath)) return false;
    return ConnectInput();
}

bool RevarazaApp::CheckArchives(const char* instPath) {
    // The two arrays run in step: names[i] is the file that loaders[i] was asked to open.
    const uDBLoader* loaders[] = {mLoaders[0], mLoaders[1], mInterfaceLoader};
    const char* names[] = {"qvt.db", "qvt11.db", "qvtInterface.db"};
    for (int i = 0; i < 3; ++i) {
        // An archive that stands there but does not open would have its files looked for loose,
        // where none are: the game cannot start, and the player is told which file is at fault.
        const std::string path = PlatformPath::Resolve(GameSettings::DatabasePath(instPath, names[i]));
        std::error_code ec;
        // An archive passes if it has no loader, opened well, or has no file at all. The status
        // call does not follow links, so a link whose target is gone still counts as standing
        // there and is reported as unreadable.
        if (!loaders[i] || loaders[i]->GetErrorCode() == DB_OK ||
            std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
            continue;
        const std::string text = "The data file " + path + " is damaged or cannot be read (" +
                                 loaders[i]->GetErrorText() + "), so the game cannot start." + RepairHint();
        PlatformMessageBox(text.c_str(), "ERROR");
        return false;
    }
    return true;
}

bool RevarazaApp::IsVideoAvailable() { return nixAVIObject::IsVideoAvailable() == nixAVIObject::RESULT_OK; }

bool RevarazaApp::CreateGame() {
    // The framework has already said why there is no renderer and asked the program to end.
    if (!mRenderer) return false;
    ClodTriangleCounter::Install();
    // Games on screen are played in the generated ballpark.
    PlayManager::SetStadiumMaker(&StadiumPlayField::Make);
    nixSimpleWindow::SetFaceName("Jade");
    // The mode was set by ApplyDisplaySettings during CheckInstall. The renderer gets it now, and
    // the services get a copy for code that does not ask the application.
    mRenderer->SetTextureFilter(mTextureFilterMode);
    gGameServices.textureFilterMode = mTextureFilterMode;
    ChooseTextureResolution();
    nixCutout::InitTextureMode();

    mScene = new (std::nothrow) qvtRevarazaScene;
    mInterfaceScene = new (std::nothrow) qvtInterfaceScene;
    if (!mScene || !mInterfaceScene) return false;
    gGameServices.scene = mScene;
    // Without a sound device the game cannot be played: start-up ends here.
    if (!mScene->Init() || !mInterfaceScene->Init()) return false;
    mInterfaceScene->SelectCamera(0);
    mInterfaceScene->RenderFrame(0.0f);

    mTeamDatabase = new (std::nothrow) TeamDatabase;
    if (!mTeamDatabase) return false;
    std::error_code ec;
    // The path is relative, so the failure text adds the working folder to show where the file was
    // looked for. Passing ec keeps that lookup from throwing; on failure the folder is simply
    // blank.
    if (!mTeamDatabase->Open(TEAM_FILE)) {
        const std::string text = mTeamDatabase->GetReport() + "\n\nThe game cannot start. The install folder is " +
                                 std::filesystem::current_path(ec).string() + ".";
        PlatformMessageBox(text.c_str(), "ERROR");
        return false;
    }
    // A damaged file was kept aside and the default leagues took its place: the player goes on.
    if (!mTeamDatabase->GetReport().empty()) PlatformMessageBox(mTeamDatabase->GetReport().c_str(), "WARNING");
    // The windows must stand under their ids before ChangeScreen below can find the intro.
    if (!RegisterWindows()) return false;
    mLoadingImage = LoadImageFile(GameSettings::InterfacePath("Loading_red.bmp").c_str(), 0, mInterfaceLoader);
    if (!mLoadingImage) {
        const std::string text = "The interface picture " + GameSettings::InterfacePath("Loading_red.bmp") +
                                 " is missing, so the game cannot start." + RepairHint();
        PlatformMessageBox(text.c_str(), "ERROR");
        return false;
    }
    if (!LoadCursors()) return false;
    if (!LoadInterfaceSounds()) return false;
    // The first window is entered only after every step that can fail, so no window ever runs with
    // pictures or sounds half loaded.
    ChangeScreen(SCREEN_INTRO);
    if (mDebugText) mDebugText->mOn = false;
    return true;
}

bool RevarazaApp::RegisterWindows() { return RegisterScreens(*this); }

void RevarazaApp::ChooseTextureResolution() {
    if (!mTextureCache) return;
    uint32_t videoMemory = mRenderer ? mRenderer->GetVideoMemory() : 0;
    int level = 0;
    // Less memory gives a higher level: 4,000,000 bytes gives 2, 8,000,000 gives 1 and 32,000,000
    // gives 0. An unknown amount, reported as 0, also gives 0.
    if (videoMemory > 0) level = videoMemory < 6300000 ? 2 : (videoMemory < 17000000 ? 1 : 0);
    int option = mSettings ? mSettings->GetTextureResolution() : 0;
    // Only 1 and 2 override the choice; 0 leaves it to the video memory. Option 1 with 32,000,000
    // bytes gives level 1, but option 0 with 4,000,000 bytes stays at 2.
    if (option == 1 || option == 2) level = option;
    mTextureCache->SetLowResDir("LowRes\\");
    mTextureCache->SetMedResDir("MedRes\\");
    mTextureCache->SetLevel(level);
}

bool RevarazaApp::LoadCursors() {
    std::string arrowPath = GameSettings::BasePath("Arrow.bmp"), caretPath = GameSettings::BasePath("Cursor.bmp");
    mArrowCursor = LoadImageFile(arrowPath.c_str(), 0, nullptr);
    mTextCaret = LoadImageFile(caretPath.c_str(), 0, nullptr);
    // Without its pointer and caret the front end cannot be used: start-up ends.
    if (!mArrowCursor || !mTextCaret) {
        // When both pictures are missing only the arrow is named.
        std::fprintf(stderr, "The picture %s is missing.\n", (!mArrowCursor ? arrowPath : caretPath).c_str());
        return false;
    }
    // The system pointer is hidden only once both pictures are loaded, so a failed start leaves
    // the player with a visible pointer.
    PlatformShowSystemCursor(false);
    SetCursorImage(0, mArrowCursor);
    SetCaretImage(mTextCaret);
    SetCursorHotSpot(0, 1, 2);
    SetCursorFlag(true);
    SelectCursor(0, true);
    return true;
}

bool RevarazaApp::LoadInterfaceSounds() {
    mClickSounds = new (std::nothrow) nix3DSoundSet(1);
    if (!mClickSounds) return false;
    mClickSounds->AddSound(GameSettings::InterfaceSoundPath("butn01.wav").c_str(), false);
    mClickSounds->AddSound(GameSettings::InterfaceSoundPath("butn04.wav").c_str(), false);
    // This full gain lasts only until UpdateMusicVolume below sets the one from the install
    // settings.
    mClickSounds->SetGain(1.0f);

    // The menus go on silent when the music cannot be read.
    std::string music = GameSettings::MusicPath("LOOKBACK.wav");
    mMenuMusic = new (std::nothrow) nix3DSoundSet(1);
    if (mMenuMusic) {
        mMenuMusic->AddSound(music.c_str(), false);
        mMenuMusic->SetSoundFile(music.c_str(), false);
        // The source is loaded now so that an unreadable file shows at once. Dropping the set
        // makes a null mMenuMusic mean "no music", which PlayMusic and UpdateMusicVolume test for.
        if (!mMenuMusic->LoadSource()) {
            std::fprintf(stderr, "The menu music %s cannot be read; the menus play without music.\n", music.c_str());
            mMenuMusic = nullptr;
        }
    }
    if (mMenuMusic) {
        mMenuMusic->SetLoop(true);
        // The music starts switched off; PlayMusic reads this flag to tell whether it has to start
        // the sound.
        mMenuMusic->SetEnabled(false, false);
    }
    UpdateMusicVolume();
    UpdateMasterVolume();
    return true;
}

void RevarazaApp::OnKeyDown(uint32_t virtualKey) {
    // A current screen that is no nixSimpleWindow, or none at all, makes the cast null and the key
    // is dropped.
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetCurrentScreen())) window->OnKeyDown(virtualKey);
}

LRESULT RevarazaApp::WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits of wParam for itself in this message, so they are masked off
    // before the comparison. Returning without the base call keeps the default handling, which
    // would start the screen saver, from running.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
    return nixBaseApp::WndProc(window, message, wParam, lParam);
}

void RevarazaApp::SetTitle(const char* title) {
    if (mWindow && title) mWindow->SetTitle(title);
}

// --- Game operations ---

bool RevarazaApp::StartGameObjects() {
    // Any session still there is released without settling its statistics; a caller that wants
    // them settled uses EndCurrentGame first.
    EndGame();
    // The menus' pictures leave video memory to the game's.
    if (mRenderer) mRenderer->PurgeAllTextures(false);
    mGame = new (std::nothrow) GameSession;
    if (!mGame) return false;
    mGame->SetTeamDatabase(mTeamDatabase);
    if (mGame->CreateOnScreenObjects()) return true;
    // The reason is read from the session, so it must be noted before EndGame releases it.
    // StartGame and StartDerby keep the same order.
    NoteStartFailure();
    EndGame();
    return false;
}

bool RevarazaApp::StartGame(int32_t gameType, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                            ProgressCallback progress, void* data) {
    mStartError.clear();
    if (!StartGameObjects()) return false;
    // The session answers 0 for success; any other value is a failure.
    if (mGame->StartGame(uint32_t(gameType), slots, field, level, progress, data) != 0) {
        NoteStartFailure();
        // What the start made is released with the game, so a later start begins afresh.
        EndGame();
        return false;
    }
    // The match waits for the game window.
    mGame->Pause();
    return true;
}

bool RevarazaApp::StartDerby(int32_t gameType, RefPtr<TeamRecord>* teams, int32_t* batters,
                             ProgressCallback progress, void* data, int32_t outs) {
    mStartError.clear();
    if (!StartGameObjects()) return false;
    // The session takes outs before the callback, while this method takes it last.
    if (mGame->StartDerby(uint32_t(gameType), teams, batters, 2, outs, progress, data) != 0) {
        NoteStartFailure();
        EndGame();
        return false;
    }
    mGame->Pause();
    return true;
}

bool RevarazaApp::NoteStartFailure() {
    const std::string why = mGame ? mGame->GetStartError() : std::string("there is not enough memory for the game");
    // The reason is expected without a full stop, since one is added: "the disk is full" becomes
    // "The game could not be started: the disk is full." An empty reason leaves just the first
    // part.
    mStartError = "The game could not be started" + (why.empty() ? std::string(".") : ": " + why + ".");
    std::fprintf(stderr, "revaraza: %s\n", mStartError.c_str());
    return false;
}

void RevarazaApp::ReportStartFailure() {
    ShowMessage(MESSAGE_OK, nullptr, nullptr,
                mStartError.empty() ? "The game could not be started." : mStartError.c_str());
}

void RevarazaApp::ReportLoadFailure() {
    ShowMessage(MESSAGE_OK, nullptr, nullptr,
                mSavedGameError.empty() ? "The saved game could not be loaded." : mSavedGameError.c_str());
}

namespace {

// The file of the saved-games folder that a name with ".sav" names; false with the reason for a
// name that does not end so, does not fit or would leave the folder.
bool SavedGameFileOf(const char* fileName, std::string* path, std::string* error) {
    const std::string name = fileName ? fileName : "";
    const std::string extension = SavedGameFile::EXTENSION;
    // The length test comes first because the subtraction after it would wrap round for a shorter
    // name. It also refuses a bare ".sav". The comparison minds case, so "Derby.SAV" is refused as
    // well.
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        *error = "A saved game's file name ends in .sav.";
        return false;
    }
    std::string file;
    // Only the part before the extension is judged: "Derby.sav" is handed on as "Derby".
    if (!SavedGameFile::FileNameFor(name.substr(0, name.size() - extension.size()), &file, error)) return false;
    *path = GameSession::SavedGamePath(file);
    return true;
}

}  // namespace

bool RevarazaApp::LoadGame(const char* fileName, ProgressCallback progress, void* data) {
    mSavedGameError.clear();
    std::string path;
    if (!SavedGameFileOf(fileName, &path, &mSavedGameError)) {
        std::fprintf(stderr, "revaraza: the saved game was not loaded: %s\n", mSavedGameError.c_str());
        return false;
    }
    std::string bytes, why;
    // The whole file is read before StartGameObjects, so an unreadable file fails before a session
    // is built or an existing one is ended.
    if (PlatformFile::ReadWhole(path, &bytes, &why) != PlatformFile::ReadResult::OK) {
        mSavedGameError = "The saved game could not be opened.";
        std::fprintf(stderr, "revaraza: the saved game %s could not be opened%s.\n", path.c_str(),
                     why.empty() ? "" : (": " + why).c_str());
        return false;
    }
    std::istringstream in(bytes);
    mStartError.clear();
    if (!StartGameObjects()) {
        mSavedGameError = "The saved game could not be loaded. " + mStartError;
        return false;
    }
    why.clear();
    // A load that breaks off may have filled part of the session, so the session is ended as a
    // whole and not kept for another try.
    if (!mGame->Load(in, progress, data, &why)) {
        mSavedGameError = "The saved game could not be loaded: " + why + ".";
        EndGame();
        return false;
    }
    mGame->Pause();
    return true;
}

bool RevarazaApp::SaveGame(const char* fileName) {
    mSavedGameError.clear();
    if (!mGame) return false;
    std::string path;
    if (!SavedGameFileOf(fileName, &path, &mSavedGameError)) return false;
    // SaveToFile writes its reason straight into mSavedGameError, which the line below also
    // prints.
    if (mGame->SaveToFile(path, &mSavedGameError)) return true;
    std::fprintf(stderr, "revaraza: the game was not saved to %s: %s\n", path.c_str(), mSavedGameError.c_str());
    return false;
}

void RevarazaApp::EndGame() {
    // The session takes its objects down with it, and their entries in the game services.
    if (mGame) mGame->Shutdown();
    mGame = nullptr;
}

void RevarazaApp::EndCurrentGame() {
    if (!mGame) return;
    // A game whose statistics are already in the season must be finished; one left part-way has
    // its statistics cleared instead. Both need the living session, so EndGame comes last.
    if (mGame->AreStatsCommitted()) {
        // The season already holds this game: the file is written so that it and the teams agree.
        if (!mGame->FinishGame()) ReportTeamFileFailure();
    } else {
        mGame->ClearGameStats();
    }
    EndGame();
}

void RevarazaApp::ReportTeamFileFailure() {
    TellOfFailure("The teams could not be saved. Their statistics of this game are kept until the next game is saved.");
}

void RevarazaApp::ReportHighScoreFailure() {
    TellOfFailure("The high scores could not be saved. This derby's result is shown but not kept.");
}

void RevarazaApp::TellOfFailure(const char* text) {
    // The text goes to standard error first because ShowMessage drops it when a box is already up.
    std::fprintf(stderr, "revaraza: %s\n", text);
    ShowMessage(MESSAGE_OK, nullptr, nullptr, text);
}

// --- Message box ---

void RevarazaApp::ShowMessage(int kind, MessageCallback callback, void* context, const char* text) {
    nixInterface* box = GetScreen(SCREEN_MESSAGE_BOX);
    // Only one message stands at a time: a second one is ignored and its callback is never called.
    if (!box || mMessageShown) return;
    if (auto* configurable = dynamic_cast<MessageBoxScreen*>(box)) configurable->Configure(kind, callback, context, text);
    mMessageCallback = callback;
    mMessageContext = context;
    mMessageShown = true;
    // The current screen is still the one about to be covered, so this must come before SetScreen.
    // That window is not left, only cut off from input, while the box is entered by hand.
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetCurrentScreen())) window->SetInputEnabled(false);
    box->Enter(0);
    box->Activated(0);
    mScreenUnderMessage = SetScreen(SCREEN_MESSAGE_BOX);
}

void RevarazaApp::ChangeScreen(int id) {
    // The plain switch serves whenever the box is not the current window over a known one.
    // Otherwise, with the box over window 5, a change to 7 makes 5 current, switches from 5 to 7,
    // takes input from 7 and puts the box back, so mScreenUnderMessage becomes 7.
    if (!mMessageShown || GetCurrentScreenId() != SCREEN_MESSAGE_BOX || id == SCREEN_MESSAGE_BOX ||
        mScreenUnderMessage < 0) {
        nixBaseApp::ChangeScreen(id);
        return;
    }
    // The covered window is current again for its switch: it is left and loses its controls, and
    // it takes input again when it is next entered.
    const int covered = mScreenUnderMessage;
    SetScreen(covered);
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetScreen(covered))) window->SetInputEnabled(true);
    nixBaseApp::ChangeScreen(id);
    // An id without a window leaves the covered window current: the box goes back over it.
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetCurrentScreen())) window->SetInputEnabled(false);
    mScreenUnderMessage = SetScreen(SCREEN_MESSAGE_BOX);
}

void RevarazaApp::ReturnFromMessage() {
    if (!mMessageShown) return;
    mMessageShown = false;
    mMessageCallback = nullptr;
    mMessageContext = nullptr;
    if (nixInterface* box = GetScreen(SCREEN_MESSAGE_BOX)) {
        box->Leave(0);
        box->Deactivated(0);
    }
    if (mScreenUnderMessage >= 0) {
        int covered = mScreenUnderMessage;
        // The id is cleared before the switch, so GetScreenUnderMessage answers null from here on.
        mScreenUnderMessage = -1;
        SetScreen(covered);
        if (auto* window = dynamic_cast<nixSimpleWindow*>(GetScreen(covered))) window->SetInputEnabled(true);
    }
}

void RevarazaApp::AnswerMessage(int answer) {
    // The callback and its context are copied because ReturnFromMessage clears the members, and
    // the callback may call it itself. The box still counts as shown while the callback runs, so a
    // ShowMessage from inside it is ignored, and a ChangeScreen swaps the window underneath that
    // is then given back.
    MessageCallback callback = mMessageCallback;
    void* context = mMessageContext;
    if (callback) callback(answer, context);
    ReturnFromMessage();
}

nixInterface* RevarazaApp::GetScreenUnderMessage() const {
    return mScreenUnderMessage >= 0 ? GetScreen(mScreenUnderMessage) : nullptr;
}

// --- Music, volumes, frame end ---

void RevarazaApp::PlayMusic(bool on) {
    if (!mMenuMusic) return;
    if (!on) {
        mMenuMusic->SetEnabled(false, false);
        mMenuMusic->Stop();
    } else if (!mMenuMusic->IsEnabled()) {
        mMenuMusic->SetEnabled(true, false);
        mMenuMusic->PlaySound(0);
    }
}

void RevarazaApp::UpdateMusicVolume() {
    // Levels run from 0 to 10 and become a gain from 0 to 1: level 7 gives 0.7. Without install
    // settings it is full. The ambient level, not the music level, rules both the music and the
    // clicks.
    float gain = float(mInstallSettings ? mInstallSettings->GetAmbientLevel() : 10) * 0.1f;
    if (mMenuMusic) mMenuMusic->SetGain(gain);
    if (mClickSounds) mClickSounds->SetGain(gain);
}

void RevarazaApp::UpdateMasterVolume() {
    // The same scale as above, but set on the sound system as a whole and not on single sound
    // sets.
    float gain = float(mInstallSettings ? mInstallSettings->GetSound() : 10) * 0.1f;
    gGameServices.GetSoundSystem()->SetMasterGain(gain);
}

void RevarazaApp::FinishFrame(float, float) {
    if (mRenderer) EndFrame(mRenderer);
}
