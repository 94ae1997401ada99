#pragma once
// Single-instance lock in place of a named mutex: an exclusive flock on a file named after the mutex,
// in $XDG_RUNTIME_DIR, else in /tmp (there with the user id in the name). The lock ends with the
// object or the process.

#include <string>

class PlatformLock {
public:
    PlatformLock() = default;
    ~PlatformLock() { Release(); }
    PlatformLock(const PlatformLock&) = delete;
    PlatformLock& operator=(const PlatformLock&) = delete;

    // True when this object now holds the lock; false when another holder has it or the lock file
    // cannot be opened (that reason goes to standard error).
    bool Acquire(const char* name);
    void Release();
    bool IsHeld() const { return mFd >= 0; }

    static std::string PathFor(const char* name);

private:
    int mFd = -1;
};
