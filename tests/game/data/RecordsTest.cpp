/*
 * Pins the binary layout and in-memory behaviour of player and team records. DistinctPlayer and
 * DistinctTeam build records whose fields hold recognisable values; the tests write them to a
 * stream, then either inspect bytes at fixed offsets or read them back and compare field by field.
 * A team is a 46-byte head followed by ten players of 141 bytes each, and the offsets in these
 * tests depend on those sizes. The other tests cover repair on reading, slot ownership, cloning,
 * statistics, names and the seeded skill draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/PlayerRecord.h"
#include "game/data/TeamRecord.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

// Joins four bytes with the lowest first, whatever the host's own order: A4 A3 A2 A1 gives
// 0xA1A2A3A4. The cast to uint8_t stops a byte above 0x7F from being sign-extended, and working on
// bytes allows unaligned offsets such as 45.
uint32_t U32At(const std::string& bytes, size_t offset) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float F32At(const std::string& bytes, size_t offset) {
    uint32_t bits = U32At(bytes, offset);
    float f;
    // Copying the bits gives the float without the aliasing problem of a pointer cast.
    std::memcpy(&f, &bits, 4);
    return f;
}

// Every field distinct, so that a swapped or shifted field shows.
PlayerRecord* DistinctPlayer(uint32_t base) {
    auto* p = new PlayerRecord;
    // A hex escape runs on for as long as hex digits follow. The N ends it here; a letter from a
    // to f would become part of the character code.
    p->SetName("Ann O\x92Neil");
    p->mName[20] = 'Z';  // a byte after the terminator: kept as it is
    p->mId = base + 1;
    p->mSex = 0;
    p->mFace = 17;
    p->mBat = 3;
    p->mBuild = BUILD_BRUTE;
    // The values run from 0.25 to 1 in steps of an eighth, which a float holds exactly, so they
    // can be compared without a tolerance.
    for (int i = 0; i < 7; ++i) p->mSkills[i] = 0.25f + 0.125f * float(i);
    // Set by name because the file order of the game counters differs from their memory order, and
    // distinct numbers show which one landed where.
    p->mGameCounters[COUNTER_HITS] = 101;
    p->mGameCounters[COUNTER_HOME_RUNS] = 102;
    p->mGameCounters[COUNTER_AT_BATS] = 103;
    p->mGameCounters[COUNTER_WALKS] = 104;
    p->mGameCounters[COUNTER_RUNS] = 105;
    p->mGameCounters[COUNTER_RBI] = 106;
    for (int i = 0; i < 6; ++i) p->mSeasonCounters[i] = 201 + i;
    // A negative count shows that the sign survives storage in a 32-bit field.
    p->mSeasonCounters[COUNTER_WALKS] = -7;
    p->mBatsLeft = 1;
    p->mReserved[0] = 0xA1A2A3A4;
    p->mReserved[1] = 0xB1B2B3B4;
    p->mReserved[2] = 0xC1C2C3C4;
    return p;
}

// Builds a complete team, since Write refuses one with an empty slot. The player in slot s gets
// the id of the team plus s plus 1 and face s, so players that change places are noticed.
TeamRecord* DistinctTeam(uint32_t id) {
    auto* t = new TeamRecord;
    t->mBuiltIn = 1;
    t->mGeneric = 1;
    t->mLeague = LEAGUE_CO_REC;
    t->mUniform = 29;
    t->mId = id;
    t->SetName("Bill\x92s Grocery");
    for (int s = 0; s < 10; ++s) {
        PlayerRecord* p = DistinctPlayer(id + uint32_t(s));
        p->mFace = uint32_t(s);
        t->SetPlayer(p, s);
    }
    return t;
}

// Names are compared over all 32 bytes, which includes what lies behind the terminator. Skills are
// compared as bits, so this check is stricter than comparing floats with ==.
void ExpectSamePlayer(const PlayerRecord& a, const PlayerRecord& b) {
    EXPECT_EQ(0, std::memcmp(a.mName, b.mName, 32));
    EXPECT_EQ(a.mId, b.mId);
    EXPECT_EQ(a.mSex, b.mSex);
    EXPECT_EQ(a.mFace, b.mFace);
    EXPECT_EQ(a.mBat, b.mBat);
    EXPECT_EQ(a.mBuild, b.mBuild);
    EXPECT_EQ(0, std::memcmp(a.mSkills, b.mSkills, sizeof a.mSkills));
    EXPECT_EQ(0, std::memcmp(a.mGameCounters, b.mGameCounters, sizeof a.mGameCounters));
    EXPECT_EQ(0, std::memcmp(a.mSeasonCounters, b.mSeasonCounters, sizeof a.mSeasonCounters));
    EXPECT_EQ(a.mBatsLeft, b.mBatsLeft);
    EXPECT_EQ(0, std::memcmp(a.mReserved, b.mReserved, sizeof a.mReserved));
}

}  // namespace

TEST(PlayerRecord, NewRecord) {
    RefPtr<PlayerRecord> p = new PlayerRecord;
    EXPECT_STREQ(p->GetName(), "");
    EXPECT_EQ(p->mSex, 1);
    EXPECT_EQ(p->mId, 0u);
    // An OR of unsigned fields is 0 only when each of them is 0, so one line checks all four.
    EXPECT_EQ(p->mFace | p->mBat | p->mBuild | p->mBatsLeft, 0u);
    for (float s : p->mSkills) EXPECT_EQ(s, 0.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p->mGameCounters[i] | p->mSeasonCounters[i], 0);
    for (uint32_t r : p->mReserved) EXPECT_EQ(r, 0u);
}

TEST(PlayerRecord, BinaryFormFieldByField) {
    RefPtr<PlayerRecord> p = DistinctPlayer(40);
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(p->Write(out));
    std::string b = out.str();
    // The fields are packed without padding: 4 + 4 + 32 + 4 + 1 + 12 + 28 + 24 + 8 + 24 = 141. The
    // single sex byte at 44 puts the fields after it at odd offsets.
    ASSERT_EQ(b.size(), 141u);
    EXPECT_EQ(U32At(b, 0), 1u);  // bats left
    EXPECT_EQ(U32At(b, 4), 0xA1A2A3A4u);
    // The length is given because the text contains zero bytes: 10 characters, 10 zeros, the Z at
    // index 20 and 11 more zeros make 32. The stray Z must reach the file.
    EXPECT_EQ(b.substr(8, 32), std::string("Ann O\x92Neil\0\0\0\0\0\0\0\0\0\0Z\0\0\0\0\0\0\0\0\0\0\0", 32));
    EXPECT_EQ(U32At(b, 40), 41u);
    EXPECT_EQ(uint8_t(b[44]), 0);  // sex
    EXPECT_EQ(U32At(b, 45), 17u);
    EXPECT_EQ(U32At(b, 49), 3u);
    EXPECT_EQ(U32At(b, 53), 2u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(F32At(b, 57 + 4 * i), 0.25f + 0.125f * float(i)) << i;
    // Game counters: hits, at-bats, spare, runs, runs batted in, home runs.
    const uint32_t game[] = {101, 103, 104, 105, 106, 102};
    // Home runs come last in the file, so their 102 sits at 85 + 20 = 105, after the runs batted
    // in at 101.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(U32At(b, 85 + 4 * i), game[i]) << "game counter at " << 85 + 4 * i;
    EXPECT_EQ(U32At(b, 109), 0xB1B2B3B4u);
    EXPECT_EQ(U32At(b, 113), 0xC1C2C3C4u);
    // Season counters in memory order.
    const uint32_t season[] = {201, 202, 203, uint32_t(-7), 205, 206};
    // These values follow the array index, so the season block must not borrow the reordering of
    // the game block.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(U32At(b, 117 + 4 * i), season[i]) << "season counter " << i;
    // Little-endian byte order, not the host's by accident.
    EXPECT_EQ(uint8_t(b[4]), 0xA4);
    EXPECT_EQ(uint8_t(b[7]), 0xA1);
}

TEST(TeamRecord, BinaryFormOfTheHeadAndPlayers) {
    // The id has four different bytes, so a wrong byte order cannot pass unnoticed.
    RefPtr<TeamRecord> t = DistinctTeam(0x01020304);
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(t->Write(out));
    std::string b = out.str();
    // The head takes 1 + 4 + 4 + 32 + 4 + 1 = 46 bytes, and 46 + 10 * 141 = 1456.
    ASSERT_EQ(b.size(), 1456u);
    EXPECT_EQ(uint8_t(b[0]), 1);
    EXPECT_EQ(U32At(b, 1), 2u);   // league
    EXPECT_EQ(U32At(b, 5), 29u);  // uniform
    EXPECT_EQ(b.substr(9, 32), std::string("Bill\x92s Grocery", 14) + std::string(18, '\0'));
    EXPECT_EQ(U32At(b, 41), 0x01020304u);
    EXPECT_EQ(uint8_t(b[45]), 1);  // generic
    for (int s = 0; s < 10; ++s) {
        // Players follow in slot order with no separator: slot 0 starts at 46 and slot 9 at 46 +
        // 1269 = 1315. The id lies 40 bytes into a player and the face 45.
        size_t at = 46 + 141 * size_t(s);
        EXPECT_EQ(U32At(b, at + 40), 0x01020304u + uint32_t(s) + 1) << "player id of slot " << s;
        EXPECT_EQ(U32At(b, at + 45), uint32_t(s)) << "face of slot " << s;
    }
}

TEST(TeamRecord, HeadFlagsAreNotConfused) {
    // built-in and generic sit at either end of the head: set only one at a time.
    for (int which = 0; which < 2; ++which) {
        RefPtr<TeamRecord> t = DistinctTeam(5);
        t->mBuiltIn = which == 0;
        t->mGeneric = which == 1;
        std::ostringstream out(std::ios::binary);
        ASSERT_TRUE(t->Write(out));
        EXPECT_EQ(uint8_t(out.str()[0]), which == 0 ? 1 : 0);
        EXPECT_EQ(uint8_t(out.str()[45]), which == 1 ? 1 : 0);
    }
}

TEST(TeamRecord, WriteReadRoundTrip) {
    RefPtr<TeamRecord> t = DistinctTeam(77);
    std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(t->Write(io));
    RefPtr<TeamRecord> back = new TeamRecord;
    int adjusted = 0;
    ASSERT_TRUE(back->Read(io, &adjusted));
    // Read counts the values it had to correct; a record within its ranges must come back with
    // none.
    EXPECT_EQ(adjusted, 0);
    EXPECT_EQ(back->mBuiltIn, 1);
    EXPECT_EQ(back->mGeneric, 1);
    EXPECT_EQ(back->mLeague, uint32_t(LEAGUE_CO_REC));
    EXPECT_EQ(back->mUniform, 29u);
    EXPECT_EQ(back->mId, 77u);
    EXPECT_EQ(0, std::memcmp(back->mName, t->mName, 32));
    for (int s = 0; s < 10; ++s) ExpectSamePlayer(*back->GetPlayer(s), *t->GetPlayer(s));
    // Home runs and at-bats are among the counters the file reorders, so this checks that reading
    // puts them back under their own indices.
    EXPECT_EQ(back->GetPlayer(0)->mGameCounters[COUNTER_HOME_RUNS], 102);
    EXPECT_EQ(back->GetPlayer(0)->mGameCounters[COUNTER_AT_BATS], 103);
}

TEST(TeamRecord, RoundTripThroughARealFile) {
    DataScratchFolder folder;
    RefPtr<TeamRecord> t = DistinctTeam(9);
    {
        // The inner scope closes the file, which flushes it before the input stream opens it.
        std::ofstream out(folder.File("team.bin"), std::ios::binary);
        ASSERT_TRUE(t->Write(out));
    }
    std::ifstream in(folder.File("team.bin"), std::ios::binary);
    RefPtr<TeamRecord> back = new TeamRecord;
    ASSERT_TRUE(back->Read(in));
    for (int s = 0; s < 10; ++s) ExpectSamePlayer(*back->GetPlayer(s), *t->GetPlayer(s));
    std::ostringstream again(std::ios::binary);
    ASSERT_TRUE(back->Write(again));
    std::vector<uint8_t> file = ReadAll(folder.File("team.bin"));
    // Writing the team that was read must give the same bytes, so loading and saving again leaves
    // a file unchanged.
    EXPECT_EQ(again.str(), std::string(file.begin(), file.end()));
}

TEST(TeamRecord, WriteStopsAtTheFirstEmptySlot) {
    RefPtr<TeamRecord> t = DistinctTeam(1);
    t->SetPlayer(nullptr, 4);
    std::ostringstream out(std::ios::binary);
    EXPECT_FALSE(t->Write(out));
    // The head and slots 0 to 3 are already out when slot 4 stops the write, 46 + 564 = 610 bytes.
    // Nothing is taken back, so a caller must discard the output after a false result.
    EXPECT_EQ(out.str().size(), 46u + 4 * 141u);
}

TEST(TeamRecord, ReadOfEveryShortLengthFails) {
    RefPtr<TeamRecord> t = DistinctTeam(1);
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(t->Write(out));
    std::string whole = out.str();
    // The lengths fall on either side of the boundaries: nothing, one byte, a head short by one, a
    // head alone, a first player short by one, and a whole team short by one.
    for (size_t cut : {size_t(0), size_t(1), size_t(45), size_t(46), size_t(46 + 140), size_t(1455)}) {
        std::istringstream in(whole.substr(0, cut), std::ios::binary);
        RefPtr<TeamRecord> back = new TeamRecord;
        EXPECT_FALSE(back->Read(in)) << cut;
    }
}

TEST(TeamRecord, ReadClearsAPreviousStreamError) {
    RefPtr<TeamRecord> t = DistinctTeam(3);
    std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(t->Write(io));
    // Input operations do nothing while failbit is set, so Read has to clear the state before its
    // first read. The read position is still at the start of the team.
    io.setstate(std::ios::failbit);
    RefPtr<TeamRecord> back = new TeamRecord;
    EXPECT_TRUE(back->Read(io));
}

TEST(TeamRecord, OutOfRangeValuesBroughtIntoRange) {
    RefPtr<TeamRecord> t = DistinctTeam(3);
    // League 3 and uniform 31 lie just past the last valid values, as do the sex, face, bat and
    // build below. Write does not correct them, so they reach the stream and Read has to deal with
    // them.
    t->mLeague = 3;
    t->mUniform = 31;
    PlayerRecord* p = t->GetPlayer(2);
    p->mSex = 2;
    p->mFace = 31;
    p->mBat = 5;
    p->mBuild = 4;
    p->mSkills[3] = std::nanf("");
    t->GetPlayer(7)->mFace = 0xFFFFFFFF;
    std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(t->Write(io));
    RefPtr<TeamRecord> back = new TeamRecord;
    int adjusted = 0;
    ASSERT_TRUE(back->Read(io, &adjusted));
    // Two corrections in the head, five in slot 2 (sex, face, bat, build and one skill) and one
    // face in slot 7 make eight. Each corrected field counts once.
    EXPECT_EQ(adjusted, 8);
    EXPECT_EQ(back->mLeague, uint32_t(LEAGUE_MENS));
    EXPECT_EQ(back->mUniform, 0u);
    const PlayerRecord* q = back->GetPlayer(2);
    EXPECT_EQ(q->mSex, 1);
    EXPECT_EQ(q->mFace, 0u);
    EXPECT_EQ(q->mBat, 0u);
    EXPECT_EQ(q->mBuild, uint32_t(BUILD_PLAIN));
    // Only finiteness is required here, so the replacement for a NaN skill is not pinned to a
    // number.
    EXPECT_TRUE(std::isfinite(q->mSkills[3]));
    EXPECT_EQ(back->GetPlayer(7)->mFace, 0u);
    // Values at the ends of their ranges are left alone.
    EXPECT_EQ(back->GetPlayer(9)->mFace, 9u);
    EXPECT_EQ(back->GetPlayer(0)->mBat, 3u);
}

TEST(TeamRecord, UnterminatedNamesAreCut) {
    RefPtr<TeamRecord> t = DistinctTeam(3);
    // Fills the name to its last byte and leaves no terminator. Read must put one there, which
    // costs the 32nd character and leaves 31.
    std::memset(t->mName, 'T', 32);
    std::memset(t->GetPlayer(0)->mName, 'P', 32);
    std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(t->Write(io));
    RefPtr<TeamRecord> back = new TeamRecord;
    ASSERT_TRUE(back->Read(io));
    EXPECT_EQ(std::string(back->GetName()), std::string(31, 'T'));
    EXPECT_EQ(std::string(back->GetPlayer(0)->GetName()), std::string(31, 'P'));
}

TEST(TeamRecord, NewTeam) {
    RefPtr<TeamRecord> t = new TeamRecord;
    EXPECT_EQ(t->mLeague, uint32_t(LEAGUE_MENS));
    EXPECT_EQ(t->mUniform | t->mId, 0u);
    EXPECT_EQ(t->mBuiltIn | t->mGeneric, 0);
    EXPECT_STREQ(t->GetName(), "");
    // A new team starts with empty slots, so it cannot be written until all ten have been filled.
    for (int s = 0; s < 10; ++s) EXPECT_EQ(t->GetPlayer(s), nullptr);
    EXPECT_STREQ(TeamRecord::GetDefaultName(), "Team Name");
}

TEST(TeamRecord, SetNameKeeps31Characters) {
    RefPtr<TeamRecord> t = new TeamRecord;
    std::string forty(40, 'x');
    // The letters cycle through the alphabet, so a name cut at the wrong end or shifted would
    // differ from the expected text.
    for (int i = 0; i < 40; ++i) forty[i] = char('a' + i % 26);
    t->SetName(forty.c_str());
    EXPECT_EQ(std::string(t->GetName()), forty.substr(0, 31));
}

TEST(TeamRecord, SlotsAndReferences) {
    RefPtr<TeamRecord> t = new TeamRecord;
    RefPtr<PlayerRecord> p = new PlayerRecord;
    EXPECT_TRUE(t->SetPlayer(p, 9));
    // One reference belongs to p and one to the slot. The refused slots 10 and -1 must take none,
    // so the count stays at 2 below.
    EXPECT_EQ(p->GetRefCount(), 2u);
    EXPECT_FALSE(t->SetPlayer(p, 10));
    EXPECT_FALSE(t->SetPlayer(p, -1));
    EXPECT_EQ(p->GetRefCount(), 2u);
    EXPECT_EQ(t->GetPlayer(9), p.Get());
    EXPECT_EQ(t->GetPlayer(10), nullptr);
    EXPECT_EQ(t->GetPlayer(-1), nullptr);
    // Storing null is how a slot is emptied: it succeeds and gives up the slot's reference.
    EXPECT_TRUE(t->SetPlayer(nullptr, 9));
    EXPECT_EQ(p->GetRefCount(), 1u);
    t->SetPlayer(p, 0);
    t = nullptr;  // releasing the team releases its players
    EXPECT_EQ(p->GetRefCount(), 1u);
}

TEST(TeamRecord, CloneIsDeepAndEqual) {
    RefPtr<TeamRecord> t = DistinctTeam(12);
    // An empty slot must stay empty in the clone and must not stop the copying of the slots after
    // it.
    t->SetPlayer(nullptr, 6);
    RefPtr<TeamRecord> c = t->Clone();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->mBuiltIn, t->mBuiltIn);
    EXPECT_EQ(c->mGeneric, t->mGeneric);
    EXPECT_EQ(c->mLeague, t->mLeague);
    EXPECT_EQ(c->mUniform, t->mUniform);
    EXPECT_EQ(c->mId, t->mId);
    EXPECT_STREQ(c->GetName(), t->GetName());
    EXPECT_EQ(c->GetPlayer(6), nullptr);
    for (int s = 0; s < 10; ++s) {
        if (s == 6) continue;
        // Different pointers show that the players were copied and not shared; the change of face
        // further down proves the same from the other side.
        ASSERT_NE(c->GetPlayer(s), t->GetPlayer(s));
        ExpectSamePlayer(*c->GetPlayer(s), *t->GetPlayer(s));
    }
    c->GetPlayer(0)->mFace = 30;
    EXPECT_EQ(t->GetPlayer(0)->mFace, 0u);
}

TEST(TeamRecord, GameStatistics) {
    RefPtr<TeamRecord> t = DistinctTeam(1);
    RefPtr<TeamRecord> other = DistinctTeam(1);
    // The teams lack different slots, so both loops over pairs meet a slot with a player on one
    // side only: slot 3 has no target and slot 5 no source.
    t->SetPlayer(nullptr, 3);
    other->SetPlayer(nullptr, 5);
    for (int s = 0; s < 10; ++s)
        if (other->GetPlayer(s)) other->GetPlayer(s)->mGameCounters[COUNTER_RUNS] = 50 + s;
    t->CopyGameStats(*other);
    EXPECT_EQ(t->GetPlayer(0)->mGameCounters[COUNTER_RUNS], 50);
    EXPECT_EQ(t->GetPlayer(5)->mGameCounters[COUNTER_RUNS], 105) << "other's slot empty: unchanged";
    EXPECT_EQ(t->GetPlayer(0)->mGameCounters[COUNTER_HITS], 101) << "all six are copied";
    t->AddGameStatsToSeason();
    // The copied 50 is added to the 205 already there, not the original 105, so the copy has to
    // come before this step.
    EXPECT_EQ(t->GetPlayer(0)->mSeasonCounters[COUNTER_RUNS], 205 + 50);
    EXPECT_EQ(t->GetPlayer(0)->mSeasonCounters[COUNTER_HOME_RUNS], 202 + 102);
    // The negative start goes through the same signed addition: -7 + 104 = 97.
    EXPECT_EQ(t->GetPlayer(0)->mSeasonCounters[COUNTER_WALKS], -7 + 104);
    // Clears the game counters only after they have been added to the season, since afterwards
    // they can no longer be recovered.
    t->ResetGameStats();
    for (int s = 0; s < 10; ++s) {
        if (!t->GetPlayer(s)) continue;
        for (int c = 0; c < 6; ++c) EXPECT_EQ(t->GetPlayer(s)->mGameCounters[c], 0);
    }
    EXPECT_EQ(t->GetPlayer(0)->mSeasonCounters[COUNTER_RUNS], 255) << "season kept";
}

// The first word shrinks to its initial and a full stop, and the rest is kept, so "Mary Ann Jones"
// gives "M. Ann Jones". Spaces at both ends and after the first word are dropped. A single word
// stays whole, and a name made only of spaces gives an empty text.
TEST(PlayerRecord, ShortNames) {
    struct Case {
        const char* name;
        const char* shortName;
    } cases[] = {
        {"John Smith", "J. Smith"},
        {"Mary Ann Jones", "M. Ann Jones"},
        {"Cher", "Cher"},
        {"Cher   ", "Cher"},
        {"  Lee   Wong  ", "L. Wong"},
        {"", ""},
        {"   ", ""},
        {"Bob\x92s Kid", "B. Kid"},
    };
    for (const Case& c : cases) {
        RefPtr<PlayerRecord> p = new PlayerRecord;
        p->SetName(c.name);
        EXPECT_EQ(p->GetShortName(), c.shortName) << '"' << c.name << '"';
        EXPECT_STREQ(p->GetName(), c.name) << "the name itself is untouched";
    }
}

TEST(PlayerRecord, BattingAverage) {
    RefPtr<PlayerRecord> p = new PlayerRecord;
    // With no at-bats the average is defined as 0, which avoids dividing zero by zero.
    EXPECT_EQ(p->GetBattingAverage(), 0.0);
    EXPECT_EQ(p->GetBattingAverageX1000(), 0);
    p->mSeasonCounters[COUNTER_HITS] = 3;
    p->mSeasonCounters[COUNTER_AT_BATS] = 9;
    EXPECT_EQ(p->GetBattingAverageX1000(), 333);
    p->mGameCounters[COUNTER_AT_BATS] = 1000;  // game counters do not count
    EXPECT_NEAR(p->GetBattingAverage(), 1.0 / 3.0, 1e-12);
    p->mSeasonCounters[COUNTER_HITS] = 2;
    p->mSeasonCounters[COUNTER_AT_BATS] = 3;
    // 2 / 3 * 1000 is 666.67, and the fraction is cut off.
    EXPECT_EQ(p->GetBattingAverageX1000(), 666) << "truncated, not rounded";
}

TEST(PlayerRecord, RandomizeSkillsRangesByBuild) {
    struct Case {
        uint32_t build;
        // The lowest value of each skill. Build 9 has the same bases as build 3, so an unknown
        // build is treated as 3 here, whereas the model names fall back to build 0.
        float base[7];
    } cases[] = {
        {0, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {1, {0.5f, 0.4f, 0.7f, 0.5f, 0.7f, 0.7f, 0.5f}},
        {2, {0.7f, 0.7f, 0.7f, 0.4f, 0.4f, 0.4f, 0.6f}},
        {3, {0.6f, 0.7f, 0.5f, 0.7f, 0.2f, 0.2f, 0.7f}},
        {9, {0.6f, 0.7f, 0.5f, 0.7f, 0.2f, 0.2f, 0.7f}},
    };
    // A fixed seed on the shared generator makes the 200 rounds for each build repeatable.
    gRandom.Seed(4242);
    for (const Case& c : cases) {
        RefPtr<PlayerRecord> p = new PlayerRecord;
        p->mBuild = c.build;
        for (int round = 0; round < 200; ++round) {
            p->RandomizeSkills();
            for (int s = 0; s < 7; ++s) {
                EXPECT_GE(p->mSkills[s], c.base[s] - 1e-6f) << c.build << " skill " << s;
                // The random part is 0 to 29 hundredths, so a base of 0.7 may reach 0.99. The
                // small margin absorbs float rounding.
                EXPECT_LE(p->mSkills[s], c.base[s] + 0.29f + 1e-6f) << c.build << " skill " << s;
            }
        }
    }
}

TEST(PlayerRecord, RandomizeSkillsDrawOrder) {
    // Skill 2 takes the second draw and skill 1 the third (Skinny: their bases differ too).
    gRandom.Seed(4242);
    // A private generator with the same seed replays the draws that RandomizeSkills takes from
    // gRandom.
    nixRandom model(4242);
    RefPtr<PlayerRecord> p = new PlayerRecord;
    p->mBuild = BUILD_SKINNY;
    p->RandomizeSkills();
    const float base[7] = {0.5f, 0.4f, 0.7f, 0.5f, 0.7f, 0.7f, 0.5f};
    const int order[7] = {0, 2, 1, 3, 4, 5, 6};
    // Walks the skills in draw order. A draw with remainder 12 gives skill 0 the value 0.5 + 0.12.
    // Each skill takes one draw, so a different order would pair a base with the wrong number.
    for (int skill : order) EXPECT_EQ(p->mSkills[skill], base[skill] + float(model.Next() % 30) * 0.01f) << skill;
    // Equal states mean that RandomizeSkills used exactly seven draws; an extra one would shift
    // what later users of gRandom receive.
    EXPECT_EQ(gRandom.GetState(), model.GetState());
}

TEST(PlayerRecord, CloneCopiesEveryField) {
    RefPtr<PlayerRecord> p = DistinctPlayer(3);
    RefPtr<PlayerRecord> c = p->Clone();
    ASSERT_TRUE(c);
    // The clone's only reference is the one held by c, so the record is freed together with it.
    EXPECT_EQ(c->GetRefCount(), 1u);
    ExpectSamePlayer(*c, *p);
}
