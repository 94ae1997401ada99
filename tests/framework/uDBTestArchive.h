#pragma once
// Fixtures for archive tests: a scratch folder, and archives laid out byte by byte from the format
// (264-byte header, 276-byte entries, then the data) without the project's writer.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"

class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/revaraza-db-XXXXXX";
        mPath = mkdtemp(pattern);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& path() const { return mPath; }
    std::string str() const { return mPath.string(); }
    // The folder as a loose-file directory, the way the application spells it.
    std::string dir() const { return mPath.string() + "\\"; }

private:
    std::filesystem::path mPath;
};

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Moves a folder's modification time an hour back, as a data folder written long ago has it;
// false when it cannot.
inline bool AgeFolder(const std::filesystem::path& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return false;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 3600;
    times[1].tv_sec -= 3600;
    return ::utimensat(AT_FDCWD, folder.c_str(), times, 0) == 0;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint64_t FileTimeOf(const std::filesystem::path& path) {
    uint64_t t = 0;
    PlatformFile::GetFileTime(path.string(), &t);
    return t;
}

struct HandEntry {
    std::string name;       // stored as given (backslashes)
    std::string data;       // the bytes
    uint64_t time = 0;      // FILETIME stored in the index
    bool noBytes = false;   // offset and size 0xFFFFFFFF
};

inline void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Entries are laid out in the order given; the caller sorts them.
inline std::vector<uint8_t> HandArchive(const std::vector<HandEntry>& entries) {
    std::vector<uint8_t> b(264 + 276 * entries.size(), 0);
    b[0] = 'B';
    b[1] = 'D';
    b[2] = 'K';
    b[3] = 'T';
    PutLE32(b, 4, uint32_t(entries.size()));
    for (size_t i = 0; i < 256; ++i) b[8 + i] = uint8_t(0xA5);  // reserved: not read
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = 264 + 276 * i;
        std::memcpy(&b[at], entries[i].name.c_str(), entries[i].name.size());
        if (entries[i].noBytes) {
            PutLE32(b, at + 260, 0xFFFFFFFFu);
            PutLE32(b, at + 264, 0xFFFFFFFFu);
        } else {
            PutLE32(b, at + 260, uint32_t(b.size()));
            PutLE32(b, at + 264, uint32_t(entries[i].data.size()));
            b.insert(b.end(), entries[i].data.begin(), entries[i].data.end());
        }
        PutLE32(b, at + 268, uint32_t(entries[i].time));
        PutLE32(b, at + 272, uint32_t(entries[i].time >> 32));
    }
    return b;
}

// Offset of a field of index entry i: 0 name, 260 offset, 264 size, 268/272 time.
inline size_t EntryField(size_t i, size_t field) { return 264 + 276 * i + field; }
