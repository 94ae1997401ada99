/*
 * Checks uDBLoader, which serves names from an archive and falls back to loose files for names the
 * archive lacks or when it cannot be opened. A name not in the index gets an entry of its own at
 * the first Get, so the tests watch the entry count and the sorted order as well as the bytes. The
 * last test covers uDBGetFromLoaders, which picks among several loaders.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/uDBLoader.h"
#include "tests/framework/uDBTestArchive.h"

namespace {

// The size is read after the handle was answered.
std::string Bytes(uDBFilePtr* p, const uint32_t* sizeOut) {
    uint32_t size = *sizeOut;
    if (!p) return "<null>";
    std::string s(reinterpret_cast<const char*>(p->Lock()), size);
    p->Unlock();
    return s;
}

}  // namespace

TEST(uDBLoader, MissingArchiveReadsEveryFileLoose) {
    ScratchDir dir;
    WriteText(dir.path() / "Data" / "Base" / "Arrow.bmp", "arrow");
    uDBLoader loader;
    loader.SetDirectory(dir.str().c_str());
    EXPECT_FALSE(loader.Open((dir.path() / "qvt.db").c_str()));
    EXPECT_EQ(loader.GetErrorCode(), 1);
    EXPECT_EQ(loader.GetPath(), (dir.path() / "qvt.db").string());

    uint32_t size = 0;
    uDBFilePtr* p = loader.Get("Data\\Base\\Arrow.bmp", &size);
    EXPECT_EQ(Bytes(p, &size), "arrow");
    // The index was empty after the failed open; this one entry was added by Get.
    EXPECT_EQ(loader.GetEntryCount(), 1);
    // Other spellings meet the same loose entry.
    EXPECT_EQ(loader.Get("data/base/ARROW.bmp", &size), p);
    EXPECT_EQ(loader.GetEntryCount(), 1);
    EXPECT_STREQ(loader.GetEntry(0)->name, "Data\\Base\\Arrow.bmp");
    // Offset and size carry the same mark as an archive entry without bytes, so the loose file is
    // looked for.
    EXPECT_EQ(loader.GetEntry(0)->offset, 0xFFFFFFFFu);
    EXPECT_EQ(loader.GetEntry(0)->size, 0xFFFFFFFFu);
}

TEST(uDBLoader, UnknownNameLeavesOneLooseEntryAndIsTriedAgain) {
    ScratchDir dir;
    // The names leave a gap, so "c" has to be inserted between two archive entries and not just
    // appended.
    WriteBytes(dir.path() / "a.db", HandArchive({{"b", "B"}, {"d", "D"}}));
    uDBLoader loader;
    loader.SetDirectory(dir.str().c_str());
    ASSERT_TRUE(loader.Open((dir.path() / "a.db").c_str()));
    uint32_t size = 3;
    EXPECT_EQ(loader.Get("c", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The failed Get still added its entry, from 2 to 3. Asking for "C" meets that entry again
    // instead of adding a second one.
    EXPECT_EQ(loader.GetEntryCount(), 3);
    EXPECT_EQ(loader.Get("C", &size), nullptr);
    EXPECT_EQ(loader.GetEntryCount(), 3);

    WriteText(dir.path() / "c", "late");
    // The entry made by the earlier miss does not block the name: the disk is looked at again.
    EXPECT_EQ(Bytes(loader.Get("c", &size), &size), "late");
    // The index stays sorted: every name is still found by the binary search.
    for (const char* n : {"a", "e", "A0", "zz"}) loader.Get(n, &size);
    for (const char* n : {"b", "c", "d"}) EXPECT_GE(loader.Find(n), 0) << n;
    // The inserts land at the front, in the middle and at the end, giving a, A0, b, c, d, e, zz.
    // Equal neighbours would fail too, so this also rules out duplicates.
    for (int32_t i = 1; i < loader.GetEntryCount(); ++i)
        EXPECT_LT(uDBCompareNames(loader.GetEntry(i - 1)->name, loader.GetEntry(i)->name), 0);
    // Offsets and sizes must have moved along with their names when entries were inserted before
    // them.
    EXPECT_EQ(Bytes(loader.Get("b", &size), &size), "B");
    EXPECT_EQ(Bytes(loader.Get("D", &size), &size), "D");
}

TEST(uDBLoader, DamagedArchiveServesLooseFiles) {
    ScratchDir dir;
    WriteBytes(dir.path() / "a.db", {'N', 'O', 'T', 'A', 'D', 'B'});
    WriteText(dir.path() / "Interface" / "MainMenu09.bmp", "menu");
    uDBLoader loader;
    loader.SetDirectory(dir.str().c_str());
    EXPECT_FALSE(loader.Open((dir.path() / "a.db").c_str()));
    EXPECT_EQ(loader.GetErrorCode(), 8);
    uint32_t size = 0;
    EXPECT_EQ(Bytes(loader.Get("Interface\\MainMenu09.bmp", &size), &size), "menu");
}

TEST(uDBLoader, LookupOverTheLoadersAsksTheSecondFirst) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "empty");
    WriteBytes(dir.path() / "one.db", HandArchive({{"both", "from one"}, {"only-one", "one"}}));
    WriteBytes(dir.path() / "two.db", HandArchive({{"both", "from two"}}));
    // An empty loose folder makes sure that the bytes below can come only from the archives.
    std::string empty = (dir.path() / "empty").string();
    uDBLoader first, second, third;
    for (uDBLoader* l : {&first, &second, &third}) l->SetDirectory(empty.c_str());
    first.Open((dir.path() / "one.db").c_str());
    second.Open((dir.path() / "two.db").c_str());
    uint32_t size = 0;
    EXPECT_EQ(Bytes(uDBGetFromLoaders("both", &size, nullptr, &first, &second), &size), "from two");
    EXPECT_EQ(Bytes(uDBGetFromLoaders("only-one", &size, nullptr, &first, &second), &size), "one");
    // Naming a loader asks that one instead of following the usual order.
    EXPECT_EQ(Bytes(uDBGetFromLoaders("both", &size, &first, &first, &second), &size), "from one");
    // The third loader was never opened and its folder is empty. The null answer shows that a
    // named loader's miss does not fall back to the other two.
    EXPECT_EQ(uDBGetFromLoaders("both", &size, &third, &first, &second), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(uDBGetFromLoaders("nowhere", &size, nullptr, &first, &second), nullptr);
}
