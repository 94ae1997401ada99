// libFuzzer target: any bytes as the derby's high-score file. A derby's end on that file must
// leave a file that loads as it was written, whatever the old one held: a damaged file is kept
// aside and the tables start empty. Seed: tables the high scores wrote themselves.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/match/session/DerbyHighScores.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::SeedFolder().empty()) return 0;
    DerbyHighScores scores;
    const char* teams[] = {"Ridgeline Rams", "A name of thirty-one characters", "Tide"};
    for (int table = 0; table < DerbyHighScores::TABLES; ++table)
        for (uint32_t n = 0; n < 12; ++n)
            scores.Enter(table, {teams[n % 3], "J. Batter" + std::to_string(n), 3 * n + uint32_t(table)});
    fuzz::WriteSeed("Greatest.db", std::string(reinterpret_cast<const char*>(scores.Image()), DerbyHighScores::IMAGE_SIZE));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::Scratch() / "install";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::string path = DerbyHighScores::PathIn(folder.string() + "/");
    if (!fuzz::WriteFile(path, data, size)) return 0;
    // The results come from the input too, so that every table and row is reached.
    const uint32_t pick = size ? data[size - 1] : 0;
    const int limits[3] = {10, 15, 20};
    DerbyHighScores scores;
    std::string error;
    const DerbyHighScores::Result side1{"Visitors", "A. Long name past the end of its field", pick % 40};
    const DerbyHighScores::Result side0{"Home", "B. Batter", (pick / 3) % 40};
    if (!scores.Record(path, limits[pick % 3], side1, side0, &error)) __builtin_trap();
    // What was written loads without damage and holds the same tables.
    DerbyHighScores again;
    if (!again.Load(path) || std::memcmp(again.Image(), scores.Image(), DerbyHighScores::IMAGE_SIZE) != 0) __builtin_trap();
    if (std::filesystem::exists(path + ".damaged-2")) __builtin_trap();
    char team[DerbyHighScores::TEXT_SIZE], player[DerbyHighScores::TEXT_SIZE];
    for (int table = 0; table < DerbyHighScores::TABLES; ++table) {
        uint32_t above = UINT32_MAX;
        for (int row = 0; row < DerbyHighScores::ROWS; ++row) {
            uint32_t homeRuns = 0;
            again.Get(table, row, team, player, &homeRuns);
            if (homeRuns > above || std::strlen(team) >= sizeof team || std::strlen(player) >= sizeof player) __builtin_trap();
            above = homeRuns;
        }
    }
    return 0;
}
