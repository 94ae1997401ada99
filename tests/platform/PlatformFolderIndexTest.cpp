#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/PlatformFolderIndex.h"
#include "platform/PlatformPath.h"
#include "tests/framework/uDBTestArchive.h"

// Each behaviour holds with the folders watched and with their time stamps alone (where the system
// cannot watch them).
class FolderIndexModes : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(PlatformFolderIndex, FolderIndexModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Watched" : "TimeStamps"; });

// The index answers what the resolver answers, for files that exist; nothing for those that do not.
TEST_P(FolderIndexModes, AgreesWithTheResolver) {
    ScratchDir dir;
    WriteText(dir.path() / "Data" / "Sounds" / "nar" / "fly09b.wav", "x");
    WriteText(dir.path() / "Data" / "Animations" / "MaleFielder.nif", "x");
    WriteText(dir.path() / "Neutral.nif", "upper");
    WriteText(dir.path() / "neutral.nif", "lower");
    WriteText(dir.path() / "NEUTRAL.NIF", "caps");
    std::string root = dir.str();
    const std::string present[] = {
        root + "\\Data\\Sounds\\nar\\FLY09B.WAV", root + "/DATA/sounds/NAR/fly09B.wav",
        root + "\\data\\animations\\malefielder.NIF", root + "\\neutral.nif", root + "\\Neutral.nif",
        root + "\\nEUTRAL.nif", root + "//Data\\\\Sounds/nar/fly09b.wav",
    };
    PlatformFolderIndex index(GetParam());
    for (int pass = 0; pass < 2; ++pass)  // the second pass answers from the kept listings
        for (const std::string& p : present) EXPECT_EQ(index.Find(p), PlatformPath::Resolve(p)) << p;
    EXPECT_EQ(index.Find(root + "\\nEUTRAL.nif"), root + "/NEUTRAL.NIF");
    const std::string absent[] = {
        root + "\\Data\\Sounds\\nar\\fly09c.wav", root + "\\Data\\Missing\\MaleFielder.nif",
        root + "\\Missing\\Deeper\\x.wav", root + "\\Data\\", root + "\\Data\\..",
    };
    for (const std::string& p : absent) EXPECT_EQ(index.Find(p), "") << p;

    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::string found = index.Find("NEUTRAL.nif");
    std::string dotted = index.Find(".\\data\\SOUNDS\\nar\\fly09b.wav");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(found, "NEUTRAL.NIF");
    EXPECT_EQ(dotted, "./Data/Sounds/nar/fly09b.wav");
}

// A kept listing is read again when its folder changes: files added, removed, and a folder renamed
// or replaced on the way to them.
TEST_P(FolderIndexModes, SeesChangesToSettledFolders) {
    ScratchDir dir;
    auto nar = dir.path() / "Data" / "Sounds" / "nar";
    WriteText(nar / "fly09b.wav", "x");
    ASSERT_TRUE(AgeFolder(nar));
    ASSERT_TRUE(AgeFolder(dir.path() / "Data"));
    std::string root = dir.str();
    PlatformFolderIndex index(GetParam());
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\bat03a.wav"), "");

    WriteText(nar / "BAT03A.wav", "x");
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\bat03a.wav"), root + "/Data/Sounds/nar/BAT03A.wav");
    ASSERT_TRUE(AgeFolder(nar));
    // An exact spelling added later is preferred, as the resolver prefers it.
    WriteText(nar / "bat03a.wav", "x");
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\bat03a.wav"), root + "/Data/Sounds/nar/bat03a.wav");
    ASSERT_TRUE(AgeFolder(nar));
    std::filesystem::remove(nar / "bat03a.wav");
    std::filesystem::remove(nar / "BAT03A.wav");
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\bat03a.wav"), "");

    // The folder that holds the file moves away, and another takes its name.
    std::filesystem::rename(dir.path() / "Data" / "Sounds", dir.path() / "Data" / "Old");
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\fly09b.wav"), "");
    WriteText(dir.path() / "Data" / "sounds" / "NAR" / "fly09b.wav", "y");
    EXPECT_EQ(index.Find(root + "\\Data\\Sounds\\nar\\fly09b.wav"), root + "/Data/sounds/NAR/fly09b.wav");
}

// A folder that changed within the last second may change again under the same time stamp, so it
// is never answered from a kept listing.
TEST_P(FolderIndexModes, FreshFoldersAreListedEachTime) {
    ScratchDir dir;
    auto folder = dir.path() / "Data";
    WriteText(folder / "a.bmp", "x");
    std::string root = dir.str();
    PlatformFolderIndex index(GetParam());
    EXPECT_EQ(index.Find(root + "\\Data\\b.bmp"), "");
    // Same second, perhaps the same time stamp: the new file is still found.
    WriteText(folder / "b.bmp", "x");
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    timespec fixed[2] = {st.st_atim, st.st_mtim};
    EXPECT_EQ(index.Find(root + "\\Data\\b.bmp"), root + "/Data/b.bmp");
    WriteText(folder / "c.bmp", "x");
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), fixed, 0), 0);  // c.bmp hides behind b.bmp's time
    EXPECT_EQ(index.Find(root + "\\Data\\c.bmp"), root + "/Data/c.bmp");
}

// Watched folders answer without looking at the disk until a change is reported: the generation
// stays while nothing changes and moves with a file added, removed or replaced, or a folder on the
// way replaced. Answers through a relative path, or without watches, are never said to last.
namespace {

// Tells whether anything changed in the folders above a test's own, from the root down: other
// programs (other tests of the run) add and remove files there, and an index that watches every
// folder on the way to an answer rightly takes that as a change. Only where nothing changed there
// must its generation stay put.
class ChangesAbove {
public:
    explicit ChangesAbove(const std::filesystem::path& folder) : mNotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (std::filesystem::path p = folder.parent_path();; p = p.parent_path()) {
            ::inotify_add_watch(mNotify, p.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                                        IN_MOVE_SELF | IN_ONLYDIR);
            if (p == p.root_path() || p.empty()) break;
        }
    }
    ~ChangesAbove() { ::close(mNotify); }
    bool Watching() const { return mNotify >= 0; }
    // Whether a change was reported since the last call.
    bool Any() {
        bool any = false;
        alignas(inotify_event) char buffer[4096];
        while (::read(mNotify, buffer, sizeof buffer) > 0) any = true;
        return any;
    }

private:
    int mNotify;
};

}  // namespace

TEST(PlatformFolderIndex, WatchedAnswersLastUntilAChangeIsReported) {
    ScratchDir dir;
    auto nar = dir.path() / "Data" / "Sounds" / "nar";
    WriteText(nar / "other.wav", "x");
    const std::string path = dir.str() + "\\Data\\Sounds\\nar\\bat03a.wav";
    ChangesAbove above(dir.path());
    ASSERT_TRUE(above.Watching());
    PlatformFolderIndex index;
    bool lasting = false;
    above.Any();
    uint64_t generation = index.Refresh();
    EXPECT_EQ(index.FindKept(path, &lasting), "");
    ASSERT_TRUE(lasting) << "folders cannot be watched here";
    // Asked again where something changed above the test's folder meanwhile, until a quiet spell:
    // then the generation stays where it is.
    auto expectSettled = [&](const std::string& what) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            above.Any();
            const uint64_t before = index.Refresh();
            index.FindKept(path, &lasting);
            const uint64_t after = index.Refresh();
            if (!above.Any()) {
                EXPECT_EQ(after, before) << what;
                return;
            }
        }
        ADD_FAILURE() << what << ": the folders above the test's own never stood still";
    };
    bool settled = true;
    for (int i = 0; i < 3; ++i) settled = settled && index.Refresh() == generation;
    if (above.Any()) expectSettled("nothing changed");
    else EXPECT_TRUE(settled) << "nothing changed";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::string expect;
    };
    const std::string found = dir.str() + "/Data/Sounds/nar/BAT03A.WAV";
    const Step steps[] = {
        {"added", [&] { WriteText(nar / "BAT03A.WAV", "one"); }, found},
        {"replaced", [&] {
             WriteText(nar / "next.tmp", "two");
             std::filesystem::rename(nar / "next.tmp", nar / "BAT03A.WAV");
         }, found},
        {"removed", [&] { std::filesystem::remove(nar / "BAT03A.WAV"); }, ""},
        {"folder on the way replaced", [&] {
             std::filesystem::rename(dir.path() / "Data" / "Sounds", dir.path() / "Data" / "Old");
             WriteText(dir.path() / "Data" / "SOUNDS" / "nar" / "bat03a.wav", "three");
         }, dir.str() + "/Data/SOUNDS/nar/bat03a.wav"},
        {"that folder removed", [&] { std::filesystem::remove_all(dir.path() / "Data" / "SOUNDS"); }, ""},
    };
    for (const Step& step : steps) {
        above.Any();
        step.change();
        const uint64_t now = index.Refresh();
        EXPECT_NE(now, generation) << step.what;
        generation = now;
        EXPECT_EQ(index.FindKept(path, &lasting), step.expect) << step.what;
        EXPECT_TRUE(lasting) << step.what;
        const uint64_t after = index.Refresh();
        // The change was taken in whole by the first refresh: nothing of it comes later.
        if (above.Any()) expectSettled(std::string(step.what) + ": nothing changed since");
        else EXPECT_EQ(after, generation) << step.what << ": nothing changed since";
        generation = index.Refresh();
    }

    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::string relative = index.FindKept("Data\\Old\\nar\\other.wav", &lasting);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(relative, "Data/Old/nar/other.wav");
    EXPECT_FALSE(lasting) << "the working folder can change under a relative path";

    PlatformFolderIndex unwatched(false);
    EXPECT_EQ(unwatched.FindKept(dir.str() + "/Data/Old/nar/other.wav", &lasting), dir.str() + "/Data/Old/nar/other.wav");
    EXPECT_FALSE(lasting);
}
