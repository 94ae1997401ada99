#pragma once
// The handle of one archive entry's bytes. The bytes are either a view into the mapped archive
// (never freed here) or an owned buffer holding a loose file, freed by Release once nobody holds a
// lock. Callers: Lock, use [0, size), Unlock, Release.

#include <cstdint>
#include <memory>

class uDBFilePtr {
public:
    uDBFilePtr() = default;
    virtual ~uDBFilePtr();
    uDBFilePtr(const uDBFilePtr&) = delete;
    uDBFilePtr& operator=(const uDBFilePtr&) = delete;

    const uint8_t* Lock();
    void Unlock();
    // Frees an owned buffer when no lock is held. Mapped bytes stay where they are, but their pages
    // leave the process's memory until they are read again.
    void Release();

    const uint8_t* GetData() const { return mData; }
    int32_t GetLockCount() const { return mLockCount; }
    // Size of the owned buffer; 0 when the bytes are not owned.
    uint32_t GetOwnedSize() const { return mOwnedSize; }
    bool IsOwned() const { return mOwned != nullptr; }

private:
    friend class uDBFile;
    // 'data' and 'size' within the archive's whole view [view, view + viewSize).
    void SetMapped(const uint8_t* data, uint32_t size, const uint8_t* view, uint64_t viewSize);
    // A fresh owned buffer of 'size' bytes; false when it cannot be allocated.
    bool Allocate(uint32_t size);
    uint8_t* GetOwnedBuffer() { return mOwned.get(); }
    void Drop();

    // Where the bytes came from, so that a later Get can tell whether they are still the right ones.
    enum Source : uint8_t { NONE, MAPPED, ARCHIVE_COPY, LOOSE };
    Source mSource = NONE;
    const uint8_t* mData = nullptr;
    std::unique_ptr<uint8_t[]> mOwned;
    int32_t mLockCount = 0;
    uint32_t mOwnedSize = 0;
    uint32_t mMappedSize = 0;
    const uint8_t* mView = nullptr;
    uint64_t mViewSize = 0;
};
