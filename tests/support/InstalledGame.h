#pragma once
// The application started for real on generated stand-in data, in this process, with the headless
// renderer in place of the window's: the game operations can be replaced, and the data set can be
// the packed one (made once per test program) or a loose copy a test changes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/app/RevarazaApp.h"
#include "tests/support/ScratchSettings.h"

class NiHeadlessRenderer;

// A RevarazaApp whose video check and game start a test decides.
class TestRevarazaApp : public RevarazaApp {
public:
    TestRevarazaApp() : RevarazaApp("", 1) {}
    bool IsVideoAvailable() override { return videoAvailable; }
    bool StartGame(int32_t gameType, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                   ProgressCallback progress, void* data) override;
    bool StartDerby(int32_t gameType, RefPtr<TeamRecord>* teams, int32_t* batters, ProgressCallback progress,
                    void* data, int32_t outs) override;

    bool videoAvailable = true;
    bool startResult = true;
    // The application's own start in place of the recorded result.
    bool realStart = false;
    struct Start {
        int32_t gameType, field, level;
        std::string home, away;
        // The 32 slots' team names ("" for an empty slot) and records.
        std::vector<std::string> slots;
        std::vector<TeamRecord*> records;
    };
    std::vector<Start> starts;
    struct DerbyStart {
        int32_t gameType, outs;
        std::string teams[2];
        int32_t batters[2];
    };
    std::vector<DerbyStart> derbyStarts;
};

class InstalledGame {
public:
    enum Kind { PACKED, LOOSE };
    // Installs the data (a fresh loose copy for LOOSE) under fresh settings, with the headless
    // renderer; the working folder is given back at the end.
    explicit InstalledGame(Kind kind = PACKED);
    ~InstalledGame();

    const std::filesystem::path& Folder() const { return mFolder; }
    void SetInstallValue(const char* name, int32_t value);
    // The renderer the last started application draws through.
    static NiHeadlessRenderer* Renderer();

private:
    ScratchSettings mScratch;
    std::filesystem::path mFolder;
    std::filesystem::path mOldCwd;
};
