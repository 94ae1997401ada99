/*
 * Tests the archive tool in two ways: DbPack calls its main function inside this process and
 * collects its output, while ProgramExitCodes starts the built program through the shell. The
 * tests make source trees or hand-built archives in a ScratchDir, run commands on them, and
 * compare the results with the source files or with what uDBFile reads. One test calls
 * WriteArchive directly. Refusals are checked by exit code or return value, and in places by
 * message and by the absence of written files. Exit code 1 means a command that failed, 2 wrong
 * usage.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/uDBFile.h"
#include "tests/framework/uDBTestArchive.h"
#include "tools/common/ArchiveWriter.h"
#include "tools/dbpack/DbPack.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

// Takes the arguments by value because argv needs writable strings that live through the call. The
// program name goes in before the pointers are taken, since inserting moves the strings.
ToolRun DbPack(std::vector<std::string> args) {
    args.insert(args.begin(), "dbpack");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    ToolRun r;
    r.code = DbPackMain(int(argv.size()), argv.data(), out, err);
    // Pairs each stream with the string it fills. The rewind is needed because the tool leaves the
    // position at the end of its output.
    for (auto [f, s] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        std::rewind(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s->append(buf, n);
        std::fclose(f);
    }
    return r;
}

// A small tree with mixed case, spaces, an empty file and binary bytes.
void MakeTree(const fs::path& root) {
    WriteText(root / "Data" / "Field" / "Active Player Marker.nif", "marker");
    WriteText(root / "Data" / "Sounds" / "nar" / "FLY09B.WAV", "fly upper");
    WriteText(root / "Data" / "Sounds" / "nar" / "bat01b.wav", "bat");
    WriteText(root / "Interface" / "empty.bmp", "");
    std::vector<uint8_t> binary(3000);
    // As 7 is odd, the low byte of i * 7 passes through all 256 values before it repeats, so zero
    // bytes and line breaks are covered too.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = uint8_t(i * 7);
    WriteBytes(root / "a.bin", binary);
}

// Names and bytes in the order CollectFolder gives, so one comparison of two trees finds a
// missing, renamed or changed file. File times are not part of it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Contents(const fs::path& root) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (auto& in : CollectFolder(root)) out.push_back({in.name, ReadBytes(in.file)});
    return out;
}

}  // namespace

TEST(dbpack, PackListExtractRoundTrip) {
    ScratchDir dir;
    MakeTree(dir.path() / "src");
    auto archive = dir.path() / "out.db";
    ToolRun pack = DbPack({"pack", (dir.path() / "src").string(), archive.string()});
    ASSERT_EQ(pack.code, 0) << pack.err;

    ToolRun list = DbPack({"list", archive.string()});
    ASSERT_EQ(list.code, 0) << list.err;
    // Sorted by folded name, backslashes, one line per entry.
    EXPECT_EQ(list.out,
              "a.bin\t3000\n"
              "Data\\Field\\Active Player Marker.nif\t6\n"
              "Data\\Sounds\\nar\\bat01b.wav\t3\n"
              "Data\\Sounds\\nar\\FLY09B.WAV\t9\n"
              "Interface\\empty.bmp\t0\n");

    // The stored times are those of the source files.
    uDBFile db;
    ASSERT_EQ(db.Open(archive.c_str(), true), 0);
    int32_t i = db.Find("a.bin");
    ASSERT_GE(i, 0);
    // The time is held as two 32-bit halves; the high one is widened before the shift, as shifting
    // a 32-bit value by 32 is undefined.
    uint64_t stored = uint64_t(db.GetEntry(i)->timeLow) | (uint64_t(db.GetEntry(i)->timeHigh) << 32);
    EXPECT_EQ(stored, FileTimeOf(dir.path() / "src" / "a.bin"));

    ToolRun extract = DbPack({"extract", archive.string(), (dir.path() / "back").string()});
    ASSERT_EQ(extract.code, 0) << extract.err;
    EXPECT_EQ(Contents(dir.path() / "back"), Contents(dir.path() / "src"));
    // Extraction must restore the times as well, or the repacked archive below would differ in its
    // stored times.
    EXPECT_EQ(FileTimeOf(dir.path() / "back" / "a.bin"), stored);

    // Packing the extracted tree gives the same archive, byte for byte.
    auto again = dir.path() / "again.db";
    ASSERT_EQ(DbPack({"pack", (dir.path() / "back").string(), again.string()}).code, 0);
    EXPECT_EQ(ReadBytes(again), ReadBytes(archive));
}

TEST(dbpack, PackedArchiveIsReadByTheLoaderRules) {
    ScratchDir dir;
    MakeTree(dir.path());
    auto archive = dir.path() / "qvt.db";
    // Packing Data itself leaves that folder out of the stored names, which matches the directory
    // given to the reader below.
    ASSERT_EQ(DbPack({"pack", (dir.path() / "Data").string(), archive.string()}).code, 0);
    uDBFile db;
    db.SetDirectory((dir.str() + "/Data").c_str());
    ASSERT_EQ(db.Open(archive.c_str(), true), 0);
    uint32_t size = 0;
    // Differs from the stored name in letter case and slash direction, and must still be found.
    uDBFilePtr* p = db.Get("sounds/NAR/fly09b.wav", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsOwned()) << "the loose source has the stored time, so the archive's copy serves";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->Lock()), size), "fly upper");
    p->Unlock();
}

TEST(dbpack, DamagedArchivePrintsTheReaderErrorAndFails) {
    ScratchDir dir;
    auto bad = dir.path() / "bad.db";
    auto bytes = HandArchive({{"a", "x"}});
    // Only the four bytes at offset 4 are changed, so they alone must make the reader reject the
    // archive.
    PutLE32(bytes, 4, 1000);
    WriteBytes(bad, bytes);
    for (const char* command : {"list", "extract"}) {
        std::vector<std::string> args = {command, bad.string()};
        // extract needs a target folder; without one the run would not reach the damaged archive
        // in the same way as list.
        if (std::string(command) == "extract") args.push_back((dir.path() / "x").string());
        ToolRun r = DbPack(args);
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.err.find("reading index data (not an archive, or a damaged one)"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << command;
    }
    ToolRun missing = DbPack({"list", (dir.path() / "none.db").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Opening database: No such file or directory"), std::string::npos) << missing.err;
    ToolRun folder = DbPack({"extract", dir.path().string(), (dir.path() / "x").string()});
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.err.find(": it is a folder"), std::string::npos) << folder.err;
    // An unknown command is a usage error, unlike the missing source folder below, which is a
    // failed command.
    EXPECT_EQ(DbPack({"unpack"}).code, 2);
    EXPECT_EQ(DbPack({"pack", (dir.path() / "none").string(), bad.string()}).code, 1);
}

TEST(dbpack, ExtractRefusesNamesThatLeaveTheFolder) {
    // In turn: a step up at the start, steps up that outnumber the folders before them, a leading
    // backslash, a drive letter, and an empty part between two backslashes.
    for (const char* name : {"..\\escape.txt", "a\\..\\..\\escape.txt", "\\abs.txt", "C:\\x.txt", "a\\\\b"}) {
        ScratchDir dir;
        // The harmless second entry shows that the names are checked before anything is written.
        std::vector<HandEntry> entries = {{name, "bad"}, {"zz-ok.txt", "ok"}};
        WriteBytes(dir.path() / "evil.db", HandArchive(entries));
        // The target lies two folders deep so that an escape stays inside the scratch folder: from
        // out/in, both "..\\escape.txt" and "a\\..\\..\\escape.txt" would land in out.
        ToolRun r = DbPack({"extract", (dir.path() / "evil.db").string(), (dir.path() / "out" / "in").string()});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "escape.txt")) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "escape.txt")) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "in" / "zz-ok.txt")) << "nothing is written from a refused archive";
    }
}

TEST(dbpack, WriterRefusesNamesThatTheIndexCannotHold) {
    ScratchDir dir;
    WriteText(dir.path() / "x", "x");
    std::string error;
    // These two names become the same one once slashes and letter case are folded, so the index
    // could not tell them apart.
    EXPECT_FALSE(WriteArchive(dir.path() / "a.db", {{"Data/A.bmp", dir.path() / "x"}, {"data\\a.BMP", dir.path() / "x"}}, &error));
    EXPECT_NE(error.find("letter case"), std::string::npos) << error;
    EXPECT_FALSE(WriteArchive(dir.path() / "a.db", {{std::string(260, 'n'), dir.path() / "x"}}, &error));
    EXPECT_FALSE(WriteArchive(dir.path() / "a.db", {{"gone", dir.path() / "missing"}}, &error));
    // Must stand before the successful write below, which creates this very file. It shows that
    // the three refusals left no partial archive.
    EXPECT_FALSE(fs::exists(dir.path() / "a.db"));
    // 259 characters is the longest name accepted; 260 was refused above.
    EXPECT_TRUE(WriteArchive(dir.path() / "a.db", {{std::string(259, 'n'), dir.path() / "x"}}, &error)) << error;
}

TEST(dbpack, ProgramExitCodes) {
    ScratchDir dir;
    MakeTree(dir.path() / "src");
    std::string tool = std::string(REVARAZA_BINARY_DIR) + "/dbpack";
    auto run = [&](const std::string& args) {
        // system() returns a wait status, not the exit code itself. A run that did not exit
        // normally gives -1, which matches none of the expected codes.
        int status = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The single quotes keep a scratch path with spaces together as one shell argument.
    EXPECT_EQ(run("pack '" + dir.str() + "/src' '" + dir.str() + "/a.db'"), 0);
    EXPECT_EQ(run("list '" + dir.str() + "/a.db'"), 0);
    // Four bytes are too few for an archive, so the reader's failure has to reach the shell as 1.
    WriteText(dir.path() / "bad.db", "BDKT");
    EXPECT_EQ(run("list '" + dir.str() + "/bad.db'"), 1);
    EXPECT_EQ(run(""), 2);
}
