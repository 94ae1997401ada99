#pragma once
// Every joystick attached when Connect runs, numbered from 0, with X and Y scaled to -1000..1000
// and a dead zone of a tenth of the travel around the centre. Each keeps the state of the last
// poll and of the one before. Queries for a joystick that does not exist answer false (0 for axes).

#include <cstdint>
#include <vector>

#include "framework/nixDirectInput.h"

class nixJoyStick : public nixDirectInput {
public:
    nixJoyStick() = default;
    ~nixJoyStick() override;

    bool Connect(PlatformInstanceHandle instance, PlatformWindowHandle window);
    bool AddDevice(int joystickIndex);
    void Disconnect();

    void Poll();
    // A failed read leaves the joystick centred with nothing down.
    void PollDevice(int j);
    int GetCount() const { return static_cast<int>(mJoysticks.size()); }

    bool SetRangeX(int j, int32_t min, int32_t max);
    bool SetRangeY(int j, int32_t min, int32_t max);
    bool SetDeadZoneX(int j, int32_t value);
    bool SetDeadZoneY(int j, int32_t value);

    int32_t GetX(int j) const;
    int32_t GetY(int j) const;
    int32_t GetPrevX(int j) const;
    int32_t GetPrevY(int j) const;

    bool IsLeft(int j) const;
    bool IsRight(int j) const;
    bool IsUp(int j) const;
    bool IsDown(int j) const;
    bool LeftPressed(int j) const;
    bool RightPressed(int j) const;
    bool UpPressed(int j) const;
    bool DownPressed(int j) const;
    bool LeftReleased(int j) const;
    bool RightReleased(int j) const;
    bool UpReleased(int j) const;
    bool DownReleased(int j) const;

    // Buttons 0-127.
    bool ButtonDown(int b, int j) const;
    bool ButtonUp(int b, int j) const;
    bool ButtonWasDown(int b, int j) const;
    bool ButtonWasUp(int b, int j) const;
    bool ButtonPressed(int b, int j) const;
    bool ButtonReleased(int b, int j) const;
    bool ClearButton(int b, int j);
    // Buttons 0-7 of every joystick.
    bool AnyButtonPressed() const;
    bool AnyButtonReleased() const;
    void ClearButtons();

private:
    struct Joystick {
        PlatformInputDevice* device = nullptr;
        PlatformJoyState previous = {};
        PlatformJoyState current = {};
    };

    const Joystick* Find(int j) const;
    Joystick* Find(int j);
    static bool ValidButton(int b) { return b >= 0 && b < 128; }

    PlatformWindowHandle mWindow = nullptr;
    std::vector<Joystick> mJoysticks;
    int32_t mXCentre = 0;
    int32_t mYCentre = 0;
};
