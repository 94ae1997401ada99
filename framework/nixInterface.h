#pragma once
// The base of every screen. The application keeps screens under integer ids, gives the current one
// every frame (Tick, then Update, which draws and presents and answers the next screen's id or 0)
// and switches between them through Leave, Enter, Deactivated and Activated.

#include <cstdint>
#include <map>

#include "platform/PlatformMessages.h"

// A child object of a screen that takes routed mouse messages.
class nixInterfaceChild {
public:
    virtual ~nixInterfaceChild() = default;
    virtual bool OnMouseMove(int buttons, int x, int y) { return false; }
    virtual bool OnLeftPress(int x, int y) { return false; }
    virtual bool OnLeftRelease(int x, int y) { return false; }
    virtual bool OnRightPress(int x, int y) { return false; }
    virtual bool OnRightRelease(int x, int y) { return false; }
    // Called after every routed message.
    virtual void AfterEvent(int arg) {}
};

class nixInterface {
public:
    static constexpr uint32_t CAPTURE_RIGHT = 1;
    static constexpr uint32_t CAPTURE_LEFT = 2;

    nixInterface() = default;
    virtual ~nixInterface();
    nixInterface(const nixInterface&) = delete;
    nixInterface& operator=(const nixInterface&) = delete;

    // On the new screen, before the switch.
    virtual void Enter(int previousId) = 0;
    // On the new screen, once it is current: build the controls here.
    virtual void Activated(int previousId) = 0;
    // First, on the outgoing screen.
    virtual void Leave(int ownId) = 0;
    // On the outgoing screen, after the new one's Enter: destroy the controls here.
    virtual void Deactivated(int nextId) = 0;
    // Draws and presents the frame; answers the id of the next screen, 0 to stay.
    virtual int Update(float t, float dt) { return 0; }
    virtual void PollMouse(int arg);
    virtual void DeleteChildren();
    virtual bool RouteMouse(uint32_t message, int x, int y, nixInterfaceChild* child, int arg);
    virtual void Tick(float dt) {}
    virtual void OnChar(uint32_t character) {}
    virtual bool OnWindowMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) { return false; }
    virtual void Show() { mShown = true; }
    virtual void Hide() { mShown = false; }

    bool IsShown() const { return mShown; }
    uint32_t GetCapture() const { return mCapture; }
    std::map<int, nixInterfaceChild*>& GetChildren() { return mChildren; }

protected:
    std::map<int, nixInterfaceChild*> mChildren;
    bool mShown = false;
    uint32_t mCapture = 0;
};
