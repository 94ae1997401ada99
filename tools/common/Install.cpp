/*
 * Chooses the data folder from the environment and records an installation in the game's settings.
 */
#include "tools/common/Install.h"

#include <cstdlib>
#include <string>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"

// A variable that is set but empty counts as unset.
std::filesystem::path DataFolder() {
    if (const char* dir = std::getenv("REVARAZA_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "revaraza";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/revaraza";
}

bool WriteInstallValues(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(folder, ec);
    // Falls back to the given path if it can't be made absolute.
    std::string path = (ec ? folder : full).lexically_normal().string();
    if (path.empty() || path.back() != '/') path += '/';
    bool ok = RegSetString(GameSettings::GetRegistryKey(), "InstPath", path.c_str());
    // The write stands before "&& ok" so it is attempted even when the first one failed.
    ok = RegSetInt(GameSettings::GetRegistryKey(), "InstallComplete", 1) && ok;
    return ok;
}
