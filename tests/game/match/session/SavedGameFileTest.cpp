// The saved-game file on its own: its byte layout from a file with a distinct value in every field,
// read back equal; the header checks; the names a saved game may have.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/field/MatchState.h"
#include "game/match/session/SavedGameFile.h"

namespace {

// Builds one saved game whose fields carry recognisable values, writes it to memory and compares
// the bytes with a layout assembled by hand, so a moved or swapped field shows up even when writer
// and reader agree with each other. The same bytes are then read back and written again to prove
// that the reader loses nothing. Further tests take the reader alone: teams shared between slots,
// the header check and the file names made from a game's name. Everything runs on string streams,
// so no file is touched.
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    // Low byte first whatever the host's byte order. Going through uint32_t makes the shift of a
    // negative value well defined: -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// Player ids follow the team's id, so team 5000 has 5001 to 5010 and team 6000 has 6001 to 6010,
// with no overlap between the two.
RefPtr<TeamRecord> MakeTeam(uint32_t id, const char* name) {
    RefPtr<TeamRecord> team = new TeamRecord;
    team->mBuiltIn = 1;
    team->mLeague = LEAGUE_CO_REC;
    team->mUniform = 3;
    team->mId = id;
    team->mGeneric = 1;
    team->SetName(name);
    for (int p = 0; p < TeamRecord::kPlayerCount; ++p) {
        RefPtr<PlayerRecord> player = new PlayerRecord;
        player->SetName(("Player " + std::to_string(p)).c_str());
        player->mId = id + uint32_t(p) + 1;
        player->mBatsLeft = uint32_t(p & 1);
        player->mSex = uint8_t(p & 1);
        player->mFace = uint32_t(p);
        player->mBat = uint32_t(p % 5);
        player->mBuild = uint32_t(p % 4);
        // Quarters are exact in binary floating point, so the values survive writing and reading
        // without rounding.
        for (int s = 0; s < PlayerRecord::kSkillCount; ++s) player->mSkills[s] = 0.25f * float(s + 1) + float(p);
        for (int c = 0; c < COUNTER_COUNT; ++c) {
            // The value tells the player and the counter index: 303 is player 3, index 2. Season
            // values use thousands and an offset of 7, as in 3008 for player 3, index 1.
            player->mGameCounters[c] = 100 * p + c + 1;
            player->mSeasonCounters[c] = 1000 * p + c + 7;
        }
        team->SetPlayer(player, p);
    }
    return team;
}

// A file with a different value in every field the layout has.
SavedGameFile DistinctFile() {
    SavedGameFile f;
    f.gameType = 3;
    f.levelOrRound = 2;
    f.fieldChoice = 1;
    f.position = -1;
    // The initialiser runs in the struct's own order, second side before first: game 7 gets second
    // slot 7, second score 17, first slot 12 and first score 47.
    for (int i = 0; i < SavedGameFile::BRACKET_GAMES; ++i)
        f.bracket[i] = {uint8_t(i & 1), i % 32, 10 + i, (i + 5) % 32, 40 + i};
    f.slots[0] = MakeTeam(5000, "Home Side");
    f.slots[1] = MakeTeam(6000, "Away Side");
    PlaySnapshot& s = f.play;
    for (int side = 0; side < 2; ++side) {
        s.lineups[side].slot = 3 + side;
        // Each order must stay a permutation of 0 to 9, or the reader refuses the file. Side 0
        // gets 1, 2 ... 9, 0 and side 1 gets 4, 5 ... 3.
        for (int k = 0; k < 10; ++k) s.lineups[side].order[k] = uint32_t((k + 3 * side + 1) % 10);
    }
    s.firstScore = 7;
    s.balls = 2;
    s.half = 1;
    s.secondScore = 5;
    s.innings = 3;
    s.inningRuns = {{1, 2}, {3, 4}, {0, 1}};
    s.outs = 1;
    s.strikes = 1;
    s.phase = 0;
    s.batterIndex = 6;
    s.gameOver = 0;
    // Only two of the four runner places are filled; the others keep their defaults, which the
    // layout test expects as id -1 and location 0.
    s.runnerIds[0] = 2, s.runnerLocations[0] = THIRD_BASE;
    s.runnerIds[1] = 9, s.runnerLocations[1] = FIRST_BASE;
    return f;
}

// The closing match state block comes from the state passed in, not from the file object, so two
// results compare equal only when both calls get the same state.
std::string Bytes(const SavedGameFile& f, const MatchState& state) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(f.Write(out, state));
    return out.str();
}

TEST(SavedGameFileTest, EveryFieldLandsAtItsPlaceAndReadsBackEqual) {
    MatchState state;
    state.mStrikes = 1, state.mBalls = 2, state.mOuts = 1, state.mHalf = 1, state.mInning = 3;
    const SavedGameFile f = DistinctFile();
    const std::string bytes = Bytes(f, state);
    const size_t teams = 2 * TeamRecord::kBinarySize, tags = 32 * 4;
    // The team area starts at 156 + 28 * 84 = 2508. Every one of the 32 slots has a four-byte tag,
    // but only the two filled slots add a team record.
    const size_t playStart = 156 + 28 * 84 + tags + teams;
    ASSERT_EQ(bytes.size(), playStart + PlaySnapshot::FIXED_BLOCK_SIZE + 3 * 8 + MatchState::SAVE_BLOCK_SIZE);

    // The header and the bracket, laid out by hand.
    std::vector<uint8_t> expected(156, 0);
    // The signature fills a 64-byte field padded with zeros. Seven words follow it up to byte 92,
    // and the rest of the 156 stays zero.
    std::memcpy(expected.data(), "QVT Tournament File", 19);
    std::vector<uint8_t> words;
    for (int32_t v : {1, 1, 0, 3, 2, 1, -1}) PutI32(words, v);
    std::memcpy(expected.data() + 64, words.data(), words.size());
    for (int i = 0; i < 28; ++i) {
        // A record uses its first byte for the played flag and bytes 4 to 19 for four words; the
        // remaining bytes must be zero.
        std::vector<uint8_t> record(84, 0);
        record[0] = uint8_t(i & 1);
        std::vector<uint8_t> w;
        for (int32_t v : {i % 32, 10 + i, (i + 5) % 32, 40 + i}) PutI32(w, v);
        std::memcpy(record.data() + 4, w.data(), w.size());
        expected.insert(expected.end(), record.begin(), record.end());
    }
    ASSERT_EQ(std::memcmp(bytes.data(), expected.data(), expected.size()), 0);

    // The two team records behind tag 0, then 30 tags of 1.
    const auto u32At = [&](size_t at) {
        uint32_t v = 0;
        // The cast to uint8_t comes first because char may be signed, and a byte of 0x80 or more
        // would otherwise spread ones over the higher bits.
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
        return v;
    };
    EXPECT_EQ(u32At(2508), 0u);
    EXPECT_EQ(uint8_t(bytes[2512]), 1);                 // generated flag
    EXPECT_EQ(u32At(2513), uint32_t(LEAGUE_CO_REC));     // league
    EXPECT_EQ(u32At(2517), 3u);                          // uniform
    EXPECT_STREQ(bytes.data() + 2521, "Home Side");      // name
    EXPECT_EQ(u32At(2553), 5000u);                       // id
    EXPECT_EQ(uint8_t(bytes[2557]), 1);                  // generic flag
    // A team has 46 bytes before its players (1 + 4 + 4 + 32 + 4 + 1), and each player takes 141.
    const size_t player3 = 2512 + 46 + 3 * 141;
    EXPECT_EQ(u32At(player3), 1u);                       // bats left
    EXPECT_STREQ(bytes.data() + player3 + 8, "Player 3");
    EXPECT_EQ(u32At(player3 + 40), 5004u);
    // Counters are not stored in index order: 301 is index 0, yet the next word holds 303, index
    // 2.
    EXPECT_EQ(u32At(player3 + 85), 301u);                // game hits
    EXPECT_EQ(u32At(player3 + 89), 303u);                // game at-bats
    EXPECT_EQ(u32At(player3 + 121), 3008u);              // season home runs
    EXPECT_EQ(u32At(2512 + TeamRecord::kBinarySize), 0u);
    for (int slot = 2; slot < 32; ++slot) EXPECT_EQ(u32At(2512 + teams + 4 + 4 * size_t(slot - 2)), 1u) << slot;

    // The play block: side 1's order first, the ten words, runners, the batter again, the line score.
    std::vector<uint8_t> play;
    for (int side : {1, 0}) {
        PutI32(play, 3 + side);
        for (int k = 0; k < 10; ++k) PutI32(play, (k + 3 * side + 1) % 10);
    }
    for (int32_t v : {7, 2, 1, 5, 3, 1, 1, 0, 6, 0}) PutI32(play, v);
    for (int32_t v : {2, 9, -1, -1}) PutI32(play, v);
    for (int32_t v : {int32_t(THIRD_BASE), int32_t(FIRST_BASE), 0, 0}) PutI32(play, v);
    PutI32(play, 6);
    for (int32_t v : {1, 2, 3, 4, 0, 1}) PutI32(play, v);
    ASSERT_EQ(std::memcmp(bytes.data() + playStart, play.data(), play.size()), 0);

    std::istringstream in(bytes, std::ios::binary);
    SavedGameFile back;
    std::string error;
    ASSERT_TRUE(back.Read(in, &error)) << error;
    // Writing the loaded object again compares every stored field at once; the checks below also
    // pin some values to their named members.
    EXPECT_EQ(Bytes(back, state), bytes);
    EXPECT_EQ(back.play.inningRuns, f.play.inningRuns);
    EXPECT_EQ(back.bracket[7].firstScore, 47);
    EXPECT_EQ(back.bracket[7].secondSlot, 7);
    EXPECT_STREQ(back.slots[1]->GetName(), "Away Side");
    EXPECT_EQ(back.slots[1]->GetPlayer(9)->mSeasonCounters[COUNTER_RBI], 9012);
}

TEST(SavedGameFileTest, SlotsOfOneTeamShareOneRecordAgain) {
    MatchState state;
    SavedGameFile f = DistinctFile();
    f.gameType = SavedGameFile::TOURNAMENT;
    f.position = 4;  // level 1, second round
    f.levelOrRound = 1;
    // Slot 8 is a separate object with the same id as slot 0, while the rivals share a name but
    // differ in id (7900, 8000 and so on). Only the first pair may come back as one record, so a
    // name alone must not join teams.
    for (int s = 8; s < 16; ++s) f.slots[s] = s == 8 ? RefPtr<TeamRecord>(f.slots[0]->Clone()) : MakeTeam(7000 + 100 * uint32_t(s), "Rival");
    // A bracket slot outside the slots names no team.
    f.bracket[3].firstSlot = 40;
    std::istringstream in(Bytes(f, state), std::ios::binary);
    SavedGameFile back;
    std::string error;
    ASSERT_TRUE(back.Read(in, &error)) << error;
    EXPECT_EQ(back.slots[8].Get(), back.slots[0].Get());
    EXPECT_NE(back.slots[9].Get(), back.slots[10].Get());
    EXPECT_EQ(back.bracket[3].firstSlot, -1);
}

TEST(SavedGameFileTest, HeaderChecks) {
    struct Case {
        const char* signature;
        int32_t versions[3];
        bool ok;
    } const cases[] = {
        {"QVT Tournament File", {1, 1, 0}, true},
        {"QVT Tournament File", {2, 2, 5}, true},
        {"QVT Tournament File", {1, 1, -1}, false},
        {"QVT Tournament File", {0, 1, 0}, false},
        {"QVT Tournament Fil", {1, 1, 0}, false},
        {"QVT Tournament File ", {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        char sig[SavedGameFile::SIGNATURE_SIZE] = {};
        // Copying at most 63 characters into the zeroed array leaves a terminator, so these cases
        // test the text and the versions alone.
        std::strncpy(sig, c.signature, sizeof sig - 1);
        EXPECT_EQ(SavedGameFile::CheckHeader(sig, c.versions), c.ok) << c.signature << " " << c.versions[2];
    }
    char unterminated[SavedGameFile::SIGNATURE_SIZE];
    // With no terminator in all 64 bytes, the check has to refuse without reading on past the
    // array.
    std::memset(unterminated, 'Q', sizeof unterminated);
    const int32_t v[3] = {1, 1, 0};
    EXPECT_FALSE(SavedGameFile::CheckHeader(unterminated, v));
}

TEST(SavedGameFileTest, NamesThatDoNotFitOrLeaveTheFolderAreRefused) {
    struct Case {
        std::string name;
        bool ok;
    } const cases[] = {
        {"Untitled", true},
        {"Game 2 of the season", true},
        {std::string(251, 'a'), true},
        {std::string(252, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"../escape", false},
        {"a/b", false},
        {"a\\b", false},
        {"c:game", false},
        {std::string("tab\there"), false},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so a message left by an earlier refusal cannot satisfy the
        // check for an error text.
        std::string file, error;
        EXPECT_EQ(SavedGameFile::FileNameFor(c.name, &file, &error), c.ok) << c.name;
        if (c.ok) EXPECT_EQ(file, c.name + ".sav");
        else EXPECT_FALSE(error.empty());
    }
}

}  // namespace
