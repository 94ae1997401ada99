/*
 * Prepares a data folder and install values, and gives the display code a factory that makes
 * headless renderers. An application started afterwards draws on the renderer that Renderer()
 * returns. TestRevarazaApp notes the arguments of a game or derby start before it settles the
 * result. The factory and gRenderer belong to the whole process, so one InstalledGame is meant to
 * live at a time.
 */
#include "tests/support/InstalledGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "framework/nixDisplayMode.h"
#include "framework/nixRegistry.h"
#include "game/data/TeamRecord.h"
#include "platform/NiHeadlessRenderer.h"
#include "tools/common/Install.h"
#include "tools/revaraza-data/Generator.h"
#include "tests/support/TestTemp.h"

namespace {

// The latest renderer the factory made; this pointer holds no reference and is cleared when an
// InstalledGame ends.
NiHeadlessRenderer* gRenderer = nullptr;

NiRenderer* MakeHeadless(const nixRendererParams&) {
    gRenderer = new NiHeadlessRenderer;
    return gRenderer;
}

// The packed data set, made once for the whole test program and removed at its end.
struct PackedData {
    std::filesystem::path folder;
    PackedData() {
        folder = MakeTestTempFolder("revaraza-installed");
        std::string error = "no scratch folder";
        if (folder.empty() || !GenerateDataSet(folder, DataPiece::Registry(), &error)) ADD_FAILURE() << error;
    }
    ~PackedData() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::filesystem::path& Packed() {
    static PackedData data;
    return data.folder;
}

}  // namespace

bool TestRevarazaApp::StartGame(int32_t gameType, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                                ProgressCallback progress, void* data) {
    // Slots 0 and 1 give the home and away names; a null array leaves the names and both lists
    // empty.
    Start start{gameType, field, level, slots && slots[0] ? slots[0]->GetName() : "",
                slots && slots[1] ? slots[1]->GetName() : "", {}, {}};
    for (int i = 0; slots && i < TEAM_SLOTS; ++i) {
        start.slots.push_back(slots[i] ? slots[i]->GetName() : "");
        // Names are copied, but a record is kept as a bare pointer that does not keep its team
        // alive.
        start.records.push_back(slots[i].Get());
    }
    starts.push_back(start);
    // The start is on record by now either way. Without realStart, a single progress report of 1.0
    // stands for the whole load.
    if (realStart) return RevarazaApp::StartGame(gameType, slots, field, level, progress, data);
    if (progress) progress(1.0f, data);
    return startResult;
}

bool TestRevarazaApp::StartDerby(int32_t gameType, RefPtr<TeamRecord>* teams, int32_t* batters,
                                 ProgressCallback progress, void* data, int32_t outs) {
    // Batters that were not passed are recorded as -1, and absent teams as empty names.
    DerbyStart start{gameType, outs, {}, {batters ? batters[0] : -1, batters ? batters[1] : -1}};
    for (int i = 0; i < 2; ++i) start.teams[i] = teams && teams[i] ? teams[i]->GetName() : "";
    derbyStarts.push_back(start);
    if (progress) progress(1.0f, data);
    return startResult;
}

InstalledGame::InstalledGame(Kind kind) {
    mOldCwd = std::filesystem::current_path();
    if (kind == PACKED) {
        mFolder = Packed();
    } else {
        mFolder = mScratch.Root() / "data";
        std::string error;
        // A constructor cannot use gtest's fatal assertions, so the failure is recorded and set-up
        // goes on.
        if (!WritePieces(mFolder, DataPiece::Registry(), &error)) ADD_FAILURE() << error;
    }
    // The team file is the test's own.
    std::error_code ec;
    // The packed folder is shared between tests, so a team file left there would carry one test's
    // teams into the next. A missing file is no error.
    std::filesystem::remove(mFolder / "qvt.asa", ec);
    EXPECT_TRUE(WriteInstallValues(mFolder));
    nixDisplayMode::SetRendererFactory(&MakeHeadless);
}

InstalledGame::~InstalledGame() {
    nixDisplayMode::SetRendererFactory(nullptr);
    gRenderer = nullptr;
    // The error_code overloads keep a file system failure from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(mOldCwd, ec);
    if (mFolder == Packed()) std::filesystem::remove(mFolder / "qvt.asa", ec);
}

void InstalledGame::SetInstallValue(const char* name, int32_t value) {
    RegSetInt(RevarazaApp::REGISTRY_KEY, name, value);
}

NiHeadlessRenderer* InstalledGame::Renderer() { return gRenderer; }
