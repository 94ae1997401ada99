/*
 * Packs the players data once per program and, while a PlayerData lives, answers the game's file
 * requests from its two archives. The reader logs each name asked for and counts where the found
 * ones came from. Reader, model cache and settings are process-wide hooks into this object, so
 * figures must be gone before it is destroyed. MakeClipPlayingFigures builds a varied set of
 * figures with a gesture already started.
 */
#include "game/field/GameServices.h"
#include "tests/support/PlayerDataFixture.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "framework/nixDataFile.h"
#include "framework/uDBFilePtr.h"
#include "game/field/AnimationLibrary.h"
#include "tools/revaraza-data/Generator.h"
#include "tests/support/TestTemp.h"

namespace fs = std::filesystem;

namespace {

struct GeneratedFolder {
    fs::path path;
    GeneratedFolder() {
        path = MakeTestTempFolder("revaraza-players");
        std::vector<DataPiece*> pieces;
        for (DataPiece* p : DataPiece::Registry())
            if (std::string(p->GetName()) == "players") pieces.push_back(p);
        std::string error;
        // Exactly one registered piece must bear the name; with none or several, nothing is
        // written or packed.
        if (pieces.size() != 1 || !WritePieces(path, pieces, &error) || !PackDataSet(path, &error))
            std::fprintf(stderr, "player data not generated: %s\n", error.c_str());
    }
    ~GeneratedFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const fs::path& PlayerData::Folder() {
    static GeneratedFolder folder;
    return folder.path;
}

PlayerData::PlayerData() {
    // The closing slash lets the archive names be appended directly.
    std::string dir = Folder().string() + "/";
    for (uDBLoader* l : {&mFirst, &mSecond}) l->SetDirectory(dir.c_str());
    mFirst.Open((dir + kMainArchive).c_str());
    mSecond.Open((dir + kUpdateArchive).c_str());
    // The lambda captures this, which is why the destructor has to withdraw it.
    nixSetDataFileReader([this](const char* name, uDBLoader* loader, const nixDataFileUse& use) {
        // Logged before the lookup, so names that were not found are in the list too.
        mAsked.push_back(name);
        uint32_t size = 0;
        uDBFilePtr* p = uDBGetFromLoaders(name, &size, loader, &mFirst, &mSecond);
        if (!p) return false;
        ++(p->IsOwned() ? mLoose : mPacked);
        // The bytes are lent to the callback only between Lock and Unlock.
        use(static_cast<const uint8_t*>(p->Lock()), size);
        p->Unlock();
        p->Release();
        return true;
    });
    nixModelCache::SetShared(&mCache);
    gGameServices.settings = &mSettings;
    // Clips left from an earlier cache are dropped, so the library fills again through this
    // reader.
    ClearAnimationLibrary();
}

PlayerData::~PlayerData() {
    // Figures made by a test are gone by now; the library must not outlive the cache it read from.
    ClearAnimationLibrary();
    gGameServices.settings = nullptr;
    nixModelCache::SetShared(nullptr);
    nixSetDataFileReader(nullptr);
}

bool MakeClipPlayingFigures(int count, std::vector<RefPtr<PlayerCharacter>>& out) {
    const int clips[] = {75, 72, 68, 3, 65, 83, 82, 87, 16, 17};
    // The remainders vary the figures: number 13 gets mSex 1, mBuild 1 and clips[3], which is 3.
    for (int i = 0; i < count; ++i) {
        RefPtr<PlayerRecord> record = new PlayerRecord;
        record->mSex = uint8_t(i % 3 != 0);
        record->mBuild = uint32_t(i % 4);
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        // On failure, out keeps the figures added before this one.
        if (figure->Create(record, i % 10, 0, 2) != 0) return false;
        int clip = clips[i % 10];
        figure->ShowBatterModel(clip == 16 || clip == 17);
        figure->QueueGesture(figure->MapGesture(clip));
        figure->SetQueuedId(1);
        // Comes last, once the gesture and its id are in place.
        figure->StartQueue(0.0f, 0.0f);
        out.push_back(figure);
    }
    return true;
}
