#include "platform/PlatformSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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

bool ReplaceFile(const std::string& path, const std::string& prefix, const void* data, size_t size,
                 std::string* error) {
    const std::string folder = FolderOf(path);
    std::string name = folder + "/" + (prefix.empty() ? std::string("tmp") : prefix) + "XXXXXX.tmp";
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');

    int fd = Injected(Step::CREATE_TEMPORARY) ? (errno = EACCES, -1) : ::mkstemps(temp.data(), 4);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file", errno);
        return false;
    }
    ::fchmod(fd, 0644);
    auto fail = [&](const char* what, int code, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.data());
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
    if (::close(fd) != 0) return fail("cannot close the temporary file", errno, false);
    if (Injected(Step::RENAME)) return fail("cannot rename the temporary file over the old one", EIO, false);
    if (std::rename(temp.data(), path.c_str()) != 0)
        return fail("cannot rename the temporary file over the old one", errno, false);

    // The rename itself lasts once the folder is on disk; the file is whole either way.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo, std::string* error) {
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

}  // namespace PlatformSafeFile
