/*
 * Runs nixBaseApp on simulated time and checks its frame loop, screen switching, message handling,
 * renderer creation and software cursor. The loop reads gNow through TestClock, and LogScreen
 * moves gNow on inside Update, so a test decides exactly how long a frame lasts. Hooks append to
 * gLog, which lets a test compare the order of calls across the application, its screens and
 * engine actions. The pacing tests also replace the sleep function with one that advances the same
 * clock, so waiting costs simulated time as well. These globals outlive a test, which is why the
 * fixtures reset them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/nixBaseApp.h"
#include "framework/nixIdleManager.h"
#include "platform/NiAction.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformWindowSDL.h"
#include "tests/support/ScratchSettings.h"

namespace {

// Simulated time in milliseconds: adding 100 shows up as a step of 0.1 in the seconds given to
// Update.
uint64_t gNow = 0;
uint64_t TestClock() { return gNow; }

std::vector<std::string> gLog;

// Answers true from the start-up hooks so that a test has to override just the one it is about;
// clearing checkInstall makes Init fail.
class TestApp : public nixBaseApp {
public:
    using nixBaseApp::nixBaseApp;
    bool checkInstall = true;
    std::string parsed = "<not parsed>";
    void OnChangeScreen() override { gLog.push_back("app:OnChangeScreen"); }
    bool OpenDatabases() override { return true; }
    bool CreateGame() override { return true; }
    bool CheckInstall() override { return checkInstall; }
    void ParseCommandLine(const char* commandLine) override { parsed = commandLine; }
};

// A screen that logs its hooks and, per frame, what it saw and how long the frame "takes".
class LogScreen : public nixInterface {
public:
    explicit LogScreen(std::string name) : mName(std::move(name)) {}
    // Enter and Activated both spend switchCostMs, so one switch to this screen takes twice that
    // value.
    void Enter(int id) override { Log("Enter", id); gNow += switchCostMs; }
    void Activated(int id) override { Log("Activated", id); gNow += switchCostMs; }
    void Leave(int id) override { Log("Leave", id); }
    void Deactivated(int id) override { Log("Deactivated", id); }
    void Tick(float dt) override { ++ticks; }
    void OnChar(uint32_t c) override { chars.push_back(c); }
    int Update(float t, float dt) override {
        // The values are recorded before the clock moves, so ts holds the time at which a frame
        // started and fps the rate known at that moment.
        ts.push_back(t);
        dts.push_back(dt);
        fps.push_back(theApp->mFramesPerSecond);
        int frame = int(ts.size()) - 1;
        // Frames past the end of frameMs repeat its last entry, and an empty list means 100 ms a
        // frame. With {2, 2, 2, 500, 2}, frame 3 takes 500 ms and frame 4 and later ones take 2.
        gNow += frame < int(frameMs.size()) ? frameMs[frame] : frameMs.empty() ? 100 : frameMs.back();
        // The frame that asks to quit has already been recorded, so quitAfter = 18 leaves 19
        // entries in ts.
        if (frame == quitAfter) theApp->Quit();
        // Returning 0 keeps the current screen; another value is the id to switch to.
        return frame == switchAt ? switchTo : 0;
    }

    std::vector<float> ts, dts;
    std::vector<int> fps;
    std::vector<uint32_t> chars;
    std::vector<int> frameMs;
    // Frame numbers start at 0, so -1 matches none and leaves quitting and switching off.
    int ticks = 0, quitAfter = -1, switchAt = -1, switchTo = 0;
    uint64_t switchCostMs = 0;

private:
    void Log(const char* hook, int id) { gLog.push_back(mName + ":" + hook + "(" + std::to_string(id) + ")"); }
    std::string mName;
};

class nixBaseAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNow = 10000;
        gLog.clear();
        PlatformSetClockSource(&TestClock);
        PlatformClearMessages();
        PlatformClearRecordedMessageBoxes();
    }
    void TearDown() override {
        // The clock and the renderer factory are set for the whole process, so they are taken out
        // again before another test runs.
        PlatformSetClockSource(nullptr);
        nixDisplayMode::SetRendererFactory(nullptr);
        PlatformClearMessages();
    }
};

}  // namespace

TEST_F(nixBaseAppTest, FrameTimeStepAndFrameRate) {
    TestApp app;
    auto* s = new LogScreen("A");
    // Twelve frames of 100 ms, then frames of 250 ms.
    s->frameMs = std::vector<int>(12, 100);
    // This last entry repeats for frame 12 and later ones. Frame 13 therefore starts at 12 * 0.1 +
    // 0.25 = 1.45 s.
    s->frameMs.push_back(250);
    s->quitAfter = 18;
    app.AddScreen(s, 1);
    app.ChangeScreen(1);
    gNow = 50000;  // the loop's zero is taken when it starts
    EXPECT_EQ(app.Run(), 0);

    ASSERT_EQ(s->ts.size(), 19u);
    EXPECT_FLOAT_EQ(s->ts[0], 0.0f);
    EXPECT_FLOAT_EQ(s->dts[0], 0.0f) << "the first frame's step is its own time";
    EXPECT_FLOAT_EQ(s->ts[5], 0.5f);
    EXPECT_FLOAT_EQ(s->dts[5], 0.1f);
    EXPECT_FLOAT_EQ(s->ts[13], 1.45f);
    EXPECT_FLOAT_EQ(s->dts[13], 0.25f);
    // The rate is first measured after the frame at 1.1 s (11 frames in 1.1 s), then after the
    // frame at 2.2 s (5 frames in 1.1 s).
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(s->fps[i], 0) << i;
    // Frame 16 starts at 2.2 s but still reads 10, because the new rate is worked out after its
    // Update. 5 frames in 1.1 s is 4.55, which frame 17 sees as 5, so the rate is not cut down to
    // a whole number.
    for (int i = 12; i <= 16; ++i) EXPECT_EQ(s->fps[i], 10) << i;
    EXPECT_EQ(s->fps[17], 5);
    EXPECT_EQ(s->ticks, 19);
}

TEST_F(nixBaseAppTest, TimeSpentSwitchingScreensStaysOutOfTheNextStep) {
    TestApp app;
    auto* a = new LogScreen("A");
    auto* b = new LogScreen("B");
    // A's frames start at 0, 0.1 and 0.2 s, and the third asks for screen 2.
    a->switchAt = 2;
    a->switchTo = 2;
    b->switchCostMs = 30;  // Enter and Activated take 30 ms each
    b->frameMs = {100};
    b->quitAfter = 2;
    app.AddScreen(a, 1);
    app.AddScreen(b, 2);
    app.ChangeScreen(1);
    gNow = 1000;
    app.Run();
    ASSERT_EQ(a->ts.size(), 3u);
    ASSERT_EQ(b->ts.size(), 3u);
    EXPECT_FLOAT_EQ(a->ts[2], 0.2f);
    // The step after the switch starts where the switch ended: 0.2 + 0.1 (the frame) + 0.06.
    EXPECT_FLOAT_EQ(b->ts[0], 0.36f);
    // The step restarts at the switch: neither the 100 ms of A's last frame nor the 60 ms of hooks
    // reaches B's first step.
    EXPECT_FLOAT_EQ(b->dts[0], 0.0f);
    EXPECT_FLOAT_EQ(b->dts[1], 0.1f);
}

TEST_F(nixBaseAppTest, ScreenSwitchCallsTheHooksInOrderWithinTheFrame) {
    TestApp app;
    auto* a = new LogScreen("A");
    auto* b = new LogScreen("B");
    app.AddScreen(a, 1);
    app.AddScreen(b, 2);
    app.ChangeScreen(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A:Enter(0)", "A:Activated(0)"})) << "no old screen, no old hooks";

    gLog.clear();
    a->switchAt = 0;
    a->switchTo = 2;
    EXPECT_FALSE(app.Frame(0.0, 0.0, false));
    // Both screens go through Leave and Enter before either gets Deactivated or Activated. Leave
    // is given the id being left, Deactivated the id taking over, and Enter and Activated the id
    // that was current before.
    EXPECT_EQ(gLog, (std::vector<std::string>{"app:OnChangeScreen", "A:Leave(1)", "B:Enter(1)", "A:Deactivated(2)",
                                              "B:Activated(1)"}));
    EXPECT_EQ(app.GetCurrentScreen(), b);
    EXPECT_EQ(app.GetCurrentScreenId(), 2);
    EXPECT_TRUE(b->ts.empty()) << "the new screen's first Update comes next frame";

    gLog.clear();
    // Asking for the screen that is already current is not skipped: it leaves and enters itself,
    // with its own id in all four hooks.
    app.ChangeScreen(2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"app:OnChangeScreen", "B:Leave(2)", "B:Enter(2)", "B:Deactivated(2)",
                                              "B:Activated(2)"}));
}

TEST_F(nixBaseAppTest, SwitchToAnUnregisteredIdLeavesTheCurrentScreen) {
    TestApp app;
    auto* a = new LogScreen("A");
    app.AddScreen(a, 1);
    app.ChangeScreen(1);
    gLog.clear();
    a->switchAt = 0;
    a->switchTo = 9;
    // The unknown id 9 comes back from Update here and is dropped before OnChangeScreen, so the
    // log stays empty.
    app.Frame(0.0, 0.0, false);
    app.ChangeScreen(-3);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(app.GetCurrentScreen(), a);
    EXPECT_EQ(app.GetCurrentScreenId(), 1);
    // SetScreen answers the id that was current before the call, which for an unknown id is also
    // the one that stays.
    EXPECT_EQ(app.SetScreen(9), 1);
    EXPECT_EQ(app.GetCurrentScreen(), a);
}

TEST_F(nixBaseAppTest, EveryRegisteredIdIsFoundAndAnIdKeepsItsFirstScreen) {
    TestApp app;
    std::vector<LogScreen*> screens;
    for (int id = 1; id <= 21; ++id) {
        // Ids start at 1 and the vector at 0, so the screen with id n is screens[n - 1].
        screens.push_back(new LogScreen("S" + std::to_string(id)));
        app.AddScreen(screens.back(), id);
    }
    EXPECT_EQ(app.GetScreen(12), screens[11]);
    EXPECT_EQ(app.GetScreen(21), screens[20]);
    EXPECT_EQ(app.GetScreen(1), screens[0]);
    EXPECT_EQ(app.GetScreen(-1), nullptr);
    // Id 0 never names a screen here, which fits its use as the "no switch" answer of Update and
    // as the old id when there was no screen.
    EXPECT_EQ(app.GetScreen(0), nullptr);
    EXPECT_EQ(app.GetScreen(22), nullptr);
    // This object lives on the stack and is destroyed before app, so the test relies on a refused
    // screen not being kept.
    LogScreen second("again");
    EXPECT_FALSE(app.AddScreen(&second, 5));
    EXPECT_EQ(app.GetScreen(5), screens[4]);
}

TEST_F(nixBaseAppTest, SetScreenSwitchesWithoutHooks) {
    TestApp app;
    app.AddScreen(new LogScreen("A"), 1);
    app.AddScreen(new LogScreen("B"), 2);
    app.ChangeScreen(1);
    gLog.clear();
    EXPECT_EQ(app.SetScreen(2), 1);
    EXPECT_EQ(app.GetCurrentScreenId(), 2);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(nixBaseAppTest, InactiveApplicationRunsNoFramesAndTakesNoCharacters) {
    TestApp app;
    auto* a = new LogScreen("A");
    app.AddScreen(a, 1);
    app.ChangeScreen(1);
    // The wParam of WM_ACTIVATEAPP is zero when the application loses activation and nonzero when
    // it gains it.
    app.WndProc(nullptr, WM_ACTIVATEAPP, 0, 0);
    // The turn answers true although no Update ran; the frame that switched screens in the test
    // above answers false.
    EXPECT_TRUE(app.Frame(1.0, 0.1, false));
    app.WndProc(nullptr, WM_CHAR, 'x', 0);
    EXPECT_TRUE(a->ts.empty());
    EXPECT_TRUE(a->chars.empty());
    app.WndProc(nullptr, WM_ACTIVATEAPP, 1, 0);
    app.Frame(1.1, 0.1, false);
    app.WndProc(nullptr, WM_CHAR, 'y', 0);
    // The frame and the character from the inactive time are dropped, not queued: one Update and
    // just 'y' arrive after activation.
    EXPECT_EQ(a->ts.size(), 1u);
    EXPECT_EQ(a->chars, (std::vector<uint32_t>{'y'}));
}

TEST_F(nixBaseAppTest, RunAnswersTheQuitCodeAndDestroyEndsTheLoop) {
    {
        TestApp app;
        // The quit message is waiting before Run starts, so the loop finds it in its first message
        // turn and hands back its code.
        PlatformPostQuitMessage(3);
        EXPECT_EQ(app.Run(), 3);
    }
    {
        TestApp app;
        app.WndProc(nullptr, WM_DESTROY, 0, 0);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(app.IsQuitting());
    }
}

TEST_F(nixBaseAppTest, FailedInstallCheckStopsBeforeAnyWindow) {
    ScratchSettings scratch;
    TestApp app("-BuildDataBase");
    app.checkInstall = false;
    EXPECT_FALSE(app.Init());
    // ParseCommandLine is virtual, and a call from the base constructor would not reach TestApp's
    // override. Finding the text here shows that Init did the parsing, and did it before the
    // install check failed.
    EXPECT_EQ(app.parsed, "-BuildDataBase");
    EXPECT_FALSE(app.IsWindowClassRegistered());
    EXPECT_EQ(app.mWindow, nullptr);
    EXPECT_NE(app.mInstallSettings, nullptr) << "install settings are read before the check";
    EXPECT_TRUE(PlatformRecordedMessageBoxes().empty()) << "the framework shows nothing";
}

namespace {
int gFactoryCalls = 0;
std::vector<uint32_t> gFactoryFlags;
// Stands for a display that refuses the option but works without it. The flags of every request
// are kept, so a test can see what was tried and in which order.
NiRenderer* FailsWithOption(const nixRendererParams& p) {
    ++gFactoryCalls;
    gFactoryFlags.push_back(p.flags);
    return (p.flags & nixDisplayMode::OPTION_FLAG) ? nullptr : new NiHeadlessRenderer;
}
NiRenderer* AlwaysFails(const nixRendererParams& p) {
    ++gFactoryCalls;
    return nullptr;
}
}  // namespace

TEST_F(nixBaseAppTest, RendererThatFailsOnlyWithTheOptionIsMadeWithoutIt) {
    // The fixture does not reset the factory counters, so a test that reads them clears them
    // first.
    gFactoryCalls = 0;
    gFactoryFlags.clear();
    nixDisplayMode::SetRendererFactory(&FailsWithOption);
    TestApp app;
    app.SetDisplayMode(true, 640, 480);
    ASSERT_TRUE(app.GetRenderer());
    // 11 and 9 differ in the bit of value 2 alone: the first request carries OPTION_FLAG and
    // fails, the second repeats it without that bit.
    EXPECT_EQ(gFactoryFlags, (std::vector<uint32_t>{11, 9}));
    EXPECT_FALSE(app.GetRendererOption());
    // A first attempt that fails stays silent as long as the second one succeeds.
    EXPECT_TRUE(PlatformRecordedMessageBoxes().empty());
    NiColor c = app.GetRenderer()->GetBackgroundColor();
    EXPECT_FLOAT_EQ(c.r, 22.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 79.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 97.0f / 255.0f);

    // The same mode again changes nothing; another size makes it anew, still without the option.
    app.SetDisplayMode(true, 640, 480);
    EXPECT_EQ(gFactoryCalls, 2);
    app.SetDisplayMode(true, 800, 600);
    // The third request goes straight to 9, because the failed option was switched off and stays
    // off for later mode changes.
    EXPECT_EQ(gFactoryFlags, (std::vector<uint32_t>{11, 9, 9}));
}

TEST_F(nixBaseAppTest, RendererFailureShowsTheMessageAndQuits) {
    gFactoryCalls = 0;
    nixDisplayMode::SetRendererFactory(&AlwaysFails);
    TestApp app;
    app.SetDisplayMode(true, 640, 480);
    EXPECT_FALSE(app.GetRenderer());
    EXPECT_EQ(gFactoryCalls, 2);
    // Two factory calls failed, with and without the option, but the user sees one message.
    ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformRecordedMessageBoxes()[0].text,
              "Renderer Creation Failed!\nMake sure your desktop is set to 16-bit color depth.");
    EXPECT_EQ(PlatformRecordedMessageBoxes()[0].caption, "Error");
    auto* a = new LogScreen("A");
    app.AddScreen(a, 1);
    app.ChangeScreen(1);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(a->ts.empty()) << "the loop ends at its first message turn";
}

TEST_F(nixBaseAppTest, SoftwareCursorIsDrawnWithItsCornerOnThePointer) {
    TestApp app;
    RefPtr<NiImage> arrow = new NiImage(new NiRawImageData(4, 6, NiRawImageData::RGB24));
    app.SetCursorImage(0, arrow);
    app.SetCursorHotSpot(0, 1, 2);
    app.SetCursorImage(7, arrow);  // ignored
    // Just this choice of cursor with true makes the application draw it itself, in EndFrame.
    app.SelectCursor(0, true);
    EXPECT_TRUE(app.IsSoftwareCursor());

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    std::vector<PlatformMessage> out;
    // Translating the event is enough to move the pointer that the application reads; no window or
    // message loop is involved.
    PlatformTranslateEvent(motion, nullptr, out);

    int x, y;
    nixBaseApp::GetCursorPosition(&x, &y);
    // The reported position is the pointer plus the hot spot: 100 + 1 and 50 + 2.
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 52);
    NiHeadlessRenderer renderer;
    app.EndFrame(&renderer);
    ASSERT_EQ(renderer.GetCalls().size(), 1u);
    const auto& call = renderer.GetCalls()[0];
    EXPECT_EQ(call.what, "blit");
    EXPECT_EQ(call.object, arrow.Get());
    // The image is drawn at the pointer itself. The hot spot shifts the reported position, not the
    // picture, so subtracting it here as well would count it twice.
    EXPECT_EQ(call.x, 100);
    EXPECT_EQ(call.y, 50);
    EXPECT_EQ(call.w, 4);
    EXPECT_EQ(call.h, 6);
    EXPECT_EQ(call.flag, 1);

    renderer.ClearCalls();
    app.ShowSoftwareCursor(false);
    app.EndFrame(&renderer);
    EXPECT_TRUE(renderer.GetCalls().empty());
}

TEST_F(nixBaseAppTest, TheGlobalPointerFollowsTheApplicationsLife) {
    EXPECT_EQ(theApp, nullptr);
    {
        TestApp app;
        EXPECT_EQ(theApp, &app);
        // The static procedure finds its application through theApp, which is why app turns
        // inactive without being named in the call.
        EXPECT_EQ(nixBaseApp::StaticWndProc(nullptr, WM_ACTIVATEAPP, 0, 0), 0);
        EXPECT_FALSE(app.IsActive());
    }
    EXPECT_EQ(theApp, nullptr);
    EXPECT_EQ(nixBaseApp::StaticWndProc(nullptr, WM_DESTROY, 0, 0), 0);
    PlatformMessage m;
    // With an application alive, WM_DESTROY ends the loop; here nothing may be left in the queue
    // that would end a later one.
    EXPECT_FALSE(PlatformPeekMessage(&m)) << "no application: the message is not handled";
}

namespace {
struct LoggingAction : NiAction {
    std::vector<float> times;
    bool Apply(float time, NiObject*) override {
        times.push_back(time);
        gLog.push_back("action");
        return true;
    }
};
// Logs Tick, which LogScreen merely counts, so that its place relative to the engine actions can
// be compared. The ticks counter stays at 0 here.
class TickLogScreen : public LogScreen {
public:
    using LogScreen::LogScreen;
    void Tick(float dt) override { gLog.push_back("tick"); }
};
}  // namespace

TEST_F(nixBaseAppTest, FrameRunsTheEngineActionsBeforeTheTickUnlessPaused) {
    TestApp app;
    auto* a = new TickLogScreen("A");
    app.AddScreen(a, 1);
    app.ChangeScreen(1);
    RefPtr<LoggingAction> action = new LoggingAction;
    NiActionList::Add(action);
    gLog.clear();
    app.Frame(2.5, 0.1, false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"action", "tick"}));
    app.Frame(2.6, 0.1, true);
    // Time 2.6 is missing because the third argument of Frame was true, which pauses the engine
    // actions.
    EXPECT_EQ(action->times, (std::vector<float>{2.5f}));
    // The action list is shared by the whole process, so an action left in it would also run in
    // later tests.
    NiActionList::Remove(action);
    app.Frame(2.7, 0.1, false);
    EXPECT_EQ(action->times.size(), 1u);
    EXPECT_EQ(NiActionList::GetCount(), 0u);
}

namespace {
std::vector<uint32_t> gSleeps;
std::function<void()> gOnSleep;
// Advances the clock before calling gOnSleep, so the hook sees the time at which the sleep ends.
void TestSleep(uint32_t ms) {
    gSleeps.push_back(ms);
    gNow += ms;
    if (gOnSleep) gOnSleep();
}

// Tells the loop that presenting already waits for the display, in which case the loop must add no
// wait of its own.
class RefreshWaitingRenderer : public NiHeadlessRenderer {
public:
    bool PresentWaitsForRefresh() const override { return true; }
};

// Puts a renderer in place directly, so the pacing tests need neither SetDisplayMode nor a
// renderer factory.
class PacedApp : public TestApp {
public:
    void UseRenderer(NiRenderer* renderer) { mRenderer = renderer; }
};

class nixBaseAppPacingTest : public nixBaseAppTest {
protected:
    void SetUp() override {
        nixBaseAppTest::SetUp();
        gSleeps.clear();
        gOnSleep = nullptr;
        PlatformSetSleepFunction(&TestSleep);
    }
    void TearDown() override {
        PlatformSetSleepFunction(nullptr);
        // The hook can hold references to locals of the test that has just ended, so it is dropped
        // here.
        gOnSleep = nullptr;
        nixBaseAppTest::TearDown();
    }
};
}  // namespace

TEST_F(nixBaseAppPacingTest, FastFramesAreHeldToSixtyASecond) {
    struct Case {
        const char* what;
        bool rendererWaits;
        int frameMs;
        int framesPerSecond;
        bool sleeps;
    };
    // A 4 ms frame left alone gives 1000 / 4 = 250 a second and a 40 ms frame 25. Just the first
    // case is both quicker than a sixtieth of a second and not held back by its renderer.
    const Case cases[] = {
        {"quick frames, no wait in present", false, 4, 60, true},
        {"quick frames, present waits for the display", true, 4, 250, false},
        {"slow frames", false, 40, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSleeps.clear();
        PacedApp app;
        app.UseRenderer(c.rendererWaits ? new RefreshWaitingRenderer : new NiHeadlessRenderer);
        auto* s = new LogScreen("A");
        s->frameMs = {c.frameMs};
        // The rate is first measured after more than a second. Even the quickest case gets there,
        // as 400 frames of 4 ms last 1.6 s.
        s->quitAfter = 400;
        app.AddScreen(s, 1);
        app.ChangeScreen(1);
        app.Run();
        ASSERT_EQ(s->ts.size(), 401u);
        EXPECT_NEAR(s->fps.back(), c.framesPerSecond, 1);
        EXPECT_EQ(!gSleeps.empty(), c.sleeps);
        if (c.sleeps) {
            // The schedule is kept to the frame, not to the millisecond sleeps: 400 frames in 400/60 s.
            EXPECT_NEAR(s->ts[400], 400.0 / 60.0, 0.002);
            // Frame 0 has a step of zero and is left out. A sixtieth of a second is 16.67 ms and
            // sleeps are whole milliseconds, so steps alternate between 16 and 17 ms; the small
            // margin covers float rounding.
            for (size_t i = 1; i < s->dts.size(); ++i) {
                ASSERT_GE(s->dts[i], 0.016f - 1e-4f) << i;
                ASSERT_LE(s->dts[i], 0.017f + 1e-4f) << i;
            }
        }
    }
}

TEST_F(nixBaseAppPacingTest, SlowFrameStartsTheScheduleAfreshInsteadOfRushing) {
    PacedApp app;
    app.UseRenderer(new NiHeadlessRenderer);
    auto* s = new LogScreen("A");
    s->frameMs = {2, 2, 2, 500, 2};
    s->quitAfter = 8;
    app.AddScreen(s, 1);
    app.ChangeScreen(1);
    app.Run();
    ASSERT_EQ(s->ts.size(), 9u);
    // Step 4 contains the 500 ms frame, so checking starts at 5. A schedule that kept its old
    // deadlines would have about 30 frames overdue by then and would run them 2 ms apart.
    for (size_t i = 5; i < s->dts.size(); ++i) EXPECT_GE(s->dts[i], 0.016f - 1e-4f) << "frame " << i;
}

TEST_F(nixBaseAppPacingTest, InactiveApplicationWaitsForMessagesAndTheWaitStaysOutOfTheStep) {
    PacedApp app;
    app.UseRenderer(new NiHeadlessRenderer);
    auto* s = new LogScreen("A");
    s->frameMs = {5};
    s->quitAfter = 3;
    app.AddScreen(s, 1);
    app.ChangeScreen(1);
    app.WndProc(nullptr, WM_ACTIVATEAPP, 0, 0);
    int waits = 0;
    gOnSleep = [&] {
        // Pacing sleeps pass through the same hook, so the length tells idle waits apart. The 30th
        // idle wait makes the application active again from inside the loop.
        if (gSleeps.back() == uint32_t(nixBaseApp::IDLE_WAIT_MS) && ++waits == 30)
            app.WndProc(nullptr, WM_ACTIVATEAPP, 1, 0);
    };
    gNow = 1000;
    app.Run();
    EXPECT_EQ(waits, 30) << "each turn of the loop waits while nothing is drawn";
    ASSERT_EQ(s->ts.size(), 4u);
    // 30 waits add up to 3.0 s, which puts IDLE_WAIT_MS at 100.
    EXPECT_NEAR(s->ts[0], 3.0, 0.001) << "the loop's time runs on while it waits";
    EXPECT_FLOAT_EQ(s->dts[0], 0.0f) << "the three seconds waited are not one step";
}
