#include "platform/PlatformSafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformProcess.h"

namespace fs = std::filesystem;

namespace PlatformSafeFile {

static FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

static bool Injected(Step step) { return Hook() && Hook()(step); }

static void SetError(std::string* error, const char* what, int code) {
    if (error) *error = std::string(what) + ": " + std::strerror(code);
}

static std::string FolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

static std::string TemporaryPattern(const std::string& folder, const std::string& prefix) {
    return folder + "/" + (prefix.empty() ? std::string("tmp") : prefix) + "XXXXXX.tmp";
}

// True when the descriptor is still the file at 'path' (no start-up's clean-up removed it meanwhile).
static bool StillAt(int fd, const char* path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

static std::string Refusal(const std::string& path, const std::string& kind) {
    return path + " is " + kind + ", not a regular file; it is left as it is";
}

bool ReplaceFile(const std::string& path, const std::string& prefix, const void* data, size_t size,
                 std::string* error) {
    // Only a regular file is ever replaced: a folder, a device or a pipe at the path stays.
    if (std::string kind = PlatformFile::NonRegularKind(path); !kind.empty()) {
        if (error) *error = Refusal(path, kind);
        return false;
    }
    const std::string folder = FolderOf(path);
    const std::string pattern = TemporaryPattern(folder, prefix);
    std::vector<char> temp;
    // The temporary file is locked, through a descriptor of its own, from its creation until it has
    // been renamed: that tells a start-up's clean-up that a live process writes it. A clean-up that
    // removed it before the lock was taken is seen, and another name taken.
    int fd = -1, lock = -1;
    auto closeBoth = [&] {
        for (int* d : {&fd, &lock}) {
            if (*d < 0) continue;
            PlatformReleaseFromChildren(*d);
            ::close(*d);
            *d = -1;
        }
    };
    for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
        temp.assign(pattern.begin(), pattern.end());
        temp.push_back('\0');
        fd = Injected(Step::CREATE_TEMPORARY) ? (errno = EACCES, -1) : ::mkostemps(temp.data(), 4, O_CLOEXEC);
        if (fd < 0) break;
        PlatformKeepFromChildren(fd);
        lock = ::open(temp.data(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        PlatformKeepFromChildren(lock);
        int r = -1;
        if (lock >= 0) {
            do r = ::flock(lock, LOCK_EX);
            while (r != 0 && errno == EINTR);
        }
        if (r == 0 && StillAt(lock, temp.data())) break;
        int code = errno;
        closeBoth();
        errno = code;
    }
    if (fd < 0) {
        SetError(error, "cannot create a temporary file", errno ? errno : EEXIST);
        return false;
    }
    ::fchmod(fd, 0644);
    auto fail = [&](const char* what, int code, bool open) {
        if (!open) fd = -1;  // closed already
        ::unlink(temp.data());
        closeBoth();
        SetError(error, what, code);
        return false;
    };

    const char* bytes = static_cast<const char*>(data);
    constexpr size_t kChunk = 64 * 1024;
    for (size_t done = 0; done < size;) {
        if (Injected(Step::WRITE)) return fail("cannot write the temporary file", EIO, true);
        ssize_t n = ::write(fd, bytes + done, std::min(kChunk, size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write the temporary file", n < 0 ? errno : ENOSPC, true);
        done += size_t(n);
    }
    if (Injected(Step::SYNC)) return fail("cannot sync the temporary file", EIO, true);
    if (::fsync(fd) != 0) return fail("cannot sync the temporary file", errno, true);
    if (Injected(Step::CLOSE)) return fail("cannot close the temporary file", EIO, true);
    PlatformReleaseFromChildren(fd);
    if (::close(fd) != 0) return fail("cannot close the temporary file", errno, false);
    fd = -1;
    if (Injected(Step::RENAME)) return fail("cannot rename the temporary file over the old one", EIO, false);
    if (std::rename(temp.data(), path.c_str()) != 0)
        return fail("cannot rename the temporary file over the old one", errno, false);
    closeBoth();

    // The rename itself lasts once the folder is on disk; the file is whole either way.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo, std::string* error) {
    if (std::string kind = PlatformFile::NonRegularKind(path); !kind.empty()) {
        if (error) *error = Refusal(path, kind);
        return false;
    }
    for (int n = 1; n < 1000; ++n) {
        std::string target = path + suffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) continue;
        // link + unlink, so that a name that appears meanwhile is never overwritten.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
        } else if (errno == EEXIST) {
            continue;
        } else if (std::rename(path.c_str(), target.c_str()) != 0) {
            SetError(error, "cannot rename the file", errno);
            return false;
        }
        if (movedTo) *movedTo = target;
        return true;
    }
    SetError(error, "no free name beside the file", EEXIST);
    return false;
}

int RemoveLeftTemporaries(const std::string& folder, const std::string& prefix) {
    const std::string head = prefix.empty() ? std::string("tmp") : prefix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The names ReplaceFile makes: the prefix, six characters, ".tmp".
        if (name.size() != head.size() + 10 || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // A writer holds its lock until its rename: a lock to be had means nobody writes it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path.c_str()) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace PlatformSafeFile
