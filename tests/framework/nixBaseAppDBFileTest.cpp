/*
 * Starts a small application on scratch settings and a scratch install folder, and checks where
 * its data files are found. Each test writes its archives, stores the folder and the install mark,
 * sets the renderer factory and only then calls Init, because opening the archives needs the
 * stored path. Lookups then go through the application's loaders, either by GetDBFile or by
 * nixUseDataFile. The application lives in an inner block, so it is destroyed before the factory
 * is reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nixDataFile.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixRegistry.h"
#include "framework/uDBLoader.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/framework/uDBTestArchive.h"
#include "tests/support/ScratchSettings.h"

namespace {

// The tests store their settings under the same key that ArchiveApp returns, which is how Init
// comes to see them.
const char* const kKey = "software\\Morvane\\QVT Revaraza";

// Opens the two framework archives from the install folder, as the game's start-up does.
class ArchiveApp : public nixBaseApp {
public:
    void OnChangeScreen() override {}
    // The names are joined straight onto the path, so the stored InstPath must end in a separator.
    // The result is true whether or not an archive opened, so start-up goes on without one.
    bool OpenDatabases() override {
        std::string inst = mInstallSettings->GetInstPath();
        mLoaders[0]->Open((inst + "qvt.db").c_str());
        mLoaders[1]->Open((inst + "qvt11.db").c_str());
        return true;
    }
    bool CreateGame() override { return true; }
    void ParseCommandLine(const char*) override {}
    const char* GetRegistryKey() override { return kKey; }
};

NiRenderer* Headless(const nixRendererParams&) { return new NiHeadlessRenderer; }

// The size comes by pointer because GetDBFile fills it while the arguments are being evaluated, in
// no fixed order; passed by value it could be read too early. The bytes are copied before the file
// is unlocked and released.
std::string Read(uDBFilePtr* p, const uint32_t* size) {
    if (!p) return "<none>";
    std::string s(reinterpret_cast<const char*>(p->Lock()), *size);
    p->Unlock();
    p->Release();
    return s;
}

}  // namespace

TEST(nixBaseAppDBFile, DataFilesComeFromTheSecondArchiveThenTheFirstThenLooseFiles) {
    ScratchSettings settings;
    ScratchDir inst;
    WriteBytes(inst.path() / "qvt.db", HandArchive({{"Data\\Base\\Arrow.bmp", "first"}, {"Data\\both.bin", "first"}}));
    WriteBytes(inst.path() / "qvt11.db", HandArchive({{"Data\\both.bin", "second"}}));
    WriteText(inst.path() / "Data" / "Base" / "Cursor.bmp", "loose");
    RegSetString(kKey, "InstPath", (inst.str() + "/").c_str());
    RegSetInt(kKey, "InstallComplete", 1);
    nixDisplayMode::SetRendererFactory(&Headless);

    {
        ArchiveApp app;
        ASSERT_TRUE(app.Init());
        ASSERT_NE(app.mLoaders[0], nullptr);
        ASSERT_NE(app.mLoaders[1], nullptr);
        // The loader adds its own backslash even though the path already ends in a slash.
        EXPECT_EQ(std::string(app.mLoaders[0]->GetDirectory()), inst.str() + "/\\");
        EXPECT_EQ(app.mLoaders[0]->GetErrorCode(), 0);
        EXPECT_EQ(app.mLoaders[1]->GetErrorCode(), 0);

        uint32_t size = 0;
        EXPECT_EQ(Read(app.GetDBFile("Data\\both.bin", &size), &size), "second");
        // Naming a loader gets that archive's copy, past the second archive's. Letter case and the
        // kind of slash don't matter.
        EXPECT_EQ(Read(app.GetDBFile("data/BOTH.bin", &size, app.mLoaders[0]), &size), "first");
        EXPECT_EQ(Read(app.GetDBFile("Data\\Base\\Arrow.bmp", &size), &size), "first");
        EXPECT_EQ(Read(app.GetDBFile("Data\\Base\\Cursor.bmp", &size), &size), "loose");
        EXPECT_EQ(app.GetDBFile("Data\\Base\\None.bmp", &size), nullptr);
        // A miss resets the size, which still held 5 from "loose".
        EXPECT_EQ(size, 0u);
    }
    nixDisplayMode::SetRendererFactory(nullptr);
}

// The model, texture and sound readers take the application's loaders once it has started.
TEST(nixBaseAppDBFile, TheDataFileReadersUseTheApplicationsLoaders) {
    ScratchSettings settings;
    ScratchDir inst;
    // Only the second archive exists here, and Init must still succeed.
    WriteBytes(inst.path() / "qvt11.db", HandArchive({{"Data\\Sounds\\sfx\\clip.wav", "packed"}}));
    RegSetString(kKey, "InstPath", (inst.str() + "/").c_str());
    RegSetInt(kKey, "InstallComplete", 1);
    nixDisplayMode::SetRendererFactory(&Headless);
    {
        std::string seen;
        EXPECT_FALSE(nixUseDataFile("Data\\Sounds\\sfx\\clip.wav", nullptr,
                                    [&](const uint8_t*, size_t) { seen = "read before start-up"; }));
        ArchiveApp app;
        ASSERT_TRUE(app.Init());
        EXPECT_NE(app.mModelCache, nullptr);
        EXPECT_NE(app.mTextureCache, nullptr);
        // The bytes are copied inside the callback, so nothing depends on how long they stay valid
        // afterwards.
        EXPECT_TRUE(nixUseDataFile("data\\sounds\\SFX\\CLIP.WAV", nullptr, [&](const uint8_t* bytes, size_t size) {
            seen.assign(reinterpret_cast<const char*>(bytes), size);
        }));
        EXPECT_EQ(seen, "packed");
        EXPECT_FALSE(nixUseDataFile("Data\\Sounds\\sfx\\none.wav", nullptr, [&](const uint8_t*, size_t) {}));
    }
    // The archive is still on disk, but the application is gone and its loaders with it.
    EXPECT_FALSE(nixUseDataFile("Data\\Sounds\\sfx\\clip.wav", nullptr, [](const uint8_t*, size_t) {}));
    nixDisplayMode::SetRendererFactory(nullptr);
}
