#include "platform/PlatformFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PlatformPath.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

bool TimeFromStat(const struct stat& st, uint64_t* fileTime) {
    if (st.st_mtim.tv_sec < -kEpochDifference) return false;
    *fileTime = PlatformFile::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

}  // namespace

namespace PlatformFile {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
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
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = long(rest * 100);
    return ::utimensat(AT_FDCWD, PlatformPath::Resolve(path).c_str(), times, 0) == 0;
}

}  // namespace PlatformFile

PlatformReadFile::~PlatformReadFile() { Close(); }

bool PlatformReadFile::Open(const std::string& path) {
    Close();
    int fd = ::open(PlatformPath::Resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    mFd = fd;
    return true;
}

void PlatformReadFile::Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

int64_t PlatformReadFile::Read(void* buffer, size_t count) {
    if (mFd < 0) return -1;
    size_t done = 0;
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
    if (!file.IsOpen() || size == 0) return false;
    void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, file.GetDescriptor(), 0);
    if (view == MAP_FAILED) return false;
    mData = static_cast<const uint8_t*>(view);
    mSize = size;
    return true;
}

void PlatformFileMapping::Unmap() {
    if (mData) ::munmap(const_cast<uint8_t*>(mData), size_t(mSize));
    mData = nullptr;
    mSize = 0;
}
