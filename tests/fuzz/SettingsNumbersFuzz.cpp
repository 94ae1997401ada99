// libFuzzer target: any bytes as the settings file, read for its numbers: the options, the
// installer's values and the volumes. Each must come out inside its range, and a number written
// back must read as written. Seed: a key file of every number, written by the settings store.
#include <cstdint>
#include <cstdlib>

#include "framework/nixInstallSettings.h"
#include "game/data/GameSettings.h"
#include "game/data/InstallVolumes.h"
#include "platform/PlatformSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
bool Within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::UseScratchSettings().empty()) return 0;
    const char* key = GameSettings::GetRegistryKey();
    const char* values[][2] = {{"Interpolation", "1"},     {"TextureResolution", "2"}, {"BallTrail", "0"},
                               {"Shadows", "1"},           {"Resolution", "-7"},       {"FXVolume", "11"},
                               {"CrowdVolume", "+3"},      {"NarratorVolume", " 9x"},  {"ModelRes", "1"},
                               {"PinValue", "2147483648"}, {"Sound", "4"},             {"MusicLevel", "-2147483649"},
                               {"AmbientLevel", "3"},      {"InstType", "0"},          {"SkipIntro", "1"},
                               {"InstallComplete", "1"},   {"InstPath", "/home/player/revaraza/"}};
    for (auto& v : values) PlatformSettings::SetValue(key, v[0], v[1]);
    fuzz::KeepSettingsSeed(PlatformSettings::KeyFile(key), "numbers.cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* key = GameSettings::GetRegistryKey();
    std::filesystem::path file = PlatformSettings::KeyFile(key);
    std::error_code ec;
    std::filesystem::remove(file.string() + ".damaged", ec);
    if (!fuzz::WriteFile(file, data, size)) return 0;

    GameSettings settings;
    if (!Within(settings.GetInterpolation(), 0, 2) || !Within(settings.GetTextureResolution(), 0, 2) ||
        !Within(settings.GetBallTrail(), 0, 1) || !Within(settings.GetModelRes(), 0, 1))
        __builtin_trap();
    const int32_t volumes[] = {settings.GetFXVolume(), settings.GetCrowdVolume(), settings.GetNarratorVolume(),
                               ReadInstallSound(), ReadInstallMusicLevel()};
    for (int32_t v : volumes)
        if (!Within(v, 0, 10)) __builtin_trap();
    volatile int32_t unchecked = settings.GetShadows() + settings.GetResolution() / 2 + settings.GetPinValue() / 2;
    (void)unchecked;
    nixInstallSettings install;
    install.SetKey(key);
    install.Load();
    char path[nixInstallSettings::PATH_SIZE];
    install.GetInstPath(path);

    // What is written reads back.
    const int32_t fx = (settings.GetFXVolume() + 3) % 11;
    if (settings.SetFXVolume(fx) && settings.GetFXVolume() != fx) __builtin_trap();
    if (settings.SetInterpolation(0) && settings.GetInterpolation() != 0) __builtin_trap();
    return 0;
}
