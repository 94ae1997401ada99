/*
 * Keeps a map of controls by id, one focus id and one captured control, and turns input into hook
 * calls. Tick moves the focus by keys and then lets the focused control process its own; Update
 * handles the mouse and then draws. Both paths pass a control's event code to Dispatch, which
 * calls the hook with the focus id. Controls have to be added after Activated, because it clears
 * the focus id and the first reachable control added afterwards takes the focus.
 */
#include "framework/nixSimpleWindow.h"

#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "platform/PlatformFont.h"

namespace {

// Kept apart from the string because a string cannot be null: GetFaceName has to give back the
// null that SetFaceName was given.
bool gHasFace = true;
std::string gFaceName = "Arial";
// Shared by all windows, so a window that opens under a resting pointer does not lose its initial
// focus to the control that happens to lie there.
int gLastX = -5000, gLastY = -5000;

bool Pressed(int code) { return nixKeyMapper::KeyPressed(code); }

}  // namespace

nixSimpleWindow::nixSimpleWindow() = default;

nixSimpleWindow::~nixSimpleWindow() = default;

void nixSimpleWindow::SetFaceName(const char* name) {
    gHasFace = name != nullptr;
    gFaceName = name ? name : "";
}

const char* nixSimpleWindow::GetFaceName() { return gHasFace ? gFaceName.c_str() : nullptr; }

void nixSimpleWindow::GetLastCursorPosition(int* x, int* y) {
    *x = gLastX;
    *y = gLastY;
}

void nixSimpleWindow::SetLastCursorPosition(int x, int y) {
    gLastX = x;
    gLastY = y;
}

void nixSimpleWindow::Activated(int) {
    mFont.reset();
    if (gHasFace) {
        // A negative height asks for the character height: the point size at the screen's resolution.
        int pixels = (mPointSize * PlatformFont::LOGICAL_DPI + 36) / 72;
        // Adding 36, half of 72, rounds to the nearest pixel: at 96 dots per inch, 16 points give
        // 1572 / 72 = 21. Without a face name the font stays null, and Tick then does nothing.
        mFont = PlatformFont::Create(gFaceName, -pixels, 700);
    }
    // No KillFocus is sent; AddControl reads the negative id as "nobody has the focus".
    mFocusId = -1;
}

void nixSimpleWindow::Deactivated(int) { Destroy(); }

void nixSimpleWindow::Destroy() {
    mControls.clear();
    // The controls are about to be deleted by their builder: a press on one must not outlive it.
    mCaptured = nullptr;
    // The focus id keeps its value until the next Activated; the missing font is what stops Tick
    // in between.
    mFont.reset();
}

nixControl* nixSimpleWindow::GetControl(int id) { return mControls[id]; }

bool nixSimpleWindow::Reachable(const nixControl* control) {
    return control && control->CanFocus() && control->IsVisible() && control->IsEnabled();
}

void nixSimpleWindow::AddControl(nixControl* control, int id) {
    if (!control) return;
    // emplace never replaces an entry, not even an empty one that GetControl made. The comparison
    // below finds out whether this control really went in, so that a refused one does not get the
    // focus.
    mControls.emplace(id, control);
    if (mFocusId < 0 && mControls[id] == control && Reachable(control)) {
        mFocusId = id;
        control->SetFocus();
    }
}

void nixSimpleWindow::RemoveControl(int id) {
    auto it = mControls.find(id);
    if (it == mControls.end()) return;
    // Otherwise the next button release would be sent to a control that its owner may have
    // deleted.
    if (it->second && it->second == mCaptured) mCaptured = nullptr;
    mControls.erase(it);
}

void nixSimpleWindow::GiveFocus(int id, bool sound) {
    nixControl* next = GetControl(id);
    // The old control lets go before the new one takes over, so the two never hold the focus
    // together. Callers check for a change first: giving the focus to its present holder would
    // take it away and return it.
    if (mFocusId >= 0)
        if (nixControl* old = GetControl(mFocusId)) old->KillFocus();
    mFocusId = id;
    if (next) {
        next->SetFocus();
        if (sound) next->PlayClick(0);
    }
}

void nixSimpleWindow::MoveFocus(bool backwards) {
    if (mFocusId < 0) return;
    int n = GetControlCount();
    int step = backwards ? -1 : 1;
    int candidate = mFocusId;
    // At most one trip round the ids, which ends at the starting control when no other is
    // reachable. With four entries, forwards from 3 gives 4 and wraps to 0; backwards from 0 gives
    // -1 and wraps to 3.
    for (int i = 0; i < n; ++i) {
        candidate += step;
        if (candidate < 0) candidate = n - 1;
        if (candidate > n - 1) candidate = 0;
        if (candidate == mFocusId) return;
        if (Reachable(GetControl(candidate))) {
            GiveFocus(candidate, true);
            return;
        }
    }
}

void nixSimpleWindow::Dispatch(int code, bool keyboard) {
    int id = mFocusId;
    switch (code) {
        case CONTROL_ACTIVATE:
            if (id >= 0)
                if (nixControl* focused = GetControl(id)) focused->PlayClick(1);
            OnActivate(id);
            break;
        case CONTROL_CHANGED: OnChanged(id); break;
        // Direction codes count only from Tick; the same code returned by a mouse release is
        // dropped, while activation and change are accepted from both.
        case CONTROL_UP: if (keyboard) OnUp(id); break;
        case CONTROL_DOWN: if (keyboard) OnDown(id); break;
        case CONTROL_RIGHT: if (keyboard) OnRight(id); break;
        case CONTROL_LEFT: if (keyboard) OnLeft(id); break;
        default: break;
    }
}

void nixSimpleWindow::Tick(float dt) {
    if (!mFont || !mInputEnabled) return;
    // Tab uses up the whole tick: the focused control is not processed, so it cannot react to the
    // same key press.
    if (Pressed(DIK_TAB)) {
        MoveFocus(nixKeyMapper::IsKeyDown(DIK_LSHIFT) || nixKeyMapper::IsKeyDown(DIK_RSHIFT));
        return;
    }
    if (mFocusId < 0) return;
    nixControl* focused = GetControl(mFocusId);
    if (!focused) return;
    uint32_t claims = focused->GetKeyClaims();
    // An arrow key that the control claims is left for its own Process. Of the others, down and
    // right go forwards, up and left backwards, and the else chain allows one step per tick.
    if (Pressed(DIK_DOWN) && !(claims & nixControl::CLAIM_DOWN))
        MoveFocus(false);
    else if (Pressed(DIK_UP) && !(claims & nixControl::CLAIM_UP))
        MoveFocus(true);
    else if (Pressed(DIK_LEFT) && !(claims & nixControl::CLAIM_LEFT))
        MoveFocus(true);
    else if (Pressed(DIK_RIGHT) && !(claims & nixControl::CLAIM_RIGHT))
        MoveFocus(false);
    // Read again because MoveFocus may have changed it; the newly focused control is processed in
    // this same tick.
    focused = GetControl(mFocusId);
    // A control that was hidden or disabled while it held the focus reports nothing.
    if (!Reachable(focused)) return;
    Dispatch(focused->Process(this, dt), true);
}

void nixSimpleWindow::OnChar(uint32_t character) {
    if (mFocusId < 0) return;
    // Just the low byte is passed on: 0x20AC arrives as 0xAC.
    if (nixControl* focused = GetControl(mFocusId)) focused->OnChar(char(character));
}

void nixSimpleWindow::OnKeyDown(uint32_t virtualKey) {
    if (mFocusId < 0) return;
    if (nixControl* focused = GetControl(mFocusId)) focused->OnKeyDown(virtualKey);
}

void nixSimpleWindow::HandleMouse(float t, float dt) {
    int x = 0, y = 0;
    nixBaseApp::GetCursorPosition(&x, &y);
    int n = GetControlCount();
    if (n == 0) return;
    nixMouse* mouse = theApp ? theApp->mMouse : nullptr;
    // Controls are drawn in ascending id order, so the highest id under the pointer is the one seen.
    if (mouse && mouse->ButtonPressed(0)) {
        for (int id = n - 1; id >= 0; --id) {
            nixControl* c = GetControl(id);
            if (!Reachable(c) || !c->Contains(x, y)) continue;
            // A control that refuses the press lets it fall through to the next lower id under the
            // pointer.
            if (!c->OnMouseDown(x, y, t, dt)) continue;
            if (mFocusId != id) GiveFocus(id, false);
            mCaptured = c;
            break;
        }
    } else if (mouse && mouse->ButtonReleased(0)) {
        if (!mCaptured) return;
        // The release goes to the pressed control wherever the pointer is now. The capture is
        // cleared first because the hook called by Dispatch may close the window and delete its
        // controls.
        nixControl* captured = mCaptured;
        mCaptured = nullptr;
        Dispatch(captured->OnMouseUp(x, y, t, dt), false);
    } else {
        // A resting pointer must not take back the focus that the keys have just moved elsewhere.
        if (x == gLastX && y == gLastY) return;
        gLastX = x;
        gLastY = y;
        for (int id = n - 1; id >= 0; --id) {
            nixControl* c = GetControl(id);
            if (!Reachable(c) || !c->Contains(x, y)) continue;
            if (mFocusId != id) GiveFocus(id, true);
            c->OnMouseOver(x, y, t, dt);
            break;
        }
    }
}

int nixSimpleWindow::Update(float t, float dt) {
    // Mouse before drawing, so a focus change shows in the same frame.
    if (mInputEnabled) HandleMouse(t, dt);
    RenderControls(t, dt);
    return 0;
}

void nixSimpleWindow::RenderControls(float t, float dt) {
    // Walks the map itself, so a control whose id lies beyond the entry count is still drawn,
    // although the index scans above miss it.
    for (auto& [id, control] : mControls)
        if (control && control->IsVisible()) control->Render(t, dt);
}
