#pragma once
// The generated ballpark served from memory: every stadium, backdrop and texture file the stand-in
// data writes (and the ball's), with the model and texture caches and the settings the stadium
// loads through. Files can be dropped or replaced to see how a load copes. For tests and benchmarks.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/nixModelCache.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/ScratchSettings.h"

class GeneratedStadium {
public:
    GeneratedStadium();
    ~GeneratedStadium();
    GeneratedStadium(const GeneratedStadium&) = delete;
    GeneratedStadium& operator=(const GeneratedStadium&) = delete;

    // The name the game asks for ("Data\\Field\\x.nif") of a generated file ("Data/Field/x.nif").
    static std::string GameName(const std::string& relativePath);
    // The generator's files, made once for the whole run.
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Files();

    // Drops one file, as if it were missing from the data.
    void Remove(const std::string& relativePath);
    // Serves other bytes under a file's name.
    void Replace(const std::string& relativePath, std::vector<uint8_t> bytes);
    // Forgets every model and texture read so far, so the next load reads the files again.
    void ClearCaches();

    ScratchSettings scratch;
    std::unique_ptr<FakeDataFiles> files;
    nixModelCache models;
    nixTextureCache textures;
    GameSettings settings;

private:
    void Serve();
    std::vector<std::string> mRemoved;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mReplaced;
};
