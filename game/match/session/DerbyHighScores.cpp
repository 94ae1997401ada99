/*
 * Keeps the derby's high-score tables as one block of bytes that goes to and from the file
 * unchanged. Record is the whole cycle: load the file, enter both results, save. A damaged file is
 * moved aside before empty tables can replace it; when that fails, mKeepFile makes Save refuse
 * until the next Load or Clear.
 */
#include "game/match/session/DerbyHighScores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformPath.h"
#include "platform/PlatformSafeFile.h"

DerbyHighScores& DerbyHighScores::Shared() {
    static DerbyHighScores image;
    return image;
}

int DerbyHighScores::TableForLimit(int outsLimit) {
    if (outsLimit == 10) return 0;
    if (outsLimit == 15) return 1;
    return 2;
}

std::string DerbyHighScores::PathIn(const std::string& installPath) { return installPath + FILE_NAME; }

void DerbyHighScores::Clear() {
    std::memset(mImage, 0, sizeof mImage);
    mKeepFile = false;
    mKeptBecause.clear();
}

// Puts the number together low byte first, whatever the machine's own order: bytes 44, 1, 0, 0
// give 44 + 256 = 300.
uint32_t DerbyHighScores::HomeRuns(const uint8_t* row) {
    const uint8_t* p = row + HOME_RUNS_AT;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string DerbyHighScores::Damage() const {
    for (int t = 0; t < TABLES; ++t)
        for (int r = 0; r < ROWS; ++r) {
            const uint8_t* row = Row(t, r);
            char where[64];
            std::snprintf(where, sizeof where, "table %d, row %d", t, r);
            // Both names need a zero byte inside their field, or reading them as text would run on
            // into the next one.
            if (!std::memchr(row, 0, TEXT_SIZE) || !std::memchr(row + TEXT_SIZE, 0, TEXT_SIZE))
                return std::string(where) + " holds a name without its end";
            // Enter finds its place by walking down falling counts, so a row out of order makes
            // the tables unusable. Equal counts are allowed.
            if (r > 0 && HomeRuns(row) > HomeRuns(Row(t, r - 1)))
                return std::string(where) + " has more home runs than the row above it";
        }
    return {};
}

bool DerbyHighScores::Load(const std::string& path) {
    Clear();
    const std::string file = PlatformPath::Resolve(path);
    std::string bytes, reason;
    const PlatformFile::ReadResult read = PlatformFile::ReadWhole(file, &bytes, &reason);
    // No file yet is the normal first start: the tables stay empty and the load counts as good.
    if (read == PlatformFile::ReadResult::MISSING) return true;
    if (read == PlatformFile::ReadResult::FAILED) {
        // The reader's reason stands.
    } else if (bytes.size() != IMAGE_SIZE) {
        reason = "it holds " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(IMAGE_SIZE);
    } else {
        std::memcpy(mImage, bytes.data(), IMAGE_SIZE);
        reason = Damage();
        if (reason.empty()) return true;
        // Damage checks mImage itself, so the bad bytes are already in place and must be wiped
        // again.
        Clear();
    }
    // The player's records may still be in there: keep the file for them.
    std::string keptAs, error;
    if (!PlatformSafeFile::MoveAside(file, ".damaged", &keptAs, &error)) {
        std::fprintf(stderr, "revaraza: the high scores in %s cannot be read (%s) and the file cannot be kept aside (%s)\n",
                     file.c_str(), reason.c_str(), error.c_str());
        // Has to come after the calls to Clear, which reset this flag and its reason.
        mKeepFile = true;
        mKeptBecause = "the damaged high-score file could not be kept aside (" + error + "), so it is not replaced";
        return false;
    }
    std::fprintf(stderr, "revaraza: the high scores in %s cannot be read (%s); the file is kept as %s and the tables start empty\n",
                 file.c_str(), reason.c_str(), keptAs.c_str());
    return true;
}

bool DerbyHighScores::Save(const std::string& path, std::string* error) const {
    if (mKeepFile) {
        if (error) *error = mKeptBecause;
        return false;
    }
    return PlatformSafeFile::ReplaceFile(PlatformPath::Resolve(path), TEMPORARY_PREFIX, mImage, IMAGE_SIZE, error);
}

void DerbyHighScores::Get(int table, int row, char* team, char* player, uint32_t* homeRuns) const {
    // The outputs are emptied before the range check, so a bad table or row still leaves defined
    // values. Both text buffers must hold TEXT_SIZE bytes.
    if (team) team[0] = '\0';
    if (player) player[0] = '\0';
    if (homeRuns) *homeRuns = 0;
    if (table < 0 || table >= TABLES || row < 0 || row >= ROWS) return;
    const uint8_t* r = Row(table, row);
    if (team) {
        std::memcpy(team, r, TEXT_SIZE);
        team[TEXT_SIZE - 1] = '\0';
    }
    if (player) {
        std::memcpy(player, r + TEXT_SIZE, TEXT_SIZE);
        player[TEXT_SIZE - 1] = '\0';
    }
    if (homeRuns) *homeRuns = HomeRuns(r);
}

int DerbyHighScores::Enter(int table, const Result& result) {
    if (table < 0 || table >= TABLES || result.homeRuns == 0) return -1;
    // Only strictly higher counts stay above, so a tie goes over the older entry: a 7 entered into
    // 9, 7, 5 lands in row 1. Zero home runs never enter.
    int at = 0;
    while (at < ROWS && HomeRuns(Row(table, at)) > result.homeRuns) ++at;
    if (at == ROWS) return -1;
    // The ranges overlap, hence memmove. The last row drops out, and for the last place nothing is
    // moved.
    std::memmove(Row(table, at + 1), Row(table, at), size_t(ROWS - 1 - at) * ROW_SIZE);
    // Only the texts with their ends and the home runs are written; the rest of the row keeps the
    // bytes of the row that moved down from it.
    uint8_t* row = Row(table, at);
    auto put = [](uint8_t* field, const std::string& text) {
        size_t n = std::min(text.size(), TEXT_SIZE - 1);
        std::memcpy(field, text.data(), n);
        field[n] = 0;
    };
    put(row, result.team);
    put(row + TEXT_SIZE, result.player);
    uint8_t* h = row + HOME_RUNS_AT;
    for (int i = 0; i < 4; ++i) h[i] = uint8_t(result.homeRuns >> (8 * i));
    return at;
}

bool DerbyHighScores::Record(const std::string& path, int outsLimit, const Result& side1, const Result& side0,
                             std::string* error) {
    // The answer is not needed here: if a damaged file could not be moved aside, Save refuses and
    // hands on the reason.
    Load(path);
    const int table = TableForLimit(outsLimit);
    // The order matters on a tie, where side0, entered second, lands above side1.
    Enter(table, side1);
    Enter(table, side0);
    return Save(path, error);
}
