// What stands where the game or its install step keeps a file may be no regular file at all: a
// folder, a link to a folder, a device, a named pipe. Each of the files that are read, moved aside
// when damaged and replaced (the team file, the high scores, a saved game, the data set's stamp)
// meets each of them: nothing there is renamed or replaced, nothing aborts or waits, and the
// message says what stands there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/match/session/DerbyHighScores.h"
#include "game/match/session/GameSession.h"
#include "platform/PlatformPath.h"
#include "tests/support/InstalledGame.h"
#include "tools/revaraza-data/DataStamp.h"

namespace fs = std::filesystem;

namespace {

struct Standing {
    const char* what;
    // Makes it at the path; false when this machine does not let a test make one.
    std::function<bool(const fs::path&)> make;
    const char* named;  // how the message names it
};

const std::vector<Standing>& Standings() {
    static const std::vector<Standing> standings = {
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, "a folder"},
        {"a link to a folder",
         [](const fs::path& p) {
             const std::string target = p.string() + "-target";
             return fs::create_directory(target) && ::symlink(target.c_str(), p.c_str()) == 0;
         },
         "a folder"},
        {"a link to the null device", [](const fs::path& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
         "a device"},
        {"a named pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "a named pipe"},
        // Only where the test may make device nodes (as root).
        {"a device node", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "a device"},
    };
    return standings;
}

// What a folder holds and what each entry is, so that a rename, a replacement or a new file shows.
struct Entry {
    ino_t inode;
    mode_t mode;
    dev_t device;
    bool operator==(const Entry& o) const { return inode == o.inode && mode == o.mode && device == o.device; }
};

std::map<std::string, Entry> Entries(const fs::path& folder) {
    std::map<std::string, Entry> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st;
        if (::lstat(e.path().c_str(), &st) == 0) out[e.path().filename().string()] = {st.st_ino, st.st_mode, st.st_rdev};
    }
    return out;
}

std::vector<RefPtr<TeamRecord>> TwoTeams(RevarazaApp& app) {
    std::vector<RefPtr<TeamRecord>> slots(RevarazaApp::TEAM_SLOTS);
    slots[0] = app.GetTeamList()->At(0);
    slots[1] = app.GetTeamList()->At(1);
    return slots;
}

class NonRegularFiles : public ::testing::Test {
protected:
    void TearDown() override { ClearAnimationLibrary(); }
};

}  // namespace

TEST_F(NonRegularFiles, NothingIsRenamedOrReplacedAndTheMessageSaysWhatStandsThere) {
    InstalledGame game(InstalledGame::LOOSE);
    TestRevarazaApp app;
    app.realStart = true;
    ASSERT_TRUE(app.Init());
    ASSERT_TRUE(app.StartGame(2, TwoTeams(app).data(), 0, 0, nullptr, nullptr));
    const fs::path scratch = game.Folder() / "standing";
    // The game can be saved where a regular file (or nothing) stands.
    ASSERT_TRUE(app.SaveGame("Kept.sav")) << app.GetSavedGameError();
    ASSERT_TRUE(fs::remove(PlatformPath::Resolve(GameSession::SavedGamePath("Kept.sav"))));

    // Each file: what it does at the path; true when it refused, with its message in *message.
    struct File {
        const char* what;
        const char* name;
        std::function<bool(const fs::path& folder, const fs::path& path, std::string* message)> use;
    };
    const File files[] = {
        {"the team file", "qvt.asa",
         [](const fs::path&, const fs::path& path, std::string* message) {
             TeamDatabase db;
             testing::internal::CaptureStderr();
             const bool opened = db.Open(path.c_str());
             *message = db.GetReport() + " | " + testing::internal::GetCapturedStderr();
             return !opened && !db.GetTeamList();
         }},
        {"the high-score file", DerbyHighScores::FILE_NAME,
         [](const fs::path&, const fs::path& path, std::string* message) {
             DerbyHighScores scores;
             testing::internal::CaptureStderr();
             const bool saved = scores.Record(path.string(), 10, {"Team", "Batter", 7}, {"Other", "Second", 3}, message);
             *message += " | " + testing::internal::GetCapturedStderr();
             return !saved;
         }},
        {"a saved game", "Kept.sav",
         [&app](const fs::path&, const fs::path& path, std::string* message) {
             // The save and the load address the game's own folder by name.
             const fs::path inFolder = PlatformPath::Resolve(GameSession::SavedGamePath("Kept.sav"));
             std::error_code ec;
             fs::rename(path, inFolder, ec);
             if (ec) return false;
             testing::internal::CaptureStderr();
             const bool saved = app.SaveGame("Kept.sav");
             *message = app.GetSavedGameError();
             const bool loaded = app.LoadGame("Kept.sav", nullptr, nullptr);
             *message += " | " + testing::internal::GetCapturedStderr();
             fs::rename(inFolder, path, ec);
             return !saved && !loaded && !ec;
         }},
        {"the data set's stamp", kDataStampName,
         [](const fs::path& folder, const fs::path&, std::string* message) {
             std::string why, error;
             const bool current = DataSetCurrent(folder, "0123456789abcdef", &why);
             const bool written = WriteDataStamp(folder, "0123456789abcdef", &error);
             *message = why + " | " + error;
             return !current && !written;
         }},
    };
    for (const File& file : files) {
        for (const Standing& standing : Standings()) {
            SCOPED_TRACE(std::string(file.what) + " is " + standing.what);
            std::error_code ec;
            fs::remove_all(scratch, ec);
            // A data set's folder, as the stamp stands beside it.
            ASSERT_TRUE(fs::create_directories(scratch / "Data"));
            const fs::path path = scratch / file.name;
            if (!standing.make(path)) {
                std::printf("(%s: %s cannot be made here)\n", file.what, standing.what);
                continue;
            }
            const auto before = Entries(scratch);
            std::string message;
            EXPECT_TRUE(file.use(scratch, path, &message)) << message;
            EXPECT_EQ(Entries(scratch), before) << "renamed, replaced or left beside it";
            EXPECT_NE(message.find(std::string("is ") + standing.named + ", not a regular file"), std::string::npos)
                << message;
            EXPECT_NE(message.find(file.name), std::string::npos) << "the file is named: " << message;
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    app.EndCurrentGame();
}
