/*
 * Extends the archive lookup so that a name missing from the index gains an entry of its own and
 * is then served from the loose-file folder.
 */
#include "framework/uDBLoader.h"

#include <cstring>
#include <new>

#include "framework/nixFrameTrace.h"

bool uDBLoader::Open(const char* path) {
    mPath = path ? std::string(path).substr(0, kDBNameSize - 1) : std::string();
    return uDBFile::Open(path, true) == DB_OK;
}

// Duplicates are not checked here: Get calls this only after Find has missed.
bool uDBLoader::AddLooseEntry(const char* name) {
    IndexEntry entry;
    std::string key = uDBNormalizeName(name);
    std::memset(&entry.record, 0, sizeof entry.record);
    std::memcpy(entry.record.name, key.c_str(), key.size() + 1);
    entry.record.offset = kDBNoBytes;
    entry.record.size = kDBNoBytes;
    entry.handle.reset(new (std::nothrow) uDBFilePtr);
    if (!entry.handle) {
        Fail(DB_ALLOCATE, "allocating index pointer", false);
        return false;
    }
    try {
        mIndex.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        Fail(DB_ALLOCATE, mIndex.empty() ? "allocating index memory" : "reallocating index memory", false);
        return false;
    }
    // Sorting moves the entries, so indexes from Find and pointers from GetEntry no longer hold,
    // while handles already given out do.
    SortIndex();
    return true;
}

uDBFilePtr* uDBLoader::Get(const char* name, uint32_t* size) {
    uint32_t dummy;
    if (!size) size = &dummy;
    // A null name must stop here, as normalizing it would read through the pointer.
    if (!name) {
        *size = 0;
        return nullptr;
    }
    nixFrameTrace::CountFileRead(name);
    if (uDBFilePtr* p = uDBFile::Get(name, size)) return p;
    if (Find(name) >= 0) return nullptr;  // known name whose file is not there now
    // The entry stays even if no such file exists, so later calls retry the disk without adding
    // another.
    if (!AddLooseEntry(name)) return nullptr;
    return uDBFile::Get(name, size);
}

uDBFilePtr* uDBGetFromLoaders(const char* name, uint32_t* size, uDBLoader* loader, uDBLoader* first,
                              uDBLoader* second) {
    uint32_t dummy;
    if (!size) size = &dummy;
    *size = 0;
    if (loader) return loader->Get(name, size);
    // A miss here includes the second loader's loose folder, so a loose file there also wins over
    // the first loader's archive.
    if (second)
        if (uDBFilePtr* p = second->Get(name, size)) return p;
    if (first) return first->Get(name, size);
    return nullptr;
}
