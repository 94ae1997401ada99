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

#include "framework/nixRegistry.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchSettings.h"
#include "tools/common/Install.h"

namespace {

const std::string kProgram = std::string(REVARAZA_BINARY_DIR) + "/revaraza";

struct Child {
    pid_t pid = -1;
    std::string errPath;
};

// Starts the program with the scratch settings and its own runtime folder (so the lock is its own).
Child Start(const ScratchSettings& scratch) {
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
        setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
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
    Child second = Start(scratch);
    int status = WaitFor(second.pid, 10);
    if (status < 0) kill(second.pid, SIGKILL), waitpid(second.pid, nullptr, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadAll(second.errPath), "");
    kill(first.pid, SIGTERM);
    EXPECT_EQ(WaitFor(first.pid, 20), 0);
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
