#include "platform/PlatformLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/PlatformProcess.h"

std::string PlatformLock::PathFor(const char* name) {
    std::string file;
    for (const char* p = name; *p; ++p) file += (*p == '/') ? '_' : *p;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/" + file + ".lock";
    return "/tmp/" + file + "-" + std::to_string(getuid()) + ".lock";
}

bool PlatformLock::Acquire(const char* name) {
    if (mFd >= 0) return true;
    std::string path = PathFor(name);
    // No following of links: the file may sit in a folder everyone can write to.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "revaraza: cannot open the lock file %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    // A forked child (the message box helper) must not hold the lock after this process ends.
    PlatformKeepFromChildren(fd);
    mFd = fd;
    return true;
}

void PlatformLock::Release() {
    if (mFd < 0) return;
    ::flock(mFd, LOCK_UN);
    PlatformReleaseFromChildren(mFd);
    ::close(mFd);
    mFd = -1;
}
