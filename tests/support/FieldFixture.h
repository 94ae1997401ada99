#pragma once
// A field for the ball's tests: the generated ball, marker and trail files served from memory, the
// settings in a scratch store, a model and a texture cache, a stand-in for the scene's third layer,
// and recorded ground-hit sounds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/nixModelCache.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "platform/NiNode.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/ScratchSettings.h"

class FieldFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.05f;

    FieldFixture();
    ~FieldFixture() override;

    // The data name the game asks for ("Data\\Field\\x.nif") of a generated file.
    static std::string GameName(const std::string& relativePath);
    // Drops one generated file, as if it were missing from the data.
    void Remove(const std::string& relativePath);

    ScratchSettings scratch;
    std::unique_ptr<FakeDataFiles> files;
    nixModelCache models;
    nixTextureCache textures;
    GameSettings settings;
    RefPtr<NiNode> layer2 = new NiNode;
    std::vector<int> groundHits;

private:
    void Serve();
    std::vector<std::string> mRemoved;
};
