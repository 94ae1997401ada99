#pragma once
// A real application for tests of windows of controls: its own full-screen window on the X server
// with the GL renderer and the connected keyboard and mouse. Key presses, typed text, pointer moves
// and button presses are pushed into SDL's queue in window pixels and reach the window of controls
// through the platform's pump, the message queue and the devices, as in the game; each Frame runs
// one frame of the application.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/nixBaseApp.h"
#include "framework/nixSimpleWindow.h"
#include "tests/support/ScratchSettings.h"

// The application: input connected at start-up, key presses forwarded to the current window.
class ControlsApp : public nixBaseApp {
public:
    bool OpenDatabases() override { return ConnectInput(); }
    bool CreateGame() override { return true; }
    void OnChangeScreen() override {}
    void ParseCommandLine(const char*) override {}
    void OnKeyDown(uint32_t virtualKey) override;
};

// A window that owns the controls its builder makes and records every hook call.
class RecordingWindow : public nixSimpleWindow {
public:
    using Builder = std::function<void(RecordingWindow&)>;
    explicit RecordingWindow(Builder builder) : mBuilder(std::move(builder)) {}
    ~RecordingWindow() override { DeleteControls(); }

    void Enter(int) override {}
    void Leave(int) override {}
    void Activated(int previousId) override;
    void Destroy() override;
    void OnActivate(int id) override { mCalls.emplace_back("activate", id); }
    void OnDown(int id) override { mCalls.emplace_back("down", id); }
    void OnLeft(int id) override { mCalls.emplace_back("left", id); }
    void OnRight(int id) override { mCalls.emplace_back("right", id); }
    void OnUp(int id) override { mCalls.emplace_back("up", id); }
    void OnChanged(int id) override { mCalls.emplace_back("changed", id); }

    // Adds a control the window then owns; answers it.
    template <class T>
    T* Add(T* control, int id) {
        mOwned.emplace_back(control);
        AddControl(control, id);
        return control;
    }
    std::vector<std::pair<std::string, int>> TakeCalls() { return std::exchange(mCalls, {}); }

private:
    void DeleteControls() { mOwned.clear(); }
    Builder mBuilder;
    std::vector<std::unique_ptr<nixControl>> mOwned;
    std::vector<std::pair<std::string, int>> mCalls;
};

class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a new window with the builder's controls the current screen (ids from 1) and runs one frame.
    RecordingWindow* Show(RecordingWindow::Builder builder);

    // Runs the message queue, then one frame of dt seconds.
    void Frame(float dt = 0.05f);
    void Key(SDL_Scancode scancode, bool down);
    // Down in one frame, up in the next.
    void Tap(SDL_Scancode scancode);
    void Type(const char* utf8);
    // Points are in the 640x480 back buffer; the event carries the window pixel that shows it.
    void MoveTo(int x, int y);
    void Button(bool down);
    void Click(int x, int y);

    ControlsApp* App() const { return mApp.get(); }
    NiRenderer* Renderer() const { return mApp ? mApp->GetRenderer().Get() : nullptr; }

private:
    void Push(SDL_Event& event);
    void WindowPoint(int x, int y, int* wx, int* wy) const;

    ScratchSettings mSettings;
    std::unique_ptr<ControlsApp> mApp;
    std::string mOldDriver;
    bool mHadDriver = false;
    uint32_t mWindowId = 0;
    double mTime = 1.0;
    int mWindowX = 0, mWindowY = 0;
    int mNextScreenId = 1;
};
