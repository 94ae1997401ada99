#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PlatformLock.h"
#include "tests/support/TestTemp.h"

namespace {
// Tries the lock from another process, as a second start of the game would.
bool OtherProcessGetsLock(const char* name) {
    pid_t pid = fork();
    if (pid == 0) {
        PlatformLock lock;
        _exit(lock.Acquire(name) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

TEST(PlatformLock, OneHolderAtATimeAndFreeAgainAfterRelease) {
    std::string folder = MakeTestTempFolder("revaraza-lock").string();
    ASSERT_FALSE(folder.empty());
    const char* dir = folder.c_str();
    setenv("XDG_RUNTIME_DIR", dir, 1);
    const char* name = "QVT City League Revaraza";
    EXPECT_EQ(PlatformLock::PathFor(name), std::string(dir) + "/QVT City League Revaraza.lock");
    {
        PlatformLock lock;
        ASSERT_TRUE(lock.Acquire(name));
        EXPECT_FALSE(OtherProcessGetsLock(name));
    }
    EXPECT_TRUE(OtherProcessGetsLock(name));
    std::filesystem::remove_all(dir);
}

TEST(PlatformLock, SharedTemporaryFolderNamesTheUserAndRefusesALink) {
    unsetenv("XDG_RUNTIME_DIR");
    // The lock is in the shared folder itself, so its name is this run's own: two runs side by side
    // must not meet, and the link's target lies in the test's scratch folder.
    ScopedTestTempFolder scratch("revaraza-lock");
    ASSERT_FALSE(scratch.Path().empty());
    const std::string name = "Some Test Lock/" + scratch.Path().filename().string();
    const std::string path = PlatformLock::PathFor(name.c_str());
    EXPECT_EQ(path, "/tmp/Some Test Lock_" + scratch.Path().filename().string() + "-" + std::to_string(getuid()) + ".lock");
    const std::filesystem::path target = scratch.Path() / "target-that-must-not-appear";
    std::filesystem::create_symlink(target, path);
    PlatformLock lock;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lock.Acquire(name.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open the lock file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));
    std::filesystem::remove(path);
}
