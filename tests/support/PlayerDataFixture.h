#pragma once
// The generated player data (models and every animation clip), packed into the game's archives
// and read back through the archive loaders, with a model cache, game settings and a scratch
// settings store. The data set is generated once per test program; each fixture opens it afresh.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/nixModelCache.h"
#include "framework/uDBLoader.h"
#include "game/data/GameSettings.h"
#include "game/field/PlayerCharacter.h"
#include "tests/support/ScratchSettings.h"

class PlayerData {
public:
    PlayerData();
    ~PlayerData();
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Every name asked for, and how many of the reads were answered by a loose file.
    const std::vector<std::string>& Asked() const { return mAsked; }
    int LooseReads() const { return mLoose; }
    int ArchiveReads() const { return mPacked; }

    // The generated folder (shared by every fixture of the program).
    static const std::filesystem::path& Folder();

private:
    ScratchSettings mSettingsStore;
    GameSettings mSettings;
    nixModelCache mCache;
    uDBLoader mFirst, mSecond;
    std::vector<std::string> mAsked;
    int mLoose = 0, mPacked = 0;
};

// Figures of mixed sex and build, each started on a clip of its own (running, fielding, pitching,
// throwing, batting), from the animation library, which must be loaded. False when one is not made.
bool MakeClipPlayingFigures(int count, std::vector<RefPtr<PlayerCharacter>>& out);
