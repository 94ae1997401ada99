/*
 * Lets both players rebind their controls, working on a copy in mBindings that is loaded on
 * activation and saved only through Back. OnActivate turns a box id into a player and a slot and
 * starts a capture, during which the window's own input is off. Update then polls each frame for a
 * cancel or a new input, stores the code, empties the player's other slots holding it and redraws
 * the texts. Input comes back when the capture is cancelled or when the bound input has been let
 * go. A code holds the device in its upper 16 bits and the key, button or direction in the lower
 * 16.
 */
#include "shell/frontend/ControllerOptionsWindow.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/nixBaseApp.h"
#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "framework/nixTextButton.h"
#include "platform/PlatformKeyCodes.h"
#include "game/field/GameServices.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/KeyEntryBox.h"

// Each code is also the index of the key's byte in the keyboard state that InputsDown reads. Codes
// stay below 0x10000, so their device part is 0 and BindingName looks them up here. Escape is left
// out because it cancels a capture.
const ControllerOptionsWindow::KeyName ControllerOptionsWindow::kKeyNames[] = {
    {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"}, {0x08, "7"}, {0x09, "8"},
    {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="}, {0x0E, "Back"}, {0x0F, "Tab"}, {0x10, "Q"},
    {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"}, {0x18, "O"},
    {0x19, "P"}, {0x1A, "Left Bracket"}, {0x1B, "Right Bracket"}, {0x1C, "Return"}, {0x1D, "Left Control"},
    {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x24, "J"}, {0x25, "K"},
    {0x26, "L"}, {0x27, ":"}, {0x28, "'"}, {0x2A, "Left Shift"}, {0x2B, "\\"}, {0x2C, "Z"}, {0x2D, "X"},
    {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, ","}, {0x34, "."}, {0x35, "/"},
    {0x36, "Right Shift"}, {0x37, "*"}, {0x39, "Space"}, {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"},
    {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"},
    {0x47, "NumPad 7"}, {0x48, "NumPad 8"}, {0x49, "NumPad 9"}, {0x4A, "Subtract"}, {0x4B, "NumPad 4"},
    {0x4C, "NumPad 5"}, {0x4D, "NumPad 6"}, {0x4E, "Add"}, {0x4F, "NumPad 1"}, {0x50, "NumPad 2"},
    {0x51, "NumPad 3"}, {0x52, "NumPad 0"}, {0x53, "Decimal"}, {0x57, "F11"}, {0x58, "F12"}, {0x64, "F13"},
    {0x65, "F14"}, {0x66, "F15"}, {0x8D, "NumPad Equals"}, {0x9C, "NumPad Enter"}, {0x9D, "Right Control"},
    {0xB5, "Divide"}, {0xC7, "Home"}, {0xC8, "Up"}, {0xC9, "Page Up"}, {0xCB, "Left"}, {0xCD, "Right"},
    {0xCF, "End"}, {0xD0, "Down"}, {0xD1, "Page Down"}, {0xD2, "Insert"}, {0xD3, "Delete"},
};
// Counted here because the header declares the array without a size.
const int ControllerOptionsWindow::kKeyNameCount = int(sizeof kKeyNames / sizeof kKeyNames[0]);

namespace {

// Ties a row's number, from which its label and box ids are formed, to its position on screen and
// its binding slot. The row number is independent of the order shown: row 13 stands above row 12.
struct RowLayout {
    int row;
    const char* label;
    int top;
    int slot;
};

// In the order they are shown, top to bottom.
const RowLayout kRows[] = {
    {3, "Pitch", 170, PlayerControls::SLOT_PITCH},
    {4, "Swing", 188, PlayerControls::SLOT_SWING},
    {5, "Move Forward", 206, PlayerControls::SLOT_UP},
    {6, "Move Right", 224, PlayerControls::SLOT_RIGHT},
    {7, "Move Back", 242, PlayerControls::SLOT_DOWN},
    {8, "Move Left", 260, PlayerControls::SLOT_LEFT},
    {9, "Throw", 278, PlayerControls::SLOT_THROW},
    {10, "Adv Lead Runner", 296, PlayerControls::SLOT_ADVANCE},
    {11, "Halt Lead Runner", 314, PlayerControls::SLOT_HOLD},
    {13, "Rtrt Lead Runner", 332, PlayerControls::SLOT_RETURN},
    {12, "Shift Outfield", 350, PlayerControls::SLOT_SHIFT},
};

// The tops in kRows are 18 apart, so a row from 170 ends at 187, just before the next at 188.
constexpr int kRowHeight = 17;
// Buttons take the low values 0 to 31, and the stick directions follow from 0x20 (32), so the two
// cannot collide.
constexpr int kMaxJoystickButton = 31;
constexpr int kMouseButtons = 3;

}  // namespace

// The -1 also catches ids that are no box: OnActivate passes 5 - 100 = -95 for the label of row 5,
// which matches no row.
int ControllerOptionsWindow::SlotOfRow(int row) {
    for (const RowLayout& entry : kRows)
        if (entry.row == row) return entry.slot;
    return -1;
}

void ControllerOptionsWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    // Drops a capture left from an earlier visit and turns the input back on before the controls
    // are set up.
    EndCapture();
    AddBackground();
    PlayerControls::LoadBindings(0, mBindings[0]);
    PlayerControls::LoadBindings(1, mBindings[1]);

    auto addText = [this](int id, const char* text, int left, int top, int right, int bottom) {
        auto* label = new (std::nothrow) nixStaticText(text);
        if (!label) return;
        label->SetRect(left, top, right, bottom);
        label->SetFont(GetFont());
        AddControl(label, id);
    };
    // A box that cannot be allocated is left out; the code that looks boxes up later checks for
    // null.
    auto addBox = [this](int id, int left, int top) {
        auto* box = new (std::nothrow) KeyEntryBox(" ");
        if (!box) return;
        box->SetRect(left, top, left + 200, top + kRowHeight);
        // Every arrow key is claimed: they stay on the box, where they can be bound.
        box->SetKeyClaims(0xF);
        box->SetFont(GetFont());
        box->SetAlignment(1);
        AddControl(box, id);
    };
    addText(1, "Player 1", 277, 147, 527, 164);
    addText(2, "Player 2", 453, 147, 703, 164);
    for (const RowLayout& entry : kRows) {
        addText(entry.row, entry.label, 65, entry.top, 315, entry.top + kRowHeight);
        // Row 4 gets its label under id 4 and its boxes under 104 and 204, which OnActivate takes
        // apart again.
        addBox(PLAYER_ONE_BOX + entry.row, 217, entry.top);
        addBox(PLAYER_TWO_BOX + entry.row, 393, entry.top);
    }
    if (auto* back = new (std::nothrow) nixTextButton("Back")) {
        back->SetRect(65, 373, 315, 391);
        back->SetFont(GetFont());
        if (gRevarazaApp) back->SetClickSounds(gRevarazaApp->GetClickSounds());
        AddControl(back, BACK);
    }
    // The window's focus keys and pointer look at ids 0 up to the number of entries: the empty
    // entries between the labels and the boxes bring every box within their reach.
    for (int id = 0; id <= PLAYER_TWO_BOX + LAST_ROW; ++id) GetControl(id);
    // Comes last because it needs both the loaded bindings and the boxes.
    RefreshBindingTexts();
}

// Returns the capture state to idle without touching mBindings. A successful capture does not end
// through here, because this turns the input on at once.
void ControllerOptionsWindow::EndCapture() {
    if (mCaptureBox) mCaptureBox->SetCapturing(false);
    mCaptureBox = nullptr;
    mHeldAtStart.clear();
    mAwaitingRelease = false;
    SetInputEnabled(true);
}

void ControllerOptionsWindow::OnActivate(int id) {
    EndCapture();
    if (id == BACK) {
        // Changes reach PlayerControls only here, for both players together.
        PlayerControls::SaveBindings(0, mBindings[0]);
        PlayerControls::SaveBindings(1, mBindings[1]);
        mNextWindow = SCREEN_OPTIONS;
        return;
    }
    // Id 204 is at least 200, so it is the second player's, and 204 - 200 = 4 is the row for
    // Swing.
    const int player = id >= PLAYER_TWO_BOX ? 1 : 0;
    const int slot = SlotOfRow(id - (player ? PLAYER_TWO_BOX : PLAYER_ONE_BOX));
    if (slot < 0 || id < PLAYER_ONE_BOX) return;
    auto it = mControls.find(id);
    // The cast relies on Activated having put nothing but KeyEntryBox objects under the box ids.
    auto* box = it != mControls.end() ? static_cast<KeyEntryBox*>(it->second) : nullptr;
    if (!box) return;
    mCaptureBox = box;
    mCaptureBox->SetCapturing(true);
    mCapturePlayer = player;
    mCaptureSlot = slot;
    // Mouse buttons count as held here, so the click that opened the box is in the list as well as
    // a key would be.
    mHeldAtStart = InputsDown(false);
    // Until the capture ends every input belongs to it: a key or click must not also move the
    // focus or activate another box.
    SetInputEnabled(false);
}

// The order decides which input wins when several go down in one frame, since CaptureInput takes
// the first new one: joysticks, then the mouse, then the keys in table order.
std::vector<uint32_t> ControllerOptionsWindow::InputsDown(bool mouseOnPress) const {
    std::vector<uint32_t> down;
    if (nixJoyStick* joysticks = gGameServices.GetJoyStick()) {
        for (int j = 0; j < joysticks->GetCount(); ++j) {
            for (int b = 0; b <= kMaxJoystickButton; ++b)
                if (joysticks->ButtonDown(b, j)) down.push_back(JoystickCode(j, uint32_t(b)));
            // A resting stick reads 0: the dead zone is the framework's.
            const int32_t x = joysticks->GetX(j), y = joysticks->GetY(j);
            // The horizontal axis comes before the vertical one, so a stick pushed up and to the
            // left in one frame is bound as left.
            if (x < 0) down.push_back(JoystickCode(j, JOY_LEFT));
            if (x > 0) down.push_back(JoystickCode(j, JOY_RIGHT));
            if (y > 0) down.push_back(JoystickCode(j, JOY_DOWN));
            if (y < 0) down.push_back(JoystickCode(j, JOY_UP));
        }
    }
    if (nixMouse* mouse = gGameServices.GetMouse())
        for (int b = 0; b < kMouseButtons; ++b)
            if (mouseOnPress ? mouse->ButtonPressed(b) : mouse->ButtonDown(b)) down.push_back(MOUSE + uint32_t(b));
    // A key is down when bit 0x80 of its state byte is set.
    if (const uint8_t* keys = nixKeyMapper::GetCurrentKeyStates())
        for (int k = 0; k < kKeyNameCount; ++k)
            if (keys[kKeyNames[k].code] & 0x80) down.push_back(kKeyNames[k].code);
    return down;
}

// Must be asked before CaptureInput in the same frame, or the click meant to leave the box would
// be bound as a mouse button.
bool ControllerOptionsWindow::CaptureCancelled() {
    if (nixKeyMapper::KeyPressed(DIK_ESCAPE)) return true;
    nixMouse* mouse = gGameServices.GetMouse();
    if (!mouse || !mouse->ButtonPressed(0)) return false;
    int x = 0, y = 0;
    nixBaseApp::GetCursorPosition(&x, &y);
    // The highest id under the pointer is the control seen there, as for the window's own clicks.
    for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
        if (Reachable(it->second) && it->second->Contains(x, y)) return it->second != mCaptureBox;
    // A click on empty space does not cancel, nor does one on the capturing box itself;
    // CaptureInput can then bind it as the first mouse button.
    return false;
}

bool ControllerOptionsWindow::CaptureInput(int player) {
    // Polled first so that the two InputsDown calls below read this frame's joystick state.
    if (nixJoyStick* joysticks = gGameServices.GetJoyStick())
        for (int j = 0; j < joysticks->GetCount(); ++j) joysticks->PollDevice(j);
    const std::vector<uint32_t> held = InputsDown(false);
    // Forgets the starting inputs that have been let go. If Return opened the box, 0x1C is skipped
    // while it stays down; once released it leaves the list, and the next press binds it.
    std::erase_if(mHeldAtStart, [&](uint32_t code) { return std::find(held.begin(), held.end(), code) == held.end(); });
    // Asks for mouse buttons on their press only, while keys, joystick buttons and directions
    // count for as long as they are down.
    for (uint32_t code : InputsDown(true)) {
        if (std::find(mHeldAtStart.begin(), mHeldAtStart.end(), code) != mHeldAtStart.end()) continue;
        mBindings[player == 0 ? 0 : 1][mCaptureSlot] = code;
        return true;
    }
    return false;
}

// Works on one player's slots alone, so both players may share an input. If Pitch holds 0x39 and
// Swing has just been bound to 0x39, Pitch becomes NO_BINDING.
void ControllerOptionsWindow::ClearDuplicateBindings(int player) {
    uint32_t* bindings = mBindings[player == 0 ? 0 : 1];
    const uint32_t code = bindings[mCaptureSlot];
    for (int slot = 0; slot < SLOTS; ++slot)
        if (slot != mCaptureSlot && bindings[slot] == code) bindings[slot] = NO_BINDING;
}

void ControllerOptionsWindow::RefreshBindingTexts() {
    char name[NAME_SIZE];
    for (const RowLayout& entry : kRows)
        for (int player = 0; player < PLAYERS; ++player) {
            // Uses find so that a missing box is skipped and no entry is added for it.
            auto it = mControls.find((player ? PLAYER_TWO_BOX : PLAYER_ONE_BOX) + entry.row);
            if (it == mControls.end() || !it->second) continue;
            BindingName(mBindings[player][entry.slot], name);
            it->second->SetText(name);
        }
}

// Writes at most NAME_SIZE characters including the terminator, so the buffer must be that large.
// 0x20000 is device 2, low 0, and reads "Joy 1 Btn 1"; 0x20022 reads "Joy 1 Down".
void ControllerOptionsWindow::BindingName(uint32_t code, char* buffer) {
    // The single space stays when the device is known but its low part is not.
    std::snprintf(buffer, NAME_SIZE, " ");
    const uint32_t device = code >> 16, low = code & 0xFFFF;
    if (device == 0) {
        for (int k = 0; k < kKeyNameCount; ++k)
            if (kKeyNames[k].code == low) std::snprintf(buffer, NAME_SIZE, "%s", kKeyNames[k].name);
    } else if (device == 1) {
        if (low < kMouseButtons) std::snprintf(buffer, NAME_SIZE, "Mouse Btn %u", low + 1);
    } else if (device <= 20) {
        // JoystickCode adds 2 to a joystick's index, so taking 1 away gives a number counted from
        // 1.
        const unsigned n = device - 1;
        if (low <= uint32_t(kMaxJoystickButton)) std::snprintf(buffer, NAME_SIZE, "Joy %u Btn %u", n, low + 1);
        else if (low == JOY_UP) std::snprintf(buffer, NAME_SIZE, "Joy %u Up", n);
        else if (low == JOY_RIGHT) std::snprintf(buffer, NAME_SIZE, "Joy %u Right", n);
        else if (low == JOY_DOWN) std::snprintf(buffer, NAME_SIZE, "Joy %u Down", n);
        else if (low == JOY_LEFT) std::snprintf(buffer, NAME_SIZE, "Joy %u Left", n);
    } else {
        // NO_BINDING ends here: its device part is 0x3E8 (1000), beyond the joystick range, and
        // the box shows nothing.
        buffer[0] = '\0';
    }
}

int ControllerOptionsWindow::Update(float t, float dt) {
    // Tested before the capture below, so the input is still off for the rest of the frame in
    // which something was bound.
    if (mAwaitingRelease) {
        const std::vector<uint32_t> held = InputsDown(false);
        if (std::find(held.begin(), held.end(), mBoundCode) == held.end()) {
            mAwaitingRelease = false;
            SetInputEnabled(true);
        }
    }
    if (mCaptureBox && CaptureCancelled()) {
        EndCapture();
    } else if (mCaptureBox && CaptureInput(mCapturePlayer)) {
        // Remembered separately because the release is awaited after the capture box has been
        // dropped.
        mBoundCode = mBindings[mCapturePlayer][mCaptureSlot];
        char name[NAME_SIZE];
        BindingName(mBoundCode, name);
        mCaptureBox->SetText(name);
        ClearDuplicateBindings(mCapturePlayer);
        RefreshBindingTexts();
        // Done by hand in place of EndCapture, which would turn the input on while the bound
        // button is still down.
        mCaptureBox->SetCapturing(false);
        mCaptureBox = nullptr;
        mHeldAtStart.clear();
        // The window takes input again once the bound input is let go: a click that was bound
        // must not also press the control under the pointer.
        mAwaitingRelease = true;
    }
    // Runs last, so the window's own update already sees the input state decided above.
    return OptionsWindowUpdate(t, dt);
}
