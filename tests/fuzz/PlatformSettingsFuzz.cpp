// libFuzzer target: any bytes as a settings file. Reading must give values or report the file
// damaged and keep it aside; a value written afterwards must read back. Seed: a key file written by
// the settings store itself.
#include <cstdint>
#include <cstdlib>

#include "platform/PlatformSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
const char kKey[] = "software\\Morvane\\QVT Revaraza";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::UseScratchSettings().empty()) return 0;
    PlatformSettings::SetValue(kKey, "InstPath", "/home/player/.local/share/revaraza/");
    PlatformSettings::SetValue(kKey, "InstallComplete", "1");
    PlatformSettings::SetValue(kKey, "Player Name", "two\nlines \\ and a backslash");
    fuzz::KeepSettingsSeed(PlatformSettings::KeyFile(kKey), "settings.cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path file = PlatformSettings::KeyFile(kKey);
    std::error_code ec;
    std::filesystem::remove(file.string() + ".damaged", ec);
    if (!fuzz::WriteFile(file, data, size)) return 0;
    std::string text;
    PlatformSettings::GetValue(kKey, "InstPath", &text);
    PlatformSettings::GetValue(kKey, "InstallComplete", &text);
    if (PlatformSettings::SetValue(kKey, "Fuzz", "value")) {
        if (!PlatformSettings::GetValue(kKey, "Fuzz", &text) || text != "value") __builtin_trap();
    }
    return 0;
}
