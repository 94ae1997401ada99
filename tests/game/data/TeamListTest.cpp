/*
 * Exercises the team list through its public calls: adding, removing, replacing, searching, saving
 * and loading teams. A shared helper builds a ten-player team numbered from the list's next free
 * id, and a successful Add moves that counter past the team's ids. Helper and list therefore work
 * in turn: a team has to be added before the next one is built, or both would carry the same ids.
 */
#include "game/data/TeamList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/data/DataTestSupport.h"

namespace {

// Only reads the counter and takes no ids itself. The team gets the free id and its players the
// ten after it, so a team spans 11 ids: with 1519 free, the players get 1520 to 1529. The result
// is a raw pointer that the caller must put in a RefPtr or hand to the list.
TeamRecord* FullTeam(TeamList& list, const char* name) {
    auto* team = new TeamRecord;
    team->SetName(name);
    team->mId = list.GetNextFreeId();
    for (int s = 0; s < 10; ++s) {
        auto* p = new PlayerRecord;
        p->mId = team->mId + uint32_t(s) + 1;
        team->SetPlayer(p, s);
    }
    return team;
}

}  // namespace

TEST(TeamList, AddNumbersAndRemoveKeepsOrder) {
    RefPtr<TeamList> list = new TeamList;
    EXPECT_EQ(list->GetNextFreeId(), 1u);
    list->SetNextFreeId(1519);
    RefPtr<TeamRecord> a = FullTeam(*list, "A");
    EXPECT_TRUE(list->Add(a));
    EXPECT_EQ(a->mId, 1519u);
    EXPECT_EQ(a->GetPlayer(0)->mId, 1520u);
    EXPECT_EQ(a->GetPlayer(9)->mId, 1529u);
    EXPECT_EQ(list->GetNextFreeId(), 1530u);
    RefPtr<TeamRecord> b = FullTeam(*list, "B");
    list->Add(b);
    RefPtr<TeamRecord> c = FullTeam(*list, "C");
    list->Add(c);
    EXPECT_FALSE(list->Add(nullptr));
    list->Remove(b);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->At(0), a.Get());
    EXPECT_EQ(list->At(1), c.Get());
    // Three teams of 11 ids: 1519 + 33 = 1552. The refused null took none.
    EXPECT_EQ(list->GetNextFreeId(), 1552u) << "removing does not give ids back";
    list->Remove(b);  // not in the list: nothing happens
    EXPECT_EQ(list->Count(), 2);
    // Only the local RefPtr still holds the team, so the second Remove released nothing further.
    EXPECT_EQ(b->GetRefCount(), 1u);
    EXPECT_EQ(list->At(2), nullptr);
    EXPECT_EQ(list->At(-1), nullptr);
}

TEST(TeamList, IdsThatWouldRunOutAreRefused) {
    RefPtr<TeamList> list = new TeamList;
    // Eleven ids from here pass the 32-bit limit: the player in slot 7 would wrap round to id 0.
    list->SetNextFreeId(0xFFFFFFF8u);
    RefPtr<TeamRecord> t = FullTeam(*list, "Last");
    EXPECT_FALSE(list->Add(t));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->GetNextFreeId(), 0xFFFFFFF8u);
}

TEST(TeamList, IndexOfIsExact) {
    RefPtr<TeamList> list = new TeamList;
    list->Add(FullTeam(*list, " Hawks"));
    list->Add(FullTeam(*list, "  Hawks"));
    list->Add(FullTeam(*list, " Hawks"));
    // Two teams have this name; the first one's index is returned.
    EXPECT_EQ(list->IndexOf(" Hawks"), 0);
    EXPECT_EQ(list->IndexOf("  Hawks"), 1);
    EXPECT_EQ(list->IndexOf("Hawks"), -1);
    EXPECT_EQ(list->IndexOf(" hawks"), -1);
    EXPECT_EQ(list->IndexOf(nullptr), -1);
}

TEST(TeamList, ReplaceAndAddPlayer) {
    RefPtr<TeamList> list = new TeamList;
    RefPtr<TeamRecord> a = FullTeam(*list, "A");
    list->Add(a);
    RefPtr<TeamRecord> clone = a->Clone();
    EXPECT_TRUE(list->Replace(a, clone));
    EXPECT_EQ(list->At(0), clone.Get());
    EXPECT_EQ(a->GetRefCount(), 1u);
    EXPECT_FALSE(list->Replace(a, clone)) << "the old team is no longer in the list";
    RefPtr<PlayerRecord> p = new PlayerRecord;
    EXPECT_TRUE(list->AddPlayer(clone, p, 3));
    EXPECT_EQ(clone->GetPlayer(3), p.Get());
    EXPECT_FALSE(list->AddPlayer(nullptr, p, 3));
    // Slots run from 0 to 9.
    EXPECT_FALSE(list->AddPlayer(clone, p, 10));
    EXPECT_TRUE(list->Clear());
    EXPECT_EQ(list->Count(), 0);
    // Clear keeps the counter: 1 + 11 for the one team added, as the clone took no new ids.
    EXPECT_EQ(list->GetNextFreeId(), 12u);
}

TEST(TeamList, SavesThatCannotBeWholeTouchNothing) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    // Known bytes that show whether a refused save wrote to the file.
    WriteAll(path, {1, 2, 3, 4});
    RefPtr<TeamList> list = new TeamList;
    std::string reason;
    EXPECT_FALSE(list->Save(path.c_str(), &reason)) << "an empty list";
    EXPECT_EQ(reason, "the list holds no team");
    list->Add(FullTeam(*list, "A"));
    RefPtr<TeamRecord> gap = FullTeam(*list, "B");
    gap->SetPlayer(nullptr, 4);
    list->Add(gap);
    EXPECT_FALSE(list->Save(path.c_str(), &reason)) << "a team with an empty slot";
    // The number is the team's index from 0, so this is the second team.
    EXPECT_EQ(reason, "team 1 has an empty player slot");
    EXPECT_EQ(ReadAll(path), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Just the original file remains, with no leftover beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(TeamList, SaveIntoAMissingFolderFails) {
    DataScratchFolder folder;
    std::string path = folder.File("no/such/folder/qvt.asa");
    RefPtr<TeamList> list = new TeamList;
    list->Add(FullTeam(*list, "A"));
    std::string reason;
    EXPECT_FALSE(list->Save(path.c_str(), &reason));
    EXPECT_NE(reason.find("temporary"), std::string::npos) << reason;
}

TEST(TeamList, LoadKeepsTheHeadsNextFreeIdEvenWhenRefused) {
    DataScratchFolder folder;
    std::string path = folder.File("qvt.asa");
    // Both numbers are little-endian: 0x10, 0x27 reads as 0x2710, which is 10000.
    WriteAll(path, {0, 0, 0, 0, 0x10, 0x27, 0, 0});  // no teams, next free id 10000
    RefPtr<TeamList> list = new TeamList;
    std::string reason;
    EXPECT_FALSE(list->Load(path.c_str(), &reason));
    EXPECT_EQ(reason, "it holds no team");
    EXPECT_EQ(list->GetNextFreeId(), 10000u);
    EXPECT_FALSE(list->Load(folder.File("missing.asa").c_str(), &reason));
    EXPECT_EQ(reason, "it cannot be opened");
}
