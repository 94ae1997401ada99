#pragma once
// Writes engine scene trees as model files (glTF 2.0 binary, the format the game reads under its .nif
// names). It writes exactly the objects it is given: node names, hierarchy, transforms, triangle
// shapes, every engine property and the key sets of the animation nodes (as one clip).

#include <cstdint>
#include <string>
#include <vector>

class NiAVObject;

struct ModelWriterOptions {
    // Name of the clip written from the animation nodes' keys (only when some node has keys).
    std::string clipName = "clip";
};

class ModelWriter {
public:
    // The roots become the model's top-level objects, in order. False when an object cannot be written
    // (a shape without vertex data); 'error' then says why.
    static bool Write(const std::vector<NiAVObject*>& roots, std::vector<uint8_t>& out,
                      const ModelWriterOptions& options = {}, std::string* error = nullptr);
    static bool WriteFile(const std::string& path, const std::vector<NiAVObject*>& roots,
                          const ModelWriterOptions& options = {}, std::string* error = nullptr);
};
