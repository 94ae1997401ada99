#pragma once
// The keyboard. Every keyboard object shares one device and one pair of state buffers (256 bytes
// indexed by key code, bit 7 set while down): polling any of them advances all.

#include <cstdint>

#include "framework/nixDirectInput.h"
#include "platform/PlatformKeyCodes.h"

class nixKeyMapper : public nixDirectInput {
public:
    nixKeyMapper();
    ~nixKeyMapper() override;

    bool Connect(PlatformInstanceHandle instance, PlatformWindowHandle window);
    void Disconnect();

    // Swaps the buffers and reads the keyboard into the current one; a failed read leaves
    // nothing down.
    static void Poll();

    // Codes outside 0-255 are never down, pressed or released.
    static bool IsKeyDown(int code);
    static bool KeyPressed(int code);
    static bool KeyReleased(int code);
    static bool AnyKeyPressed();
    static bool AnyKeyReleased();
    static void ClearKeyStates();

    // The buffers of the last poll and of the one before, null while no keyboard is connected.
    static const uint8_t* GetCurrentKeyStates();
    static const uint8_t* GetPreviousKeyStates();

private:
    bool mDisconnected = false;
};
