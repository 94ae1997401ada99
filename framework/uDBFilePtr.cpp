#include "framework/uDBFilePtr.h"

#include <new>

uDBFilePtr::~uDBFilePtr() = default;

const uint8_t* uDBFilePtr::Lock() {
    ++mLockCount;
    return mData;
}

void uDBFilePtr::Unlock() {
    if (mLockCount > 0) --mLockCount;
}

void uDBFilePtr::Release() {
    if (mLockCount == 0 && mOwned) Drop();
}

void uDBFilePtr::SetMapped(const uint8_t* data) {
    mOwned.reset();
    mOwnedSize = 0;
    mData = data;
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
    mOwned.reset();
    mOwnedSize = 0;
    mData = nullptr;
}
