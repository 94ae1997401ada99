// The real program under the X server: window, SIGTERM, missing installation, second instance.
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/file.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <tuple>

#include "framework/nixRegistry.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/UnreachableDisplay.h"
#include "tests/support/XScreenshot.h"
#include "tools/common/Install.h"

namespace {

const std::string kProgram = std::string(REVARAZA_BINARY_DIR) + "/revaraza";

struct Child {
    pid_t pid = -1;
    std::string errPath;
};

// Starts the program with the scratch settings and its own runtime folder (so the lock is its own).
// With real message boxes it runs in a process group of its own, which holds whatever it forks.
Child Start(const ScratchSettings& scratch, bool messageBoxes = false) {
    Child c;
    c.errPath = (scratch.Root() / ("stderr-" + std::to_string(std::rand()))).string();
    std::string runtime = (scratch.Root() / "run").string();
    std::filesystem::create_directories(runtime);
    std::string settings = scratch.Dir().string();
    c.pid = fork();
    if (c.pid == 0) {
        int fd = ::open(c.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        setenv("REVARAZA_SETTINGS_DIR", settings.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (messageBoxes) {
            ::setpgid(0, 0);
            unsetenv("REVARAZA_MESSAGE_BOXES");
        } else {
            setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
        }
        execl(kProgram.c_str(), kProgram.c_str(), (char*)nullptr);
        _exit(127);
    }
    return c;
}

// Waits up to the time limit; the exit status, or -1 when it is still running.
int WaitFor(pid_t pid, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string ReadAll(const std::string& path) { return ReadFileText(path); }

bool WindowListed(const std::string& title) {
    FILE* p = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
    return text.find("\"" + title + "\"") != std::string::npos;
}

// True when another process holds the exclusive lock on the file.
bool LockHeldElsewhere(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Installs freshly generated stand-in data, as the play command does on a first start.
void Install(const ScratchSettings& scratch) {
    std::filesystem::path data = scratch.Root() / "data";
    std::string command = std::string(REVARAZA_BINARY_DIR) + "/revaraza-data --out '" + data.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(WriteInstallValues(data));
}

class RevarazaProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
        ASSERT_TRUE(std::filesystem::exists(kProgram));
    }
    ScratchSettings scratch;
};

}  // namespace

TEST_F(RevarazaProgram, OpensItsWindowAndEndsCleanlyOnSigterm) {
    Install(scratch);
    Child c = Start(scratch);
    bool seen = false;
    for (int i = 0; i < 300 && !seen; ++i) {
        seen = WindowListed("QVT City League Revaraza");
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (WaitFor(c.pid, 0) >= 0) break;
    }
    EXPECT_TRUE(seen) << ReadAll(c.errPath);
    // Let it run a little longer than a frame-rate interval before asking it to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    kill(c.pid, SIGTERM);
    int status = WaitFor(c.pid, 20);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    EXPECT_EQ(status, 0) << ReadAll(c.errPath);
}

TEST_F(RevarazaProgram, RefusesToStartWithoutInstallation) {
    Child c = Start(scratch);
    int status = WaitFor(c.pid, 30);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    std::string err = ReadAll(c.errPath);
    EXPECT_NE(status, 0);
    EXPECT_GE(status, 0) << "it must end by itself";
    EXPECT_NE(err.find("You must install QVT Revaraza before running it."), std::string::npos) << err;
    EXPECT_NE(err.find("ERROR"), std::string::npos) << err;
    // A program in a source tree's build folder (build/<kind>/revaraza) names the tree to install
    // from; one built anywhere else has no tree to name.
    const std::filesystem::path tree = std::filesystem::canonical(REVARAZA_BINARY_DIR).parent_path().parent_path();
    if (std::filesystem::exists(tree / "scripts" / "play"))
        EXPECT_NE(err.find("run scripts/play in " + tree.string()), std::string::npos) << "run from the source tree: " << err;
    else
        EXPECT_EQ(err.find("run scripts/play"), std::string::npos) << "no source tree around the build: " << err;
    // The first run wrote the complete set of install values.
    ::setenv("REVARAZA_SETTINGS_DIR", scratch.Dir().c_str(), 1);
    int32_t complete = -1;
    EXPECT_TRUE(RegGetInt("software\\Morvane\\QVT Revaraza", "InstallComplete", &complete, 5));
    EXPECT_EQ(complete, 0);
}

TEST_F(RevarazaProgram, InstallFolderThatCannotBeEnteredCountsAsNotInstalled) {
    ::setenv("REVARAZA_SETTINGS_DIR", scratch.Dir().c_str(), 1);
    RegSetString("software\\Morvane\\QVT Revaraza", "InstPath", (scratch.Root() / "missing/").c_str());
    RegSetInt("software\\Morvane\\QVT Revaraza", "InstallComplete", 1);
    Child c = Start(scratch);
    int status = WaitFor(c.pid, 30);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    std::string err = ReadAll(c.errPath);
    EXPECT_GT(status, 0);
    EXPECT_NE(err.find("You must install QVT Revaraza before running it."), std::string::npos) << err;
}

namespace {
// Runs the install step as the play script does; its standard output and exit code.
std::pair<int, std::string> RunInstallStep(const ScratchSettings& scratch) {
    std::string command = "REVARAZA_SETTINGS_DIR='" + scratch.Dir().string() + "' REVARAZA_DATA_DIR='" +
                          (scratch.Root() / "data").string() + "' " + REVARAZA_BINARY_DIR + "/revaraza-data 2>&1";
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {-1, ""};
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Starts the game and answers whether it was running (its lock held) a moment later; then ends it.
bool GameStarts(const ScratchSettings& scratch, std::string* err) {
    Child c = Start(scratch);
    const std::string lockFile = (scratch.Root() / "run" / "QVT City League Revaraza.lock").string();
    bool held = false;
    for (int i = 0; i < 600 && !held; ++i) {
        held = LockHeldElsewhere(lockFile) && WaitFor(c.pid, 0) < 0;
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Past the install check and the start-up: still running two seconds on.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    bool running = held && WaitFor(c.pid, 0) < 0;
    kill(c.pid, SIGTERM);
    int status = WaitFor(c.pid, 20);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    *err = ReadAll(c.errPath);
    return running && status == 0;
}
}  // namespace

TEST_F(RevarazaProgram, TheInstallStepMendsWhatIsMissingAndADamagedLineCostsOnlyItsValue) {
    const std::filesystem::path data = scratch.Root() / "data";
    auto [code, out] = RunInstallStep(scratch);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("install values written"), std::string::npos) << out;
    std::string err;
    EXPECT_TRUE(GameStarts(scratch, &err)) << err;

    // A damaged line in the settings file: the game still starts, the file is kept, and it says so.
    const std::string keyFile = (scratch.Dir() / "software_Morvane_QVT Revaraza.cfg").string();
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    std::string original = ReadAll(keyFile);
    {
        FILE* f = std::fopen(keyFile.c_str(), "ab");
        ASSERT_TRUE(f);
        std::fputs("\x01\x02 not a setting\n", f);
        std::fclose(f);
    }
    EXPECT_TRUE(GameStarts(scratch, &err)) << err;
    EXPECT_NE(err.find("is damaged (line"), std::string::npos) << err;
    EXPECT_NE(err.find("the other values are kept"), std::string::npos) << err;
    EXPECT_NE(ReadAll(keyFile + ".damaged").find("not a setting"), std::string::npos);

    // The install values themselves damaged, then the settings folder lost: the install step mends
    // both without making the data again, and the game starts.
    auto dataTime = std::filesystem::last_write_time(data / "qvt.db");
    std::string text = ReadAll(keyFile);
    size_t at = text.find("InstallComplete=1");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 17, "InstallComplete\\");
    {
        FILE* f = std::fopen(keyFile.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    std::tie(code, out) = RunInstallStep(scratch);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("is current"), std::string::npos) << out;
    EXPECT_NE(out.find("install values written"), std::string::npos) << out;
    EXPECT_TRUE(GameStarts(scratch, &err)) << err;
    std::filesystem::remove_all(scratch.Dir());
    std::tie(code, out) = RunInstallStep(scratch);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("install values written"), std::string::npos) << out;
    EXPECT_EQ(std::filesystem::last_write_time(data / "qvt.db"), dataTime) << "a current data set is left alone";
    EXPECT_TRUE(GameStarts(scratch, &err)) << err;

    // Data made by another generator is made again.
    {
        FILE* f = std::fopen((data / "revaraza-data.stamp").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("an older generator\n", f);
        std::fclose(f);
    }
    std::tie(code, out) = RunInstallStep(scratch);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("data set in"), std::string::npos) << out;
    EXPECT_EQ(out.find("is current"), std::string::npos) << out;
    EXPECT_EQ(out.find("install values written"), std::string::npos) << "the values stood: " << out;
}

TEST_F(RevarazaProgram, SecondInstanceReturnsAtOnceWithoutAMessage) {
    Install(scratch);
    Child first = Start(scratch);
    // Other tests' programs may show the same title on the shared display: wait for this one's lock.
    const std::string lockFile = (scratch.Root() / "run" / "QVT City League Revaraza.lock").string();
    bool held = false;
    for (int i = 0; i < 600 && !held; ++i) {
        held = LockHeldElsewhere(lockFile) && WaitFor(first.pid, 0) < 0;
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(held) << ReadAll(first.errPath);
    // The first runs until it is told to stop, so the second ending at all shows it did not wait for
    // it; the ceiling only allows for a loaded machine starting a sanitizer build.
    Child second = Start(scratch);
    int status = WaitFor(second.pid, 60);
    if (status < 0) kill(second.pid, SIGKILL), waitpid(second.pid, nullptr, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadAll(second.errPath), "");
    // A stop asked for before the window is up meets the default signal action, not the program's
    // own: wait for the window first.
    bool shown = false;
    for (int i = 0; i < 1200 && !shown && WaitFor(first.pid, 0) < 0; ++i) {
        shown = XDriver::FindWindow(first.pid) != 0;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << ReadAll(first.errPath);
    kill(first.pid, SIGTERM);
    EXPECT_EQ(WaitFor(first.pid, 60), 0);
}

TEST_F(RevarazaProgram, FirstStartWritesTheTeamFileIntoTheInstallFolder) {
    Install(scratch);
    const std::filesystem::path teamFile = scratch.Root() / "data" / "qvt.asa";
    ASSERT_FALSE(std::filesystem::exists(teamFile));
    Child c = Start(scratch);
    // Other programs of parallel tests show the same title, so wait for the file itself; it only
    // appears whole, by a rename.
    bool written = false;
    for (int i = 0; i < 600 && !written; ++i) {
        written = std::filesystem::exists(teamFile);
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (WaitFor(c.pid, 0) >= 0) break;
    }
    EXPECT_TRUE(written) << ReadAll(c.errPath);
    kill(c.pid, SIGTERM);
    int status = WaitFor(c.pid, 20);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    EXPECT_EQ(status, 0) << ReadAll(c.errPath);
    ASSERT_TRUE(std::filesystem::exists(teamFile)) << ReadAll(c.errPath);
    EXPECT_EQ(std::filesystem::file_size(teamFile), 200936u);
}

TEST_F(RevarazaProgram, WithoutASoundDeviceItSaysSoAndEnds) {
    Install(scratch);
    const char* old = std::getenv("ALSOFT_DRIVERS");
    const std::string saved = old ? old : "";
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    Child c = Start(scratch);
    if (old) ::setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    else ::unsetenv("ALSOFT_DRIVERS");
    int status = WaitFor(c.pid, 60);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    std::string err = ReadAll(c.errPath);
    EXPECT_GT(status, 0) << "the game cannot be played without sound: start-up ends";
    EXPECT_NE(err.find("Error starting sound system."), std::string::npos) << err;
}

// Started where no display answers, the game does not run on unseen: it says which display and ends.
TEST_F(RevarazaProgram, WithoutAReachableDisplayItSaysSoAndEnds) {
    Install(scratch);
    Child c;
    std::string name;
    {
        UnreachableDisplay display;
        ASSERT_FALSE(display.Name().empty());
        name = display.Name();
        c = Start(scratch);
    }
    int status = WaitFor(c.pid, 60);
    if (status < 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
    std::string err = ReadAll(c.errPath);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("the display \"" + name + "\" cannot be reached"), std::string::npos) << err;
}

// A message box is shown by a helper process the window system library forks. A game killed while
// its box is open leaves the helper (and its box) on screen; the helper must not keep the
// single-instance lock, or every later start would end at once, silently.
TEST_F(RevarazaProgram, AGameKilledUnderAMessageBoxDoesNotBlockTheNextStart) {
    if (!XDriver::Available()) GTEST_SKIP() << "Xvfb missing (scripts/setup installs it)";
    PrivateXServer server(640, 480);
    ASSERT_TRUE(server.Running());
    const std::string lockFile = (scratch.Root() / "run" / "QVT City League Revaraza.lock").string();
    const std::string text = "You must install QVT Revaraza before running it.";
    // Without an install the start-up's box comes first; a killed start leaves its box open.
    Child first = Start(scratch, true);
    bool boxed = false;
    for (int i = 0; i < 1200 && !boxed && WaitFor(first.pid, 0) < 0; ++i) {
        boxed = ReadAll(first.errPath).find(text) != std::string::npos && WindowListed("ERROR");
        if (!boxed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(boxed) << ReadAll(first.errPath);
    kill(first.pid, SIGKILL);
    waitpid(first.pid, nullptr, 0);
    EXPECT_TRUE(WindowListed("ERROR")) << "the killed game's box stays open";
    EXPECT_FALSE(LockHeldElsewhere(lockFile)) << "the box's helper keeps the lock";
    // The next start gets past the lock: it reaches its own message.
    Child second = Start(scratch);
    int status = WaitFor(second.pid, 60);
    if (status < 0) kill(second.pid, SIGKILL), waitpid(second.pid, nullptr, 0);
    EXPECT_NE(ReadAll(second.errPath).find(text), std::string::npos) << "the start ended at the lock";
    EXPECT_NE(status, 0);
    ::killpg(first.pid, SIGKILL);
}

// The stamp promises each file the generator wrote, by size and digest: a file zeroed, cut or lost
// since is found at the next install step and the data set is written again, byte for byte.
TEST_F(RevarazaProgram, TheInstallStepWritesAgainADataFileThatIsNoLongerWhatItWrote) {
    const std::filesystem::path data = scratch.Root() / "data";
    auto [code, out] = RunInstallStep(scratch);
    ASSERT_EQ(code, 0) << out;
    std::tie(code, out) = RunInstallStep(scratch);
    ASSERT_NE(out.find("is current"), std::string::npos) << out;
    struct Row {
        const char* what;
        const char* file;
        void (*damage)(const std::filesystem::path&);
    };
    const Row rows[] = {
        {"zeroed", "qvt.db",
         [](const std::filesystem::path& p) {
             const std::string zeros(std::filesystem::file_size(p), '\0');
             FILE* f = std::fopen(p.c_str(), "r+b");
             std::fwrite(zeros.data(), 1, zeros.size(), f);
             std::fclose(f);
         }},
        {"cut", "qvtInterface.db",
         [](const std::filesystem::path& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
        {"one byte changed", "qvt11.db",
         [](const std::filesystem::path& p) {
             FILE* f = std::fopen(p.c_str(), "r+b");
             std::fseek(f, long(std::filesystem::file_size(p) / 3), SEEK_SET);
             int c = std::fgetc(f);
             std::fseek(f, -1, SEEK_CUR);
             std::fputc(c ^ 0x20, f);
             std::fclose(f);
         }},
        {"removed", "qvt.db", [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.what);
        const std::filesystem::path file = data / row.file;
        const std::string written = ReadAll(file.string());
        ASSERT_FALSE(written.empty());
        row.damage(file);
        ASSERT_NE(ReadAll(file.string()), written);
        std::tie(code, out) = RunInstallStep(scratch);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out.find("is current"), std::string::npos) << out;
        EXPECT_NE(out.find(row.file), std::string::npos) << "what differs is named: " << out;
        EXPECT_EQ(ReadAll(file.string()), written) << "written again as the generator writes it";
        std::tie(code, out) = RunInstallStep(scratch);
        EXPECT_NE(out.find("is current"), std::string::npos) << out;
    }
}
