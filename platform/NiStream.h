#pragma once
// Reads a model file (glTF 2.0 binary content under the game's .nif names) from memory into engine
// objects. The mapping of glTF onto the engine's objects is written down in docs/model-format.md.
// Reading never opens another file: images keep only their file names, external buffers are refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/NiObject.h"

class NiStream {
public:
    NiStream() = default;
    virtual ~NiStream() = default;
    NiStream(const NiStream&) = delete;
    NiStream& operator=(const NiStream&) = delete;

    // Replaces the top-level objects with those of the bytes. False (and no objects) when the
    // bytes are not a well-formed model; GetLastError then says why.
    bool Load(const uint8_t* data, size_t size);

    // The top-level objects: the root nodes of the model's scene, in file order.
    size_t GetObjectCount() const { return mObjects.size(); }
    NiObject* GetObjectAt(size_t i) const { return i < mObjects.size() ? mObjects[i].Get() : nullptr; }
    void InsertObject(NiObject* object) { if (object) mObjects.emplace_back(object); }
    void RemoveAllObjects() { mObjects.clear(); }

    const std::string& GetLastError() const { return mError; }

private:
    std::vector<RefPtr<NiObject>> mObjects;
    std::string mError;
};
