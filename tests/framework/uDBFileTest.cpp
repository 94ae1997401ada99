/*
 * Checks how uDBFile opens an archive, finds entries by name and hands out their bytes through
 * uDBFilePtr handles. Most tests lay out an archive by hand in a scratch folder, open it, ask Get
 * for a handle and a size, and read the bytes between Lock and Unlock. An entry can be served from
 * the archive, mapped or read into an owned buffer, or from a loose file under the folder given to
 * SetDirectory. Release lets a handle drop its buffer or mapped pages, so many results depend on
 * whether it was called and whether a lock was held then.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/uDBFile.h"
#include "framework/uDBLoader.h"
#include "tests/framework/uDBTestArchive.h"

namespace {

// The size is read after the handle was answered.
std::string Bytes(uDBFilePtr* p, const uint32_t* sizeOut) {
    // Calls such as Bytes(db.Get(name, &size), &size) need the pointer: C++ does not fix the order
    // in which arguments are evaluated, so a size passed by value could be read before Get has
    // written it. A null handle becomes a text, so that a comparison fails readably instead of
    // crashing.
    if (!p) return "<null>";
    uint32_t size = *sizeOut;
    const uint8_t* data = p->Lock();
    std::string s(reinterpret_cast<const char*>(data), size);
    p->Unlock();
    return s;
}

// Three sorted entries; "Zeta" has no bytes of its own.
std::vector<HandEntry> ThreeEntries() {
    // HandArchive does not sort and the reader refuses an unsorted index, so a new entry must go
    // in its sorted place. Tests below address these entries by position. The index ends at 264 +
    // 3 * 276 = 1092, so the arrow's 11 bytes start at 1092, the fly's 3 at 1103, and the file is
    // 1106 bytes long.
    return {{"Data\\Base\\Arrow.bmp", "arrow-bytes", 0x01D2000012345678ull},
            {"Data\\Sounds\\nar\\FLY09B.WAV", "fly", 0x01D2000000000001ull},
            {"Zeta", "", 0, true}};
}

}  // namespace

TEST(uDBFile, ReadsAnArchiveLaidOutByHand) {
    ScratchDir dir;
    WriteBytes(dir.path() / "hand.db", HandArchive(ThreeEntries()));
    uDBFile db;
    ASSERT_EQ(db.Open((dir.path() / "hand.db").c_str(), true), 0) << db.GetErrorText();
    EXPECT_STREQ(db.GetErrorText(), "");
    ASSERT_EQ(db.GetEntryCount(), 3);
    EXPECT_STREQ(db.GetEntry(1)->name, "Data\\Sounds\\nar\\FLY09B.WAV");
    EXPECT_EQ(db.GetEntry(0)->offset, 264u + 3 * 276u);
    // The 64-bit time comes back as two 32-bit halves.
    EXPECT_EQ(db.GetEntry(0)->timeLow, 0x12345678u);
    EXPECT_EQ(db.GetEntry(0)->timeHigh, 0x01D20000u);

    uint32_t size = 99;
    uDBFilePtr* p = db.Get("Data\\Base\\Arrow.bmp", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(Bytes(p, &size), "arrow-bytes");
    EXPECT_FALSE(p->IsOwned());

    // Names in any case and with either separator find the same entry.
    for (const char* name : {"data/base/arrow.BMP", "DATA\\BASE\\ARROW.BMP", "Data/Base\\Arrow.bmp"}) {
        EXPECT_EQ(db.Get(name, &size), p) << name;
        EXPECT_EQ(size, 11u) << name;
    }
    // One letter short of a stored name: a prefix is no match. A miss sets the size to 0 and does
    // not count as an error.
    EXPECT_EQ(db.Get("Data\\Base\\Arrow.bm", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(db.GetErrorCode(), 0);
}

TEST(uDBFile, SameEntryAnswersTheSameHandleAndReleaseKeepsMappedBytes) {
    ScratchDir dir;
    WriteBytes(dir.path() / "hand.db", HandArchive(ThreeEntries()));
    uDBFile db;
    ASSERT_EQ(db.Open((dir.path() / "hand.db").c_str(), true), 0);
    uint32_t size = 0;
    uDBFilePtr* a = db.Get("Data\\Sounds\\nar\\FLY09B.WAV", &size);
    ASSERT_NE(a, nullptr);
    const uint8_t* bytes = a->Lock();
    a->Unlock();
    a->Release();
    // A mapped handle points into the mapping and owns no buffer, so Release leaves its address as
    // it was.
    EXPECT_EQ(a->GetData(), bytes);
    uDBFilePtr* b = db.Get("data\\sounds\\nar\\fly09b.wav", &size);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->Lock(), bytes);
    b->Unlock();
}

TEST(uDBFile, WithoutMappingEntriesAreReadIntoOwnedBuffers) {
    ScratchDir dir;
    WriteBytes(dir.path() / "hand.db", HandArchive(ThreeEntries()));
    uDBFile db;
    ASSERT_EQ(db.Open((dir.path() / "hand.db").c_str(), false), 0);
    EXPECT_FALSE(db.IsMapped());
    uint32_t size = 0;
    uDBFilePtr* p = db.Get("Data\\Sounds\\nar\\fly09b.wav", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, &size), "fly");
    EXPECT_TRUE(p->IsOwned());
    p->Release();
    // Here the handle owns its buffer, so Release clears the pointer, unlike the mapped case
    // above.
    EXPECT_EQ(p->GetData(), nullptr);
    p = db.Get("Data\\Base\\Arrow.bmp", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, &size), "arrow-bytes");
}

// The loose-file rule: a file beside the archive replaces the archive's copy when the archive has
// no bytes for it or when its time differs from the stored one, in either half.
TEST(uDBFile, LooseFileRule) {
    struct Case {
        const char* what;
        bool noBytes;
        int looseTime;  // 0 none; 1 same as stored; 2 differs in the low half; 3 in the high half; 4 older
        const char* expect;  // nullptr: no file
    };
    // The row without archive bytes gives the loose file the stored time on purpose: with equal
    // times, only the missing bytes can make the loose file win.
    const Case cases[] = {
        {"archive bytes, no loose file", false, 0, "stored"},
        {"archive bytes, loose file of the same time", false, 1, "stored"},
        {"archive bytes, loose file differs in the low half", false, 2, "loose"},
        {"archive bytes, loose file differs in the high half", false, 3, "loose"},
        {"archive bytes, loose file older than the archive", false, 4, "loose"},
        {"no archive bytes, loose file", true, 1, "loose"},
        {"no archive bytes, no loose file", true, 0, nullptr},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        auto loose = dir.path() / "Data" / "x.bin";
        // Written even for the cases without a loose file, because the stored time is derived from
        // the time this file gets on disk.
        WriteText(loose, "loose");
        uint64_t now = FileTimeOf(loose);
        uint64_t stored = now;
        // Flipping the lowest bit leaves the high half equal.
        if (c.looseTime == 2) stored = now ^ 1;
        // Adding 2^32 raises the high half by one and leaves the low half equal, so comparing low
        // halves alone would miss it.
        if (c.looseTime == 3) stored = now + (uint64_t(1) << 32);
        // FILETIME counts steps of 100 nanoseconds: 10,000,000 make a second, and 3600 of those an
        // hour. The loose file is an hour older than the stored time and still wins, since the
        // rule asks for a different time, not a newer one.
        if (c.looseTime == 4) stored = now + 10000000ull * 3600;
        if (c.looseTime == 0) std::filesystem::remove(loose);
        WriteBytes(dir.path() / "a.db", HandArchive({{"Data\\x.bin", "stored", stored, c.noBytes}}));
        uDBFile db;
        db.SetDirectory(dir.str().c_str());
        ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
        uint32_t size = 0;
        uDBFilePtr* p = db.Get("DATA/X.BIN", &size);
        if (!c.expect) {
            EXPECT_EQ(p, nullptr) << c.what;
            EXPECT_EQ(size, 0u) << c.what;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(Bytes(p, &size), c.expect) << c.what;
        EXPECT_EQ(p->IsOwned(), std::string(c.expect) == "loose") << c.what;
    }
}

TEST(uDBFile, ReleasedLooseFileIsReadAgainOnTheNextGet) {
    ScratchDir dir;
    auto loose = dir.path() / "x.bin";
    WriteText(loose, "first");
    WriteBytes(dir.path() / "a.db", HandArchive({{"x.bin", "", 0, true}}));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    uint32_t size = 0;
    uDBFilePtr* p = db.Get("x.bin", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, &size), "first");

    // Held, not released: answered as it is, even though the file changed.
    WriteText(loose, "second!");
    // The size must stay the held copy's 5 too, not the new file's 7, or the reader would run past
    // the buffer.
    EXPECT_EQ(Bytes(db.Get("x.bin", &size), &size), "first");

    // Released while locked: kept for the lock holder.
    const uint8_t* held = p->Lock();
    p->Release();
    EXPECT_EQ(p->GetData(), held);
    p->Unlock();
    // The Release made under the lock did not free the buffer, so it is called again once the lock
    // is gone.
    p->Release();
    EXPECT_EQ(p->GetData(), nullptr);
    EXPECT_EQ(p->GetOwnedSize(), 0u);
    EXPECT_EQ(Bytes(db.Get("x.bin", &size), &size), "second!");
}

TEST(uDBFile, HeldLooseCopyIsDroppedWhenTheLooseFileGoesAway) {
    // A loose copy read earlier and not released must not be answered with the archive's size.
    ScratchDir dir;
    auto loose = dir.path() / "x.bin";
    WriteText(loose, "ab");
    // A stored time one step of 100 nanoseconds away is enough for the loose copy to win the first
    // Get.
    WriteBytes(dir.path() / "a.db", HandArchive({{"x.bin", "stored-and-longer", FileTimeOf(loose) + 1}}));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    uint32_t size = 0;
    ASSERT_EQ(Bytes(db.Get("x.bin", &size), &size), "ab");
    // The handle still holds 2 loose bytes when the file goes. Keeping that buffer with the
    // archive entry's size of 17 would let a reader run 15 bytes past its end.
    std::filesystem::remove(loose);
    uDBFilePtr* p = db.Get("x.bin", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 17u);
    EXPECT_EQ(Bytes(p, &size), "stored-and-longer");
    EXPECT_FALSE(p->IsOwned());
}

TEST(uDBFile, FailedLooseReadIsNotKept) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "x.bin");  // there, but not a readable file
    WriteBytes(dir.path() / "a.db", HandArchive({{"x.bin", "", 0, true}}));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    uint32_t size = 7;
    EXPECT_EQ(db.Get("x.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The folder has to go before a file can take its name. The second Get succeeds only if the
    // failed one left nothing behind that stops a new read.
    std::filesystem::remove(dir.path() / "x.bin");
    WriteText(dir.path() / "x.bin", "now");
    uDBFilePtr* p = db.Get("x.bin", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, &size), "now");
}

TEST(uDBFile, LooseFilesAreFoundInAnyCaseOnDisk) {
    ScratchDir dir;
    // The index spells the file name in capitals, so on a case-sensitive file system the stored
    // spelling alone would not open this file.
    WriteText(dir.path() / "data" / "sounds" / "nar" / "fly09b.wav", "on disk in lower case");
    WriteBytes(dir.path() / "a.db", HandArchive({{"Data\\Sounds\\nar\\FLY09B.WAV", "", 0, true}}));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    uint32_t size = 0;
    uDBFilePtr* p = db.Get("Data\\Sounds\\nar\\FLY09B.WAV", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, &size), "on disk in lower case");
}

TEST(uDBFile, SetDirectoryEndsWithOneBackslash) {
    uDBFile db;
    db.SetDirectory("/opt/game");
    EXPECT_STREQ(db.GetDirectory(), "/opt/game\\");
    db.SetDirectory("C:\\Game\\");
    EXPECT_STREQ(db.GetDirectory(), "C:\\Game\\");
    db.SetDirectory("");
    EXPECT_STREQ(db.GetDirectory(), "");
    // A path that is too long is cut, not refused: 259 characters and the closing zero make 260.
    std::string longPath(300, 'a');
    db.SetDirectory(longPath.c_str());
    EXPECT_EQ(std::strlen(db.GetDirectory()), 259u);
}

// Damaged archives are refused with the reader's code and text; nothing is left open.
TEST(uDBFile, DamagedArchivesAreRefused) {
    auto good = HandArchive(ThreeEntries());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
        const char* text;
    };
    std::vector<Case> cases;
    // Each case changes a fresh copy of the good archive, so damages do not add up. The header
    // text belongs to a wrong length, magic or sign of the count; the index text to what is found
    // after the header has passed.
    auto with = [&](const char* what, int code, const char* text, auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        cases.push_back({what, b, code, text});
    };
    with("empty file", 8, "reading database header", [](auto& b) { b.clear(); });
    with("truncated header", 8, "reading database header", [](auto& b) { b.resize(263); });
    with("wrong magic", 8, "reading database header", [](auto& b) { b[3] = 'X'; });
    with("negative count", 8, "reading database header", [](auto& b) { PutLE32(b, 4, 0x80000000u); });
    // Four entries would need 264 + 4 * 276 = 1368 bytes, and the file has 1106.
    with("count larger than the file", 8, "reading index data", [](auto& b) { PutLE32(b, 4, 4); });
    // In 32 bits, 0x7FFFFFFF * 276 wraps to -276, so the index length has to be worked out in a
    // wider type or checked by division.
    with("huge count", 8, "reading index data", [](auto& b) { PutLE32(b, 4, 0x7FFFFFFFu); });
    // Cuts at byte 916, inside the third entry, which starts at 816.
    with("index cut short", 8, "reading index data", [](auto& b) { b.resize(264 + 276 * 2 + 100); });
    with("offset past the end", 8, "reading index data",
         [](auto& b) { PutLE32(b, EntryField(0, 260), uint32_t(b.size())); });
    // The fly's bytes are the last in the file: 1103 + 4 = 1107, one byte past the end.
    with("size past the end", 8, "reading index data", [](auto& b) { PutLE32(b, EntryField(1, 264), 4); });
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would pass a plain comparison with the file
    // size.
    with("offset plus size wraps", 8, "reading index data", [](auto& b) {
        PutLE32(b, EntryField(0, 260), 0xFFFFFFF0u);
        PutLE32(b, EntryField(0, 264), 0x20u);
    });
    // Zeta's offset stays 0xFFFFFFFF while its size becomes 5. An entry counts as having no bytes
    // only when both fields carry the mark.
    with("only the offset says no bytes", 8, "reading index data",
         [](auto& b) { PutLE32(b, EntryField(2, 264), 5); });
    with("unsorted names", 8, "reading index data", [](auto& b) { b[EntryField(0, 0)] = 'Z'; b[EntryField(0, 1)] = 'z'; });
    // Filling the last name with 'z' keeps the index sorted, so the missing terminator is what has
    // to be noticed.
    with("unterminated name", 8, "reading index data",
         [](auto& b) { std::memset(&b[EntryField(2, 0)], 'z', 260); });

    for (const Case& c : cases) {
        ScratchDir dir;
        WriteBytes(dir.path() / "bad.db", c.bytes);
        uDBFile db;
        EXPECT_EQ(db.Open((dir.path() / "bad.db").c_str(), true), c.code) << c.what;
        EXPECT_EQ(db.GetErrorCode(), c.code) << c.what;
        EXPECT_STREQ(db.GetErrorText(), c.text) << c.what;
        EXPECT_EQ(db.GetEntryCount(), 0) << c.what;
        uint32_t size = 5;
        EXPECT_EQ(db.Get("Data\\Base\\Arrow.bmp", &size), nullptr) << c.what;
        EXPECT_EQ(size, 0u) << c.what;
    }
}

TEST(uDBFile, MissingArchiveAndReopening) {
    ScratchDir dir;
    uDBFile db;
    // Code 1 means the archive could not be opened as a file; code 8, below, that it was opened
    // but its contents were refused.
    EXPECT_EQ(db.Open((dir.path() / "none.db").c_str(), true), 1);
    EXPECT_STREQ(db.GetErrorText(), "Opening database");
    EXPECT_EQ(db.Open(dir.str().c_str(), true), 1) << "a folder is not an archive";

    // A good open after a failure clears the error; a later failure closes the good archive.
    WriteBytes(dir.path() / "a.db", HandArchive(ThreeEntries()));
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    EXPECT_EQ(db.GetErrorCode(), 0);
    EXPECT_STREQ(db.GetErrorText(), "");
    EXPECT_EQ(db.GetEntryCount(), 3);
    // The right first letters, but far too short for a header. The same object held a good archive
    // until now, and its entries and mapping must not outlive the failed open.
    WriteBytes(dir.path() / "b.db", {'B', 'D', 'K'});
    EXPECT_EQ(db.Open((dir.path() / "b.db").c_str(), true), 8);
    EXPECT_EQ(db.GetEntryCount(), 0);
    EXPECT_FALSE(db.IsMapped());
}

// A count of 0 is valid: the file is just the 264-byte header, with no index or data behind it.
TEST(uDBFile, EmptyArchiveOpens) {
    ScratchDir dir;
    WriteBytes(dir.path() / "a.db", HandArchive({}));
    uDBFile db;
    EXPECT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    EXPECT_EQ(db.GetEntryCount(), 0);
}

// Every truncation and a run of single-byte damages of a small archive: the reader either refuses
// the archive or answers bytes that lie inside it. The sanitizers catch any read outside.
TEST(uDBFile, CutAndDamagedArchivesNeverReadOutside) {
    auto good = HandArchive(ThreeEntries());
    ScratchDir dir;
    auto path = dir.path() / "d.db";
    // The reader lives inside the loop, so it is gone before the next probe truncates and rewrites
    // the same path. Touching a mapped page beyond a file's new end would raise SIGBUS.
    auto probe = [&](const std::vector<uint8_t>& bytes) {
        WriteBytes(path, bytes);
        for (bool map : {true, false}) {
            uDBFile db;
            int32_t code = db.Open(path.c_str(), map);
            if (code != 0) {
                EXPECT_EQ(db.GetEntryCount(), 0);
                continue;
            }
            for (int32_t i = 0; i < db.GetEntryCount(); ++i) {
                uint32_t size = 0;
                if (uDBFilePtr* p = db.Get(db.GetEntry(i)->name, &size)) {
                    const uint8_t* data = p->Lock();
                    ASSERT_TRUE(data || size == 0);
                    unsigned sum = 0;
                    // Adding up the bytes touches each one, which gives the sanitizers a real read
                    // to check.
                    for (uint32_t k = 0; k < size; ++k) sum += data[k];
                    EXPECT_LE(size, bytes.size());
                    (void)sum;
                    p->Unlock();
                    p->Release();
                }
            }
        }
    };
    // Tries each length from 0 to 1105 bytes, so cuts fall in the header, in the index and in the
    // data.
    for (size_t n = 0; n < good.size(); ++n) probe(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    uint32_t state = 12345;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> b = good;
        // A linear congruential generator with a fixed seed damages the same places on each run,
        // so a failure can be repeated. Its lowest bits have short cycles, which is why position
        // and value come from higher ones.
        state = state * 1103515245u + 12345u;
        size_t at = (state >> 8) % b.size();
        state = state * 1103515245u + 12345u;
        b[at] = uint8_t(state >> 16);
        probe(b);
    }
}

// In a data folder written long ago (the listings are kept), a loose copy put in later still wins,
// and the archive's bytes come back once it is gone.
TEST(uDBFile, LooseCopyAddedToASettledFolderIsSeen) {
    ScratchDir dir;
    auto data = dir.path() / "Data";
    WriteText(data / "other.bin", "x");
    // A stored time of 1 is 100 nanoseconds after the start of 1601, so a file written now differs
    // from it and wins.
    WriteBytes(dir.path() / "a.db", HandArchive({{"Data\\x.bin", "stored", 1, false}}));
    // Both folders are aged only after the writes, because creating a file sets its folder's
    // modification time to the present again.
    ASSERT_TRUE(AgeFolder(data));
    ASSERT_TRUE(AgeFolder(dir.path()));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    uint32_t size = 0;
    uDBFilePtr* p = db.Get("Data\\x.bin", &size);
    EXPECT_EQ(Bytes(p, &size), "stored");
    p->Release();
    WriteText(data / "X.BIN", "loose");
    // The file on disk is X.BIN, so a kept listing has to be renewed and then searched without
    // regard to case.
    p = db.Get("Data\\x.bin", &size);
    EXPECT_EQ(Bytes(p, &size), "loose");
    p->Release();
    std::filesystem::remove(data / "X.BIN");
    EXPECT_EQ(Bytes(db.Get("Data\\x.bin", &size), &size), "stored");
}

// Between two Gets a loose copy comes, is replaced by another (written aside and renamed over it),
// goes, and comes back in a new folder that took the old one's name: each Get answers what is on
// disk at that moment.
TEST(uDBFile, EachGetAnswersTheLooseCopyOnDiskAtThatMoment) {
    ScratchDir dir;
    auto data = dir.path() / "Data";
    WriteText(data / "other.bin", "x");
    WriteBytes(dir.path() / "a.db", HandArchive({{"Data\\x.bin", "stored", 1, false}}));
    uDBFile db;
    db.SetDirectory(dir.str().c_str());
    ASSERT_EQ(db.Open((dir.path() / "a.db").c_str(), true), 0);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expect;
    };
    // The steps build on one another: each starts from the files the one before left, so their
    // order matters.
    const Step steps[] = {
        {"none yet", [] {}, "stored"},
        {"added", [&] { WriteText(data / "x.bin", "first"); }, "first"},
        {"replaced", [&] {
             // Renaming over x.bin puts a different file behind an unchanged name, so seeing that
             // the name still exists is not enough.
             WriteText(data / "x.new", "second");
             std::filesystem::rename(data / "x.new", data / "x.bin");
         }, "second"},
        {"removed", [&] { std::filesystem::remove(data / "x.bin"); }, "stored"},
        {"in a folder that took the old one's name", [&] {
             // The moved folder holds no x.bin any more. A lookup still tied to it, and not to the
             // name, would answer "stored"; the new folder also differs in case.
             std::filesystem::rename(data, dir.path() / "Old");
             WriteText(dir.path() / "DATA" / "X.bin", "third");
         }, "third"},
    };
    for (const Step& step : steps) {
        step.change();
        uint32_t size = 0;
        uDBFilePtr* p = db.Get("Data\\x.bin", &size);
        EXPECT_EQ(Bytes(p, &size), step.expect) << step.what;
        // Asked again with nothing changed, the same.
        EXPECT_EQ(Bytes(db.Get("Data\\x.bin", &size), &size), step.expect) << step.what;
        // A held loose copy is answered as it is, so without this Release the "replaced" step
        // would still get "first".
        if (p) p->Release();
    }
}

namespace {

// How many of the pages of [data, data + size) are in the process's memory.
int ResidentPages(const void* data, size_t size) {
    // The kernel's pagemap has one 64-bit entry per page of the address space, found at the page
    // number times 8; bit 63 tells whether the page is present. Pages that are only in the
    // system's file cache do not count.
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int resident = 0;
    // Starts at the page holding the first byte, so partly covered pages count. With 4096-byte
    // pages, 0x2000 bytes at 0x5010 touch three pages: 0x5000, 0x6000 and 0x7000.
    for (uintptr_t p = uintptr_t(data) & ~(page - 1); p < uintptr_t(data) + size; p += page) {
        uint64_t entry = 0;
        // A failed read drives the count far below zero, so it cannot pass for "no pages
        // resident".
        if (::pread(fd, &entry, sizeof entry, off_t(p / page * sizeof entry)) != sizeof entry) resident = -1000000;
        resident += int(entry >> 63);
    }
    ::close(fd);
    return resident;
}

}  // namespace

// A long game reads its archives piece by piece; what it released leaves the process's memory,
// and reads the same when it is asked for again.
TEST(uDBFile, AReleasedMappedEntryLeavesTheProcesssMemoryAndReadsTheSameAgain) {
    std::string big(1 << 20, '\0');
    // i * 7 alone repeats every 256 bytes and would make all 4096-byte blocks alike. Adding the
    // block number makes the 256 blocks differ, so a page from the wrong place shows.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 4096);
    ScratchDir dir;
    WriteBytes(dir.path() / "big.db", HandArchive({{"Data\\Big.bin", big, 0}, {"Data\\Small.txt", "small", 0}}));
    uDBFile db;
    ASSERT_EQ(db.Open((dir.path() / "big.db").c_str(), true), 0) << db.GetErrorText();
    uint32_t size = 0;
    uDBFilePtr* p = db.Get("Data\\Big.bin", &size);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(size, big.size());
    ASSERT_FALSE(p->IsOwned());
    EXPECT_EQ(Bytes(p, &size), big);
    const int pages = int(big.size() / size_t(::sysconf(_SC_PAGESIZE)));
    ASSERT_GE(ResidentPages(p->GetData(), size), pages - 1) << "read, the entry is in memory";
    p->Release();
    // The data starts at 264 + 2 * 276 = 816, so its first page also holds the index and its last
    // one the small entry. Those shared pages must go too.
    EXPECT_EQ(ResidentPages(p->GetData(), size), 0);
    // Held under a lock, it stays.
    uDBFilePtr* small = db.Get("Data\\Small.txt", &size);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Bytes(small, &size), "small");
    p = db.Get("Data\\Big.bin", &size);
    EXPECT_EQ(Bytes(p, &size), big);
    p->Lock();
    p->Release();
    EXPECT_GE(ResidentPages(p->GetData(), size), pages - 1);
    p->Unlock();
    p->Release();
    // The small entry was read but not released, and it shares the last page; that page leaves all
    // the same.
    EXPECT_EQ(ResidentPages(p->GetData(), size), 0);
    // No new Get is needed: the handle keeps its mapped address, and touching it brings the pages
    // back from the file.
    EXPECT_EQ(Bytes(p, &size), big) << "read again from the file";
}

// Reading a small entry maps its neighbours' cached pages along with its own; releasing it gives
// those back too, so entries never asked for do not pile up over a long game.
TEST(uDBFile, ReleasingAnEntryGivesBackTheNeighboursPagesMappedWithIt) {
    const std::string before(512 * 1024, 'b'), after(512 * 1024, 'a');
    ScratchDir dir;
    // A ends and C begins in the page that holds B's 13 bytes: with 4096-byte pages B starts at
    // 264 + 3 * 276 + 524288 = 525380, which is 1092 bytes into page 128.
    WriteBytes(dir.path() / "three.db", HandArchive({{"A", before, 0}, {"B", "the small one", 0}, {"C", after, 0}}));
    // In the system's cache, as an archive the game has read before.
    ASSERT_EQ(ReadBytes(dir.path() / "three.db").size(), 264 + 3 * 276 + 2 * before.size() + 13);
    uDBFile db;
    ASSERT_EQ(db.Open((dir.path() / "three.db").c_str(), true), 0) << db.GetErrorText();
    uint32_t sizeA = 0, sizeB = 0, sizeC = 0;
    uDBFilePtr* a = db.Get("A", &sizeA);
    uDBFilePtr* b = db.Get("B", &sizeB);
    uDBFilePtr* c = db.Get("C", &sizeC);
    ASSERT_TRUE(a && b && c);
    // Getting a handle must not touch the entry's bytes; otherwise the zeros at the end would
    // prove nothing about Release.
    EXPECT_EQ(ResidentPages(a->GetData(), sizeA) + ResidentPages(c->GetData(), sizeC), 0);
    EXPECT_EQ(Bytes(b, &sizeB), "the small one");
    // Linux may map cached pages around the one that was touched, so giving back only B's own page
    // would leave parts of A and C resident.
    b->Release();
    EXPECT_EQ(ResidentPages(b->GetData(), sizeB), 0);
    EXPECT_EQ(ResidentPages(a->GetData(), sizeA), 0) << "pages of the entry before it stay";
    EXPECT_EQ(ResidentPages(c->GetData(), sizeC), 0) << "pages of the entry after it stay";
}
