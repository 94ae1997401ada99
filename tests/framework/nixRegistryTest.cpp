/*
 * Checks the registry-style getters and setters against settings files in a scratch folder. Tests
 * prepare a key either through the setters or by writing its file directly, call a getter, and
 * then look at three things: the answer, the output value and what is stored afterwards. A getter
 * that finds no usable value hands out the default and also writes it back, so reading can change
 * the file. The later tests cover folders and files that cannot be written, parsed or read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/nixRegistry.h"
#include "platform/PlatformSettings.h"
#include "tests/support/ScratchSettings.h"

namespace {

const char* kKey = "software\\Morvane\\QVT Revaraza";

// Reads through PlatformSettings instead of the getters under test, because those would store a
// default and so change what is being checked.
std::string Stored(const char* name) {
    std::string text;
    return PlatformSettings::GetValue(kKey, name, &text) ? text : std::string("<missing>");
}

void WriteKeyFile(const std::string& body) {
    // An ofstream does not create folders, so the settings folder has to exist before the file is
    // opened.
    std::filesystem::create_directories(PlatformSettings::Directory());
    std::ofstream(PlatformSettings::KeyFile(kKey), std::ios::binary) << body;
}

}  // namespace

// The answers of the getters in the three situations: key just made, key without the value, value
// present; and what is then stored.
TEST(nixRegistry, GetterResultTable) {
    struct Case {
        const char* what;
        bool keyExists;
        const char* stored;  // null: no value
        bool stringAnswer;
        // The getters differ when the key exists without the value: the string getter answers
        // false and the integer getter true, though both deliver and store the default.
        bool intAnswer;
        const char* stringOut;
        int intOut;
    } cases[] = {
        {"new key", false, nullptr, false, false, "dflt", 7},
        {"key without value", true, nullptr, false, true, "dflt", 7},
        {"value present", true, "42", true, true, "42", 42},
        {"value that is no number", true, "abc", true, true, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool asString : {true, false}) {
            // Each getter gets its own scratch folder; otherwise the default stored by the first
            // would be found as a present value by the second.
            ScratchSettings scratch;
            if (c.keyExists) WriteKeyFile(std::string("# revaraza settings 1\nOther=1\n") +
                                          (c.stored ? std::string("V=") + c.stored + "\n" : ""));
            if (asString) {
                // Filled beforehand so that an output the getter never wrote would show up in the
                // comparison.
                char out[260] = "junk";
                EXPECT_EQ(RegGetString(kKey, "V", out, "dflt"), c.stringAnswer);
                EXPECT_STREQ(out, c.stringOut);
                EXPECT_EQ(Stored("V"), c.stored ? c.stored : "dflt");
            } else {
                int32_t out = -99;
                EXPECT_EQ(RegGetInt(kKey, "V", &out, 7), c.intAnswer);
                EXPECT_EQ(out, c.intOut);
                EXPECT_EQ(Stored("V"), c.stored ? c.stored : "7");
            }
            if (c.keyExists) {
                EXPECT_EQ(Stored("Other"), "1");
            }
        }
    }
}

TEST(nixRegistry, ValueLongerThan259CharactersIsTreatedAsMissingAndOverwritten) {
    ScratchSettings scratch;
    // 260 characters plus the terminator need 261 bytes, one more than the buffer holds. The 259
    // below fill it exactly.
    ASSERT_TRUE(RegSetString(kKey, "Long", std::string(260, 'x').c_str()));
    char out[260];
    EXPECT_FALSE(RegGetString(kKey, "Long", out, "short"));
    EXPECT_STREQ(out, "short");
    EXPECT_EQ(Stored("Long"), "short");

    ASSERT_TRUE(RegSetString(kKey, "Fits", std::string(259, 'y').c_str()));
    EXPECT_TRUE(RegGetString(kKey, "Fits", out, "short"));
    EXPECT_EQ(std::string(out), std::string(259, 'y'));
}

TEST(nixRegistry, SettersWriteAndReportTheWrite) {
    ScratchSettings scratch;
    EXPECT_TRUE(RegSetInt(kKey, "N", -12));
    // The file keeps one name=value pair per line, so a line break or backslash inside a value has
    // to survive the trip there and back.
    EXPECT_TRUE(RegSetString(kKey, "S", "two\nlines\\and backslash"));
    int32_t n = 0;
    char s[260];
    EXPECT_TRUE(RegGetInt(kKey, "N", &n, 0));
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(RegGetString(kKey, "S", s, ""));
    EXPECT_STREQ(s, "two\nlines\\and backslash");
}

TEST(nixRegistry, FolderThatCannotBeWrittenIsReportedAndSettersAnswerFalse) {
    ScratchSettings scratch;
    // A plain file where the folder should be: nothing can be made under it, not even by root.
    std::filesystem::create_directories(scratch.Root());
    std::ofstream(scratch.Root() / "blocker") << "x";
    ::setenv("REVARAZA_SETTINGS_DIR", (scratch.Root() / "blocker" / "settings").c_str(), 1);

    testing::internal::CaptureStderr();
    bool wrote = RegSetInt(kKey, "N", 3);
    int32_t n = 0;
    // The answer is ignored on purpose; what counts is that the default arrives even though it
    // cannot be stored.
    RegGetInt(kKey, "Sound", &n, 5);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(n, 5) << "the default is used";
    EXPECT_NE(err.find("cannot write settings file"), std::string::npos) << err;
}

TEST(nixRegistry, DamagedFileIsKeptAsideReportedAndDefaultsUsed) {
    ScratchSettings scratch;
    const std::string damaged = "not a settings file\n\x01\x02garbage";
    WriteKeyFile(damaged);

    testing::internal::CaptureStderr();
    int32_t sound = -1;
    RegGetInt(kKey, "Sound", &sound, 1);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(sound, 1);
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    std::string aside = PlatformSettings::KeyFile(kKey) + ".damaged";
    std::ifstream in(aside, std::ios::binary);
    ASSERT_TRUE(in) << "the damaged file is kept";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, damaged);
    EXPECT_EQ(Stored("Sound"), "1") << "a fresh key holds the default";
}

TEST(nixRegistry, UnreadableFileIsReportedAndLeftUntouched) {
    // Removing the permissions does not stop root from reading, so the test would prove nothing
    // there.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ScratchSettings scratch;
    WriteKeyFile("# revaraza settings 1\nSound=4\n");
    std::string path = PlatformSettings::KeyFile(kKey);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    testing::internal::CaptureStderr();
    int32_t sound = -1;
    RegGetInt(kKey, "Sound", &sound, 1);
    std::string err = testing::internal::GetCapturedStderr();
    // Access is restored before the last check, since Stored has to read the file itself. It must
    // still hold 4, not the default 1.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(sound, 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    EXPECT_EQ(Stored("Sound"), "4");
}
