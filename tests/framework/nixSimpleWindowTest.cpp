// Windows of real controls driven through the platform's event path: SDL events in window pixels,
// the message queue, the keyboard and mouse devices, one application frame at a time.

#include <gtest/gtest.h>

#include "framework/nix3DSoundSet.h"
#include "framework/nixListButton.h"
#include "framework/nixSimpleEditControl.h"
#include "framework/nixTextButton.h"
#include "tests/support/ControlsFixture.h"

namespace {

using Calls = std::vector<std::pair<std::string, int>>;

// Counts what the window asks of it; a focusable button otherwise.
class ProbeButton : public nixTextButton {
public:
    using nixTextButton::nixTextButton;
    bool OnMouseOver(int, int, float, float) override {
        ++mOvers;
        return false;
    }
    void Render(float t, float dt) override {
        ++mRenders;
        nixTextButton::Render(t, dt);
    }
    int mOvers = 0, mRenders = 0;
};

// The click sounds of every control of a window: sound 0 on focus arrival, 1 on activation. What
// played last is the set's current sound; Reset forgets it.
class ClickSounds {
public:
    ClickSounds() : mSet(new nix3DSoundSet(0)) {
        mSet->AddSound("focus.wav", false);
        mSet->AddSound("click.wav", false);
    }
    std::string Last() const { return mSet->GetCurrentSound(); }
    void Reset() { mSet->Play(""); }
    nix3DSoundSet* Get() const { return mSet; }

private:
    RefPtr<nix3DSoundSet> mSet;
};

class nixSimpleWindowTest : public ControlsFixture {
protected:
    ClickSounds mSounds;
};

nixTextButton* AddButton(RecordingWindow& w, int id, int left, int top, nix3DSoundSet* sounds,
                         nixTextButton* button = nullptr) {
    if (!button) button = new nixTextButton("Button");
    button->SetRect(left, top, left + 120, top + 30);
    button->SetFont(w.GetFont());
    button->SetClickSounds(sounds);
    return w.Add(button, id);
}

// Tab and Shift+Tab step through the ids with wrap-around, past a static text, a hidden and a
// disabled button; the arrows that no control claims step the same way. Each arrival plays sound 0.
TEST_F(nixSimpleWindowTest, FocusKeysStepOverControlsThatCannotTakeIt) {
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        AddButton(w, 0, 10, 10, mSounds.Get());
        auto* text = new nixStaticText("Static");
        text->SetRect(10, 50, 130, 80);
        w.Add(text, 1);
        AddButton(w, 2, 10, 90, mSounds.Get())->SetVisible(false);
        AddButton(w, 3, 10, 130, mSounds.Get())->SetEnabled(false);
        AddButton(w, 4, 10, 170, mSounds.Get());
    });
    ASSERT_EQ(w->GetFocusId(), 0);
    EXPECT_TRUE(w->GetControl(0)->IsFocused());

    struct Step {
        SDL_Scancode key;
        bool shift;
        int focus;
    } steps[] = {{SDL_SCANCODE_TAB, false, 4},   {SDL_SCANCODE_TAB, false, 0},  {SDL_SCANCODE_TAB, true, 4},
                 {SDL_SCANCODE_TAB, true, 0},    {SDL_SCANCODE_DOWN, false, 4}, {SDL_SCANCODE_RIGHT, false, 0},
                 {SDL_SCANCODE_UP, false, 4},    {SDL_SCANCODE_LEFT, false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(s.key) << (s.shift ? " with shift" : ""));
        mSounds.Reset();
        if (s.shift) Key(SDL_SCANCODE_LSHIFT, true);
        Tap(s.key);
        if (s.shift) Key(SDL_SCANCODE_LSHIFT, false);
        EXPECT_EQ(w->GetFocusId(), s.focus);
        EXPECT_TRUE(w->GetControl(s.focus)->IsFocused());
        EXPECT_FALSE(w->GetControl(s.focus == 0 ? 4 : 0)->IsFocused());
        EXPECT_EQ(mSounds.Last(), "focus.wav");
    }
    EXPECT_TRUE(w->TakeCalls().empty());
}

TEST_F(nixSimpleWindowTest, TheOnlyFocusableControlKeepsTheFocusSilently) {
    RecordingWindow* w = Show([&](RecordingWindow& w) { AddButton(w, 0, 10, 10, mSounds.Get()); });
    mSounds.Reset();
    Tap(SDL_SCANCODE_TAB);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(w->GetFocusId(), 0);
    EXPECT_TRUE(w->GetControl(0)->IsFocused());
    EXPECT_EQ(mSounds.Last(), "");
}

// Return activates the focused button after its sound 1; arrows a button claims become its events
// while the others still move the focus; a list keeps every arrow.
TEST_F(nixSimpleWindowTest, ReturnAndClaimedArrowsBecomeHookCalls) {
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        AddButton(w, 0, 10, 10, mSounds.Get())->SetKeyClaims(nixControl::CLAIM_LEFT | nixControl::CLAIM_RIGHT);
        AddButton(w, 1, 10, 50, mSounds.Get());
    });
    mSounds.Reset();
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 0}}));
    EXPECT_EQ(mSounds.Last(), "click.wav");

    Tap(SDL_SCANCODE_LEFT);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"left", 0}, {"right", 0}}));
    EXPECT_EQ(w->GetFocusId(), 0);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(w->GetFocusId(), 1);
    EXPECT_EQ(w->TakeCalls(), Calls{});
    // The second button claims nothing: Right moves the focus on, and the button it lands on, which
    // claims Right, is processed in the same frame and reports it.
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(w->GetFocusId(), 0);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"right", 0}}));
}

TEST_F(nixSimpleWindowTest, AFocusedListKeepsTheArrows) {
    nixListButton* list = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        list = new nixListButton("List");
        list->SetRect(10, 10, 210, 160);
        list->SetLayout(5, 1);
        list->SetFont(w.GetFont());
        for (const char* item : {"a", "b", "c"}) list->AddItem(item);
        w.Add(list, 0);
        AddButton(w, 1, 300, 10, mSounds.Get());
    });
    ASSERT_EQ(w->GetFocusId(), 0);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(w->GetFocusId(), 0);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"changed", 0}}));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 0}}));
}

// The pointer over a button gives it the focus with sound 0; the press is silent and captures it; the
// release over it plays sound 1 and activates the focus id.
TEST_F(nixSimpleWindowTest, PointerFocusesPressCapturesReleaseActivates) {
    nixTextButton* second = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        AddButton(w, 0, 10, 10, mSounds.Get());
        second = AddButton(w, 1, 200, 300, mSounds.Get());
    });
    mSounds.Reset();
    MoveTo(250, 310);
    Frame();
    EXPECT_EQ(w->GetFocusId(), 1);
    EXPECT_EQ(mSounds.Last(), "focus.wav");

    mSounds.Reset();
    Button(true);
    Frame();
    EXPECT_EQ(w->GetCapturedControl(), second);
    EXPECT_TRUE(second->IsPressed());
    EXPECT_EQ(mSounds.Last(), "");
    EXPECT_TRUE(w->TakeCalls().empty());

    Button(false);
    Frame();
    EXPECT_EQ(w->GetCapturedControl(), nullptr);
    EXPECT_FALSE(second->IsPressed());
    EXPECT_EQ(mSounds.Last(), "click.wav");
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 1}}));
}

// The rectangle's right and bottom edges are outside: a point there, or anywhere off the controls,
// changes nothing, captures nothing, and its release calls nothing.
TEST_F(nixSimpleWindowTest, APressBesideEveryControlDoesNothing) {
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        AddButton(w, 0, 10, 10, mSounds.Get());
        AddButton(w, 1, 200, 300, mSounds.Get());
    });
    for (auto [x, y] : {std::pair{320, 300}, std::pair{600, 20}, std::pair{200, 330}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        Click(x, y);
        EXPECT_EQ(w->GetFocusId(), 0);
        EXPECT_EQ(w->GetCapturedControl(), nullptr);
        EXPECT_TRUE(w->TakeCalls().empty());
    }
    Click(200, 329);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 1}}));
}

// Of two overlapping buttons the later id is drawn on top: a click there activates it, not the one
// beneath, and so does a click after the pointer moved about on the overlap while held.
TEST_F(nixSimpleWindowTest, AClickOnOverlappingButtonsActivatesTheOneOnTop) {
    nixTextButton* under = nullptr;
    nixTextButton* top = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        under = AddButton(w, 0, 100, 100, mSounds.Get());
        top = AddButton(w, 1, 150, 110, mSounds.Get());
    });
    Click(160, 115);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 1}}));

    MoveTo(170, 120);
    Frame();
    Button(true);
    Frame();
    EXPECT_EQ(w->GetCapturedControl(), top);
    EXPECT_FALSE(under->IsPressed());
    MoveTo(175, 121);
    Frame();
    Button(false);
    Frame();
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 1}}));
    // Off the overlap the lower button is reachable as before.
    Click(110, 105);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"activate", 0}}));
}

TEST_F(nixSimpleWindowTest, AStillPointerIsNotReportedAgain) {
    ProbeButton* probe = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        probe = static_cast<ProbeButton*>(AddButton(w, 0, 10, 10, nullptr, new ProbeButton("Probe")));
    });
    MoveTo(20, 20);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(probe->mOvers, 1);
    MoveTo(21, 20);
    Frame();
    EXPECT_EQ(probe->mOvers, 2);
    // The last position is shared by windows: the same point seen by the next window is no move.
    int x, y;
    nixSimpleWindow::GetLastCursorPosition(&x, &y);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w->GetFocusId(), 0);
}

// With input off the pointer and the focus keys do nothing, but controls are drawn and typing
// still reaches the focused edit control.
TEST_F(nixSimpleWindowTest, InputOffStopsPointerAndFocusKeysOnly) {
    ProbeButton* probe = nullptr;
    nixSimpleEditControl* edit = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        edit = new nixSimpleEditControl("");
        edit->SetRect(10, 10, 200, 40);
        edit->SetFont(w.GetFont());
        w.Add(edit, 0);
        probe = static_cast<ProbeButton*>(AddButton(w, 1, 10, 100, nullptr, new ProbeButton("Probe")));
    });
    w->SetInputEnabled(false);
    int renders = probe->mRenders;
    Click(20, 110);
    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(w->GetFocusId(), 0);
    EXPECT_EQ(probe->mOvers, 0);
    EXPECT_TRUE(w->TakeCalls().empty());
    EXPECT_GT(probe->mRenders, renders);
    Type("ab");
    Key(SDL_SCANCODE_BACKSPACE, true);
    Type("c");
    Frame();
    EXPECT_STREQ(edit->GetText(), "ac");

    w->SetInputEnabled(true);
    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(w->GetFocusId(), 1);
}

// A press held while the window goes away: the capture goes with it, and the release that follows on
// the next window reaches no deleted control.
TEST_F(nixSimpleWindowTest, LeavingTheWindowReleasesTheCapture) {
    RecordingWindow* first = Show([&](RecordingWindow& w) { AddButton(w, 0, 10, 10, mSounds.Get()); });
    MoveTo(20, 20);
    Frame();
    Button(true);
    Frame();
    ASSERT_NE(first->GetCapturedControl(), nullptr);

    auto* second = new RecordingWindow([&](RecordingWindow& w) { AddButton(w, 0, 300, 300, mSounds.Get()); });
    ASSERT_TRUE(App()->AddScreen(second, 2));
    App()->ChangeScreen(2);
    EXPECT_EQ(first->GetCapturedControl(), nullptr);
    Button(false);
    Frame();
    EXPECT_TRUE(first->TakeCalls().empty());
    EXPECT_TRUE(second->TakeCalls().empty());

    // Back on the first window, whose controls were built anew: nothing was left captured.
    App()->ChangeScreen(1);
    Frame();
    Button(true);
    Frame();
    Button(false);
    Frame();
    EXPECT_EQ(first->TakeCalls(), (Calls{{"activate", 0}}));
}

}  // namespace
