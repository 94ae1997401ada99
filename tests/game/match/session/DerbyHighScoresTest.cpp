/*
 * Exercises a table of derby results that lives in memory as one block of bytes and is stored on
 * disk as the same block. A result goes through Enter, which finds its rank and moves lower rows
 * down; Save and Load carry the block to and from the file, and Record does the whole round of
 * loading, entering both sides and saving. The tests compare raw bytes as well as the values read
 * through Get, because the layout of the file is part of the contract. Those that touch the disk
 * work in a scratch folder of their own. Damaged files and failed writes must not cost the player
 * the old data.
 */
#include "game/match/session/DerbyHighScores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/PlatformSafeFile.h"
#include "tests/framework/uDBTestArchive.h"

namespace {

using Result = DerbyHighScores::Result;
// Three tables of ten rows at 324 bytes each make the 9720 bytes of the image.
constexpr size_t kRow = DerbyHighScores::ROW_SIZE;

// Reads one row and drops the names. A row never filled reads as 0 home runs, which the tests use
// as the sign of an empty row.
uint32_t HomeRunsAt(const DerbyHighScores& s, int table, int row) {
    char team[32], player[32];
    uint32_t h = 0;
    s.Get(table, row, team, player, &h);
    return h;
}

std::string PlayerAt(const DerbyHighScores& s, int table, int row) {
    // 32 bytes is the full width of a name field, its closing zero included.
    char team[32], player[32];
    uint32_t h = 0;
    s.Get(table, row, team, player, &h);
    return player;
}

// A table filled with 100, 90, ..., 10 home runs, batters "P100" to "P10".
DerbyHighScores FullTable(int table) {
    DerbyHighScores s;
    // Row r ends up with 100 - 10r home runs. The counter is unsigned, but it stops at 0 after the
    // step from 10 and never wraps.
    for (uint32_t h = 100; h >= 10; h -= 10) s.Enter(table, {"Team", "P" + std::to_string(h), h});
    return s;
}

}  // namespace

// The file is the image byte for byte: rows of 324 bytes, table t row r at (10t + r) x 324, the two
// texts, the home runs little-endian, zero everywhere else in a new file.
TEST(DerbyHighScores, FileIsTheImageByteForByte) {
    ScratchDir dir;
    // The folder is handed over with its separator at the end. Some tests use a backslash and some
    // a slash, and both must lead to the same file in the scratch folder.
    std::string path = DerbyHighScores::PathIn(dir.str() + "\\");
    DerbyHighScores s;
    // Four different bytes, so that a swapped byte order would show.
    ASSERT_EQ(s.Enter(1, {"Razud Ovuru Sluggers", "J. Smith", 0x01020304}), 0);
    ASSERT_EQ(s.Enter(2, {"Valley", "A. Bee", 7}), 0);
    std::string error;
    ASSERT_TRUE(s.Save(path, &error)) << error;
    std::vector<uint8_t> file = ReadBytes(dir.path() / "Greatest.db");
    ASSERT_EQ(file.size(), 9720u);
    std::vector<uint8_t> want(9720, 0);
    // Copies the text without its closing zero; the zeros already in the buffer end it.
    auto put = [&](size_t at, const char* text) { std::memcpy(&want[at], text, std::strlen(text)); };
    put(10 * kRow, "Razud Ovuru Sluggers");
    // Table 1, row 0 starts at 10 x 324 = 3240, so the player is at 3272 and the home runs are at
    // 3304.
    put(10 * kRow + 32, "J. Smith");
    const uint8_t h1[4] = {4, 3, 2, 1};
    std::memcpy(&want[10 * kRow + 64], h1, 4);
    put(20 * kRow, "Valley");
    put(20 * kRow + 32, "A. Bee");
    want[20 * kRow + 64] = 7;
    EXPECT_EQ(file, want);

    DerbyHighScores back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(std::memcmp(back.Image(), s.Image(), DerbyHighScores::IMAGE_SIZE), 0);
    char team[32], player[32];
    uint32_t h = 0;
    back.Get(1, 0, team, player, &h);
    EXPECT_STREQ(team, "Razud Ovuru Sluggers");
    EXPECT_STREQ(player, "J. Smith");
    EXPECT_EQ(h, 0x01020304u);
}

TEST(DerbyHighScores, ResultsTakeTheirRank) {
    // Each case starts from a fresh full table, where row 3 holds 70 and row 9 holds 10.
    struct Case {
        const char* what;
        uint32_t homeRuns;
        int row;  // -1: not entered
    } cases[] = {
        {"above every row", 150, 0},
        {"between rows", 55, 5},
        {"equal to row 3 goes above it", 70, 3},
        {"equal to the last row", 10, 9},
        {"below every row of a full table", 9, -1},
        {"no home run", 0, -1},
    };
    for (const Case& c : cases) {
        DerbyHighScores s = FullTable(0);
        EXPECT_EQ(s.Enter(0, {"New", "N. Ew", c.homeRuns}), c.row) << c.what;
        if (c.row < 0) {
            // A refused result changes nothing: the last row is still there.
            EXPECT_EQ(PlayerAt(s, 0, 9), "P10") << c.what;
            continue;
        }
        EXPECT_EQ(PlayerAt(s, 0, c.row), "N. Ew") << c.what;
        EXPECT_EQ(HomeRunsAt(s, 0, c.row), c.homeRuns) << c.what;
        // The row that stood there moved one down; the last one is gone.
        if (c.row < 9) {
            // For 55 home runs, which take row 5, the former row 5 with 50 home runs must now
            // stand in row 6. A result in row 9 has no row below it to check.
            EXPECT_EQ(PlayerAt(s, 0, c.row + 1), "P" + std::to_string(100 - 10 * c.row)) << c.what;
        }
        for (int r = 0; r < 10; ++r) EXPECT_NE(PlayerAt(s, 0, r), "P10") << c.what;
        // Other tables are untouched.
        EXPECT_EQ(HomeRunsAt(s, 1, 0), 0u) << c.what;
    }

    DerbyHighScores six;
    // Fills rows 0 to 5 with 16 down to 11 home runs, so that a result of 1 lands in the first
    // empty row, 6.
    for (uint32_t h = 6; h >= 1; --h) six.Enter(1, {"Team", "P", h + 10});
    EXPECT_EQ(six.Enter(1, {"Team", "Q", 1}), 6);
    EXPECT_EQ(DerbyHighScores().Enter(2, {"Team", "Q", 0}), -1) << "0 home runs, even into an empty table";
}

// Moving a row carries its reserved bytes; the bytes of the new row that are not written keep the
// bytes of the row that moved down from it.
TEST(DerbyHighScores, RowsCarryTheirReservedBytes) {
    ScratchDir dir;
    std::string path = DerbyHighScores::PathIn(dir.str() + "/");
    DerbyHighScores s;
    s.Enter(0, {"A very long team name", "A long player name", 5});
    std::string error;
    ASSERT_TRUE(s.Save(path, &error));
    std::vector<uint8_t> file = ReadBytes(dir.path() / "Greatest.db");
    // The reserved part begins at 68, behind two names of 32 bytes and a 4-byte number. The
    // pattern is cut to a byte, so offset 256 holds 0 again.
    for (size_t i = 68; i < kRow; ++i) file[i] = uint8_t(i);
    WriteBytes(dir.path() / "Greatest.db", file);
    ASSERT_TRUE(s.Load(path));
    ASSERT_EQ(s.Enter(0, {"B", "C", 9}), 0);
    const uint8_t* img = s.Image();
    for (size_t i = 68; i < kRow; ++i) {
        ASSERT_EQ(img[kRow + i], uint8_t(i)) << "moved row, byte " << i;
        ASSERT_EQ(img[i], uint8_t(i)) << "new row, byte " << i;
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(img), "B");
    // "B" and its closing zero overwrite bytes 0 and 1 of "A very long team name"; byte 2 is still
    // the v.
    EXPECT_EQ(img[2], 'v') << "behind the new text, the old row's bytes stay";
}

TEST(DerbyHighScores, NamesKeepToTheirFields) {
    DerbyHighScores s;
    // 31 characters are the most that fit beside the closing zero, and the second name, 3 + 29 =
    // 32 characters, is one too long.
    const std::string name31(31, 'x'), name32 = "J. " + std::string(29, 'y');
    ASSERT_EQ(name32.size(), 32u);
    s.Enter(0, {name32, name32, 12});
    s.Enter(0, {name31, name31, 11});
    EXPECT_EQ(PlayerAt(s, 0, 0), name32.substr(0, 31));
    // The number lies right behind the player's name, so an intact 12 shows that the long name
    // didn't spill over.
    EXPECT_EQ(HomeRunsAt(s, 0, 0), 12u);
    EXPECT_EQ(PlayerAt(s, 0, 1), name31);
    EXPECT_EQ(HomeRunsAt(s, 0, 1), 11u);
}

// A name of 32 characters or more is cut to its field's 31, so the file written with it loads back
// whole, not as a damaged file.
TEST(DerbyHighScores, ALongNameLoadsBackFromTheFile) {
    ScratchDir dir;
    const std::string path = DerbyHighScores::PathIn(dir.str() + "\\");
    DerbyHighScores s;
    const std::string name32 = "J. " + std::string(29, 'y'), name40(40, 't');
    std::string error;
    // There is no file yet, so Record starts from empty tables; a limit of 10 outs selects table
    // 0.
    ASSERT_TRUE(s.Record(path, 10, {name40, name32, 7}, {"Home", "H. Zero", 3}, &error)) << error;
    DerbyHighScores back;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(back.Load(path));
    // Silence on the error stream means that the file was accepted as whole, without a warning
    // about damage.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Greatest.db.damaged"));
    EXPECT_EQ(PlayerAt(back, 0, 0), name32.substr(0, 31));
    EXPECT_EQ(HomeRunsAt(back, 0, 0), 7u);
    EXPECT_EQ(PlayerAt(back, 0, 1), "H. Zero");
}

// A derby's end starts from the file, enters side 1 then side 0 (so side 0 goes above on a tie) in
// the table of its limit, and writes the file back with the other tables as they were.
TEST(DerbyHighScores, RecordStartsFromTheFileAndEntersBothSides) {
    ScratchDir dir;
    std::string path = DerbyHighScores::PathIn(dir.str() + "\\");
    DerbyHighScores stored = FullTable(0);
    stored.Enter(2, {"Twenty", "T. Wenty", 3});
    std::string error;
    ASSERT_TRUE(stored.Save(path, &error));

    DerbyHighScores s;
    // Entered but never saved, so it must vanish when Record reads the file.
    s.Enter(1, {"Only in memory", "M. Emory", 99});
    // A limit of 15 selects table 1. The first result passed is entered first, and the second,
    // with an equal 4, goes above it.
    ASSERT_TRUE(s.Record(path, 15, {"Visitors", "V. One", 4}, {"Home", "H. Zero", 4}, &error)) << error;
    EXPECT_EQ(PlayerAt(s, 1, 0), "H. Zero");
    EXPECT_EQ(PlayerAt(s, 1, 1), "V. One");
    EXPECT_EQ(HomeRunsAt(s, 1, 2), 0u) << "what the image held before is not the starting point";
    DerbyHighScores back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(std::memcmp(back.Image(), s.Image(), DerbyHighScores::IMAGE_SIZE), 0);
    EXPECT_EQ(std::memcmp(back.Image(), stored.Image(), 10 * kRow), 0) << "the 10-out table";
    EXPECT_EQ(std::memcmp(back.Image() + 20 * kRow, stored.Image() + 20 * kRow, 10 * kRow), 0) << "the 20-out table";

    // A limit of 20 selects table 2, where 8 goes above the stored 3 and the result without a home
    // run is left out.
    ASSERT_TRUE(s.Record(path, 20, {"Visitors", "V. One", 0}, {"Home", "H. Zero", 8}, &error));
    EXPECT_EQ(PlayerAt(s, 2, 0), "H. Zero");
    EXPECT_EQ(PlayerAt(s, 2, 1), "T. Wenty");
    EXPECT_EQ(HomeRunsAt(s, 2, 2), 0u) << "no home run, no row";
    // A limit that is neither 10 nor 15 falls to table 2 here.
    EXPECT_EQ(DerbyHighScores::TableForLimit(12), 2);
}

// A damaged file is kept beside the new one, never replaced silently; a missing file is no fault.
TEST(DerbyHighScores, DamagedFilesAreKeptAside) {
    DerbyHighScores good = FullTable(1);
    std::vector<uint8_t> image(good.Image(), good.Image() + DerbyHighScores::IMAGE_SIZE);
    std::vector<uint8_t> unterminated = image, outOfOrder = image;
    // Fills the whole player field of table 1, row 1, so no closing zero is left in it.
    std::memset(&unterminated[11 * kRow + 32], 'z', 32);
    // The low byte of the home runs in table 1, row 2: 80 becomes 200, more than the 100 and 90
    // above it.
    outOfOrder[12 * kRow + 64] = 200;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(image.begin(), image.end() - 1)},
        {"one byte too many", [&] { auto b = image; b.push_back(0); return b; }()},
        {"empty", {}},
        {"a name without its end", unterminated},
        {"rows out of order", outOfOrder},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string path = DerbyHighScores::PathIn(dir.str() + "\\");
        WriteBytes(dir.path() / "Greatest.db", c.bytes);
        DerbyHighScores s;
        testing::internal::CaptureStderr();
        // Damage is not a failure of Load: it returns true with empty tables, and the loss is told
        // on the error stream.
        EXPECT_TRUE(s.Load(path)) << c.what;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Greatest.db.damaged"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(ReadBytes(dir.path() / "Greatest.db.damaged"), c.bytes) << c.what;
        // The undamaged table had 100 home runs in this row, so 0 shows that nothing was taken
        // over from the bad file.
        EXPECT_EQ(HomeRunsAt(s, 1, 0), 0u) << c.what;
        std::string error;
        // The next derby must be able to save a file of the proper size without touching the copy
        // that was kept.
        ASSERT_TRUE(s.Record(path, 10, {"V", "V. V", 2}, {"H", "H. H", 0}, &error)) << c.what;
        EXPECT_EQ(ReadBytes(dir.path() / "Greatest.db").size(), 9720u) << c.what;
        EXPECT_EQ(ReadBytes(dir.path() / "Greatest.db.damaged"), c.bytes) << c.what;
    }

    ScratchDir none;
    // Starts full, so the 0 at the end shows that loading from a missing file clears what was in
    // memory.
    DerbyHighScores s = FullTable(0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.Load(DerbyHighScores::PathIn(none.str() + "/")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(HomeRunsAt(s, 0, 0), 0u);
}

// A failed write is reported and leaves the old file whole.
TEST(DerbyHighScores, FailedSaveKeepsTheOldFile) {
    ScratchDir dir;
    std::string path = DerbyHighScores::PathIn(dir.str() + "\\");
    DerbyHighScores s = FullTable(2);
    std::string error;
    ASSERT_TRUE(s.Save(path, &error));
    std::vector<uint8_t> before = ReadBytes(dir.path() / "Greatest.db");
    // Each step of the write is made to fail in turn, from the first bytes to the final rename.
    for (auto step : {PlatformSafeFile::Step::WRITE, PlatformSafeFile::Step::SYNC, PlatformSafeFile::Step::RENAME}) {
        // The hook is shared by the whole process and must be cleared after each try, or later
        // saves would fail as well.
        PlatformSafeFile::SetFaultHook([step](PlatformSafeFile::Step at) { return at == step; });
        error.clear();
        // 500 home runs would take the top row, so the file would certainly change if the save
        // went through.
        EXPECT_FALSE(s.Record(path, 20, {"V", "V. V", 500}, {"H", "H. H", 0}, &error));
        PlatformSafeFile::SetFaultHook({});
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadBytes(dir.path() / "Greatest.db"), before);
    }
    // Lists the folder after all three failures, so a leftover from any one of them shows up.
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Greatest.db"}) << "no temporary file is left behind";
}
