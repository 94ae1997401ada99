#pragma once
// The screen of every menu and in-game window: controls addressed by integer ids (meant to be dense
// from 0), one of them with the keyboard focus, Tab / Shift+Tab and the arrow keys to move it, mouse
// presses, releases and movement routed to the control under the pointer, the visible controls drawn
// every frame in ascending id order, and the controls' event codes turned into calls of the hooks.
//
// Subclasses build their controls in Activated (after the base's), react in the hooks and delete
// their controls in Destroy before calling the base's. The window never deletes a control.

#include <cstdint>
#include <map>
#include <memory>

#include "framework/nixControl.h"
#include "framework/nixInterface.h"

class PlatformFont;

class nixSimpleWindow : public nixInterface {
public:
    nixSimpleWindow();
    ~nixSimpleWindow() override;

    // Makes the window's font from the shared face name and the point size; no focus.
    void Activated(int previousId) override;
    // Destroy.
    void Deactivated(int nextId) override;
    // Mouse handling (while input is enabled), then drawing of the visible controls. Answers 0.
    int Update(float t, float dt) override;
    // The visible controls drawn in ascending id order.
    void RenderControls(float t, float dt);
    // Focus keys and the focused control's keyboard event, only with a font and input enabled.
    void Tick(float dt) override;
    // To the focused control.
    void OnChar(uint32_t character) override;
    virtual void OnKeyDown(uint32_t virtualKey);

    // A null control is ignored, and an id that has an entry keeps it. The first control that can
    // take the focus while none has it gets it.
    virtual void AddControl(nixControl* control, int id);
    // Off: no mouse handling and no focus keys; characters and key presses still reach the focused
    // control, and controls are still drawn.
    virtual void SetInputEnabled(bool on) { mInputEnabled = on; }
    // Drops the entry; the control is not deleted. A capture it held is released.
    virtual void RemoveControl(int id);

    // The hooks, each given the focus id.
    virtual void OnActivate(int id) = 0;
    virtual void OnDown(int id) = 0;
    virtual void OnLeft(int id) = 0;
    virtual void OnRight(int id) = 0;
    virtual void OnUp(int id) = 0;
    virtual void OnChanged(int id) {}

    // Empties the map (controls are not deleted), releases the capture and deletes the font.
    virtual void Destroy();

    // Null for an empty entry; an id without an entry gets an empty one, so it joins the id range.
    nixControl* GetControl(int id);
    // Steps the focus to the next (previous) control that can take it and is visible and enabled,
    // wrapping around the id range; nothing without a current focus.
    void MoveFocus(bool backwards);
    void HandleMouse(float t, float dt);

    void SetPointSize(int points) { mPointSize = points; }
    int GetPointSize() const { return mPointSize; }
    // The face of every window's font ("Arial" at start); null leaves windows without a font.
    static void SetFaceName(const char* name);
    static const char* GetFaceName();

    int GetFocusId() const { return mFocusId; }
    PlatformFont* GetFont() const { return mFont.get(); }
    nixControl* GetCapturedControl() const { return mCaptured; }
    bool IsInputEnabled() const { return mInputEnabled; }
    // Entries, empty ones included: the id range that focus movement and hit tests scan.
    int GetControlCount() const { return int(mControls.size()); }
    // Where mouse-move handling last saw the pointer, shared by every window.
    static void GetLastCursorPosition(int* x, int* y);
    static void SetLastCursorPosition(int x, int y);

protected:
    // A control that exists, may take the focus and is visible and enabled.
    static bool Reachable(const nixControl* control);
    void GiveFocus(int id, bool sound);
    void Dispatch(int code, bool keyboard);

    int mFocusId = -1;
    std::unique_ptr<PlatformFont> mFont;
    int mPointSize = 16;
    nixControl* mCaptured = nullptr;
    bool mInputEnabled = true;
    std::map<int, nixControl*> mControls;
};
