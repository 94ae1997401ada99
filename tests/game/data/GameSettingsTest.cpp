/*
 * Checks how game options travel between typed accessors and the text values of the platform
 * settings store. Tests go through GameSettings on one side and through Stored and Store on the
 * other, so the text itself is visible and bad text can be planted. Getters fill in a missing
 * value with its default and tolerate bad text, while setters clamp or refuse before anything is
 * written. The remaining tests cover the path builders and the change into the install folder,
 * which alters the state of the whole process. ScratchSettings comes first in each test that
 * touches the store, because these tests expect values to be missing until they write them.
 */
#include "game/data/GameSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/PlatformSettings.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

// Returns the raw text under the game's key. The marker for an absent value differs from an empty
// string, so a value stored as empty would not pass for a missing one.
std::string Stored(const char* name) {
    std::string text;
    if (!PlatformSettings::GetValue(GameSettings::GetRegistryKey(), name, &text)) return "<missing>";
    return text;
}

// Writes past the GameSettings setters, which would clamp or refuse the very texts some tests
// need. ASSERT_TRUE returns from this function only, so the calling test carries on after a failed
// write.
void Store(const char* name, const char* text) {
    ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), name, text));
}

// Keeps the working directory of the test program.
class KeepCurrentDirectory {
public:
    // Changing directory affects the whole process, so without the restore later tests would run
    // from the folder that a test entered.
    KeepCurrentDirectory() : mOld(std::filesystem::current_path()) {}
    ~KeepCurrentDirectory() { std::filesystem::current_path(mOld); }

private:
    std::filesystem::path mOld;
};

}  // namespace

TEST(GameSettings, KeyPath) {
    EXPECT_STREQ(GameSettings::GetRegistryKey(), "software\\Morvane\\QVT Revaraza");
}

TEST(GameSettings, FirstReadOfEachOptionStoresItsDefault) {
    ScratchSettings scratch;
    GameSettings settings;
    struct Case {
        const char* name;
        // A pointer to a const getter lets one loop run over differently named options; it is
        // called below as (settings.*c.get)().
        int32_t (GameSettings::*get)() const;
        int32_t value;
    } cases[] = {
        {"Interpolation", &GameSettings::GetInterpolation, 2},
        {"TextureResolution", &GameSettings::GetTextureResolution, 1},
        {"BallTrail", &GameSettings::GetBallTrail, 1},
        {"Shadows", &GameSettings::GetShadows, 0},
        {"Resolution", &GameSettings::GetResolution, 1},
        {"FXVolume", &GameSettings::GetFXVolume, 5},
        {"CrowdVolume", &GameSettings::GetCrowdVolume, 5},
        {"NarratorVolume", &GameSettings::GetNarratorVolume, 5},
        {"ModelRes", &GameSettings::GetModelRes, 0},
        {"PinValue", &GameSettings::GetPinValue, 0},
    };
    for (const Case& c : cases) {
        // The order matters: the value must be absent before the getter runs, since that one call
        // both returns the default and writes it. For FXVolume the store goes from missing to "5".
        EXPECT_EQ(Stored(c.name), "<missing>") << c.name;
        EXPECT_EQ((settings.*c.get)(), c.value) << c.name;
        EXPECT_EQ(Stored(c.name), std::to_string(c.value)) << c.name;
    }
}

TEST(GameSettings, SettersStoreDecimalTextReadBackAtOnce) {
    ScratchSettings scratch;
    GameSettings settings;
    EXPECT_TRUE(settings.SetFXVolume(7));
    EXPECT_EQ(Stored("FXVolume"), "7");
    EXPECT_EQ(settings.GetFXVolume(), 7);
    EXPECT_TRUE(settings.SetTextureResolution(2));
    EXPECT_EQ(settings.GetTextureResolution(), 2);
    EXPECT_TRUE(settings.SetBallTrail(0));
    EXPECT_EQ(settings.GetBallTrail(), 0);
    EXPECT_TRUE(settings.SetModelRes(1));
    EXPECT_EQ(settings.GetModelRes(), 1);
    EXPECT_TRUE(settings.SetInterpolation(0));
    EXPECT_EQ(Stored("Interpolation"), "0");
    // A second object sees the same store: nothing is cached.
    EXPECT_EQ(GameSettings().GetInterpolation(), 0);
}

TEST(GameSettings, StoredTextsOutsideTheirRange) {
    ScratchSettings scratch;
    GameSettings settings;
    // Two policies show in the rows. A choice outside its range reads as its default, so
    // TextureResolution "3" gives 1, while a volume is clamped to 0 through 10, so "11" gives 10.
    // Text is read as a leading number: "  8xyz" gives 8, and "abc" gives 0, not the default 5.
    // "99999999999" exceeds 32 bits and must still end at 10, not wrap. PinValue keeps a negative
    // number as it is.
    struct Case {
        const char* name;
        const char* text;
        int32_t (GameSettings::*get)() const;
        int32_t expected;
    } cases[] = {
        {"TextureResolution", "3", &GameSettings::GetTextureResolution, 1},
        {"TextureResolution", "-1", &GameSettings::GetTextureResolution, 1},
        {"Interpolation", "9", &GameSettings::GetInterpolation, 2},
        {"BallTrail", "2", &GameSettings::GetBallTrail, 1},
        {"ModelRes", "5", &GameSettings::GetModelRes, 0},
        {"FXVolume", "11", &GameSettings::GetFXVolume, 10},
        {"CrowdVolume", "-4", &GameSettings::GetCrowdVolume, 0},
        {"NarratorVolume", "99999999999", &GameSettings::GetNarratorVolume, 10},
        {"FXVolume", "  8xyz", &GameSettings::GetFXVolume, 8},
        {"FXVolume", "abc", &GameSettings::GetFXVolume, 0},
        {"PinValue", "-3", &GameSettings::GetPinValue, -3},
        {"Resolution", "0", &GameSettings::GetResolution, 0},
    };
    for (const Case& c : cases) {
        Store(c.name, c.text);
        EXPECT_EQ((settings.*c.get)(), c.expected) << c.name << "=" << c.text;
        // Reading corrects only the returned value. Unlike a missing value, a bad one is not
        // replaced in the store.
        EXPECT_EQ(Stored(c.name), c.text) << "the stored text stays";
    }
}

TEST(GameSettings, SettersKeepValuesInRange) {
    ScratchSettings scratch;
    GameSettings settings;
    // Volume setters clamp and report success, so the caller is not told that 14 became 10.
    EXPECT_TRUE(settings.SetCrowdVolume(14));
    EXPECT_EQ(Stored("CrowdVolume"), "10");
    EXPECT_TRUE(settings.SetNarratorVolume(-2));
    EXPECT_EQ(Stored("NarratorVolume"), "0");
    EXPECT_TRUE(settings.SetInterpolation(1));
    // Choice setters refuse instead of clamping, and the earlier 1 must survive the refused 3.
    EXPECT_FALSE(settings.SetInterpolation(3));
    EXPECT_FALSE(settings.SetTextureResolution(-1));
    EXPECT_FALSE(settings.SetBallTrail(2));
    EXPECT_EQ(Stored("Interpolation"), "1");
    // BallTrail has been neither read nor accepted, so not even its default may have been stored.
    EXPECT_EQ(Stored("BallTrail"), "<missing>");
}

TEST(GameSettings, BindingTextsDefaultAndStore) {
    ScratchSettings scratch;
    GameSettings settings;
    struct Case {
        const char* name;
        bool (GameSettings::*get)(char*, const char*) const;
        bool (GameSettings::*set)(const char*) const;
    } cases[] = {
        {"PlayerOneKeys", &GameSettings::GetPlayerOneKeys, &GameSettings::SetPlayerOneKeys},
        {"PlayerOneExt01Keys", &GameSettings::GetPlayerOneExt01Keys, &GameSettings::SetPlayerOneExt01Keys},
        {"PlayerTwoKeys", &GameSettings::GetPlayerTwoKeys, &GameSettings::SetPlayerTwoKeys},
        {"PlayerTwoExt01Keys", &GameSettings::GetPlayerTwoExt01Keys, &GameSettings::SetPlayerTwoExt01Keys},
    };
    for (const Case& c : cases) {
        // The buffer starts with other text so that a getter that leaves it alone on a missing
        // value is noticed.
        char out[260] = "junk";
        // False means the value was missing, not that the call failed: the default is both copied
        // to the buffer and stored.
        EXPECT_FALSE((settings.*c.get)(out, "1 2 3")) << c.name;
        EXPECT_STREQ(out, "1 2 3");
        EXPECT_EQ(Stored(c.name), "1 2 3");
        std::string text = std::string(c.name) + " 30 31";
        EXPECT_TRUE((settings.*c.set)(text.c_str()));
        // Once a value is stored the result is true and the default passed in is ignored.
        EXPECT_TRUE((settings.*c.get)(out, "unused"));
        EXPECT_EQ(std::string(out), text);
    }
}

TEST(GameSettings, DataPaths) {
    struct Case {
        // The builders are static, so plain function pointers do here. Each puts a fixed folder in
        // front of the name and leaves the extension alone, so callers pass a complete file name.
        std::string (*build)(const char*);
        const char* expected;
    } cases[] = {
        {&GameSettings::LowResAnimationPath, "Data\\Animations\\LowRes\\N.nif"},
        {&GameSettings::AnimationPath, "Data\\Animations\\N.nif"},
        {&GameSettings::BasePath, "Data\\Base\\N.nif"},
        {&GameSettings::FieldPath, "Data\\Field\\N.nif"},
        {&GameSettings::IntroPath, "Intro\\N.nif"},
        {&GameSettings::MusicPath, "Data\\Sounds\\music\\N.nif"},
        {&GameSettings::CrowdSoundPath, "Data\\Sounds\\sfx\\crowd\\N.nif"},
        {&GameSettings::InterfaceSoundPath, "Data\\Sounds\\sfx\\Interface\\N.nif"},
        {&GameSettings::NarrationPath, "Data\\Sounds\\nar\\N.nif"},
        {&GameSettings::BatTexturePath, "Data\\Textures\\Bats\\N.nif"},
        {&GameSettings::FaceTexturePath, "Data\\Textures\\Faces\\N.nif"},
        {&GameSettings::FieldTexturePath, "Data\\Textures\\Fields\\N.nif"},
        {&GameSettings::UniformTexturePath, "Data\\Textures\\Uniforms\\N.nif"},
        {&GameSettings::InterfacePath, "Interface\\N.nif"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build("N.nif"), c.expected);
    EXPECT_EQ(GameSettings::InterfacePath("MainMenu09.bmp"), "Interface\\MainMenu09.bmp");
}

// One closing slash or backslash is dropped and a backslash is then put in, so the three spellings
// of the folder give the same path. An empty or null folder gives an empty path instead of one
// that starts at the root.
TEST(GameSettings, DatabasePathIgnoresOneFinalSeparator) {
    for (const char* inst : {"/opt/qvt\\", "/opt/qvt/", "/opt/qvt"})
        EXPECT_EQ(GameSettings::DatabasePath(inst, "qvt.db"), "/opt/qvt\\qvt.db") << inst;
    EXPECT_EQ(GameSettings::DatabasePath("", "qvt.db"), "");
    EXPECT_EQ(GameSettings::DatabasePath(nullptr, "qvt.db"), "");
}

TEST(GameSettings, ChangeToInstallDirEntersTheFolder) {
    KeepCurrentDirectory keep;
    DataScratchFolder folder;
    std::string inst = folder.Path().string() + "/";
    ASSERT_TRUE(GameSettings::ChangeToInstallDir(inst.c_str(), true));
    // Both sides are made canonical because the temporary directory may be reached through a
    // symbolic link, which the current path would show resolved.
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
              std::filesystem::canonical(folder.Path()));
}

TEST(GameSettings, ChangeToInstallDirRefusals) {
    KeepCurrentDirectory keep;
    DataScratchFolder folder;
    std::string inst = folder.Path().string() + "/";
    std::string missing = folder.Path().string() + "/gone/";
    // Taken before the refused calls, to show that none of them moved the process.
    std::filesystem::path before = std::filesystem::current_path();
    EXPECT_FALSE(GameSettings::ChangeToInstallDir("", true));
    EXPECT_FALSE(GameSettings::ChangeToInstallDir(nullptr, true));
    EXPECT_FALSE(GameSettings::ChangeToInstallDir(missing.c_str(), true)) << "a failed change is not installed";
    EXPECT_EQ(std::filesystem::current_path(), before);
    // The folder exists here, so the false flag alone causes the refusal.
    EXPECT_FALSE(GameSettings::ChangeToInstallDir(inst.c_str(), false)) << "installation not complete";
}
