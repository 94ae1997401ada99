/*
 * Feeds the generator's files to the loaders through a FakeDataFiles object, and points the shared
 * model cache and the game services at this object's own members. Remove and Replace only extend
 * their lists; Serve then rebuilds the whole set from Files() and both lists. Rebuilding leaves
 * the caches alone, so a test that has already loaded something calls ClearCaches to see the
 * change.
 */
#include "tests/support/GeneratedStadium.h"

#include <algorithm>

#include "game/field/GameServices.h"
#include "tools/revaraza-data/BallPiece.h"
#include "tools/revaraza-data/SkyPiece.h"
#include "tools/revaraza-data/StadiumPiece.h"

GeneratedStadium::GeneratedStadium() {
    Serve();
    nixModelCache::SetShared(&models);
    ResetGameServices();
    GameServices& services = gGameServices;
    services.textureFilterMode = 1;
    services.textureCache = &textures;
    gGameServices.settings = &settings;
}

GeneratedStadium::~GeneratedStadium() {
    ResetGameServices();
    nixModelCache::SetShared(nullptr);
    textures.Clear();
    models.Clear();
}

std::string GeneratedStadium::GameName(const std::string& relativePath) {
    std::string name = relativePath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GeneratedStadium::Files() {
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = [] {
        auto all = StadiumData::Files();
        for (auto& file : BallData::Files()) all.push_back(std::move(file));
        for (auto& file : SkyData::Files()) all.push_back(std::move(file));
        return all;
    }();
    return files;
}

void GeneratedStadium::Serve() {
    files = std::make_unique<FakeDataFiles>();
    // Removed paths are compared in the generator's form, with '/', before GameName turns them
    // round.
    for (const auto& [path, bytes] : Files())
        if (std::find(mRemoved.begin(), mRemoved.end(), path) == mRemoved.end()) files->Add(GameName(path), bytes);
    // Replacements are not checked against mRemoved, so a path in both lists is served with the
    // replacement bytes.
    for (const auto& [path, bytes] : mReplaced) files->Add(GameName(path), bytes);
}

void GeneratedStadium::Remove(const std::string& relativePath) {
    mRemoved.push_back(relativePath);
    // Assigning in Serve alone would construct the new object before destroying the old one; this
    // keeps the two from overlapping.
    files.reset();
    Serve();
}

void GeneratedStadium::Replace(const std::string& relativePath, std::vector<uint8_t> bytes) {
    mReplaced.emplace_back(relativePath, std::move(bytes));
    files.reset();
    Serve();
}

void GeneratedStadium::ClearCaches() {
    textures.Clear();
    models.Clear();
}
