/*
 * Reads regular files through POSIX descriptors, maps them into memory and converts their
 * modification times to and from 100 ns ticks. Path-taking functions resolve the path first, while
 * the methods of an open file work on its descriptor. ReadWhole builds on PlatformReadFile and
 * turns errno into a reason, so a failing Open must leave errno meaningful. A mapping borrows the
 * descriptor only during Map and remains valid after the file is closed.
 */
#include "platform/PlatformFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/PlatformPath.h"
#include "platform/PlatformProcess.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

bool TimeFromStat(const struct stat& st, uint64_t* fileTime) {
    // An earlier time would make the sum in FileTimeFromUnix negative, which wraps to a huge
    // unsigned value.
    if (st.st_mtim.tv_sec < -kEpochDifference) return false;
    *fileTime = PlatformFile::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

}  // namespace

namespace PlatformFile {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    // Unix time 0 gives 116444736000000000. Parts below 100 ns are dropped: 250 ns adds 2 ticks.
    return uint64_t(seconds + kEpochDifference) * uint64_t(kTicksPerSecond) + uint64_t(nanoseconds / 100);
}

bool GetFileTime(const std::string& path, uint64_t* fileTime) {
    struct stat st;
    if (::stat(PlatformPath::Resolve(path).c_str(), &st) != 0) return false;
    return TimeFromStat(st, fileTime);
}

bool SetFileTime(const std::string& path, uint64_t fileTime) {
    struct timespec times[2];
    int64_t ticks = int64_t(fileTime) - kEpochDifference * kTicksPerSecond;
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t rest = ticks % kTicksPerSecond;
    // Division truncates toward zero, but tv_nsec must not be negative. One tick before 1970 gives
    // seconds 0 and rest -1, which become -1 and 9999999, or 999999900 ns.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    // The access time is set to the same value as the modification time.
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = long(rest * 100);
    return ::utimensat(AT_FDCWD, PlatformPath::Resolve(path).c_str(), times, 0) == 0;
}

// What a file of this mode is, in words; empty for a regular file.
static std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string NonRegularKind(const std::string& path) {
    struct stat st;
    if (::stat(PlatformPath::Resolve(path).c_str(), &st) != 0) return "";
    return KindOf(st.st_mode);
}

ReadResult ReadWhole(const std::string& path, std::string* bytes, std::string* error) {
    bytes->clear();
    const std::string resolved = PlatformPath::Resolve(path);
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0) {
        // ENOTDIR means that a file stands where the path needs a folder, so nothing can exist
        // there either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::MISSING;
        if (error) *error = std::string("it cannot be examined: ") + std::strerror(errno);
        return ReadResult::FAILED;
    }
    // Checked before opening so that the error can name the kind; Open refuses such files too, but
    // only with EINVAL.
    if (std::string kind = KindOf(st.st_mode); !kind.empty()) {
        if (error) *error = "it is " + kind + ", not a regular file";
        return ReadResult::FAILED;
    }
    PlatformReadFile file;
    uint64_t size = 0;
    if (!file.Open(resolved) || !file.GetSize(&size)) {
        if (error) *error = std::string("it cannot be opened: ") + std::strerror(errno);
        return ReadResult::FAILED;
    }
    // The size is only a hint: the file is read to its end, whatever it has grown or shrunk to.
    std::string data;
    // The extra byte lets the end be noticed without growing: a 1000-byte file gets 1001 bytes,
    // the first Read returns 1000 and the second 0. It also keeps the buffer from being empty,
    // which doubling could never enlarge. The first allocation is capped at 64 MB plus one byte,
    // and larger files grow from there.
    data.resize(size_t(std::min<uint64_t>(size, 1u << 26)) + 1);
    size_t done = 0;
    for (;;) {
        if (done == data.size()) data.resize(data.size() * 2);
        int64_t n = file.Read(&data[done], data.size() - done);
        if (n < 0) {
            if (error) *error = std::string("it cannot be read: ") + std::strerror(errno);
            return ReadResult::FAILED;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    data.resize(done);
    *bytes = std::move(data);
    return ReadResult::OK;
}

}  // namespace PlatformFile

PlatformReadFile::~PlatformReadFile() { Close(); }

bool PlatformReadFile::Open(const std::string& path) {
    Close();
    // Without waiting: opening a named pipe for reading would wait for a writer.
    int fd = ::open(PlatformPath::Resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // Examines the descriptor rather than the path, so the answer concerns the very file that was
    // opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno; a successful fstat leaves no error for the
        // caller to report.
        errno = EINVAL;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    PlatformKeepFromChildren(fd);
    mFd = fd;
    return true;
}

void PlatformReadFile::Close() {
    if (mFd >= 0) {
        // Released before closing, because once closed the same number may be given to another
        // open.
        PlatformReleaseFromChildren(mFd);
        ::close(mFd);
    }
    mFd = -1;
}

int64_t PlatformReadFile::Read(void* buffer, size_t count) {
    if (mFd < 0) return -1;
    size_t done = 0;
    // One read may deliver less than asked, so this goes on until the count is reached or the file
    // ends. An error returns -1 even if earlier rounds delivered bytes.
    while (done < count) {
        ssize_t n = ::read(mFd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

bool PlatformReadFile::ReadAll(void* buffer, size_t count) {
    return Read(buffer, count) == int64_t(count);
}

bool PlatformReadFile::Seek(uint64_t offset) {
    // Seeking past the end succeeds; the next Read then returns 0.
    return mFd >= 0 && ::lseek(mFd, off_t(offset), SEEK_SET) == off_t(offset);
}

bool PlatformReadFile::GetSize(uint64_t* size) const {
    struct stat st;
    if (mFd < 0 || ::fstat(mFd, &st) != 0) return false;
    *size = uint64_t(st.st_size);
    return true;
}

bool PlatformReadFile::GetFileTime(uint64_t* fileTime) const {
    struct stat st;
    if (mFd < 0 || ::fstat(mFd, &st) != 0) return false;
    return TimeFromStat(st, fileTime);
}

PlatformFileMapping::~PlatformFileMapping() { Unmap(); }

bool PlatformFileMapping::Map(const PlatformReadFile& file, uint64_t size) {
    Unmap();
    // The old view is already gone here, so a failed Map leaves the object empty. mmap refuses a
    // length of zero.
    if (!file.IsOpen() || size == 0) return false;
    void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, file.GetDescriptor(), 0);
    if (view == MAP_FAILED) return false;
    mData = static_cast<const uint8_t*>(view);
    mSize = size;
    return true;
}

void PlatformFileMapping::Evict(const void* data, size_t size, const void* view, size_t viewSize) {
    if (!data || size == 0 || !view) return;
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // A read fault maps the cached pages around the one touched as well: 64 KB by default, and the
    // whole of a large cached folio where the file system keeps them (up to 2 MB), and those would
    // stay for as long as the view lives. The pages on either side may hold other bytes in use,
    // which a read-only file mapping reads back from the file just the same.
    constexpr uintptr_t kAround = 2 * 1024 * 1024;
    const uintptr_t first = uintptr_t(view), last = uintptr_t(view) + viewSize;
    // Widens the range by 2 MB on both sides, cut to the view. With data 5 MB into a 10 MB view it
    // starts at 3 MB; with data 1 MB in, it starts at the view's beginning. Comparing before
    // subtracting avoids going below the view.
    const uintptr_t from = uintptr_t(data) > first + kAround ? uintptr_t(data) - kAround : first;
    const uintptr_t to = uintptr_t(data) + size + kAround < last ? uintptr_t(data) + size + kAround : last;
    const uintptr_t begin = from & ~(page - 1);
    // madvise needs a page-aligned start. With 4096-byte pages an end of 5000 rounds up to 8192,
    // still within the view's last mapped page.
    const uintptr_t end = (to + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_DONTNEED);
}

void PlatformFileMapping::Unmap() {
    // mData is set only by a successful Map, so repeated calls do nothing more.
    if (mData) ::munmap(const_cast<uint8_t*>(mData), size_t(mSize));
    mData = nullptr;
    mSize = 0;
}
