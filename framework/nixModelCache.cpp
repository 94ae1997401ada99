/*
 * Answers model requests from a list of parsed scenes, reading the file when no entry fits or no
 * clone is wanted. A read goes from Load to LoadFromMemory, which parses the bytes, chooses the
 * object and stores it before returning it. A caller that asks for no clone shares the cached
 * object itself, so its changes show up in later clones.
 */
#include "framework/nixModelCache.h"

#include "framework/nixDataFile.h"
#include "framework/nixGraphWalker.h"
#include "framework/nixStream.h"
#include "platform/NiNode.h"

nixModelCache::Entry* nixModelCache::Find(const char* name, const char* nodeName) {
    for (auto& e : mEntries) {
        if (e->name != name) continue;
        // A null node name matches just the entries stored for whole files, whose node name is
        // empty.
        if (nodeName ? e->nodeName == nodeName : e->nodeName.empty()) return e.get();
    }
    return nullptr;
}

RefPtr<NiAVObject> nixModelCache::LoadOrClone(const char* name, const char* nodeName, bool clone,
                                              uDBLoader* loader, bool streamFlag) {
    if (!name) return nullptr;
    if (clone) {
        if (Entry* e = Find(name, nodeName)) return e->scene->Clone();
    }
    RefPtr<NiAVObject> scene = Load(name, nodeName, loader, streamFlag);
    if (!scene) return nullptr;
    return clone ? scene->Clone() : scene;
}

RefPtr<NiAVObject> nixModelCache::Load(const char* name, const char* nodeName, uDBLoader* loader, bool streamFlag) {
    RefPtr<NiAVObject> result;
    // The lambda fills result by reference, so it has to run before nixUseDataFile returns; if it
    // does not run, the answer stays null.
    nixUseDataFile(name, loader, [&](const uint8_t* bytes, size_t size) {
        result = LoadFromMemory(name, nodeName, bytes, size, streamFlag);
    });
    return result;
}

RefPtr<NiAVObject> nixModelCache::LoadFromMemory(const char* name, const char* nodeName, const uint8_t* bytes,
                                                 size_t size, bool streamFlag) {
    if (!name) return nullptr;
    nixStream stream;
    stream.SetFlag(streamFlag);
    if (!stream.Load(bytes, size)) return nullptr;

    RefPtr<NiAVObject> object;
    if (nodeName) {
        nixGraphSearcher searcher;
        for (size_t i = 0; i < stream.GetObjectCount() && !object; ++i) {
            NiAVObject* top = NiDynamicCast<NiAVObject>(stream.GetObjectAt(i));
            if (!top) continue;
            if (NiAVObject* found = searcher.Find(top, nodeName)) {
                // The reference is taken before the parent lets go, so the detach cannot destroy
                // the node.
                object = found;
                if (NiNode* parent = found->GetParent()) parent->DetachChild(found);
            }
        }
    } else if (stream.GetObjectCount() > 1) {
        // Several top-level objects are gathered under a new node to give one root; those that are
        // not NiAVObjects are left out.
        RefPtr<NiNode> group = new NiNode;
        for (size_t i = 0; i < stream.GetObjectCount(); ++i)
            if (NiAVObject* top = NiDynamicCast<NiAVObject>(stream.GetObjectAt(i))) group->AttachChild(top);
        object = group.Get();
    } else if (stream.GetObjectCount() == 1) {
        object = NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
    }
    // Returning before the cache is touched keeps an older entry in place when the load fails.
    if (!object) return nullptr;

    // One entry per name and node name: a fresh load takes the place of the older object.
    if (Entry* e = Find(name, nodeName)) {
        e->scene = object;
    } else {
        auto entry = std::make_unique<Entry>();
        entry->name = name;
        entry->nodeName = nodeName ? nodeName : "";
        entry->scene = object;
        mEntries.push_back(std::move(entry));
    }
    return object;
}
