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
    const uint8_t* GetData() const { return mData; }
    uint64_t GetSize() const { return mSize; }

private:
    const uint8_t* mData = nullptr;
    uint64_t mSize = 0;
};
