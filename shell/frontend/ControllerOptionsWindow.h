#pragma once
// The two human players' controls: one row per action with a binding box for each player.
// Activating a box waits for the next key, mouse button, joystick button or stick direction and
// binds it to that action; "Back" writes both players' bindings and returns to the options menu.

#include <cstdint>
#include <vector>

#include "game/field/PlayerControls.h"
#include "shell/frontend/MenuWindow.h"

class KeyEntryBox;

class ControllerOptionsWindow : public MenuWindow {
public:
    static constexpr int PLAYERS = 2;
    static constexpr int SLOTS = PlayerControls::SLOT_COUNT;
    static constexpr int FIRST_ROW = 3, LAST_ROW = 13;
    static constexpr int BACK = 14;
    // Box ids: player one's 100 + row, player two's 200 + row.
    static constexpr int PLAYER_ONE_BOX = 100, PLAYER_TWO_BOX = 200;
    static constexpr uint32_t MOUSE = 0x10000;
    static constexpr uint32_t NO_BINDING = 0x3E80000;
    // The stick directions, after a joystick's buttons.
    enum Direction : uint32_t { JOY_UP = 0x20, JOY_RIGHT = 0x21, JOY_DOWN = 0x22, JOY_LEFT = 0x23 };
    static constexpr int NAME_SIZE = 256;

    struct KeyName {
        uint32_t code;
        const char* name;
    };
    // The keys that can be bound, in the order a capture tries them.
    static const KeyName kKeyNames[];
    static const int kKeyNameCount;

    ControllerOptionsWindow() : MenuWindow(10, SMALL) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    int Update(float t, float dt) override;

    // Looks for a new input and binds it to the capture slot of the player; false when there is none.
    bool CaptureInput(int player);
    // The display text of a binding code into a buffer of NAME_SIZE characters.
    static void BindingName(uint32_t code, char* buffer);
    static uint32_t JoystickCode(int joystick, uint32_t low) { return (uint32_t(joystick + 2) << 16) + low; }
    // The binding slot of a row; -1 for ids that are no row.
    static int SlotOfRow(int row);

    const uint32_t* GetBindings(int player) const { return mBindings[player == 0 ? 0 : 1]; }
    bool IsCapturing() const { return mCaptureBox != nullptr; }
    int GetCaptureSlot() const { return mCaptureSlot; }
    int GetCapturePlayer() const { return mCapturePlayer; }

private:
    // Empties every other slot of the player bound to the same input.
    void ClearDuplicateBindings(int player);
    void RefreshBindingTexts();
    void EndCapture();
    // Escape, or a press of the first mouse button on another control than the capturing box:
    // the capture ends without a binding, and the press goes on to that control.
    bool CaptureCancelled();
    // The inputs down now, in the order a capture looks at them. Mouse buttons count only in the
    // frame in which they went down when 'mouseOnPress' is set, otherwise while held.
    std::vector<uint32_t> InputsDown(bool mouseOnPress) const;

    KeyEntryBox* mCaptureBox = nullptr;
    int mCaptureSlot = 0;
    int mCapturePlayer = 0;
    uint32_t mBindings[PLAYERS][SLOTS] = {};
    // What was held when the capture began, the key or button that began it among them: each is
    // passed over until it has been let go, so it is not bound in its own press.
    std::vector<uint32_t> mHeldAtStart;
    // The input just bound, and whether the window still waits for it to be let go.
    uint32_t mBoundCode = 0;
    bool mAwaitingRelease = false;
};
