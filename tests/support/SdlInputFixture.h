#pragma once
// A real SDL under the dummy video driver with one window, for the input devices: events are pushed
// into SDL's own queue and reach the devices through the raw event observers, as the window's
// pump hands them over in the game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

class SdlInputFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void* Window() const { return mWindow; }
    uint32_t WindowId() const { return SDL_GetWindowID(mWindow); }

    void PushKey(SDL_Scancode scancode, bool down);
    void PushMouseMotion(int dx, int dy);
    void PushMouseButton(uint8_t sdlButton, bool down);
    void PushWheel(int steps);
    void PushFocus(bool gained);
    // Hands every queued event to the observers.
    void Pump();

    // A virtual joystick with 6 axes, 16 buttons and one hat; answers its SDL device index.
    int AttachJoystick();
    void SetJoystickAxis(int index, int axis, int16_t value);
    void SetJoystickButton(int index, int button, bool down);
    void DetachJoystick(int index);

private:
    SDL_Window* mWindow = nullptr;
    std::vector<SDL_Joystick*> mJoysticks;  // opened to drive the virtual values
    std::vector<SDL_JoystickID> mAttached;
};
