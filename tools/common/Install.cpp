#include "tools/common/Install.h"

#include <cstdlib>
#include <string>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"

std::filesystem::path DataFolder() {
    if (const char* dir = std::getenv("REVARAZA_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "revaraza";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/revaraza";
}

namespace {
std::string InstallPathText(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(folder, ec);
    std::string path = (ec ? folder : full).lexically_normal().string();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}
}  // namespace

bool InstallValuesCurrent(const std::filesystem::path& folder) {
    char path[260] = {};
    int32_t complete = 0;
    // Reading a missing value stores its default, which is no install: the values are written next.
    return RegGetString(GameSettings::GetRegistryKey(), "InstPath", path, "") && path == InstallPathText(folder) &&
           RegGetInt(GameSettings::GetRegistryKey(), "InstallComplete", &complete, 0) && complete == 1;
}

bool WriteInstallValues(const std::filesystem::path& folder) {
    std::string path = InstallPathText(folder);
    bool ok = RegSetString(GameSettings::GetRegistryKey(), "InstPath", path.c_str());
    ok = RegSetInt(GameSettings::GetRegistryKey(), "InstallComplete", 1) && ok;
    return ok;
}
