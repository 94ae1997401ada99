#include "framework/uDBFilePtr.h"

#include <new>

#include "platform/PlatformFile.h"

uDBFilePtr::~uDBFilePtr() = default;

const uint8_t* uDBFilePtr::Lock() {
    ++mLockCount;
    return mData;
}

void uDBFilePtr::Unlock() {
    if (mLockCount > 0) --mLockCount;
}

void uDBFilePtr::Release() {
    if (mLockCount != 0) return;
    if (mOwned) Drop();
    // A long game reads most of an archive piece by piece: what it has done with need not stay.
    else if (mSource == MAPPED) PlatformFileMapping::Evict(mData, mMappedSize, mView, mViewSize);
}

void uDBFilePtr::SetMapped(const uint8_t* data, uint32_t size, const uint8_t* view, uint64_t viewSize) {
    mOwned.reset();
    mOwnedSize = 0;
    mData = data;
    mMappedSize = data ? size : 0;
    mView = view;
    mViewSize = viewSize;
    mSource = data ? MAPPED : NONE;
}

bool uDBFilePtr::Allocate(uint32_t size) {
    Drop();
    // An empty file still gets a buffer, so that "holds data" stays distinct from "holds nothing".
    mOwned.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!mOwned) return false;
    mOwnedSize = size;
    mData = mOwned.get();
    return true;
}

void uDBFilePtr::Drop() {
    mSource = NONE;
    mMappedSize = 0;
    mOwned.reset();
    mOwnedSize = 0;
    mData = nullptr;
}
