#pragma once
// A read-only packed archive: a 264-byte header ("BDKT", entry count, 256 reserved bytes), then the
// index of 276-byte entries sorted by name (A-Z folded to a-z, then unsigned bytes), then the data.
// Names are paths relative to the archive's folder, with backslashes. A loose file of the same name
// in the loose-file folder replaces the archive's copy when its time differs from the stored one.
// An archive whose header, index, offsets or sizes do not fit the file is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/uDBFilePtr.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolderIndex.h"

inline constexpr uint32_t kDBMagic = 0x544B4442u;  // 'TKDB'
inline constexpr size_t kDBHeaderSize = 264;
inline constexpr size_t kDBEntrySize = 276;
inline constexpr size_t kDBNameSize = 260;
inline constexpr uint32_t kDBNoBytes = 0xFFFFFFFFu;

enum uDBError : int32_t {
    DB_OK = 0,
    DB_OPEN = 1,
    DB_CREATE_MAPPING = 2,
    DB_SEEK = 4,
    DB_ALLOCATE = 6,
    DB_READ = 8,
    DB_VIEW_MAPPING = 9,
};

// Compares two names as the index is sorted: A-Z folded to a-z, then unsigned bytes.
int uDBCompareNames(const char* a, const char* b);
// The name as the index holds it: at most 259 characters, every '/' a backslash.
std::string uDBNormalizeName(const char* name);

struct uDBEntry {
    char name[kDBNameSize];
    uint32_t offset;
    uint32_t size;
    uint32_t timeLow;
    uint32_t timeHigh;
};

class uDBFile {
public:
    uDBFile();
    virtual ~uDBFile();
    uDBFile(const uDBFile&) = delete;
    uDBFile& operator=(const uDBFile&) = delete;

    // Opens the archive (closing what was open); answers a uDBError code, 0 on success.
    int32_t Open(const char* path, bool map);
    void Close();
    // The loose-file folder; a backslash is appended when missing.
    void SetDirectory(const char* path);
    const char* GetDirectory() const { return mDirectory; }

    // The handle of the named entry's bytes and their size; null and size 0 when unavailable.
    virtual uDBFilePtr* Get(const char* name, uint32_t* size);

    int32_t GetErrorCode() const { return mErrorCode; }
    const char* GetErrorText() const { return mErrorText.c_str(); }
    bool IsMapped() const { return mMapped; }

    int32_t GetEntryCount() const { return int32_t(mIndex.size()); }
    const uDBEntry* GetEntry(int32_t i) const;
    // Index of the named entry, -1 when the index does not hold it.
    int32_t Find(const char* name) const;
    // The archive's own bytes of an entry of a mapped archive; null when it has none.
    const uint8_t* GetStoredBytes(int32_t i, uint32_t* size) const;

protected:
    struct IndexEntry {
        uDBEntry record;
        std::unique_ptr<uDBFilePtr> handle;
        // The last loose-file lookup for the name as spelled, kept while the folder index's
        // generation stays at looseGeneration (0: not kept).
        uint64_t looseGeneration = 0;
        std::string looseName;
        std::string loosePath;
    };

    int32_t Fail(int32_t code, const char* text, bool close);
    void ClearError();
    void SortIndex();

    std::vector<IndexEntry> mIndex;

private:
    // Where the loose copy of the entry's name lies on disk; empty when there is none.
    const std::string& FindLoose(IndexEntry& entry, const char* name);
    uDBFilePtr* ReadLoose(uDBFilePtr* handle, PlatformReadFile* file, const std::string& path, uint32_t* size);
    bool IndexIsValid(uint64_t fileSize) const;

    PlatformReadFile mFile;
    PlatformFileMapping mMapping;
    PlatformFolderIndex mLooseFiles;
    uint8_t mHeader[kDBHeaderSize];
    bool mMapped = false;
    char mDirectory[kDBNameSize];
    int32_t mErrorCode = 0;
    std::string mErrorText;
};
