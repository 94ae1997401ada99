/*
 * Checks that paths written the Windows way, with backslashes or other letter case, lead to the
 * real files, and that file times in Windows ticks survive being set and read back. Each test
 * writes its files below a ScratchDir and compares the answers with the names or times it put
 * there.
 */
#include <gtest/gtest.h>

#include "platform/PlatformFile.h"
#include "platform/PlatformPath.h"
#include "tests/framework/uDBTestArchive.h"

TEST(PlatformPath, WindowsSpellingsFindTheirFiles) {
    ScratchDir dir;
    WriteText(dir.path() / "Data" / "Sounds" / "nar" / "fly09b.wav", "x");
    WriteText(dir.path() / "Data" / "Animations" / "MaleFielder.nif", "x");
    WriteText(dir.path() / "Interface" / "MainMenu09.bmp", "x");
    std::string root = dir.str();
    struct Case {
        std::string asked;
        std::string found;
    };
    const Case cases[] = {
        {root + "\\Data\\Sounds\\nar\\FLY09B.WAV", root + "/Data/Sounds/nar/fly09b.wav"},
        {root + "/DATA/sounds/NAR/fly09B.wav", root + "/Data/Sounds/nar/fly09b.wav"},
        {root + "\\data\\animations\\malefielder.NIF", root + "/Data/Animations/MaleFielder.nif"},
        {root + "\\Interface\\MainMenu09.bmp", root + "/Interface/MainMenu09.bmp"},
        {root + "\\interface\\", root + "/Interface/"},
        // What does not exist keeps its spelling after the part that was found.
        {root + "\\data\\Missing\\MaleFielder.nif", root + "/Data/Missing/MaleFielder.nif"},
        {root + "\\data\\sounds\\nar\\new.wav", root + "/Data/Sounds/nar/new.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlatformPath::Resolve(c.asked), c.found) << c.asked;
}

// The three names differ only in case, so the test needs a case-sensitive file system. Capitals
// come before small letters in byte order, which puts NEUTRAL.NIF first.
TEST(PlatformPath, RelativePathsAndExactMatchesFirst) {
    ScratchDir dir;
    WriteText(dir.path() / "Neutral.nif", "upper");
    WriteText(dir.path() / "neutral.nif", "lower");
    WriteText(dir.path() / "NEUTRAL.NIF", "caps");
    std::string root = dir.str();
    EXPECT_EQ(PlatformPath::Resolve(root + "\\neutral.nif"), root + "/neutral.nif");
    EXPECT_EQ(PlatformPath::Resolve(root + "\\Neutral.nif"), root + "/Neutral.nif");
    // No exact match: the first in byte order, the same on every run.
    EXPECT_EQ(PlatformPath::Resolve(root + "\\nEUTRAL.nif"), root + "/NEUTRAL.NIF");

    // The working directory belongs to the whole process, so it is put back before the results are
    // compared.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::string found = PlatformPath::Resolve("NEUTRAL.nif");
    std::string dotted = PlatformPath::Resolve(".\\neutral.NIF");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(found, "NEUTRAL.NIF");
    // The leading dot stays, with only its separator turned round.
    EXPECT_EQ(dotted, "./NEUTRAL.NIF");
}

TEST(PlatformPath, FileTimesRoundTripThroughWindowsTime) {
    ScratchDir dir;
    auto file = dir.path() / "t.bin";
    WriteText(file, "x");
    // 2001-06-01 00:00:00 UTC plus 1234567 ticks of 100 ns.
    uint64_t t = PlatformFile::FileTimeFromUnix(991353600, 123456700);
    // (991353600 + 11644473600) seconds * 10000000 + 1234567 ticks; the second number is the
    // distance from 1601 to 1970.
    EXPECT_EQ(t, 126358272001234567ull);
    // Set through a Windows spelling and read through the real name, so both calls must reach the
    // same file.
    ASSERT_TRUE(PlatformFile::SetFileTime((dir.str() + "\\T.BIN"), t));
    uint64_t back = 0;
    ASSERT_TRUE(PlatformFile::GetFileTime(file.string(), &back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(PlatformFile::GetFileTime((dir.path() / "none").string(), &back));
}
