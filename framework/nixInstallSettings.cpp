/*
 * Loads the install path and the game settings from the registry and writes changed volumes back.
 * SetKey comes first, since Load and the setters all work under mKey. Each setter limits its value
 * to 0-10, keeps it in the member and stores it at once, answering whether the write succeeded.
 */
#include "framework/nixInstallSettings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/nixRegistry.h"
#include "platform/PlatformProcess.h"

// Volumes run 0-10; a stored value outside is taken at the nearest end.
static int32_t ClampVolume(int32_t v) { return v < 0 ? 0 : (v > 10 ? 10 : v); }

void nixInstallSettings::SetKey(const char* path) { std::snprintf(mKey, sizeof mKey, "%s", path); }

bool nixInstallSettings::Load() {
    RegGetString(mKey, "InstPath", mInstPath, "");
    if (mInstPath[0] == '\0') {
        // With no stored path the executable's folder is used, slash included, and stored for the
        // next Load: "/games/app/run" gives "/games/app/".
        std::string exe = PlatformExecutablePath();
        size_t slash = exe.rfind('/');
        // A folder too long for the buffer is not cut short; the path stays empty and Load answers
        // false.
        if (slash != std::string::npos && slash + 1 < sizeof mInstPath) {
            std::snprintf(mInstPath, sizeof mInstPath, "%s", exe.substr(0, slash + 1).c_str());
            RegSetString(mKey, "InstPath", mInstPath);
        }
    }
    size_t n = std::strlen(mInstPath);
    if (n > 0 && mInstPath[n - 1] != '/') {
        // The slash goes to n and the terminator to n + 1, so both must fit: a buffer of 8 takes a
        // path of 6 characters but not one of 7.
        if (n + 1 < sizeof mInstPath) {
            mInstPath[n] = '/';
            mInstPath[n + 1] = '\0';
        } else {
            // No room for the separator: a path that cannot be joined is no install path.
            std::fprintf(stderr, "revaraza: the install path is too long: %s\n", mInstPath);
            mInstPath[0] = '\0';
        }
    }
    RegGetInt(mKey, "InstallComplete", &mInstallComplete, 0);
    RegGetInt(mKey, "InstType", &mInstType, 0);
    RegGetInt(mKey, "Sound", &mSound, 1);
    RegGetInt(mKey, "SkipIntro", &mSkipIntro, 0);
    RegGetInt(mKey, "AmbientLevel", &mAmbientLevel, 3);
    RegGetInt(mKey, "MusicLevel", &mMusicLevel, 0);
    mSound = ClampVolume(mSound);
    mAmbientLevel = ClampVolume(mAmbientLevel);
    mMusicLevel = ClampVolume(mMusicLevel);
    return mInstPath[0] != '\0';
}

// The caller's buffer must hold PATH_SIZE bytes, the limit used for the copy.
void nixInstallSettings::GetInstPath(char* out) const { std::snprintf(out, PATH_SIZE, "%s", mInstPath); }

bool nixInstallSettings::SetSound(int32_t value) {
    mSound = ClampVolume(value);
    return RegSetInt(mKey, "Sound", mSound);
}

bool nixInstallSettings::SetAmbientLevel(int32_t value) {
    mAmbientLevel = ClampVolume(value);
    return RegSetInt(mKey, "AmbientLevel", mAmbientLevel);
}

bool nixInstallSettings::SetMusicLevel(int32_t value) {
    mMusicLevel = ClampVolume(value);
    return RegSetInt(mKey, "MusicLevel", mMusicLevel);
}
