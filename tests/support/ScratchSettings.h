#pragma once
// Points the settings store at a fresh folder for one test and removes it afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>
#include "tests/support/TestTemp.h"

class ScratchSettings {
public:
    ScratchSettings() {
        mRoot = MakeTestTempFolder("revaraza-settings");
        if (const char* old = std::getenv("REVARAZA_SETTINGS_DIR")) mOld = old, mHadOld = true;
        ::setenv("REVARAZA_SETTINGS_DIR", (mRoot / "settings").c_str(), 1);
    }
    ~ScratchSettings() {
        if (mHadOld) ::setenv("REVARAZA_SETTINGS_DIR", mOld.c_str(), 1);
        else ::unsetenv("REVARAZA_SETTINGS_DIR");
        std::error_code ec;
        std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all, ec);
        // A program the test started may still be ending and writing its settings: try again a
        // little later rather than leave the folder behind.
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::filesystem::remove_all(mRoot, ec);
            if (!std::filesystem::exists(mRoot, ec)) break;
            ::usleep(20000);
        }
    }
    std::filesystem::path Root() const { return mRoot; }
    std::filesystem::path Dir() const { return mRoot / "settings"; }

private:
    std::filesystem::path mRoot;
    std::string mOld;
    bool mHadOld = false;
};
