/*
 * Turns typed option calls into reads and writes under one registry key, and builds the paths of
 * the data folders. Each option method names a SettingName and hands it to the helper for its kind
 * (plain number, choice, volume or text), which applies that kind's range rule. The object holds
 * no state, so a temporary GameSettings() serves as well as a kept one. The install folder comes
 * from the global application object instead; when that has no install settings, the methods that
 * need it answer false or an empty string.
 */
#include "game/data/GameSettings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/nixBaseApp.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixRegistry.h"

namespace {

// The key path first, then the value names.
enum SettingName {
    KEY_PATH,
    BALL_TRAIL,
    INTERPOLATION,
    TEXTURE_RESOLUTION,
    MODEL_RES,
    RESOLUTION,
    SHADOWS,
    FX_VOLUME,
    CROWD_VOLUME,
    NARRATOR_VOLUME,
    PIN_VALUE,
    PLAYER_ONE_KEYS,
    PLAYER_ONE_EXT01_KEYS,
    PLAYER_TWO_KEYS,
    PLAYER_TWO_EXT01_KEYS,
    SETTING_NAME_COUNT
};

// Indexed by SettingName, so the two lists must keep one order. A string left out here still
// compiles: the rows after it shift and the last becomes a null pointer.
const char* const kSettingNames[SETTING_NAME_COUNT] = {
    "software\\Morvane\\QVT Revaraza",
    "BallTrail",
    "Interpolation",
    "TextureResolution",
    "ModelRes",
    "Resolution",
    "Shadows",
    "FXVolume",
    "CrowdVolume",
    "NarratorVolume",
    "PinValue",
    "PlayerOneKeys",
    "PlayerOneExt01Keys",
    "PlayerTwoKeys",
    "PlayerTwoExt01Keys",
};

// The value starts as the default, so a lookup that leaves it alone still gives a usable number.
// No range is applied: Shadows, Resolution and PinValue come straight from here and can be any
// int32_t.
int32_t GetNumber(SettingName name, int32_t defaultValue) {
    int32_t value = defaultValue;
    RegGetInt(kSettingNames[KEY_PATH], kSettingNames[name], &value, defaultValue);
    return value;
}

// Falls back to the default, not to the nearest end, because the numbers stand for choices: with a
// default of 1 and last at 2, a stored 3 gives 1.
int32_t GetChoice(SettingName name, int32_t defaultValue, int32_t last) {
    int32_t value = GetNumber(name, defaultValue);
    return (value < 0 || value > last) ? defaultValue : value;
}

// A volume is an amount, so the nearest end is kept: a stored 14 gives 10 and -3 gives 0.
int32_t GetVolume(SettingName name) { return std::clamp(GetNumber(name, 5), 0, 10); }

// A refused value and a failed registry write both answer false, so the caller cannot tell them
// apart.
bool SetChoice(SettingName name, int32_t value, int32_t last) {
    if (value < 0 || value > last) return false;
    return RegSetInt(kSettingNames[KEY_PATH], kSettingNames[name], value);
}

bool SetVolume(SettingName name, int32_t value) {
    return RegSetInt(kSettingNames[KEY_PATH], kSettingNames[name], std::clamp(value, 0, 10));
}

// No size goes along with out, so the buffer must have the full length the header names. A null
// default is passed on as empty text.
bool GetText(SettingName name, char* out, const char* defaultText) {
    return RegGetString(kSettingNames[KEY_PATH], kSettingNames[name], out, defaultText ? defaultText : "");
}

bool SetText(SettingName name, const char* text) {
    return RegSetString(kSettingNames[KEY_PATH], kSettingNames[name], text ? text : "");
}

// A null name gives the folder followed by one backslash.
std::string Join(const char* folder, const char* name) {
    return std::string(folder) + "\\" + (name ? name : "");
}

}  // namespace

const char* GameSettings::GetRegistryKey() { return kSettingNames[KEY_PATH]; }

// The limits in these getters must match those of the setters below. If a setter accepted more
// than its getter, the stored value would read back as the default.
int32_t GameSettings::GetInterpolation() const { return GetChoice(INTERPOLATION, 2, 2); }
int32_t GameSettings::GetTextureResolution() const { return GetChoice(TEXTURE_RESOLUTION, 1, 2); }
int32_t GameSettings::GetBallTrail() const { return GetChoice(BALL_TRAIL, 1, 1); }
int32_t GameSettings::GetShadows() const { return GetNumber(SHADOWS, 0); }
int32_t GameSettings::GetResolution() const { return GetNumber(RESOLUTION, 1); }
int32_t GameSettings::GetFXVolume() const { return GetVolume(FX_VOLUME); }
int32_t GameSettings::GetCrowdVolume() const { return GetVolume(CROWD_VOLUME); }
int32_t GameSettings::GetNarratorVolume() const { return GetVolume(NARRATOR_VOLUME); }
int32_t GameSettings::GetModelRes() const { return GetChoice(MODEL_RES, 0, 1); }
int32_t GameSettings::GetPinValue() const { return GetNumber(PIN_VALUE, 0); }

bool GameSettings::SetInterpolation(int32_t value) const { return SetChoice(INTERPOLATION, value, 2); }
bool GameSettings::SetTextureResolution(int32_t value) const { return SetChoice(TEXTURE_RESOLUTION, value, 2); }
bool GameSettings::SetBallTrail(int32_t value) const { return SetChoice(BALL_TRAIL, value, 1); }
bool GameSettings::SetModelRes(int32_t value) const { return SetChoice(MODEL_RES, value, 1); }
bool GameSettings::SetFXVolume(int32_t value) const { return SetVolume(FX_VOLUME, value); }
bool GameSettings::SetCrowdVolume(int32_t value) const { return SetVolume(CROWD_VOLUME, value); }
bool GameSettings::SetNarratorVolume(int32_t value) const { return SetVolume(NARRATOR_VOLUME, value); }

bool GameSettings::GetPlayerOneKeys(char* out, const char* defaultText) const {
    return GetText(PLAYER_ONE_KEYS, out, defaultText);
}
bool GameSettings::GetPlayerOneExt01Keys(char* out, const char* defaultText) const {
    return GetText(PLAYER_ONE_EXT01_KEYS, out, defaultText);
}
bool GameSettings::GetPlayerTwoKeys(char* out, const char* defaultText) const {
    return GetText(PLAYER_TWO_KEYS, out, defaultText);
}
bool GameSettings::GetPlayerTwoExt01Keys(char* out, const char* defaultText) const {
    return GetText(PLAYER_TWO_EXT01_KEYS, out, defaultText);
}
bool GameSettings::SetPlayerOneKeys(const char* text) const { return SetText(PLAYER_ONE_KEYS, text); }
bool GameSettings::SetPlayerOneExt01Keys(const char* text) const { return SetText(PLAYER_ONE_EXT01_KEYS, text); }
bool GameSettings::SetPlayerTwoKeys(const char* text) const { return SetText(PLAYER_TWO_KEYS, text); }
bool GameSettings::SetPlayerTwoExt01Keys(const char* text) const { return SetText(PLAYER_TWO_EXT01_KEYS, text); }

// Null both without an application object and when that object carries no install settings, so
// callers need only one test.
static const nixInstallSettings* AppInstallSettings() { return theApp ? theApp->mInstallSettings : nullptr; }

bool GameSettings::ChangeToInstallDir() const {
    const nixInstallSettings* install = AppInstallSettings();
    if (!install) return false;
    char path[nixInstallSettings::PATH_SIZE];
    install->GetInstPath(path);
    return ChangeToInstallDir(path, install->IsInstallComplete());
}

// The folder is entered before installComplete counts, so false does not mean the current
// directory is unchanged: an incomplete installation with a usable path has been entered all the
// same.
bool GameSettings::ChangeToInstallDir(const char* instPath, bool installComplete) {
    if (!instPath || !*instPath) return false;
    // Only the folder matters: whatever follows the last separator is a file name.
    std::string path(instPath);
    size_t cut = path.find_last_of('/');
    // The separator stays in the folder, so a file directly under the root gives "/" and not the
    // empty string that the next test refuses.
    std::string folder = (cut == std::string::npos) ? std::string() : path.substr(0, cut + 1);
    if (folder.empty()) return false;
    std::error_code ec;
    // The error_code form reports a folder that cannot be entered through ec instead of throwing.
    std::filesystem::current_path(folder, ec);
    if (ec) return false;
    return installComplete;
}

std::string GameSettings::LowResAnimationPath(const char* name) { return Join("Data\\Animations\\LowRes", name); }
std::string GameSettings::AnimationPath(const char* name) { return Join("Data\\Animations", name); }
std::string GameSettings::BasePath(const char* name) { return Join("Data\\Base", name); }
std::string GameSettings::FieldPath(const char* name) { return Join("Data\\Field", name); }
std::string GameSettings::IntroPath(const char* name) { return Join("Intro", name); }
std::string GameSettings::MusicPath(const char* name) { return Join("Data\\Sounds\\music", name); }
std::string GameSettings::CrowdSoundPath(const char* name) { return Join("Data\\Sounds\\sfx\\crowd", name); }
std::string GameSettings::InterfaceSoundPath(const char* name) { return Join("Data\\Sounds\\sfx\\Interface", name); }
std::string GameSettings::NarrationPath(const char* name) { return Join("Data\\Sounds\\nar", name); }
std::string GameSettings::BatTexturePath(const char* name) { return Join("Data\\Textures\\Bats", name); }
std::string GameSettings::FaceTexturePath(const char* name) { return Join("Data\\Textures\\Faces", name); }
std::string GameSettings::FieldTexturePath(const char* name) { return Join("Data\\Textures\\Fields", name); }
std::string GameSettings::UniformTexturePath(const char* name) { return Join("Data\\Textures\\Uniforms", name); }
std::string GameSettings::InterfacePath(const char* name) { return Join("Interface", name); }

std::string GameSettings::DatabasePath(const char* name) const {
    const nixInstallSettings* install = AppInstallSettings();
    return install ? DatabasePath(install->GetInstPath(), name) : std::string();
}

std::string GameSettings::DatabasePath(const char* instPath, const char* name) {
    if (!instPath || !*instPath) return std::string();
    std::string folder(instPath);
    // Join adds its own backslash, so one final separator of either kind goes first: C:\QVT with
    // or without it gives C:\QVT\league.db for the name league.db.
    if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
    return Join(folder.c_str(), name);
}
