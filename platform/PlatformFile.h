#pragma once
// Read-only files and read-only file mappings, in place of the Windows file calls. Paths go
// through PlatformPath::Resolve, so Windows spellings find their files. A file's modification time
// stands in for its creation time, given as a Windows file time (100 ns steps since 1601-01-01).

#include <cstddef>
#include <cstdint>
#include <string>

namespace PlatformFile {

// Windows file time of a POSIX time.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

// The stand-in creation time of a file; false when the file cannot be examined.
bool GetFileTime(const std::string& path, uint64_t* fileTime);
// Sets the file's modification time to a Windows file time; false on failure.
bool SetFileTime(const std::string& path, uint64_t fileTime);

// What stands at the path when it is something other than a regular file ("a folder", "a device",
// "a named pipe", "a socket"; a link counts as what it leads to); "" for a regular file or nothing.
std::string NonRegularKind(const std::string& path);

enum class ReadResult { OK, MISSING, FAILED };
// Reads a whole file into *bytes. MISSING when nothing stands at the path; FAILED with the reason
// in *error (if given) when it is not a regular file or cannot be opened or read to its end.
ReadResult ReadWhole(const std::string& path, std::string* bytes, std::string* error);

}  // namespace PlatformFile

// One open file, read sequentially or after a seek. Not copyable; closes itself.
class PlatformReadFile {
public:
    PlatformReadFile() = default;
    ~PlatformReadFile();
    PlatformReadFile(const PlatformReadFile&) = delete;
    PlatformReadFile& operator=(const PlatformReadFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mFd >= 0; }

    // Reads up to 'count' bytes; answers the number read (short at the end of the file), or -1 on error.
    int64_t Read(void* buffer, size_t count);
    // Reads exactly 'count' bytes; false on error or a short read.
    bool ReadAll(void* buffer, size_t count);
    bool Seek(uint64_t offset);
    // Size in bytes; false when it cannot be known.
    bool GetSize(uint64_t* size) const;
    bool GetFileTime(uint64_t* fileTime) const;
    int GetDescriptor() const { return mFd; }

private:
    int mFd = -1;
};

// A read-only view of a whole open file.
class PlatformFileMapping {
public:
    PlatformFileMapping() = default;
    ~PlatformFileMapping();
    PlatformFileMapping(const PlatformFileMapping&) = delete;
    PlatformFileMapping& operator=(const PlatformFileMapping&) = delete;

    // Maps 'size' bytes from the start of the file; false when the view cannot be made.
    bool Map(const PlatformReadFile& file, uint64_t size);
    void Unmap();
    // Gives back the resident pages of [data, data + size), a range of the view [view, view +
    // viewSize): they leave the process's memory and are read from the file again when next touched.
    // The pages the system mapped along with them when they were read (64 KB on either side by
    // default, up to 2 MB where the file system caches large folios) go too. The bytes read stay the same; a view read piece by piece over a long run then holds
    // only what is in use.
    static void Evict(const void* data, size_t size, const void* view, size_t viewSize);
    const uint8_t* GetData() const { return mData; }
    uint64_t GetSize() const { return mSize; }

private:
    const uint8_t* mData = nullptr;
    uint64_t mSize = 0;
};
