/*
 * Checks three independent pieces of the framework: where a window is centred, which renderer
 * parameters a display mode produces, and how an interface passes mouse messages to a child. The
 * first and last run tables of cases, each row holding inputs and expected results. The mouse test
 * uses a recording child and a screen whose capture can be preset, so each row starts from a known
 * state.
 */
#include <gtest/gtest.h>

#include "framework/CenterWindow.h"
#include "framework/nixDisplayMode.h"
#include "framework/nixInterface.h"

TEST(CenterWindow, PositionTable) {
    // The rows expect half of the free width on the left but a third of the free height on top:
    // (1024 - 640) / 2 = 192 and (768 - 480) / 3 = 96. A window that would pass the right or
    // bottom edge is moved back to it, even to a negative position: 900 + 100 = 1000 becomes 1024
    // - 200 = 824.
    struct Case {
        const char* what;
        nixRect parent;
        int ox, oy, w, h, sw, sh, x, y;
    } cases[] = {
        {"screen", {0, 0, 1024, 768}, 0, 0, 640, 480, 1024, 768, 192, 96},
        {"wider than the screen", {0, 0, 1024, 768}, 0, 0, 1100, 480, 1024, 768, -76, 96},
        {"taller than the screen", {0, 0, 1024, 768}, 0, 0, 640, 800, 1024, 768, 192, -32},
        {"odd free space truncates", {0, 0, 1025, 770}, 0, 0, 640, 480, 1025, 770, 192, 96},
        {"parent", {100, 50, 500, 350}, 104, 70, 200, 100, 1024, 768, 204, 136},
        {"parent near the right edge", {900, 0, 1300, 300}, 900, 0, 200, 100, 1024, 768, 824, 66},
    };
    for (const Case& c : cases) {
        int x, y;
        CenterWindowPosition(c.parent, c.ox, c.oy, c.w, c.h, c.sw, c.sh, &x, &y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

TEST(nixDisplayMode, ParameterBlock) {
    nixDisplayMode mode;
    mode.mWidth = 800;
    mode.mHeight = 600;
    nixRendererParams p = mode.BuildParams(nullptr);
    EXPECT_EQ(p.flags, 11u);
    EXPECT_EQ(p.width, 800u);
    EXPECT_EQ(p.height, 600u);
    EXPECT_EQ(p.fullscreen, 1u);
    mode.mOption = false;
    // Clearing mOption takes 2 away from the flags, 11 to 9.
    EXPECT_EQ(mode.BuildParams(nullptr).flags, 9u);
    mode.mFullscreen = false;
    p = mode.BuildParams(nullptr);
    // A windowed mode passes size 0 by 0 although the mode still holds 800 by 600.
    EXPECT_EQ(p.width, 0u);
    EXPECT_EQ(p.height, 0u);
    EXPECT_EQ(p.fullscreen, 0u);
    EXPECT_EQ(p.reserved0 | p.reserved1 | p.reserved2, 0u);
}

namespace {
// Logs each call by name in order and gives the same preset answer to every mouse event.
struct Child : nixInterfaceChild {
    bool answer = true;
    std::vector<std::string> calls;
    bool OnMouseMove(int, int, int) override { calls.push_back("move"); return answer; }
    bool OnLeftPress(int, int) override { calls.push_back("lpress"); return answer; }
    bool OnLeftRelease(int, int) override { calls.push_back("lrelease"); return answer; }
    bool OnRightPress(int, int) override { calls.push_back("rpress"); return answer; }
    bool OnRightRelease(int, int) override { calls.push_back("rrelease"); return answer; }
    void AfterEvent(int arg) override { calls.push_back("after" + std::to_string(arg)); }
};
struct Screen : nixInterface {
    void Enter(int) override {}
    void Activated(int) override {}
    void Leave(int) override {}
    void Deactivated(int) override {}
    void SetCapture(uint32_t c) { mCapture = c; }
};
}  // namespace

TEST(nixInterface, MouseRoutingAnswersAndCapture) {
    // Capture is a bit mask, 1 for the right button and 2 for the left. An accepted press sets its
    // bit and answers true only if no bit was set before; an accepted release clears its bit and
    // answers true only if another remains, so 3 becomes 1 with true. A refused event leaves the
    // mask alone.
    struct Case {
        uint32_t message;
        uint32_t captureBefore;
        bool childAnswer;
        bool answer;
        uint32_t captureAfter;
        const char* call;
    } cases[] = {
        {WM_MOUSEMOVE, 0, true, true, 0, "move"},
        {WM_MOUSEMOVE, 0, false, false, 0, "move"},
        {WM_LBUTTONDOWN, 0, true, true, 2, "lpress"},
        {WM_LBUTTONDOWN, 1, true, false, 3, "lpress"},
        {WM_LBUTTONDOWN, 0, false, false, 0, "lpress"},
        {WM_LBUTTONUP, 3, true, true, 1, "lrelease"},
        {WM_LBUTTONUP, 2, true, false, 0, "lrelease"},
        {WM_LBUTTONUP, 2, false, false, 2, "lrelease"},
        {WM_RBUTTONDOWN, 0, true, true, 1, "rpress"},
        {WM_RBUTTONDOWN, 2, true, false, 3, "rpress"},
        {WM_RBUTTONUP, 3, true, true, 2, "rrelease"},
        {WM_RBUTTONUP, 1, true, false, 0, "rrelease"},
        {WM_LBUTTONDBLCLK, 0, true, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        Screen s;
        Child child;
        child.answer = c.childAnswer;
        s.SetCapture(c.captureBefore);
        EXPECT_EQ(s.RouteMouse(c.message, 1, 2, &child, 7), c.answer) << c.message << " " << c.captureBefore;
        EXPECT_EQ(s.GetCapture(), c.captureAfter) << c.message << " " << c.captureBefore;
        std::vector<std::string> expected;
        if (c.call) expected.push_back(c.call);
        // AfterEvent follows even the double click, which reaches no mouse handler.
        expected.push_back("after7");
        EXPECT_EQ(child.calls, expected);
    }
    Screen s;
    EXPECT_FALSE(s.RouteMouse(WM_LBUTTONDOWN, 0, 0, nullptr, 0));
    EXPECT_EQ(s.GetCapture(), 0u);
}
