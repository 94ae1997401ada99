/*
 * Checks how the team database creates, loads, repairs and saves its file, working on real files
 * in scratch folders. Opening a missing or damaged file generates the default leagues from the
 * game-wide random generator, so the tests seed it and reset the league counters before opening,
 * then compare the result with fixed tables and a separate model of the draws. Other tests build a
 * small valid file, alter bytes at known offsets and look at what Open makes of it. The save tests
 * inject faults through a process-wide hook, which has to be cleared afterwards.
 */
#include "game/data/TeamDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/DefaultLeagues.h"
#include "game/data/TeamList.h"
#include "platform/PlatformSafeFile.h"
#include "tests/game/data/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeed = 20240611;
// A team is 46 bytes of its own followed by ten players of 141 bytes each: 46 + 1410 = 1456.
constexpr size_t kTeamBytes = 1456;
// An 8-byte head and 138 teams: 8 + 138 * 1456 = 200936.
constexpr size_t kDefaultFileBytes = 200936;

// Reads four bytes, lowest first, whatever the host's byte order. The caller makes sure that at +
// 3 is inside the buffer.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The reverse of U32At: it overwrites four bytes in place and does not grow the buffer.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Opens a fresh database at 'path' from a known random state.
bool OpenSeeded(TeamDatabase& db, const std::string& path) {
    // Both resets are needed for a repeatable result: the draws come from the generator, while
    // faces and names run on counters that would otherwise carry on from an earlier test in the
    // same process.
    gRandom.Seed(kSeed);
    ResetDefaultLeagueCounters();
    return db.Open(path.c_str());
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make the comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}

// A small valid team file of 'count' teams, made through the records themselves.
std::vector<uint8_t> SmallTeamFile(int count, uint32_t firstId = 1) {
    RefPtr<TeamList> list = new TeamList;
    // Each team uses eleven ids, its own and ten for its players. Starting at 40, the teams get
    // 40, 51 and 62, and 73 is the next free one.
    list->SetNextFreeId(firstId);
    for (int t = 0; t < count; ++t) {
        RefPtr<TeamRecord> team = new TeamRecord;
        team->SetName(("Team " + std::to_string(t)).c_str());
        team->mId = list->GetNextFreeId();
        team->mUniform = uint32_t(t);
        list->Add(team);
        for (int s = 0; s < 10; ++s) {
            RefPtr<PlayerRecord> p = new PlayerRecord;
            p->SetName(("Player " + std::to_string(t) + "-" + std::to_string(s)).c_str());
            // Player ids follow the team's id by slot: team 40 has players 41 to 50.
            p->mId = team->mId + uint32_t(s) + 1;
            p->mFace = uint32_t(s);
            list->AddPlayer(team, p, s);
        }
    }
    std::ostringstream out(std::ios::binary);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(list->Write(out));
    std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A model of the generated draws, written from the description of the leagues, to check the
// generator's order of draws and its arithmetic.
struct ModelPlayer {
    uint32_t build;
    float skills[7];
    // The spare value is compared with the walks counter.
    int32_t atBats, hits, rbi, runs, spare, homeRuns;
    // Drawn only for generated players; it stays 0, and is not compared, for the team with fixed
    // looks.
    uint32_t batsLeft;
};

// Replays one player's draws on the given generator, leaving it where the next player begins. A
// generated player takes 14 draws: build, seven skills, at-bats, average, runs, spare, home runs
// and handedness. With a given build the first and last fall away, leaving 12. The home-run draw
// can be skipped, which makes either count one less.
ModelPlayer ModelDraws(nixRandom& r, uint32_t build, bool drawBuild) {
    static const float bases[4][7] = {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                                      {0.5f, 0.4f, 0.7f, 0.5f, 0.7f, 0.7f, 0.5f},
                                      {0.7f, 0.7f, 0.7f, 0.4f, 0.4f, 0.4f, 0.6f},
                                      {0.6f, 0.7f, 0.5f, 0.7f, 0.2f, 0.2f, 0.7f}};
    ModelPlayer m{};
    m.build = drawBuild ? uint32_t(r.Next() % 4) : build;
    // The third skill is drawn before the second, and the list keeps that order. Each skill is its
    // build's base plus 0 to 0.29. The arithmetic stays in float because the results are compared
    // for exact equality.
    for (int s : {0, 2, 1, 3, 4, 5, 6}) m.skills[s] = bases[m.build][s] + float(r.Next() % 30) * 0.01f;
    m.atBats = r.Next() % 50 + 30;
    // A batting average in thousandths. With a third skill of 0.5 the range is 168 wide, so x runs
    // from 189 to 356. An x of 250 over 50 at-bats gives 12.5, cut to 12 hits.
    int32_t x = r.Next() % int32_t(std::trunc(m.skills[2] * 336)) + 189;
    m.hits = int32_t(std::trunc(float(x) * 0.001f * float(m.atBats)));
    m.rbi = int32_t(std::trunc(m.skills[1] * float(m.hits) * 0.5f));
    // The divisor cannot be zero: the fewest hits are 30 at-bats at 0.189, which is 5.67 cut to 5,
    // and half of that is 2.
    m.runs = r.Next() % (m.hits / 2);
    m.spare = r.Next() % 25;
    int32_t e = int32_t(std::trunc(m.skills[1] * float(m.hits) * 0.4f));
    // With few hits the limit can be zero, as in 0.4 * 5 * 0.4 = 0.8 cut to 0. Then no number is
    // drawn at all; drawing one anyway would shift every later player.
    m.homeRuns = e ? r.Next() % e : 0;
    // Handedness comes last, with a chance of 20 in 100.
    if (drawBuild) m.batsLeft = (r.Next() % 100 < 20) ? 1 : 0;
    return m;
}

// Handedness is left to the caller, since it is drawn only for generated players. The game
// counters must be zero because generated statistics belong to the season.
void ExpectPlayerMatchesModel(const PlayerRecord& p, const ModelPlayer& m, const std::string& where) {
    EXPECT_EQ(p.mBuild, m.build) << where;
    for (int s = 0; s < 7; ++s) EXPECT_EQ(p.mSkills[s], m.skills[s]) << where << " skill " << s;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_AT_BATS], m.atBats) << where;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_HITS], m.hits) << where;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_RBI], m.rbi) << where;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_RUNS], m.runs) << where;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_WALKS], m.spare) << where;
    EXPECT_EQ(p.mSeasonCounters[COUNTER_HOME_RUNS], m.homeRuns) << where;
    for (int c = 0; c < 6; ++c) EXPECT_EQ(p.mGameCounters[c], 0) << where;
}

// The hook is shared by the whole process, so the destructor clears it even when a failed ASSERT
// leaves the scope early. A hook left behind would break later saves and could refer to dead
// locals.
class FaultHookGuard {
public:
    explicit FaultHookGuard(PlatformSafeFile::FaultHook hook) { PlatformSafeFile::SetFaultHook(std::move(hook)); }
    ~FaultHookGuard() { PlatformSafeFile::SetFaultHook(nullptr); }
};

}  // namespace

TEST(TeamDatabase, FirstStartWritesTheDefaultLeagues) {
    DataScratchFolder folder;
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, folder.File("qvt.asa")));
    std::vector<uint8_t> file = ReadAll(folder.File("qvt.asa"));
    ASSERT_EQ(file.size(), kDefaultFileBytes);
    EXPECT_EQ(U32At(file, 0), 138u);
    // The next free id follows 138 teams of eleven ids each: 1 + 138 * 11 = 1519.
    EXPECT_EQ(U32At(file, 4), 1519u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"qvt.asa"}) << "no temporary file left";

    TeamList* list = db.GetTeamList();
    ASSERT_EQ(list->Count(), 138);
    const LeagueKind order[3] = {LEAGUE_MENS, LEAGUE_WOMENS, LEAGUE_CO_REC};
    // The leagues share team names, and the number of leading spaces is what keeps them apart in
    // one list.
    const char* prefixes[3] = {" ", "  ", "   "};
    const char* firstSix[6] = {"QVT", "Bloomington", "Blue Devils", "Ponies", "Morvane", "Quillion"};
    for (int i = 0; i < 138; ++i) {
        const TeamRecord* t = list->At(i);
        // Each league fills 46 places in a row: index 50 is league 1, team 4. The first six of a
        // league are the named ones, the other forty are generic.
        int league = i / 46, k = i % 46;
        std::string where = "team " + std::to_string(i);
        EXPECT_EQ(t->mLeague, uint32_t(order[league])) << where;
        EXPECT_EQ(t->mId, uint32_t(1 + 11 * i)) << where;
        EXPECT_EQ(t->mBuiltIn, 1) << where;
        EXPECT_EQ(t->mGeneric, k >= 6 ? 1 : 0) << where;
        std::string name = t->GetName();
        ASSERT_EQ(name.compare(0, strlen(prefixes[league]), prefixes[league]), 0) << where;
        // A single space would also match the start of a two-space name, so the character after
        // the prefix is checked as well.
        EXPECT_NE(name[strlen(prefixes[league])], ' ') << where << ": the prefix is exactly the league's";
        if (k < 6) {
            EXPECT_EQ(name, std::string(prefixes[league]) + firstSix[k]) << where;
            EXPECT_EQ(t->mUniform, uint32_t(k)) << where;
        } else {
            // Named teams wear the uniform of their own index, 0 to 5; generic ones draw from the
            // rest, 6 to 30.
            EXPECT_GE(t->mUniform, 6u) << where;
            EXPECT_LE(t->mUniform, 30u) << where;
        }
        for (int s = 0; s < 10; ++s) {
            const PlayerRecord* p = t->GetPlayer(s);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->mId, t->mId + uint32_t(s) + 1) << where;
            // In the co-rec league the sexes alternate by slot, with men in the odd ones.
            bool male = order[league] == LEAGUE_MENS || (order[league] == LEAGUE_CO_REC && s % 2 == 1);
            EXPECT_EQ(p->mSex, male ? 1 : 0) << where << " slot " << s;
        }
    }
    EXPECT_STREQ(list->At(46)->GetName(), "  QVT");
    EXPECT_STREQ(list->At(46 + 6)->GetName(), "  Tadpoles");
    // The escape ends at the s, which is not a hex digit, so it stands for one byte of the name.
    EXPECT_STREQ(list->At(6 + 39)->GetName(), " Vick\x92s Consulting");
    // The space at the end belongs to the stored name.
    EXPECT_STREQ(list->At(92 + 6 + 33)->GetName(), "   Tough Guys ");
    EXPECT_EQ(list->At(92)->mId, 1013u);
    EXPECT_EQ(list->At(46)->mId, 507u);
    EXPECT_EQ(list->At(45)->mId, 496u);
    // The search takes the whole name with its prefix, so the bare name is found nowhere, and one
    // or two spaces select the league.
    EXPECT_EQ(list->IndexOf("Tadpoles"), -1);
    EXPECT_EQ(list->IndexOf(" Tadpoles"), 6);
    EXPECT_EQ(list->IndexOf("  Tadpoles"), 52);
}

TEST(TeamDatabase, DefaultRostersFollowTheirTablesAndCounters) {
    DataScratchFolder folder;
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, folder.File("qvt.asa")));
    TeamList* list = db.GetTeamList();

    // The named team: Mens team 5, fixed looks, no counter moves.
    const uint32_t faces[10] = {24, 27, 26, 30, 4, 0, 28, 6, 9, 29};
    const uint32_t builds[10] = {0, 2, 0, 2, 1, 2, 2, 0, 1, 2};
    const uint32_t left[10] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    std::set<std::string> namedNames;
    for (int s = 0; s < 10; ++s) {
        const PlayerRecord* p = list->At(5)->GetPlayer(s);
        EXPECT_EQ(p->mSex, 1);
        EXPECT_EQ(p->mFace, faces[s]) << s;
        EXPECT_EQ(p->mBuild, builds[s]) << s;
        EXPECT_EQ(p->mBatsLeft, left[s]) << s;
        namedNames.insert(p->GetName());
    }
    EXPECT_EQ(namedNames.size(), 10u);

    // Generated players in generation order: faces run 0-30 over both sexes, and each sex's
    // names repeat with a period of 60.
    std::vector<const PlayerRecord*> generated, males, females;
    for (int i = 0; i < 138; ++i) {
        // Team 5 has fixed looks and does not advance the counters. Leaving it out gives 137 * 10
        // = 1370 players whose faces can be checked against their running index.
        if (i == 5) continue;
        for (int s = 0; s < 10; ++s) {
            const PlayerRecord* p = list->At(i)->GetPlayer(s);
            generated.push_back(p);
            (p->mSex ? males : females).push_back(p);
        }
    }
    ASSERT_EQ(generated.size(), 1370u);
    for (size_t k = 0; k < generated.size(); ++k) EXPECT_EQ(generated[k]->mFace, k % 31) << k;
    // Men and women have separate name counters, so each group is checked in its own order; a
    // single list over both would not repeat every sixty.
    for (auto* group : {&males, &females}) {
        std::set<std::string> firstRound;
        for (size_t k = 0; k < group->size(); ++k) {
            std::string name = (*group)[k]->GetName();
            ASSERT_FALSE(name.empty());
            ASSERT_LE(name.size(), 31u);
            // The first sixty are collected to be counted as different; each later name must equal
            // the one sixty places before it.
            if (k < 60) firstRound.insert(name);
            else EXPECT_EQ(name, (*group)[k - 60]->GetName()) << k;
        }
        EXPECT_EQ(firstRound.size(), 60u) << "sixty different names";
    }
    std::set<std::string> maleNames, femaleNames;
    for (auto* p : males) maleNames.insert(p->GetName());
    for (auto* p : females) femaleNames.insert(p->GetName());
    // The fixed team is all male, so the male names are the ones its players could clash with.
    for (const std::string& n : namedNames) EXPECT_EQ(maleNames.count(n), 0u) << n;

    // Statistics are season values only, within what the skills allow.
    int leftHanded = 0;
    for (const PlayerRecord* p : generated) {
        const int32_t* season = p->mSeasonCounters;
        EXPECT_GE(season[COUNTER_AT_BATS], 30);
        EXPECT_LE(season[COUNTER_AT_BATS], 79);
        EXPECT_LE(season[COUNTER_HITS], season[COUNTER_AT_BATS]);
        // The draw is below half the hits, so runs stay under that half. The floor of 1 keeps the
        // bound meaningful if the half were zero.
        EXPECT_LT(season[COUNTER_RUNS], std::max(1, season[COUNTER_HITS] / 2));
        EXPECT_LT(season[COUNTER_WALKS], 25);
        EXPECT_LE(season[COUNTER_HOME_RUNS], season[COUNTER_HITS]);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(p->mGameCounters[c], 0);
        EXPECT_LT(p->mBuild, 4u);
        leftHanded += int(p->mBatsLeft);
    }
    // One in five of 1370 is 274. The bounds of 137 and 411 leave wide room for chance while still
    // catching a wrong share.
    EXPECT_GT(leftHanded, 1370 / 10);
    EXPECT_LT(leftHanded, 1370 * 3 / 10);
}

TEST(TeamDatabase, DefaultLeagueDrawOrder) {
    DataScratchFolder folder;
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, folder.File("qvt.asa")));
    TeamList* list = db.GetTeamList();
    // Starts from the same seed as the database and stays in step as long as it takes exactly the
    // same draws. That works from the first team because the men's league is generated first.
    nixRandom model(kSeed);
    // The whole Mens league, team by team: the uniform draw of a generic team comes before its
    // players, and each generated player draws build, skills, season and handedness in turn.
    for (int i = 0; i < 46; ++i) {
        const TeamRecord* t = list->At(i);
        if (i >= 6) {
            // This comparison also advances the model. Without the draw, every player after it
            // would be compared with the wrong numbers.
            EXPECT_EQ(t->mUniform, uint32_t(model.Next() % 25 + 6)) << "team " << i;
        }
        for (int s = 0; s < 10; ++s) {
            const PlayerRecord* p = t->GetPlayer(s);
            std::string where = "team " + std::to_string(i) + " slot " + std::to_string(s);
            // The build is passed in for team 5 only to be used as given; for the other teams the
            // model draws its own and ignores the argument.
            ModelPlayer m = ModelDraws(model, p->mBuild, i != 5);
            if (i != 5) {
                EXPECT_EQ(p->mBatsLeft, m.batsLeft) << where;
            }
            ExpectPlayerMatchesModel(*p, m, where);
        }
    }
}

TEST(TeamDatabase, ReopeningLoadsWithoutChange) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    {
        // The inner scope ends this database before the file is read and opened again.
        TeamDatabase db;
        ASSERT_TRUE(OpenSeeded(db, path));
    }
    std::vector<uint8_t> before = ReadAll(path);
    TeamDatabase again;
    gRandom.Seed(1);  // a different state: a regeneration would show
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(again.GetTeamList()->Count(), 138);
    EXPECT_EQ(again.GetTeamList()->GetNextFreeId(), 1519u);
    // Saving straight after loading turns the comparison of all records into a comparison of
    // bytes: a field lost or altered in reading would show in the file.
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadAll(path), before) << "every team read back equals what was written";
}

TEST(TeamDatabase, EditingOneTeamKeepsEveryOtherTeamByteForByte) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, path));
    std::vector<uint8_t> before = ReadAll(path);
    TeamList* list = db.GetTeamList();
    const int edited = 50;
    // The edit is made on a clone that then takes the original's place in the list, so the
    // position in the file stays the same.
    RefPtr<TeamRecord> clone = list->At(edited)->Clone();
    clone->SetName("Edited Team");
    clone->GetPlayer(3)->mFace = 12;
    ASSERT_TRUE(list->Replace(list->At(edited), clone));
    ASSERT_TRUE(db.Save());
    std::vector<uint8_t> after = ReadAll(path);
    ASSERT_EQ(after.size(), before.size());
    // Team 50 takes the bytes from 8 + 50 * 1456 = 72808 up to 74264. Everything before and after
    // must be unchanged, head included.
    size_t start = 8 + edited * kTeamBytes, end = start + kTeamBytes;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + long(start), after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + long(end), before.end(), after.begin() + long(end)));
    // Shows that the edit reached the file; otherwise a save that wrote nothing would pass the two
    // checks above.
    EXPECT_FALSE(std::equal(before.begin() + long(start), before.begin() + long(end), after.begin() + long(start)));
    TeamDatabase reread;
    ASSERT_TRUE(reread.Open(path.c_str()));
    EXPECT_STREQ(reread.GetTeamList()->At(edited)->GetName(), "Edited Team");
    EXPECT_EQ(reread.GetTeamList()->At(edited)->GetPlayer(3)->mFace, 12u);
}

TEST(TeamDatabase, DamagedFilesAreKeptAndReplacedByTheDefaultLeagues) {
    // Ids begin at 40 so that the later check for id 1 proves nothing was carried over from the
    // damaged file.
    std::vector<uint8_t> good = SmallTeamFile(3, 40);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // The head is two 4-byte values, so six bytes break off inside the second.
    cases.push_back({"head cut short", {good.begin(), good.begin() + 6}});
    cases.push_back({"no teams", {good.begin(), good.begin() + 8}});
    cases.push_back({"last team cut short", {good.begin(), good.end() - 1}});
    // The head still promises three teams while only two follow.
    cases.push_back({"one team cut away", {good.begin(), good.end() - long(kTeamBytes)}});
    std::vector<uint8_t> oversized = good;
    oversized.insert(oversized.end(), 100, 0xEE);
    cases.push_back({"bytes after the last team", oversized});
    std::vector<uint8_t> zero = good;
    PutU32(zero, 0, 0);
    cases.push_back({"count 0", zero});
    std::vector<uint8_t> negative = good;
    PutU32(negative, 0, 0xFFFFFFFF);
    cases.push_back({"count -1", negative});
    std::vector<uint8_t> huge = good;
    // This count is positive as a signed number, but its teams would need far more bytes than the
    // file has.
    PutU32(huge, 0, 0x7FFFFFFF);
    cases.push_back({"count far beyond the file", huge});
    std::vector<uint8_t> garbage(4000);
    // A fixed pattern rather than random bytes, so a failure can be repeated. Its first four bytes
    // read as 0x900D8A07, a negative count when taken as signed.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    cases.push_back({"garbage", garbage});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataScratchFolder folder;
        std::string path = folder.File("qvt.asa");
        WriteAll(path, c.bytes);
        TeamDatabase db;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(OpenSeeded(db, path));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("qvt.asa.damaged"), std::string::npos) << err;
        EXPECT_EQ(ReadAll(path + ".damaged"), c.bytes) << "the damaged file is kept whole";
        EXPECT_EQ(ReadAll(path).size(), kDefaultFileBytes);
        EXPECT_EQ(db.GetTeamList()->Count(), 138);
        EXPECT_EQ(db.GetTeamList()->At(0)->mId, 1u) << "ids start over";
        EXPECT_EQ(db.GetTeamList()->GetNextFreeId(), 1519u);
    }
}

TEST(TeamDatabase, ASecondDamagedFileDoesNotOverwriteTheFirst) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    // An earlier damaged file already holds the usual name, so the new one has to go to a numbered
    // name.
    WriteAll(path + ".damaged", {1, 2, 3});
    // Five bytes are fewer than the head needs, which is enough to count as damaged.
    WriteAll(path, {9, 9, 9, 9, 9});
    TeamDatabase db;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenSeeded(db, path));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(path + ".damaged"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadAll(path + ".damaged-2"), (std::vector<uint8_t>{9, 9, 9, 9, 9}));
}

TEST(TeamDatabase, OutOfRangeValuesKeepThePlayersTeams) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    std::vector<uint8_t> file = SmallTeamFile(3, 40);
    // Slot 2 of the second team: past the file's head and the first team, then past 46 bytes of
    // team data and two players, which is offset 1792.
    const size_t team1 = 8 + kTeamBytes, player = team1 + 46 + 2 * 141;
    PutU32(file, team1 + 1, 7);      // league
    // The first value past the highest uniform, 30. Likewise the build below is set to 4, one past
    // the highest, 3.
    PutU32(file, team1 + 5, 31);     // uniform
    file[player + 44] = 5;           // sex
    PutU32(file, player + 45, 99);   // face
    PutU32(file, player + 49, 5);    // bat
    PutU32(file, player + 53, 4);    // build
    WriteAll(path, file);
    TeamDatabase db;
    testing::internal::CaptureStderr();
    // Opened without seeding, since a file with readable teams is repaired and no league is
    // generated.
    ASSERT_TRUE(db.Open(path.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    // One for each of the six fields altered above, so a repair missed or counted twice would
    // show.
    EXPECT_NE(err.find("6 values"), std::string::npos) << err;
    TeamList* list = db.GetTeamList();
    ASSERT_EQ(list->Count(), 3) << "no team lost";
    EXPECT_STREQ(list->At(1)->GetName(), "Team 1");
    EXPECT_EQ(list->At(1)->mLeague, uint32_t(LEAGUE_MENS));
    EXPECT_EQ(list->At(1)->mUniform, 0u);
    const PlayerRecord* p = list->At(1)->GetPlayer(2);
    // An unknown sex becomes 1, while face, bat, build and uniform fall back to 0.
    EXPECT_EQ(p->mSex, 1);
    EXPECT_EQ(p->mFace, 0u);
    EXPECT_EQ(p->mBat, 0u);
    EXPECT_EQ(p->mBuild, 0u);
    EXPECT_STREQ(p->GetName(), "Player 1-2");
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_EQ(ReadAll(path), file) << "nothing is written until the player saves";
}

TEST(TeamDatabase, RepeatedTeamIdsAreMadeUnique) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    std::vector<uint8_t> file = SmallTeamFile(3, 40);  // ids 40, 51, 62; next free id 73
    // A team's id stands 41 bytes into its record.
    PutU32(file, 8 + 2 * kTeamBytes + 41, 40);           // team 2 repeats team 0's id
    PutU32(file, 4, 2);                                  // and the head's next free id is stale
    WriteAll(path, file);
    TeamDatabase db;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(db.Open(path.c_str()));
    testing::internal::GetCapturedStderr();
    TeamList* list = db.GetTeamList();
    ASSERT_EQ(list->Count(), 3);
    std::set<uint32_t> ids;
    for (int i = 0; i < 3; ++i) ids.insert(list->At(i)->mId);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(list->At(0)->mId, 40u);
    EXPECT_EQ(list->At(1)->mId, 51u);
    uint32_t renumbered = list->At(2)->mId;
    // The first two teams hold 40 to 61 with their players, so the new id has to lie beyond that.
    EXPECT_GE(renumbered, 62u);
    // The players are renumbered along with their team: slot 9 has the team's id plus 10.
    EXPECT_EQ(list->At(2)->GetPlayer(9)->mId, renumbered + 10);
    // The stale 2 from the head must not survive, or new teams would be given ids already in use.
    // The next free id lies past the whole block of eleven.
    EXPECT_GE(list->GetNextFreeId(), renumbered + 11);
    // A team added now takes an id no other team holds.
    RefPtr<TeamRecord> t = new TeamRecord;
    t->mId = list->GetNextFreeId();
    EXPECT_EQ(ids.count(t->mId), 0u);
}

TEST(TeamDatabase, ASaveFailingAtAnyStepLeavesTheOldFileWhole) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, path));
    std::vector<uint8_t> old = ReadAll(path);
    // Makes the list differ from the file, so that a save which touched the old file would be
    // noticed.
    db.GetTeamList()->At(0)->SetName("Changed");
    using Step = PlatformSafeFile::Step;
    struct Case {
        Step step;
        int occurrence;  // fail the n-th time the step comes
    } cases[] = {{Step::CREATE_TEMPORARY, 0}, {Step::WRITE, 0}, {Step::WRITE, 1}, {Step::WRITE, 3},
                 {Step::SYNC, 0},             {Step::CLOSE, 0}, {Step::RENAME, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step) * 10 + c.occurrence);
        int seen = 0;
        // The count goes up only when the step matches, because the second half is not evaluated
        // otherwise. For the write case with 3, the fourth write fails. The guard is declared
        // after the counter, so the hook is gone before the counter it refers to.
        FaultHookGuard guard([&](Step s) { return s == c.step && seen++ == c.occurrence; });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(db.Save());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot be saved"), std::string::npos) << err;
        // Besides showing that the fault took place, this shows that the step was not tried again
        // after it failed.
        EXPECT_EQ(seen, c.occurrence + 1) << "the step was reached";
        EXPECT_EQ(ReadAll(path), old);
        // A failed save must also remove its temporary file, leaving just the team file in the
        // folder.
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"qvt.asa"});
    }
    ASSERT_TRUE(db.Save()) << "with no fault the save goes through";
    std::vector<uint8_t> saved = ReadAll(path);
    EXPECT_EQ(saved.size(), old.size());
    // The name begins 9 bytes into the first team, after the 8-byte head. The length is given
    // explicitly so that the closing zero is compared too.
    EXPECT_EQ(std::string(saved.begin() + 9 + 8, saved.begin() + 9 + 8 + 8), std::string("Changed\0", 8));
}

TEST(TeamDatabase, ASaveCutShortByACrashLeavesTheOldFileWhole) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    TeamDatabase db;
    ASSERT_TRUE(OpenSeeded(db, path));
    std::vector<uint8_t> old = ReadAll(path);
    db.GetTeamList()->At(7)->SetName("After The Crash");
    using Step = PlatformSafeFile::Step;
    for (Step step : {Step::CREATE_TEMPORARY, Step::WRITE, Step::SYNC, Step::CLOSE, Step::RENAME}) {
        for (int occurrence : {0, 2}) {
            // Writing is the step tried at a later occurrence as well: 2 stops the process at its
            // third write.
            if (occurrence > 0 && step != Step::WRITE) continue;
            SCOPED_TRACE(int(step) * 10 + occurrence);
            // The save runs in a child process, so the exit ends the child alone and this process
            // keeps its database and can look at the file. If the step were not reached, the child
            // would exit with 0 and the check would fail.
            EXPECT_EXIT(
                {
                    int seen = 0;
                    PlatformSafeFile::SetFaultHook([&](Step s) {
                        // Exits at once, with no destructors or cleanup, so unlike a failed save
                        // this can leave a temporary file behind.
                        if (s == step && seen++ == occurrence) ::_exit(7);  // the process dies here
                        return false;
                    });
                    db.Save();
                    ::_exit(0);
                },
                testing::ExitedWithCode(7), "");
            EXPECT_EQ(ReadAll(path), old);
            // A fresh database opens the folder as the dead child left it, as the next start of
            // the game would.
            TeamDatabase reader;
            ASSERT_TRUE(reader.Open(path.c_str())) << "the file still loads";
            EXPECT_EQ(reader.GetTeamList()->Count(), 138);
        }
    }
}

TEST(TeamDatabase, PathLimitAndClose) {
    // 260 characters are already too many, and an empty path is refused as well.
    std::string tooLong(260, 'a');
    TeamDatabase db;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.Open(tooLong.c_str()));
    EXPECT_FALSE(db.Open(""));
    testing::internal::GetCapturedStderr();
    // The failed opens left no path to save to. The same object can still be opened properly
    // afterwards, as the next lines do.
    EXPECT_FALSE(db.Save());
    DataScratchFolder folder;
    ASSERT_TRUE(OpenSeeded(db, folder.File("qvt.asa")));
    // A second owner keeps the list alive past Close, so its reference count can be read
    // afterwards. A count of 1 shows that the database let go of its own.
    RefPtr<TeamList> held = db.GetTeamList();
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(db.GetTeamList(), nullptr);
    EXPECT_EQ(db.GetPath(), "");
    EXPECT_EQ(held->GetRefCount(), 1u);
    // A closed database refuses to save, just like one that was not opened.
    EXPECT_FALSE(db.Save());
}
