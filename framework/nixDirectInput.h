#pragma once
// Common base of the input devices: all of them share one input system, created by the first
// Connect with one reference for every device object made before it existed.
//
// A failed Connect answers false and leaves the text naming the class and the failed step in
// GetConnectError(); start-up must not go on after it.

#include "platform/PlatformInput.h"

class nixDirectInput {
public:
    nixDirectInput();
    virtual ~nixDirectInput();
    nixDirectInput(const nixDirectInput&) = delete;
    nixDirectInput& operator=(const nixDirectInput&) = delete;

    static bool Connect(PlatformInstanceHandle instance);
    static bool Exists();
    // The text of the last failed Connect of any device, "" when none failed.
    static const char* GetConnectError();

protected:
    static bool Fail(const char* text);
};
