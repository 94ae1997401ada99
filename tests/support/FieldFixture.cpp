/*
 * Points the global game services and the shared model cache at this fixture's own members, and
 * serves the generated ball files from memory. The services' callbacks capture the fixture, so the
 * destructor resets the globals before it clears the caches.
 */
#include "tests/support/FieldFixture.h"

#include <algorithm>

#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "tools/revaraza-data/BallPiece.h"

FieldFixture::FieldFixture() {
    Serve();
    nixModelCache::SetShared(&models);
    ResetGameServices();
    GameServices& services = gGameServices;
    gGameServices.settings = &settings;
    services.textureFilterMode = 1;
    services.textureCache = &textures;
    services.attachToLayer2 = [this](NiAVObject* object) { layer2->AttachChild(object); };
    services.detachFromLayer2 = [this](NiAVObject* object) { layer2->DetachChild(object); };
    services.playGroundHit = [this](int sound) { groundHits.push_back(sound); };
}

FieldFixture::~FieldFixture() {
    ResetGameServices();
    ResetRandom();
    nixModelCache::SetShared(nullptr);
    textures.Clear();
    models.Clear();
}

std::string FieldFixture::GameName(const std::string& relativePath) {
    std::string name = relativePath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

void FieldFixture::Serve() {
    files = std::make_unique<FakeDataFiles>();
    for (auto& [path, bytes] : BallData::Files())
        if (std::find(mRemoved.begin(), mRemoved.end(), path) == mRemoved.end()) files->Add(GameName(path), bytes);
}

void FieldFixture::Remove(const std::string& relativePath) {
    mRemoved.push_back(relativePath);
    // The old reader must go before Serve makes the new one: assigning over it would destroy it
    // last, and its destructor would uninstall the reader just set. mRemoved keeps earlier names,
    // so removals add up.
    files.reset();
    Serve();
}
