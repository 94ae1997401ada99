/*
 * Writes a setting through the settings API, then overwrites its file directly and checks that the
 * next read gives the new text and fails once the file is gone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/PlatformSettings.h"
#include "tests/support/ScratchSettings.h"

namespace {
const std::string kKey = "software\\Morvane\\QVT Revaraza";
}

// Values read once are kept, but a file changed in place behind the program's back is read again.
TEST(PlatformSettings, AFileChangedOutsideIsReadAgain) {
    ScratchSettings scratch;
    ASSERT_TRUE(PlatformSettings::SetValue(kKey, "Sound", "7"));
    std::string text;
    ASSERT_TRUE(PlatformSettings::GetValue(kKey, "Sound", &text));
    EXPECT_EQ(text, "7");

    // The text grows from one character to two, then shrinks back to one.
    for (const char* value : {"10", "0"}) {
        {
            // The inner block closes the stream before the read.
            std::ofstream out(PlatformSettings::KeyFile(kKey), std::ios::binary | std::ios::trunc);
            out << "# revaraza settings 1\nSound=" << value << "\n";
        }
        ASSERT_TRUE(PlatformSettings::GetValue(kKey, "Sound", &text));
        EXPECT_EQ(text, value);
    }

    std::filesystem::remove(PlatformSettings::KeyFile(kKey));
    EXPECT_FALSE(PlatformSettings::GetValue(kKey, "Sound", &text));
}
