// The player's road through the front end: the real program, started by the play command on freshly
// generated data under a virtual X server of its own, driven only by keys and clicks sent to its
// window and judged by the colours of its screens.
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
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/XScreenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) { return ReadFileText(path); }

// Screen regions in the game's 640 x 480 pixels, scaled to the window's picture.
struct Screen : GameScreen {
    bool IsTeamPhoto() const { return Share(0, 150, 640, 200, 100, 160, 222, 30) > 0.8 && Share(480, 445, 640, 480, 16, 16, 24, 12) > 0.6; }
    // Neither a menu nor the team photo: a video plays.
    bool IsVideo() const { return !IsMenu() && !IsTeamPhoto() && Share(0, 0, 640, 480, 0, 0, 0, 8) < 0.5; }
};

class PlayAcceptance : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
        if (!XDriver::Available()) GTEST_SKIP() << "xdotool, xwd or Xvfb missing (scripts/setup installs them)";
        server = std::make_unique<PrivateXServer>(640, 480);
        ASSERT_TRUE(server->Running());
        // REVARAZA_SHOTS_DIR keeps the pictures for a look by eye.
        const char* keep = std::getenv("REVARAZA_SHOTS_DIR");
        shots = keep ? std::filesystem::path(keep) : scratch.Root() / "shots";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        server.reset();
    }

    void Start() {
        errPath = (scratch.Root() / "stderr").string();
        std::string runtime = (scratch.Root() / "run").string(), data = (scratch.Root() / "data").string();
        std::filesystem::create_directories(runtime);
        std::string settings = scratch.Dir().string();
        std::string play = std::string(REVARAZA_SOURCE_DIR) + "/scripts/play";
        pid = fork();
        if (pid == 0) {
            int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            dup2(fd, 1);
            setenv("REVARAZA_SETTINGS_DIR", settings.c_str(), 1);
            setenv("REVARAZA_DATA_DIR", data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // The program of the build these tests belong to, wherever that build folder is.
            setenv("REVARAZA_BUILD_DIR", REVARAZA_BINARY_DIR, 1);
            setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl(play.c_str(), play.c_str(), (char*)nullptr);
            _exit(127);
        }
    }
    // Takes pictures until one satisfies the test or the time runs out; the last one is kept.
    // Between pictures it waits 'pauseMs': a screen up for only a moment (the loading screen of a
    // quick load) is looked for with none.
    bool WaitFor(const char* name, const std::function<bool(const Screen&)>& test, double seconds, int pauseMs = 50) {
        auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        do {
            if (!window) window = XDriver::FindWindow(pid);
            if (window) {
                last.picture = XDriver::Capture(window);
                if (!last.picture.Empty() && test(last)) {
                    last.picture.SavePpm((shots / (std::string(name) + ".ppm")).string());
                    return true;
                }
            }
            if (waitpid(pid, &status, WNOHANG) == pid) return ended = true, false;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        } while (Clock::now() < end);
        if (!last.picture.Empty()) last.picture.SavePpm((shots / (std::string(name) + "-failed.ppm")).string());
        return false;
    }
    void Key(const char* key) { ASSERT_TRUE(XDriver::Key(window, key)) << key; }
    // The intro skipped to the main menu. The stand-in intro lasts two seconds, which a loaded
    // machine's captures can miss: the main menu reached on its own after it is as good.
    void ReachMainMenu(const std::string& prefix) {
        auto menu = [](const Screen& s) { return s.IsMenu() && s.Focused(195, 142, 445, 170); };
        ASSERT_TRUE(WaitFor((prefix + "intro").c_str(), [&](const Screen& s) { return s.IsVideo() || menu(s); }, 240))
            << Err();
        if (last.IsVideo()) Key("space");
        ASSERT_TRUE(WaitFor((prefix + "main-menu").c_str(), menu, 180)) << Err();
    }
    void Click(int x, int y) {
        double sx = last.picture.width / 640.0, sy = last.picture.height / 480.0;
        ASSERT_TRUE(XDriver::Click(window, int(x * sx), int(y * sy)));
    }
    std::string Err() { return ReadAll(errPath); }

    ScratchSettings scratch;
    std::unique_ptr<PrivateXServer> server;
    std::filesystem::path shots;
    std::string errPath;
    pid_t pid = -1;
    unsigned long window = 0;
    Screen last;
    int status = 0;
    bool ended = false;
};

}  // namespace

TEST_F(PlayAcceptance, FromTheIntroThroughASingleGameBackToTheMainMenuAndOut) {
    Start();
    // Building and generating the data may take a while on a first run.
    ASSERT_TRUE(WaitFor("intro", [](const Screen& s) { return s.IsVideo(); }, 240)) << Err();
    auto keyAt = Clock::now();
    Key("space");
    // The loading screen stands only as long as the animations take to load, which can be less
    // than one picture's capture: the menu after it shows the key was taken as well. (What the
    // loading screen shows, the full bar last, is held in-process by the loading-screen tests.)
    auto menu = [](const Screen& s) { return s.IsMenu() && s.Focused(195, 142, 445, 170); };
    ASSERT_TRUE(WaitFor("loading", [&](const Screen& s) { return s.IsTeamPhoto() || menu(s); }, 60, 0)) << Err();
    EXPECT_LT(Clock::now() - keyAt, std::chrono::milliseconds(1500)) << "the key skipped the two-second intro";

    ASSERT_TRUE(WaitFor("main-menu", menu, 120)) << Err();
    Key("Return");  // "Single Game"
    ASSERT_TRUE(WaitFor("single-game", [](const Screen& s) { return s.IsMenu() && s.Focused(75, 155, 375, 183); }, 60)) << Err();
    for (int i = 0; i < 6; ++i) Key("Down");
    ASSERT_TRUE(WaitFor("home-controller", [](const Screen& s) { return s.Focused(75, 323, 375, 351); }, 60)) << Err();
    Key("Right");  // the home side to the computer; the away side already is
    Key("Down");
    ASSERT_TRUE(WaitFor("play", [](const Screen& s) { return s.Focused(75, 365, 375, 393); }, 60)) << Err();
    Key("Return");
    // The game window: the 3D view in place of the menu panel, and it moves.
    auto inGame = [](const Screen& s) { return s.Share(60, 380, 600, 400, 236, 230, 208) < 0.3 && !s.IsTeamPhoto(); };
    ASSERT_TRUE(WaitFor("game", inGame, 120)) << Err();
    XPicture first = last.picture;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(WaitFor("game-later", inGame, 60)) << Err();
    EXPECT_NE(first.rgb, last.picture.rgb) << "the game moves on";
    Key("Escape");
    ASSERT_TRUE(WaitFor("pause", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    Click(320, 232);  // "Main Menu"
    // The question over the pause menu: the message box's blue heading.
    ASSERT_TRUE(WaitFor("question", [](const Screen& s) { return s.Share(100, 78, 540, 96, 40, 84, 140, 20) > 0.8; }, 60)) << Err();
    Click(540, 343);  // "No"
    ASSERT_TRUE(WaitFor("back-at-main-menu", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 142, 445, 170) && s.Share(195, 310, 445, 338, 0x0A, 0x0A, 0x0A, 20) > 0.02; }, 60)) << Err();
    Click(320, 324);  // "Quit"
    ASSERT_TRUE(WaitFor("credits", [](const Screen& s) { return s.IsVideo(); }, 60)) << Err();
    Key("space");
    auto end = Clock::now() + std::chrono::seconds(30);
    while (!ended && Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ended) << "the program ends after the credits";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Err();
    pid = -1;
}

namespace {

// The snapshot words of a saved game's file (a single game: two team records), or empty.
std::vector<int32_t> SnapshotWords(const std::string& bytes) {
    const size_t words = 156 + 28 * 84 + 2 * (4 + 1456) + 30 * 4 + 88;
    std::vector<int32_t> out;
    for (size_t k = 0; k < 10 && bytes.size() >= words + 40; ++k) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[words + 4 * k + size_t(i)])) << (8 * i);
        out.push_back(int32_t(v));
    }
    return out;
}

std::filesystem::path FindFile(const std::filesystem::path& root, const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name) return it->path();
    return {};
}

}  // namespace

// A game saved from the pause menu under a typed name, left for the main menu without a question,
// and loaded from the load window: it resumes at the saved inning, half, score, outs and count.
TEST_F(PlayAcceptance, AGameSavedUnderATypedNameIsLoadedAndResumes) {
    Start();
    ReachMainMenu("");
    Key("Return");  // "Single Game"
    ASSERT_TRUE(WaitFor("single-game", [](const Screen& s) { return s.IsMenu() && s.Focused(75, 155, 375, 183); }, 60)) << Err();
    for (int i = 0; i < 6; ++i) Key("Down");
    Key("Right");
    Key("Down");
    ASSERT_TRUE(WaitFor("play", [](const Screen& s) { return s.Focused(75, 365, 375, 393); }, 60)) << Err();
    Key("Return");
    auto inGame = [](const Screen& s) { return s.Share(60, 380, 600, 400, 236, 230, 208) < 0.3 && !s.IsTeamPhoto(); };
    ASSERT_TRUE(WaitFor("game", inGame, 120)) << Err();
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Key("Escape");
    ASSERT_TRUE(WaitFor("pause", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    Key("Return");  // "Save"
    // The save window: "Untitled" in red in the name box, which has the focus.
    auto nameBox = [](const Screen& s, int r, int g, int b) { return s.Share(74, 178, 247, 205, r, g, b, 60) > 0.02; };
    ASSERT_TRUE(WaitFor("save-window", [&](const Screen& s) { return nameBox(s, 255, 0, 0) && !s.IsMenu(); }, 60)) << Err();
    for (int i = 0; i < 8; ++i) Key("BackSpace");
    for (const char* key : {"K", "e", "p", "t", "space", "7", "slash", "period"}) Key(key);  // "/" and "." cannot be typed
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(WaitFor("save-window-named", [&](const Screen& s) { return nameBox(s, 255, 0, 0); }, 60)) << Err();
    Click(540, 335);  // "Save"
    ASSERT_TRUE(WaitFor("pause-after-save", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    const std::filesystem::path saved = FindFile(scratch.Root(), "Kept 7.sav");
    ASSERT_FALSE(saved.empty()) << "no Kept 7.sav written; " << Err();
    const std::vector<int32_t> before = SnapshotWords(ReadAll(saved.string()));
    ASSERT_EQ(before.size(), 10u);
    Click(320, 232);  // "Main Menu": saved, so no question
    ASSERT_TRUE(WaitFor("main-menu-again", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 142, 445, 170); }, 60)) << Err();
    Click(320, 240);  // "Load"
    ASSERT_TRUE(WaitFor("load-window", [&](const Screen& s) { return nameBox(s, 10, 10, 10) && !s.IsMenu(); }, 60)) << Err();
    Click(540, 335);  // "Load": the first saved game stands in the name box
    ASSERT_TRUE(WaitFor("resumed", inGame, 120)) << Err();
    // Saved again at once, the game stands where it was saved.
    Key("Escape");
    ASSERT_TRUE(WaitFor("pause-resumed", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    Key("Return");
    ASSERT_TRUE(WaitFor("save-again", [&](const Screen& s) { return nameBox(s, 255, 0, 0); }, 60)) << Err();
    for (int i = 0; i < 8; ++i) Key("BackSpace");
    for (const char* key : {"A", "g", "a", "i", "n"}) Key(key);
    Click(540, 335);
    ASSERT_TRUE(WaitFor("pause-after-second-save", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    const std::vector<int32_t> after = SnapshotWords(ReadAll(FindFile(scratch.Root(), "Again.sav").string()));
    ASSERT_EQ(after.size(), 10u);
    // Score of each side, half, inning and outs as saved; the count of the same batter no lower.
    for (int word : {0, 2, 3, 4, 5}) EXPECT_EQ(after[size_t(word)], before[size_t(word)]) << "word " << word;
    if (after[8] == before[8]) {
        EXPECT_GE(after[1], before[1]);
        EXPECT_GE(after[6], before[6]);
    }
    EXPECT_EQ(Err().find("was not loaded"), std::string::npos) << Err();
}

// A tournament by keys and clicks: the set-up's Play opens the City standings with the eight
// teams on their plates, Continue loads the player's game, and Main Menu from the pause menu ends
// the tournament.
TEST_F(PlayAcceptance, ATournamentFromItsSetUpThroughTheStandingsIntoAGame) {
    Start();
    ReachMainMenu("t-");
    Key("Down");
    ASSERT_TRUE(WaitFor("t-tournament-button", [](const Screen& s) { return s.Focused(195, 170, 445, 198); }, 60)) << Err();
    Key("Return");  // "Tournament"
    ASSERT_TRUE(WaitFor("t-setup", [](const Screen& s) { return s.IsMenu() && s.Focused(75, 180, 325, 208); }, 60)) << Err();
    Key("Down");
    Key("Down");
    ASSERT_TRUE(WaitFor("t-play", [](const Screen& s) { return s.Focused(75, 264, 325, 292); }, 60)) << Err();
    Key("Return");
    // The City page: its brown plates under the names, and no menu panel.
    auto standings = [](const Screen& s) { return !s.IsMenu() && s.Share(40, 114, 185, 131, 133, 88, 57, 10) > 0.4; };
    ASSERT_TRUE(WaitFor("t-standings", standings, 30)) << Err();
    EXPECT_GT(last.Share(40, 154, 185, 171, 255, 255, 255, 40), 0.02) << "the opponent's name in white";
    Click(535, 390);  // "Continue"
    auto inGame = [](const Screen& s) { return s.Share(60, 380, 600, 400, 236, 230, 208) < 0.3 && !s.IsTeamPhoto() &&
                                               s.Share(40, 114, 185, 131, 133, 88, 57, 10) < 0.2; };
    ASSERT_TRUE(WaitFor("t-game", inGame, 120)) << Err();
    Key("Escape");
    ASSERT_TRUE(WaitFor("t-pause", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 190, 445, 218); }, 60)) << Err();
    Click(320, 232);  // "Main Menu"
    ASSERT_TRUE(WaitFor("t-question", [](const Screen& s) { return s.Share(100, 78, 540, 96, 40, 84, 140, 20) > 0.8; }, 60)) << Err();
    Click(540, 343);  // "No"
    ASSERT_TRUE(WaitFor("t-back-at-main-menu", [](const Screen& s) { return s.IsMenu() && s.Focused(195, 142, 445, 170); }, 60)) << Err();
}
