#pragma once
// The Home Run Derby's top-ten tables, one for each outs limit (10, 15, and 20 or any other), kept
// as one 9,720-byte image that "Greatest.db" holds byte for byte: 3 tables of 10 rows of 324 bytes,
// row 0 the best. A row is the team name (32 bytes), the batter's short name (32 bytes, at most 31
// characters), the home runs (u32, little-endian) and 256 reserved bytes carried with the row.

#include <cstddef>
#include <cstdint>
#include <string>

class DerbyHighScores {
public:
    static constexpr int TABLES = 3;
    static constexpr int ROWS = 10;
    static constexpr size_t ROW_SIZE = 324;
    static constexpr size_t TEXT_SIZE = 32;
    static constexpr size_t HOME_RUNS_AT = 64;
    // The names of the temporary files a save writes begin so.
    static constexpr const char* TEMPORARY_PREFIX = "Greatest";
    static constexpr size_t IMAGE_SIZE = size_t(TABLES) * ROWS * ROW_SIZE;
    static constexpr const char* FILE_NAME = "Greatest.db";

    // One side's result of a derby.
    struct Result {
        std::string team;
        std::string player;  // the short name
        uint32_t homeRuns = 0;
    };

    // The image the whole program shares: empty at start, loaded when a derby's results are entered.
    static DerbyHighScores& Shared();

    // The table of an outs limit: 10 -> 0, 15 -> 1, any other -> 2.
    static int TableForLimit(int outsLimit);
    // The file's path in an install folder given as the install settings give it (ending with a
    // backslash, or empty for the current folder).
    static std::string PathIn(const std::string& installPath);

    // Every row empty.
    void Clear();
    // Reads the file into the image. A missing file leaves every table empty. A file that is not a
    // whole image, or holds a text without its end or rows out of order, is kept beside the new one
    // as path + ".damaged" (then -2, ...) with the reason on standard error, and the tables start
    // empty; false only when such a file cannot be moved aside, or when what stands at the path is
    // no regular file (a folder, a device: left as it is), and then Save refuses to replace it.
    bool Load(const std::string& path);
    // Replaces the file with the image through a temporary file and a rename; false (with *error)
    // when the old file stays.
    bool Save(const std::string& path, std::string* error) const;

    // Copies row 'row' of table 'table' into the buffers (TEXT_SIZE bytes each, always terminated);
    // an empty row, or one outside the tables, answers empty texts and 0.
    void Get(int table, int row, char* team, char* player, uint32_t* homeRuns) const;
    // Enters a result above the first row of no more home runs; answers the row taken, or -1 when
    // the result does not reach the table (0 home runs never does). Rows below move down, the last
    // is dropped; texts longer than 31 characters are cut.
    int Enter(int table, const Result& result);
    // A derby's end: the file's tables (not what the image held), side 1's result entered, then
    // side 0's, written back. False (with *error) when the file could not be written.
    bool Record(const std::string& path, int outsLimit, const Result& side1, const Result& side0, std::string* error);

    const uint8_t* Image() const { return mImage; }

private:
    uint8_t* Row(int table, int row) { return mImage + (size_t(table) * ROWS + size_t(row)) * ROW_SIZE; }
    const uint8_t* Row(int table, int row) const {
        return mImage + (size_t(table) * ROWS + size_t(row)) * ROW_SIZE;
    }
    static uint32_t HomeRuns(const uint8_t* row);
    // Why the image does not hold valid tables, empty when it does.
    std::string Damage() const;

    uint8_t mImage[IMAGE_SIZE] = {};
    bool mKeepFile = false;  // the file on disk is damaged and could not be moved aside, or is no regular file
    std::string mKeptBecause;  // why, as Save answers it
};
