#pragma once
// The engine kit's object model: class type records, the intrusive reference count and RefPtr.

#include <cstdint>
#include <utility>

// One record per class: its name and its parent's record. Is-kind-of walks the chain.
class NiRTTI {
public:
    NiRTTI(const char* name, const NiRTTI* parent) : mName(name), mParent(parent) {}
    const char* GetName() const { return mName; }
    const NiRTTI* GetParent() const { return mParent; }
    bool IsKindOf(const NiRTTI* other) const {
        for (const NiRTTI* r = this; r; r = r->mParent)
            if (r == other) return true;
        return false;
    }

private:
    const char* mName;
    const NiRTTI* mParent;
};

// Declares a class's type record. Put NI_DECLARE_RTTI in the class and NI_IMPLEMENT_RTTI in its .cpp.
#define NI_DECLARE_RTTI                                          \
public:                                                          \
    static const NiRTTI ms_RTTI;                                 \
    const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

#define NI_IMPLEMENT_RTTI(cls, parent) const NiRTTI cls::ms_RTTI(#cls, &parent::ms_RTTI);

class NiObject {
public:
    static const NiRTTI ms_RTTI;
    virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }

    NiObject() = default;
    NiObject(const NiObject&) : mRefCount(0) {}
    NiObject& operator=(const NiObject&) { return *this; }
    virtual ~NiObject() = default;

    void IncRefCount() const { ++mRefCount; }
    void DecRefCount() const {
        if (--mRefCount == 0) delete this;
    }
    uint32_t GetRefCount() const { return mRefCount; }

    bool IsKindOf(const NiRTTI* rtti) const { return GetRTTI()->IsKindOf(rtti); }
    bool IsExactKindOf(const NiRTTI* rtti) const { return GetRTTI() == rtti; }

private:
    mutable uint32_t mRefCount = 0;
};

// Is-kind-of cast: null when the object is not of class T or a class derived from it.
template <class T, class U>
T* NiDynamicCast(U* object) {
    return (object && object->IsKindOf(&T::ms_RTTI)) ? static_cast<T*>(object) : nullptr;
}

// Counted reference to an engine object. Copying adds a reference; the last release deletes.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : mObject(object) { if (mObject) mObject->IncRefCount(); }
    RefPtr(const RefPtr& other) : RefPtr(other.mObject) {}
    RefPtr(RefPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.Get()) {}
    ~RefPtr() { if (mObject) mObject->DecRefCount(); }

    RefPtr& operator=(T* object) {
        if (object) object->IncRefCount();
        T* old = std::exchange(mObject, object);
        if (old) old->DecRefCount();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.mObject; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(mObject, std::exchange(other.mObject, nullptr));
            if (old) old->DecRefCount();
        }
        return *this;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    operator T*() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};
