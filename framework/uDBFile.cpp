/*
 * Reads a packed archive and answers each name with a handle to its bytes. Opening loads the whole
 * index into memory and checks it before any entry can be looked up, because the binary search
 * depends on its order and later reads trust its offsets. A lookup then finds the entry, decides
 * between the loose file, the mapped view and a copy read from the archive, and fills the entry's
 * one handle, which later lookups reuse while the same source is wanted. Closing destroys the
 * handles, so pointers obtained earlier end with it.
 */
#include "framework/uDBFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

static inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

static inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Folding to lower case decides where the characters between 'Z' and 'a' sort: "A_" comes before
// "AB", since '_' is 95 and 'b' is 98, although 'B' itself is 66.
int uDBCompareNames(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        if (*x == *y) {
            if (*x == 0) return 0;
            continue;
        }
        unsigned char cx = Fold(*x), cy = Fold(*y);
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}

std::string uDBNormalizeName(const char* name) {
    std::string out;
    for (size_t i = 0; name[i] && i < kDBNameSize - 1; ++i) out += name[i] == '/' ? '\\' : name[i];
    return out;
}

uDBFile::uDBFile() {
    std::memset(mHeader, 0, sizeof mHeader);
    mHeader[0] = uint8_t(kDBMagic);
    mHeader[1] = uint8_t(kDBMagic >> 8);
    mHeader[2] = uint8_t(kDBMagic >> 16);
    mHeader[3] = uint8_t(kDBMagic >> 24);
    mDirectory[0] = 0;
}

uDBFile::~uDBFile() { Close(); }

void uDBFile::ClearError() {
    mErrorCode = DB_OK;
    mErrorText.clear();
}

// Close clears the error, so the code and text are stored after it; the other way round the caller
// would read DB_OK.
int32_t uDBFile::Fail(int32_t code, const char* text, bool close) {
    if (close) Close();
    mErrorCode = code;
    mErrorText = text;
    return code;
}

// The handles go with the index before the view they may point into is unmapped. The loose-file
// folder is kept, so one set before Open still applies afterwards.
void uDBFile::Close() {
    ClearError();
    mIndex.clear();
    mIndex.shrink_to_fit();
    mMapping.Unmap();
    mMapped = false;
    mFile.Close();
}

// Every name must be terminated, sorted, and point at bytes inside the file.
bool uDBFile::IndexIsValid(uint64_t fileSize) const {
    for (size_t i = 0; i < mIndex.size(); ++i) {
        const uDBEntry& e = mIndex[i].record;
        // This comes before the order check because uDBCompareNames runs until it meets a zero
        // byte.
        if (!std::memchr(e.name, 0, kDBNameSize)) return false;
        bool noBytes = e.offset == kDBNoBytes && e.size == kDBNoBytes;
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (!noBytes && uint64_t(e.offset) + e.size > fileSize) return false;
        // Equal neighbours are accepted; only a descending pair is refused.
        if (i > 0 && uDBCompareNames(mIndex[i - 1].record.name, e.name) > 0) return false;
    }
    return true;
}

int32_t uDBFile::Open(const char* path, bool map) {
    Close();
    if (!path || !mFile.Open(path)) return Fail(DB_OPEN, "Opening database", true);
    uint64_t fileSize = 0;
    if (!mFile.GetSize(&fileSize)) return Fail(DB_OPEN, "Opening database", true);

    if (!mFile.ReadAll(mHeader, kDBHeaderSize) || ReadU32(mHeader) != kDBMagic)
        return Fail(DB_READ, "reading database header", true);
    int32_t count = int32_t(ReadU32(mHeader + 4));
    if (count < 0) return Fail(DB_READ, "reading database header", true);
    // The count decides the allocation: it must fit the file before anything is allocated.
    if (uint64_t(count) * kDBEntrySize > fileSize - kDBHeaderSize) return Fail(DB_READ, "reading index data", true);

    try {
        mIndex.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        return Fail(DB_ALLOCATE, "allocating index memory", true);
    }
    // The index is read in runs of entries through one small buffer.
    constexpr size_t kRun = 64;
    // One run is 64 x 276 = 17664 bytes, which keeps the buffer small enough for the stack.
    uint8_t raw[kRun * kDBEntrySize];
    for (size_t first = 0; first < mIndex.size(); first += kRun) {
        size_t n = std::min(kRun, mIndex.size() - first);
        if (!mFile.ReadAll(raw, n * kDBEntrySize)) return Fail(DB_READ, "reading index data", true);
        for (size_t k = 0; k < n; ++k) {
            const uint8_t* p = raw + k * kDBEntrySize;
            IndexEntry& entry = mIndex[first + k];
            uDBEntry& e = entry.record;
            std::memcpy(e.name, p, kDBNameSize);
            e.offset = ReadU32(p + 260);
            e.size = ReadU32(p + 264);
            e.timeLow = ReadU32(p + 268);
            e.timeHigh = ReadU32(p + 272);
            // Each entry owns its handle on the heap, so the handle's address survives when the
            // index is sorted or grows.
            entry.handle.reset(new (std::nothrow) uDBFilePtr);
            if (!entry.handle) return Fail(DB_ALLOCATE, "allocating index pointers", true);
        }
    }
    if (!IndexIsValid(fileSize)) return Fail(DB_READ, "reading index data", true);

    if (!mFile.Seek(0)) return Fail(DB_SEEK, "seeking in database", false);

    if (map) {
        // Set ahead of the mapping; if that fails, Fail closes the archive and the flag is false
        // again.
        mMapped = true;
        if (!mMapping.Map(mFile, fileSize)) return Fail(DB_VIEW_MAPPING, "viewing file mapping", true);
    }
    return DB_OK;
}

void uDBFile::SetDirectory(const char* path) {
    std::snprintf(mDirectory, kDBNameSize, "%s", path ? path : "");
    size_t n = std::strlen(mDirectory);
    // Appending needs room for the backslash and the terminator, hence the length limit. An empty
    // folder stays empty, so names are then used as they are.
    if (n > 0 && mDirectory[n - 1] != '\\' && n < kDBNameSize - 1) {
        mDirectory[n] = '\\';
        mDirectory[n + 1] = 0;
    }
    // Lookups remembered for the previous folder are void.
    for (IndexEntry& entry : mIndex) entry.looseGeneration = 0;
}

const uDBEntry* uDBFile::GetEntry(int32_t i) const {
    if (i < 0 || size_t(i) >= mIndex.size()) return nullptr;
    return &mIndex[size_t(i)].record;
}

// The key gets the same slash change and 259-character cut as uDBNormalizeName, so a name added in
// that form is found again. The search keeps the match within [lo, hi) and needs the index sorted.
int32_t uDBFile::Find(const char* name) const {
    if (!name) return -1;
    char key[kDBNameSize];
    size_t n = 0;
    for (; name[n] && n < kDBNameSize - 1; ++n) key[n] = name[n] == '/' ? '\\' : name[n];
    key[n] = 0;
    size_t lo = 0, hi = mIndex.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = uDBCompareNames(mIndex[mid].record.name, key);
        if (c == 0) return int32_t(mid);
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return -1;
}

const uint8_t* uDBFile::GetStoredBytes(int32_t i, uint32_t* size) const {
    const uDBEntry* e = GetEntry(i);
    *size = 0;
    if (!e || !mMapping.GetData() || (e->offset == kDBNoBytes && e->size == kDBNoBytes)) return nullptr;
    *size = e->size;
    return mMapping.GetData() + e->offset;
}

void uDBFile::SortIndex() {
    std::sort(mIndex.begin(), mIndex.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return uDBCompareNames(a.record.name, b.record.name) < 0;
    });
}

uDBFilePtr* uDBFile::ReadLoose(uDBFilePtr* handle, PlatformReadFile* file, const std::string& path, uint32_t* size) {
    // Bytes already loaded are answered without touching the disk until the handle is dropped.
    if (handle->mSource == uDBFilePtr::LOOSE) {
        *size = handle->GetOwnedSize();
        return handle;
    }
    PlatformReadFile own;
    // Get has the file open only when it compared times; for an entry without archive bytes it is
    // opened here.
    if (!file->IsOpen()) {
        if (!own.Open(path)) return nullptr;
        file = &own;
    }
    uint64_t length = 0;
    // Sizes are handed out as 32 bits, so a longer file is refused.
    if (!file->GetSize(&length) || length > 0xFFFFFFFFu) return nullptr;
    if (!handle->Allocate(uint32_t(length))) return nullptr;
    // A failed read is not kept: the next Get tries the file again.
    if (!file->ReadAll(handle->GetOwnedBuffer(), size_t(length))) {
        handle->Drop();
        return nullptr;
    }
    // Marked only after a complete read, since Get takes any source but NONE as filled.
    handle->mSource = uDBFilePtr::LOOSE;
    *size = uint32_t(length);
    return handle;
}

const std::string& uDBFile::FindLoose(IndexEntry& entry, const char* name) {
    // The folder listings answer whether a loose copy exists without probing the disk for each
    // name, and while no watched folder reports a change the entry's last answer stands.
    const uint64_t generation = mLooseFiles.Refresh();
    // The spelling is compared too, because names differing in case or slashes reach the same
    // entry but give different paths.
    if (entry.looseGeneration != generation || entry.looseName != name) {
        bool lasting = false;
        entry.loosePath = mLooseFiles.FindKept(std::string(mDirectory) + name, &lasting);
        entry.looseName = name;
        entry.looseGeneration = lasting ? generation : 0;
    }
    return entry.loosePath;
}

uDBFilePtr* uDBFile::Get(const char* name, uint32_t* size) {
    uint32_t dummy;
    if (!size) size = &dummy;
    *size = 0;
    int32_t i = Find(name);
    if (i < 0) return nullptr;
    IndexEntry& entry = mIndex[size_t(i)];
    const uDBEntry& e = entry.record;
    uDBFilePtr* handle = entry.handle.get();
    const std::string& loosePath = FindLoose(entry, name);

    PlatformReadFile loose;
    bool wantLoose = e.offset == kDBNoBytes && e.size == kDBNoBytes;
    if (!wantLoose && !loosePath.empty() && loose.Open(loosePath)) {
        uint64_t t = 0;
        // Any difference in time selects the loose file, older or newer, and so does a time that
        // cannot be read. With equal times the archive's bytes are used.
        wantLoose = !loose.GetFileTime(&t) || uint32_t(t) != e.timeLow || uint32_t(t >> 32) != e.timeHigh;
    }
    uDBFilePtr::Source want = wantLoose ? uDBFilePtr::LOOSE : mMapped ? uDBFilePtr::MAPPED : uDBFilePtr::ARCHIVE_COPY;

    // The handle still holds bytes from another source. Mapped bytes may be dropped even under a
    // lock, because the view itself stays in place.
    if (handle->mSource != want && handle->mSource != uDBFilePtr::NONE) {
        // Owned bytes under a lock must outlive the lock; they are answered as they are.
        if (handle->IsOwned() && handle->GetLockCount() > 0) {
            *size = handle->GetOwnedSize();
            return handle;
        }
        handle->Drop();
    }

    if (want == uDBFilePtr::LOOSE) return ReadLoose(handle, &loose, loosePath, size);

    if (want == uDBFilePtr::MAPPED) {
        if (handle->mSource == uDBFilePtr::NONE)
            handle->SetMapped(mMapping.GetData() + e.offset, e.size, mMapping.GetData(), mMapping.GetSize());
        *size = e.size;
        return handle;
    }

    if (handle->mSource == uDBFilePtr::NONE) {
        if (!handle->Allocate(e.size)) return nullptr;
        // All entries share one file position, so every read seeks first.
        if (!mFile.Seek(e.offset) || !mFile.ReadAll(handle->GetOwnedBuffer(), e.size)) {
            handle->Drop();
            return nullptr;
        }
        handle->mSource = uDBFilePtr::ARCHIVE_COPY;
    }
    *size = e.size;
    return handle;
}
