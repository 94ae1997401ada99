#pragma once
// Loads models through the data files and keeps them by file and node name, so that later requests
// can be answered with clones instead of reading and parsing the file again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/NiAVObject.h"

class uDBLoader;

class nixModelCache {
public:
    struct Entry {
        std::string name;
        std::string nodeName;  // empty when the whole file content was taken
        RefPtr<NiAVObject> scene;
    };

    nixModelCache() = default;
    ~nixModelCache() { Clear(); }
    nixModelCache(const nixModelCache&) = delete;
    nixModelCache& operator=(const nixModelCache&) = delete;

    // clone: a clone of the cached object (the file is read only on the first request of a name and
    // node name). Not clone: the file is read again and the answer is the object the cache now holds
    // for that name (one entry per name and node name). Null when the file, or the node, is missing.
    RefPtr<NiAVObject> LoadOrClone(const char* name, const char* nodeName, bool clone, uDBLoader* loader,
                                   bool streamFlag);
    // The same from bytes in hand (what LoadOrClone does once it has the file).
    RefPtr<NiAVObject> LoadFromMemory(const char* name, const char* nodeName, const uint8_t* bytes, size_t size,
                                      bool streamFlag);
    void Clear() { mEntries.clear(); }

    size_t GetEntryCount() const { return mEntries.size(); }
    const Entry& GetEntry(size_t i) const { return *mEntries[i]; }

    // The application's cache, which nix3DMaxModel and the gestures use; null before the application
    // made it.
    static nixModelCache* GetShared() { return sShared; }
    static void SetShared(nixModelCache* cache) { sShared = cache; }

private:
    Entry* Find(const char* name, const char* nodeName);
    RefPtr<NiAVObject> Load(const char* name, const char* nodeName, uDBLoader* loader, bool streamFlag);

    std::vector<std::unique_ptr<Entry>> mEntries;
    static inline nixModelCache* sShared = nullptr;
};
