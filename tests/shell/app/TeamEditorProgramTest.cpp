// The team editor in the real program under a virtual X server of the test's own, driven only by
// clicks and typed keys: a team created and saved, two of its players changed in every field and
// saved, the program started anew each time and the team file read back; Back keeps the file byte
// for byte; a team file that cannot be written is told to the player; a deleted team is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/nixRegistry.h"
#include "game/data/TeamList.h"
#include "shell/app/RevarazaApp.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/XScreenshot.h"
#include "tools/common/Install.h"
#include "tools/revaraza-data/DataPiece.h"
#include "tools/revaraza-data/Generator.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
const std::string kProgram = std::string(REVARAZA_BINARY_DIR) + "/revaraza";

struct Screen : GameScreen {
    bool IsPage() const { return IsMenu(); }
    // The figure's view, cleared to the editor's sky blue.
    bool IsEditor() const { return IsPage() && Share(400, 165, 530, 355, 110, 159, 223, 16) > 0.3; }
    // The message box's frame, left of every page's own panel edge.
    bool IsMessage() const { return Share(58, 150, 62, 350, 120, 92, 40, 20) > 0.8; }
    // The main menu opens with the focus on its first button; only its seventh button ("Quit")
    // reaches down to y 320.
    bool LowestRowInked() const { return Share(195, 320, 445, 332, 10, 10, 10, 20) > 0.02; }
    bool IsMainMenu() const { return IsPage() && !IsMessage() && Focused(195, 142, 445, 170) && LowestRowInked(); }
    bool IsTeamsMenu() const {
        return IsPage() && !IsEditor() && !IsMessage() && !LowestRowInked() && !ListButtonsInked() &&
               Share(170, 156, 470, 324, 10, 10, 10, 20) > 0.02;
    }
    // The list windows: their two buttons' dark text at the right.
    bool ListButtonsInked() const { return Share(500, 320, 600, 380, 10, 10, 10, 20) > 0.02; }
    bool IsTeamList() const { return IsPage() && !IsEditor() && !IsMessage() && ListButtonsInked(); }
};

class TeamEditorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
        if (!XDriver::Available()) GTEST_SKIP() << "xdotool, xwd or Xvfb missing (scripts/setup installs them)";
        ASSERT_TRUE(fs::exists(kProgram));
        data = scratch.Root() / "data";
        std::string error;
        ASSERT_TRUE(GenerateDataSet(data, DataPiece::Registry(), &error)) << error;
        ASSERT_TRUE(WriteInstallValues(data));
        RegSetInt(RevarazaApp::REGISTRY_KEY, "SkipIntro", 1);
        teamFile = data / "qvt.asa";
        server = std::make_unique<PrivateXServer>(640, 480);
        ASSERT_TRUE(server->Running());
        const char* keep = std::getenv("REVARAZA_SHOTS_DIR");
        shots = keep ? fs::path(keep) : scratch.Root() / "shots";
        fs::create_directories(shots);
    }
    void TearDown() override {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        server.reset();
    }

    // Starts the program and waits for its main menu (the callers stop at a fatal failure).
    void Start() {
        if (!StartOnce()) FAIL() << "start " << starts << " drew no main menu (window " << (window ? "" : "not ") << "found); stderr: " << Err();
    }
    bool StartOnce() {
        errPath = (scratch.Root() / ("stderr-" + std::to_string(++starts))).string();
        const std::string runtime = (scratch.Root() / "run").string();
        fs::create_directories(runtime);
        const std::string settings = scratch.Dir().string();
        pid = fork();
        if (pid == 0) {
            int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            dup2(fd, 1);
            setenv("REVARAZA_SETTINGS_DIR", settings.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl(kProgram.c_str(), kProgram.c_str(), (char*)nullptr);
            _exit(127);
        }
        window = 0;
        return WaitFor("main-menu", &Screen::IsMainMenu, 150);
    }
    // Asks the program to end, as the window system would, and waits for its exit.
    void Stop() {
        kill(pid, SIGTERM);
        int status = -1;
        for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) != pid; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Err();
        pid = -1;
    }
    bool WaitFor(const std::string& name, bool (Screen::*test)() const, double seconds) {
        auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        do {
            if (!window) window = XDriver::FindWindow(pid);
            if (window) {
                last.picture = XDriver::Capture(window);
                if (!last.picture.Empty() && (last.*test)()) {
                    last.picture.SavePpm((shots / (name + ".ppm")).string());
                    return true;
                }
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) return pid = -1, false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        if (!last.picture.Empty()) last.picture.SavePpm((shots / (name + "-failed.ppm")).string());
        return false;
    }
    void Click(int x, int y) {
        double sx = last.picture.width / 640.0, sy = last.picture.height / 480.0;
        ASSERT_TRUE(XDriver::Click(window, int(x * sx), int(y * sy)));
    }
    void Key(const char* key, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(XDriver::Key(window, key)) << key;
    }
    void Type(const std::string& text) {
        const std::string command = "xdotool windowfocus " + std::to_string(window) + " type --delay 60 '" + text + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The editor's arrows: the left one of a row steps down, the right one up.
    enum Row { UNIFORM = 190, PLAYER = 216, BATS = 241, BAT = 266, SEX = 288, BUILD = 316, FACE = 340 };
    void Step(Row row, int delta) {
        for (int i = 0; i < std::abs(delta); ++i) Click(delta > 0 ? 180 : 166, row + 7);
    }
    // Clears a name field holding 'length' characters and types the new name into it.
    void Rename(int fieldY, int length, const std::string& name) {
        Click(240, fieldY);
        Key("BackSpace", length);
        Type(name);
    }
    void ToTeamsMenu() {
        Click(320, 296);  // "Edit Teams"
        ASSERT_TRUE(WaitFor("teams-menu", &Screen::IsTeamsMenu, 60)) << Err();
    }
    // From the teams menu: the first team of the edit list, open in the editor.
    void EditFirstTeam() {
        Click(320, 254);  // "Edit Team"
        ASSERT_TRUE(WaitFor("edit-list", &Screen::IsTeamList, 60)) << Err();
        Click(95, 196);   // the first name of the list
        Click(550, 335);  // "Edit"
        ASSERT_TRUE(WaitFor("editor", &Screen::IsEditor, 60)) << Err();
    }
    void Save() { Click(450, 382); }
    void Back() { Click(575, 382); }
    // The team of that name in the team file as it stands on disk.
    RefPtr<TeamRecord> TeamInFile(const char* name) {
        RefPtr<TeamList> list = new TeamList;
        std::string reason;
        EXPECT_TRUE(list->Load(teamFile.c_str(), &reason)) << reason;
        int i = list->IndexOf(name);
        return i >= 0 ? RefPtr<TeamRecord>(list->At(i)) : RefPtr<TeamRecord>();
    }
    std::string Err() { return ReadFileText(errPath); }

    ScratchSettings scratch;
    std::unique_ptr<PrivateXServer> server;
    fs::path data, teamFile, shots;
    std::string errPath;
    pid_t pid = -1;
    unsigned long window = 0;
    int starts = 0;
    Screen last;
};

}  // namespace

TEST_F(TeamEditorProgram, ATeamMadeEditedAndDeletedByKeysAndClicksIsInTheFileAfterEachRestart) {
    // A fresh installation: nothing of the player's to edit.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToTeamsMenu());
    Click(320, 254);  // "Edit Team"
    ASSERT_TRUE(WaitFor("no-teams", &Screen::IsMessage, 60)) << Err();
    Click(560, 333);  // "Ok"
    ASSERT_TRUE(WaitFor("teams-menu-again", &Screen::IsTeamsMenu, 60)) << Err();
    Click(320, 226);  // "Create Co-Rec Team"
    ASSERT_TRUE(WaitFor("new-team", &Screen::IsEditor, 60)) << Err();
    Rename(175, 9, "Sluggers");  // over "Team Name"
    Save();
    ASSERT_TRUE(WaitFor("saved", &Screen::IsTeamsMenu, 60)) << Err();
    Stop();
    RefPtr<TeamRecord> created = TeamInFile("Sluggers");
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->mBuiltIn);
    const uint32_t bat0 = created->GetPlayer(0)->mBat, build0 = created->GetPlayer(0)->mBuild;
    const uint32_t bat1 = created->GetPlayer(1)->mBat, build1 = created->GetPlayer(1)->mBuild;

    // Every field of the first two players, and the team's uniform.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToTeamsMenu());
    ASSERT_NO_FATAL_FAILURE(EditFirstTeam());
    Step(UNIFORM, +3);
    Step(BATS, +1);
    Step(BAT, +1);
    Step(SEX, +1);
    Step(BUILD, +1);
    Step(FACE, +2);
    Rename(377, 7, "Ann Arbor");  // over "Pitcher"
    Step(PLAYER, +1);
    Step(BATS, -1);
    Step(BAT, -1);
    Step(SEX, -1);
    Step(BUILD, -1);
    Step(FACE, -1);
    Rename(377, 7, "Bo Diddley");  // over "Catcher"
    ASSERT_TRUE(WaitFor("editor-uniform-3", &Screen::IsEditor, 60));
    const XPicture third = last.picture;
    Step(UNIFORM, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(WaitFor("editor-uniform-2", &Screen::IsEditor, 60));
    // The figure's view changed with the uniform.
    Screen before{{third}};
    EXPECT_LT(before.Share(400, 165, 530, 355, 110, 159, 223, 16), 0.95) << "a figure stands in the view";
    size_t inView = 0;
    for (int y = 0; y < last.picture.height; ++y)
        for (int x = 0; x < last.picture.width; ++x) {
            int r0, g0, b0, r1, g1, b1;
            third.At(x, y, &r0, &g0, &b0);
            last.picture.At(x, y, &r1, &g1, &b1);
            inView += (r0 != r1 || g0 != g1 || b0 != b1) && x >= 384 && x < 544 && y >= 155 && y < 360;
        }
    EXPECT_GT(inView, 300u) << "the uniform shows on the figure";
    Save();
    ASSERT_TRUE(WaitFor("edited", &Screen::IsTeamsMenu, 60)) << Err();
    Stop();
    RefPtr<TeamRecord> edited = TeamInFile("Sluggers");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->mUniform, 2u);
    EXPECT_EQ(edited->mId, created->mId);
    const struct {
        const char* name;
        uint8_t sex;
        uint32_t batsLeft, bat, build, face;
    } expected[2] = {{"Ann Arbor", 0, 1, (bat0 + 1) % 5, (build0 + 1) % 4, 2}, {"Bo Diddley", 1, 1, (bat1 + 4) % 5, (build1 + 3) % 4, 0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PlayerRecord* p = edited->GetPlayer(i);
        EXPECT_STREQ(p->GetName(), expected[i].name);
        EXPECT_EQ(p->mSex, expected[i].sex);
        EXPECT_EQ(p->mBatsLeft, expected[i].batsLeft);
        EXPECT_EQ(p->mBat, expected[i].bat);
        EXPECT_EQ(p->mBuild, expected[i].build);
        EXPECT_EQ(p->mFace, expected[i].face);
        EXPECT_EQ(p->mId, created->GetPlayer(i)->mId);
    }
    for (int i = 2; i < 10; ++i) {
        EXPECT_STREQ(edited->GetPlayer(i)->GetName(), created->GetPlayer(i)->GetName());
        EXPECT_EQ(edited->GetPlayer(i)->mBat, created->GetPlayer(i)->mBat);
    }

    // Back after edits leaves the file as it was, byte for byte.
    const std::string bytes = ReadFileText(teamFile.string());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToTeamsMenu());
    ASSERT_NO_FATAL_FAILURE(EditFirstTeam());
    Step(UNIFORM, +1);
    Rename(175, 8, "Renamed");
    Back();
    ASSERT_TRUE(WaitFor("back", &Screen::IsTeamsMenu, 60)) << Err();
    EXPECT_EQ(ReadFileText(teamFile.string()), bytes);

    // A team file that cannot be replaced (a folder stands in its place): the player is told, and
    // the editor keeps the edits for another try once the file can be written again.
    fs::remove(teamFile);
    fs::create_directory(teamFile);
    ASSERT_NO_FATAL_FAILURE(EditFirstTeam());
    Step(UNIFORM, +1);
    Save();
    ASSERT_TRUE(WaitFor("save-failed", &Screen::IsMessage, 60)) << Err();
    EXPECT_NE(Err().find("cannot be saved"), std::string::npos) << Err();
    Click(560, 333);  // "Ok"
    ASSERT_TRUE(WaitFor("still-editing", &Screen::IsEditor, 60)) << Err();
    fs::remove(teamFile);
    {
        FILE* f = std::fopen(teamFile.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    Save();
    ASSERT_TRUE(WaitFor("saved-after-all", &Screen::IsTeamsMenu, 60)) << Err();
    ASSERT_TRUE(TeamInFile("Sluggers"));
    EXPECT_EQ(TeamInFile("Sluggers")->mUniform, 3u);

    // Deleted, after the question.
    Click(320, 282);  // "Delete Team"
    ASSERT_TRUE(WaitFor("delete-list", &Screen::IsTeamList, 60)) << Err();
    Click(95, 196);
    Click(550, 335);  // "Delete"
    ASSERT_TRUE(WaitFor("delete-question", &Screen::IsMessage, 60)) << Err();
    Click(557, 313);  // "Yes"
    ASSERT_TRUE(WaitFor("deleted", &Screen::IsTeamsMenu, 60)) << Err();
    Stop();
    EXPECT_FALSE(TeamInFile("Sluggers"));

    // After a restart the lists have nothing of the player's left.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToTeamsMenu());
    Click(320, 282);  // "Delete Team"
    ASSERT_TRUE(WaitFor("nothing-to-delete", &Screen::IsMessage, 60)) << Err();
    Stop();
}

// The figure stands whole inside its view in each of the three views, batting right and left, man
// and woman: the view's edge rows and columns are the clear sky blue, a figure stands within them,
// and the frame round the view is whole (the bat's picture above it reaches its top border).
TEST_F(TeamEditorProgram, TheFigureStandsWholeInsideItsViewInEveryViewForBothSides) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToTeamsMenu());
    Click(320, 226);  // "Create Co-Rec Team": its first player is a man who bats right
    ASSERT_TRUE(WaitFor("whole-opening", &Screen::IsEditor, 60)) << Err();
    const auto viewUp = [&] { Click(359, 262); };
    const auto viewDown = [&] { Click(359, 276); };
    const auto otherSide = [&] { Step(BATS, +1); };
    const auto otherSex = [&] { Step(SEX, +1); };
    const struct {
        const char* name;
        std::function<void()> step;  // from the row before
    } views[] = {{"opening view 1, man batting right", [] {}},
                 {"view 2, man batting right", viewUp},
                 {"view 0, man batting right", [&] { viewDown(), viewDown(); }},
                 {"view 0, man batting left", otherSide},
                 {"view 1, man batting left", viewUp},
                 {"view 2, man batting left", viewUp},
                 {"view 2, woman batting left", otherSex},
                 {"view 0, woman batting left", [&] { viewDown(), viewDown(); }},
                 {"view 0, woman batting right", otherSide},
                 {"view 1, woman batting right", viewUp},
                 {"view 2, woman batting right", viewUp}};
    const int sky[3] = {110, 159, 223}, frame[3] = {120, 92, 40};
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        view.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_TRUE(WaitFor(std::string("whole-") + view.name, &Screen::IsEditor, 60)) << Err();
        const Screen& s = last;
        auto all = [&](int l, int t, int r, int b, const int* c) { return s.Share(l, t, r, b, c[0], c[1], c[2], 16) == 1.0; };
        // The view is (384, 155, 544, 360); its outermost two rows and columns show no figure.
        EXPECT_TRUE(all(384, 155, 544, 157, sky)) << "top edge";
        EXPECT_TRUE(all(384, 358, 544, 360, sky)) << "bottom edge";
        EXPECT_TRUE(all(384, 155, 386, 360, sky)) << "left edge";
        EXPECT_TRUE(all(542, 155, 544, 360, sky)) << "right edge";
        EXPECT_LT(s.Share(384, 155, 544, 360, sky[0], sky[1], sky[2], 16), 0.97) << "a figure in the view";
        // The frame, three pixels round it.
        EXPECT_TRUE(all(381, 152, 547, 155, frame)) << "frame's top";
        EXPECT_TRUE(all(381, 360, 547, 363, frame)) << "frame's bottom";
        EXPECT_TRUE(all(381, 152, 384, 363, frame)) << "frame's left";
        EXPECT_TRUE(all(544, 152, 547, 363, frame)) << "frame's right";
    }
    Stop();
}
