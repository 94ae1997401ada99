/*
 * Checks that the data generator sorts what its pieces write into three archives and that the
 * game's loaders get the same bytes back. Small test pieces or the registered ones write their
 * files, GenerateDataSet packs them, and GameLoaders opens the resulting archives and reads files
 * by name. Packing has to be finished before a GameLoaders is built, because its constructor opens
 * the archives. The last two tests run the built program through the shell instead and judge it by
 * its exit code, its files and the settings it stores.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <string>

#include "framework/nixRegistry.h"
#include "framework/uDBLoader.h"
#include "tests/framework/uDBTestArchive.h"
#include "tests/support/ScratchSettings.h"
#include "platform/PlatformPath.h"
#include "tools/common/ArchiveWriter.h"
#include "tools/revaraza-data/Generator.h"

namespace fs = std::filesystem;

namespace {

// A piece that writes one file into each kind of place.
class SamplePiece : public DataPiece {
public:
    const char* GetName() const override { return "sample"; }
    // The chain stops at the first failed write and passes that failure on as the piece's result.
    // Of the eight files, five belong in qvt.db, the animation in qvt11.db and the main menu in
    // qvtInterface.db, while the video stays loose.
    bool Write(const DataContext& c) override {
        return c.WriteText("Data/Base/Arrow.bmp", "arrow") && c.WriteText("Data/Animations/LowRes/MaleFielder.NIF", "fielder") &&
               c.WriteText("Data/Sounds/nar/FLY09B.WAV", "fly") && c.WriteText("Interface/MainMenu09.bmp", "menu") &&
               c.WriteText("Interface/PlayerEdit1.bmp", "edit") && c.WriteText("Interface/Bat03s.bmp", "bat") &&
               c.WriteText("SupportData/sky_nice.bmp", "sky") && c.WriteText("Intro/softb640.avi", "video");
    }
};

// Fails without writing anything, so a test can tell the generator's reaction to a false return
// from its reaction to missing files.
class FailingPiece : public DataPiece {
public:
    const char* GetName() const override { return "failing"; }
    bool Write(const DataContext&) override { return false; }
};

// The game's three loaders on a data folder, opened the way start-up opens them.
struct GameLoaders {
    uDBLoader first, second, interface;
    explicit GameLoaders(const fs::path& folder) {
        // The slash is needed because the archive names are appended directly to this string.
        std::string dir = folder.string() + "/";
        for (uDBLoader* l : {&first, &second, &interface}) l->SetDirectory(dir.c_str());
        first.Open((dir + kMainArchive).c_str());
        second.Open((dir + kUpdateArchive).c_str());
        interface.Open((dir + kInterfaceArchive).c_str());
    }
    // The bytes, as long as an archive answered them rather than a loose file.
    std::string Read(const std::string& name, bool throughInterface) {
        uint32_t size = 0;
        uDBFilePtr* p = uDBGetFromLoaders(name.c_str(), &size, throughInterface ? &interface : nullptr, &first, &second);
        if (!p) return "<none>";
        // An owned pointer marks bytes that came from a loose file. The marker text makes a
        // comparison with the packed contents fail even if the loose copy has the same bytes.
        if (p->IsOwned()) return "<loose>";
        // The size is passed along with the pointer, so zero bytes inside a picture or sound don't
        // cut the string short. The copy is made before Unlock and Release give the data up.
        std::string s(reinterpret_cast<const char*>(p->Lock()), size);
        p->Unlock();
        p->Release();
        return s;
    }
};

}  // namespace

// An empty archive name means that the file stays loose. The table also pins the narrow cases:
// letter case and backslashes make no difference, "Database" doesn't count as "Data", and
// Bat05s.bmp goes to qvt.db while Bat05.bmp goes to qvtInterface.db.
TEST(Generator, ArchiveOfEachKindOfFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"Data/Animations/Neutral.nif", "qvt11.db"},
        {"data\\animations\\LowRes\\MaleBatter.NIF", "qvt11.db"},
        {"Data/Base/Arrow.bmp", "qvt.db"},
        {"Data/Sounds/nar/FLY09B.WAV", "qvt.db"},
        {"SupportData/skyOvercast.bmp", "qvt.db"},
        {"Interface/MainMenu09.bmp", "qvtInterface.db"},
        {"Interface/measure10.bmp", "qvtInterface.db"},
        {"Interface/PlayerEdit.bmp", "qvt.db"},
        {"Interface/Bat05s.bmp", "qvt.db"},
        {"Interface/Bat05.bmp", "qvtInterface.db"},
        {"Intro/softb640.avi", ""},
        {"qvt.asa", ""},
        {"Database/x.bmp", ""},
    };
    for (auto [name, archive] : cases) EXPECT_EQ(ArchiveFor(name), archive) << name;
}

TEST(Generator, EveryFileIsServedFromTheArchiveItsReadersOpen) {
    ScratchDir dir;
    SamplePiece piece;
    WriteText(dir.path() / "qvt.asa", "teams");               // the player's own files survive
    WriteText(dir.path() / "Data" / "stale.bmp", "old run");  // an earlier run's output does not
    std::string error;
    ASSERT_TRUE(GenerateDataSet(dir.path(), {&piece}, &error)) << error;

    EXPECT_EQ(ReadBytes(dir.path() / "qvt.asa").size(), 5u);
    // The sample piece writes nothing into the music and uniform folders, so the generator itself
    // has to create them.
    for (const char* sub : {"Data/Animations/LowRes", "Data/Sounds/music", "Data/Textures/Uniforms", "SupportData"})
        EXPECT_TRUE(fs::is_directory(dir.path() / sub)) << sub;
    // Packed files leave no loose copy: every loader falls back to loose files, so a copy beside
    // the archives would be answered by the loader asked first, and the others' archives unused.
    std::vector<std::string> loose;
    for (auto& in : CollectFolder(dir.path())) loose.push_back(in.name);
    // The comparison depends on order as well as content, so CollectFolder has to list names in
    // byte order: 'I' before 'q', then '.' before '1' before 'I' after "qvt".
    EXPECT_EQ(loose, (std::vector<std::string>{"Intro/softb640.avi", "qvt.asa", "qvt.db", "qvt11.db", "qvtInterface.db"}));

    GameLoaders game(dir.path());
    EXPECT_EQ(game.first.GetErrorCode(), 0);
    EXPECT_EQ(game.second.GetErrorCode(), 0);
    EXPECT_EQ(game.interface.GetErrorCode(), 0);
    EXPECT_EQ(game.second.Find("Data\\Animations\\LowRes\\MaleFielder.NIF"), 0);
    EXPECT_EQ(game.Read("Data\\Base\\Arrow.bmp", false), "arrow");
    EXPECT_EQ(game.Read("Data\\Animations\\LowRes\\MaleFielder.NIF", false), "fielder");
    EXPECT_EQ(game.Read("Data\\Sounds\\nar\\FLY09B.WAV", false), "fly");
    EXPECT_EQ(game.Read("SupportData\\sky_nice.bmp", false), "sky");
    EXPECT_EQ(game.Read("Interface\\MainMenu09.bmp", true), "menu");
    EXPECT_EQ(game.Read("Interface\\PlayerEdit1.bmp", false), "edit");
    EXPECT_EQ(game.Read("Interface\\Bat03s.bmp", false), "bat");
    EXPECT_EQ(game.Read("Data\\stale.bmp", false), "<none>");
    EXPECT_EQ(game.Read("Interface\\MainMenu09.bmp", false), "<none>") << "not in the general archives";

    // An edited loose file takes the archive's place.
    WriteText(dir.path() / "Data" / "Base" / "Arrow.bmp", "edited");
    // The loaders were opened before this file was written, so the loose copy has to be looked for
    // at each request. GameLoaders::Read can't be used here, as it would answer "<loose>" instead
    // of the contents.
    uint32_t size = 0;
    uDBFilePtr* p = uDBGetFromLoaders("Data\\Base\\Arrow.bmp", &size, nullptr, &game.first, &game.second);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->Lock()), size), "edited");
    p->Unlock();
}

TEST(Generator, TwoRunsGiveTheSameBytes) {
    ScratchDir a, b;
    SamplePiece piece;
    std::string error;
    ASSERT_TRUE(GenerateDataSet(a.path(), {&piece}, &error)) << error;
    ASSERT_TRUE(GenerateDataSet(b.path(), {&piece}, &error)) << error;
    for (const char* archive : {kMainArchive, kUpdateArchive, kInterfaceArchive}) {
        // Checked first because two empty archives would also compare equal.
        EXPECT_GT(ReadBytes(a.path() / archive).size(), 264u) << archive;
        EXPECT_EQ(ReadBytes(a.path() / archive), ReadBytes(b.path() / archive)) << archive;
    }
}

TEST(Generator, FailingPieceStopsTheGenerator) {
    ScratchDir dir;
    SamplePiece good;
    FailingPiece bad;
    std::string error;
    // The good piece runs first, so files have already been written when the second one fails.
    // Even then no main archive may appear, and the error has to contain the name of the failing
    // piece.
    EXPECT_FALSE(GenerateDataSet(dir.path(), {&good, &bad}, &error));
    EXPECT_NE(error.find("failing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path() / kMainArchive));
}

// The registered pieces of the real generator: each file they write reaches the game's loaders
// with the same bytes after packing.
TEST(Generator, RegisteredPiecesAreReadableAfterPacking) {
    ScratchDir raw, packed;
    std::string error;
    // The same pieces run twice, once left unpacked as the reference and once packed. This relies
    // on a piece writing identical bytes in both runs.
    ASSERT_TRUE(WritePieces(raw.path(), DataPiece::Registry(), &error)) << error;
    ASSERT_TRUE(GenerateDataSet(packed.path(), DataPiece::Registry(), &error)) << error;
    GameLoaders game(packed.path());
    for (auto& in : CollectFolder(raw.path())) {
        // Two spellings of one name are needed: forward slashes for ArchiveFor and the path on
        // disk, backslashes for the loaders, as the game asks for its files.
        std::string name = PlatformPath::ToSlashes(in.name);
        std::string windows = in.name;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        std::vector<uint8_t> bytes = ReadBytes(in.file);
        std::string expected(bytes.begin(), bytes.end());
        // Files without an archive are compared on disk, since Read would only report them as
        // "<loose>".
        if (ArchiveFor(name).empty()) {
            EXPECT_EQ(ReadBytes(packed.path() / name), bytes) << name;
        } else {
            EXPECT_EQ(game.Read(windows, ArchiveFor(name) == kInterfaceArchive), expected) << name;
        }
    }
}

TEST(Generator, ProgramWritesIntoTheFolderItIsGiven) {
    ScratchDir dir;
    std::string tool = std::string(REVARAZA_BINARY_DIR) + "/revaraza-data";
    // The variable set in front of the command holds for that child process alone. It points into
    // the scratch folder, so a settings folder appearing there would show that the program had
    // stored something.
    std::string cmd = "REVARAZA_SETTINGS_DIR='" + dir.str() + "/settings' " + tool + " --out '" + dir.str() + "/out' >/dev/null";
    int status = std::system(cmd.c_str());
    // The exit code can be taken from the wait status only if the program ended by itself and not
    // by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    uDBFile db;
    EXPECT_EQ(db.Open((dir.path() / "out" / kMainArchive).c_str(), true), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "settings")) << "--out writes no install values";
}

TEST(Generator, ProgramWithoutAFolderInstallsIntoTheDataFolder) {
    ScratchSettings settings;  // this process reads the same settings folder as the program writes
    ScratchDir dir;
    std::string tool = std::string(REVARAZA_BINARY_DIR) + "/revaraza-data";
    std::string cmd = "REVARAZA_SETTINGS_DIR='" + settings.Dir().string() + "' REVARAZA_DATA_DIR='" + dir.str() +
                      "/data' " + tool + " >/dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / kInterfaceArchive));
    char inst[260] = {};
    // Both this start value and the default passed below are 0, so a 1 can only come from the
    // stored setting.
    int32_t complete = 0;
    EXPECT_TRUE(RegGetString("software\\Morvane\\QVT Revaraza", "InstPath", inst, ""));
    EXPECT_TRUE(RegGetInt("software\\Morvane\\QVT Revaraza", "InstallComplete", &complete, 0));
    // The data folder was given without a final slash, yet the stored path has to end in one.
    EXPECT_EQ(std::string(inst), dir.str() + "/data/");
    EXPECT_EQ(complete, 1);
}
