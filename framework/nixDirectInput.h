#pragma once
// Common base of the input devices: all of them share one input system, created by the first
// Connect with one reference for every device object made before it existed.
//
// A failed Connect answers false and leaves the text naming the class and the failed step in
// GetConnectError(); start-up must not go on after it.

#include "platform/PlatformInput.h"

class nixDirectInput {
public:
    // One device shared by every object of a class (the keyboard, the mouse): opened by the first
    // Connect with one reference for every object made before it, released with the last reference.
    // Constant-initialised (declare it constinit), so static objects of other files may use it.
    class SharedDevice {
    public:
        // `owner` names the class in the failure texts and must outlive the device.
        constexpr SharedDevice(PlatformInputDeviceKind kind, const char* owner) : mKind(kind), mOwner(owner) {}
        SharedDevice(const SharedDevice&) = delete;
        SharedDevice& operator=(const SharedDevice&) = delete;

        PlatformInputDevice* Get() const { return mDevice; }
        // A new object: a reference now, or one waiting for the device.
        void AddUser();
        // An object disconnecting: gives up its reference, or stops waiting.
        void RemoveUser();
        // Opens and acquires the device unless it is open already.
        bool Connect(PlatformWindowHandle window);
        // Reads the device's state. After a failed read the device is acquired again, and a lost
        // one read once more; false when no good state came.
        bool Read(void* state, size_t size);

    private:
        PlatformInputDeviceKind mKind;
        const char* mOwner;
        PlatformInputDevice* mDevice = nullptr;
        int mReferences = 0;
        int mWaitingUsers = 0;
    };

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
    // Creates the device and sets its data format and non-exclusive foreground use, unacquired;
    // null after a failure, with the text naming `owner` and the failed step.
    static PlatformInputDevice* OpenDevice(PlatformInputDeviceKind kind, int joystickIndex,
                                           PlatformWindowHandle window, const char* owner);
};
