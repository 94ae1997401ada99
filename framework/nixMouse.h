#pragma once
// The mouse: relative movement and buttons 0-3 (left, right, middle, fourth), with the state of the
// last poll and of the one before. Every mouse object shares one device.

#include "framework/nixDirectInput.h"

class nixMouse : public nixDirectInput {
public:
    nixMouse();
    ~nixMouse() override;

    bool Connect(PlatformInstanceHandle instance, PlatformWindowHandle window);
    void Disconnect();
    // A failed read leaves nothing down and no movement.
    void Poll();

    // Buttons outside 0-3, or no mouse, answer false.
    bool ButtonDown(int button) const;
    bool ButtonUp(int button) const;
    bool ButtonPressed(int button) const;
    bool ButtonReleased(int button) const;
    bool ClearButton(int button);
    // Buttons 0-2 only.
    bool AnyButtonPressed() const;
    bool AnyButtonReleased() const;

    // This poll's movement compared with the previous poll's.
    bool XIncreased() const;
    bool XDecreased() const;
    bool YIncreased() const;
    bool YDecreased() const;

private:
    bool Valid(int button) const;

    PlatformMouseState mStates[2] = {};
    PlatformMouseState* mPrevious = &mStates[0];
    PlatformMouseState* mCurrent = &mStates[1];
    bool mDisconnected = false;
};
