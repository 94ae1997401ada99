/*
 * Finds the executable, changes the current folder, and keeps a table of descriptors that a fork
 * handler closes in each child. The first call to keep or release a descriptor sets up both the
 * table and the handler.
 */
#include "platform/PlatformProcess.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::string PlatformExecutablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool PlatformChangeDirectory(const char* path) {
    if (::chdir(path) == 0) return true;
    std::fprintf(stderr, "revaraza: cannot change to the folder %s: %s\n", path, std::strerror(errno));
    return false;
}

namespace {

constexpr int kKeptSlots = 256;
// -1 marks a free slot. Atomics, since the child's handler reads them without a lock.
std::atomic<int> sKept[kKeptSlots];

// Runs in the child right after fork: only async-signal-safe calls.
void CloseKeptInChild() {
    for (auto& slot : sKept) {
        int fd = slot.load(std::memory_order_relaxed);
        if (fd >= 0) ::close(fd);
    }
}

void InstallForkHandler() {
    static const bool installed = [] {
        // Static storage starts as zeros, and 0 is a valid descriptor, so free slots need -1
        // before the handler is registered.
        for (auto& slot : sKept) slot.store(-1);
        return ::pthread_atfork(nullptr, nullptr, &CloseKeptInChild) == 0;
    }();
    (void)installed;
}

}  // namespace

bool PlatformKeepFromChildren(int fd) {
    if (fd < 0) return true;
    InstallForkHandler();
    for (auto& slot : sKept) {
        int expected = -1;
        // The exchange succeeds only on a slot that is still free, so two threads cannot claim the
        // same one.
        if (slot.compare_exchange_strong(expected, fd)) return true;
    }
    return false;
}

// Call this before closing fd: once the number is reused, a stale slot would close the new file in
// children.
void PlatformReleaseFromChildren(int fd) {
    if (fd < 0) return;
    InstallForkHandler();
    for (auto& slot : sKept) {
        int expected = fd;
        if (slot.compare_exchange_strong(expected, -1)) return;
    }
}
