/*
 * Fetches Sound and MusicLevel from the key that the game's options share, with defaults of 1 and
 * 0; a stored 15 comes back as 10.
 */
#include "game/data/InstallVolumes.h"

#include <algorithm>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"

namespace {

// The defaults are the install settings' own.
int32_t Read(const char* name, int32_t defaultValue) {
    int32_t value = defaultValue;
    RegGetInt(GameSettings::GetRegistryKey(), name, &value, defaultValue);
    return std::clamp(value, 0, 10);
}

}  // namespace

int32_t ReadInstallSound() { return Read("Sound", 1); }
int32_t ReadInstallMusicLevel() { return Read("MusicLevel", 0); }
