/*
 * Loads install settings from a stored key and checks both what the object answers and what the
 * store then holds. Tests seed values with the registry helpers, call SetKey before Load, and read
 * the stored text back directly, past the object. This separates corrections made only in memory
 * from those written back.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/nixInstallSettings.h"
#include "framework/nixRegistry.h"
#include "platform/PlatformProcess.h"
#include "platform/PlatformSettings.h"
#include "tests/support/ScratchSettings.h"

namespace {
const char* kKey = "software\\Morvane\\QVT Revaraza";

// The marker tells an absent value from one stored as empty text.
std::string Stored(const char* name) {
    std::string text;
    return PlatformSettings::GetValue(kKey, name, &text) ? text : std::string("<missing>");
}
}  // namespace

TEST(nixInstallSettings, FirstRunWritesEveryValueWithItsDefault) {
    ScratchSettings scratch;
    nixInstallSettings s;
    s.SetKey(kKey);
    EXPECT_TRUE(s.Load());

    std::string exe = PlatformExecutablePath();
    // Adding 1 keeps the trailing slash: "/opt/game/run" gives "/opt/game/".
    std::string folder = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_STREQ(s.GetInstPath(), folder.c_str());
    EXPECT_EQ(Stored("InstPath"), folder);
    EXPECT_EQ(Stored("InstallComplete"), "0");
    EXPECT_EQ(Stored("InstType"), "0");
    EXPECT_EQ(Stored("Sound"), "1");
    EXPECT_EQ(Stored("SkipIntro"), "0");
    EXPECT_EQ(Stored("AmbientLevel"), "3");
    EXPECT_EQ(Stored("MusicLevel"), "0");
    EXPECT_EQ(s.GetSound(), 1);
    EXPECT_EQ(s.GetAmbientLevel(), 3);
    EXPECT_EQ(s.GetMusicLevel(), 0);
    EXPECT_FALSE(s.IsInstallComplete());
    EXPECT_FALSE(s.IsSkipIntro());
}

TEST(nixInstallSettings, ConstructionValuesBeforeLoad) {
    nixInstallSettings s;
    EXPECT_STREQ(s.GetInstPath(), "");
    // Before Load the volumes are 10, which differs from the 1, 3 and 0 that Load gives when
    // nothing is stored.
    EXPECT_EQ(s.GetSound(), 10);
    EXPECT_EQ(s.GetAmbientLevel(), 10);
    EXPECT_EQ(s.GetMusicLevel(), 10);
    EXPECT_FALSE(s.IsInstallComplete());
}

TEST(nixInstallSettings, StoredPathWithoutSeparatorReadsWithOneAndStaysAsStored) {
    ScratchSettings scratch;
    RegSetString(kKey, "InstPath", "/opt/revaraza");
    RegSetInt(kKey, "InstallComplete", 1);
    RegSetString(kKey, "Sound", "abc");
    RegSetInt(kKey, "SkipIntro", 1);
    nixInstallSettings s;
    s.SetKey(kKey);
    EXPECT_TRUE(s.Load());
    EXPECT_STREQ(s.GetInstPath(), "/opt/revaraza/");
    // This form is given no size, so the caller must supply enough room.
    char out[260];
    s.GetInstPath(out);
    EXPECT_STREQ(out, "/opt/revaraza/");
    // The separator is added only in memory; the stored text is not rewritten.
    EXPECT_EQ(Stored("InstPath"), "/opt/revaraza");
    EXPECT_TRUE(s.IsInstallComplete());
    EXPECT_TRUE(s.IsSkipIntro());
    EXPECT_EQ(s.GetSound(), 0) << "a text that is no number reads as 0";
}

TEST(nixInstallSettings, PathWithNoRoomForTheSeparatorIsNoInstallPath) {
    ScratchSettings scratch;
    // With a separator and the terminating null this needs 261 characters, one more than the 260
    // of the buffer used above.
    std::string longPath = "/" + std::string(258, 'p');  // 259 characters
    RegSetString(kKey, "InstPath", longPath.c_str());
    nixInstallSettings s;
    s.SetKey(kKey);
    // Capturing must start before Load, which writes the message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(s.GetInstPath(), "");
    EXPECT_NE(err.find("too long"), std::string::npos);
}

TEST(nixInstallSettings, VolumesAreKeptInRangeAndSettersWriteAtOnce) {
    ScratchSettings scratch;
    RegSetString(kKey, "InstPath", "/opt/r/");
    RegSetInt(kKey, "Sound", 99);
    RegSetInt(kKey, "AmbientLevel", -4);
    RegSetInt(kKey, "MusicLevel", 7);
    nixInstallSettings s;
    s.SetKey(kKey);
    s.Load();
    // 99 is cut to 10 and -4 raised to 0, while 7 is in range and stays.
    EXPECT_EQ(s.GetSound(), 10);
    EXPECT_EQ(s.GetAmbientLevel(), 0);
    EXPECT_EQ(s.GetMusicLevel(), 7);

    EXPECT_TRUE(s.SetSound(4));
    // An out-of-range volume is not refused: 11 becomes 10, both in memory and in the store.
    EXPECT_TRUE(s.SetAmbientLevel(11));
    EXPECT_TRUE(s.SetMusicLevel(2));
    EXPECT_EQ(Stored("Sound"), "4");
    EXPECT_EQ(Stored("AmbientLevel"), "10");
    EXPECT_EQ(Stored("MusicLevel"), "2");
    EXPECT_EQ(s.GetAmbientLevel(), 10);
}
