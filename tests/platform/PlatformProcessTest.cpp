// A child that is only forked (as the window system library forks its message boxes) gets none of
// the program's own descriptors: the single-instance lock and the files it has open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformLock.h"
#include "platform/PlatformProcess.h"
#include "tests/support/TestTemp.h"

namespace {

// Which of the descriptors a forked child still has open: one bit each, in order.
int OpenInChild(const std::vector<int>& fds) {
    pid_t pid = fork();
    if (pid == 0) {
        int open = 0;
        for (size_t i = 0; i < fds.size(); ++i)
            if (::fcntl(fds[i], F_GETFD) != -1 || errno != EBADF) open |= 1 << i;
        _exit(open);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PlatformProcess, AForkedChildGetsNeitherTheLockNorTheOpenFiles) {
    const std::filesystem::path folder = MakeTestTempFolder("revaraza-process");
    ASSERT_FALSE(folder.empty());
    const std::string old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    std::ofstream(folder / "data.db") << "archive bytes";

    PlatformLock lock;
    ASSERT_TRUE(lock.Acquire("Process Test"));
    PlatformReadFile file;
    ASSERT_TRUE(file.Open((folder / "data.db").string()));
    // A descriptor of nobody's asking is inherited as ever.
    const int plain = ::open((folder / "data.db").c_str(), O_RDONLY);
    ASSERT_GE(plain, 0);

    // What the child has open of the lock file and of the data file, besides the plain descriptor.
    const std::string lockPath = std::filesystem::canonical(PlatformLock::PathFor("Process Test")).string();
    const std::string dataPath = std::filesystem::canonical(folder / "data.db").string();
    pid_t pid = fork();
    if (pid == 0) {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
            const int fd = std::atoi(entry.path().filename().c_str());
            if (fd == plain) found |= 4;
            else if (target == lockPath) found |= 1;
            else if (target == dataPath) found |= 2;
        }
        _exit(found);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the lock reached the child";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the open file reached the child";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 4) << "the plain descriptor is inherited";

    // Closed and released, the numbers are free again: a new descriptor with one is inherited.
    const int number = file.GetDescriptor();
    file.Close();
    const int reused = ::open((folder / "data.db").c_str(), O_RDONLY);
    ASSERT_EQ(reused, number);
    EXPECT_EQ(OpenInChild({reused}), 1) << "a released number stays kept from children";
    ::close(reused);
    ::close(plain);
    lock.Release();
    if (old.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
