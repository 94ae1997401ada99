#pragma once
// The application started on the generated data in this process, under a virtual X server of the
// test's own (so that no other program's window takes the keyboard focus), and driven as a player
// drives it: keys, clicks and a virtual joystick's buttons go into SDL's own
// queue for the game's window, and the main loop's frames run one by one. A restart ends the
// application and starts a new one on the same settings.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/InstalledGame.h"
#include "tests/support/XScreenshot.h"

class FrontEndDriver : public ::testing::Test {
protected:
    // A joystick attached before the start is one of the application's.
    void SetUp() override;
    void TearDown() override;

    void Start();
    void Restart();
    // One pass of the main loop: the waiting messages, then a frame.
    void Frame();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void KeyDown(SDL_Scancode key, bool down);
    // Pressed for a frame, then let go for a frame.
    void Key(SDL_Scancode key, int times = 1);
    void MoveMouse(int x, int y);
    void MouseButton(int x, int y, uint8_t sdlButton, bool down);
    // Pressed and let go at (x, y) in the game's 640 x 480 pixels.
    void Click(int x, int y, uint8_t sdlButton = SDL_BUTTON_LEFT);

    // A virtual joystick (16 buttons, 6 axes), attached until the test ends; its SDL index.
    int AttachJoystick();
    void JoystickButton(int index, int button, bool down);
    void JoystickAxis(int index, int axis, int16_t value);

    uint32_t WindowId() const;
    // The back buffer as RGB rows of 640 pixels, kept as a BMP in REVARAZA_SCREENSHOT_DIR when set.
    std::vector<uint8_t> Screenshot(const char* name);
    // Set before Start: the window's own OpenGL renderer draws in place of the headless one.
    bool realRenderer = false;

    std::unique_ptr<PrivateXServer> server;
    InstalledGame game;
    std::unique_ptr<TestRevarazaApp> app;
    double t = 0.0;

private:
    // The game's pixels to the window's.
    void ToWindow(int* x, int* y) const;

    std::vector<SDL_Joystick*> mJoysticks;
    bool mJoystickSystem = false;
};
