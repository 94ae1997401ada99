#pragma once
// One human player's keyboard, mouse and joysticks turned into game commands. Eleven bindings, one
// per use, are asked every frame against the framework's polled device states; what happened
// reaches the owner through a command callback (a SquadCommand) and a direction callback.
//
// A binding code holds its device in the high 16 bits: 0 keyboard (low word a DirectInput scan code
// 0-255), 1 mouse (button 0-2; 3 is held while the mouse moves left), j + 2 joystick j (button 0-31,
// or 32 up, 33 right, 34 down, 35 left).

#include <cstdint>
#include <string>

#include "game/field/SquadCommand.h"
#include "platform/NiMath.h"

class nixMouse;
class nixJoyStick;

class PlayerControls {
public:
    enum Slot : int {
        SLOT_DOWN = 0,
        SLOT_LEFT = 1,
        SLOT_UP = 2,
        SLOT_PITCH = 3,
        SLOT_RIGHT = 4,
        SLOT_SWING = 5,
        SLOT_THROW = 6,
        SLOT_ADVANCE = 7,
        SLOT_SHIFT = 8,
        SLOT_HOLD = 9,
        SLOT_RETURN = 10,
        SLOT_COUNT = 11,
    };
    // Bits of the direction callback: held, and (for a direction not held) released this frame.
    enum DirectionBits : uint32_t {
        RIGHT_HELD = 1, LEFT_HELD = 2, UP_HELD = 4, DOWN_HELD = 8,
        RIGHT_RELEASED = 16, LEFT_RELEASED = 32, UP_RELEASED = 64, DOWN_RELEASED = 128,
    };

    using CommandCallback = void (*)(uint32_t code, float time, float dt, void* context);
    using DirectionCallback = void (*)(uint32_t bits, const Vec3* direction, float angle, float time, float dt,
                                       void* context);

    // Player 0 (player one) or 1 (player two); the bindings come from the options. The mouse and
    // joysticks are the application's, when one exists.
    explicit PlayerControls(int player);
    ~PlayerControls() = default;
    PlayerControls(const PlayerControls&) = delete;
    PlayerControls& operator=(const PlayerControls&) = delete;

    // The devices the mouse and joystick bindings ask (null: such bindings are never true).
    void SetDevices(const nixMouse* mouse, const nixJoyStick* joystick) { mMouse = mouse, mJoyStick = joystick; }

    // Once a frame, after the devices were polled. Nothing happens without a command callback.
    void Poll(float time, float dt);

    // The options' two strings of the player parsed into bindings. A number missing from a string
    // leaves its slot as it is; a number that is not a binding code gives the slot its default.
    static void LoadBindings(int player, uint32_t bindings[SLOT_COUNT]);
    // Player 0 writes player one's strings; any other number player two's.
    static void SaveBindings(int player, const uint32_t bindings[SLOT_COUNT]);
    static void DefaultBindings(int player, uint32_t bindings[SLOT_COUNT]);
    // The two stored texts of a set of bindings, and their reading (as LoadBindings, with the
    // player's defaults for codes that are not bindings).
    static std::string FormatKeys(const uint32_t bindings[SLOT_COUNT]);
    static std::string FormatExt01Keys(const uint32_t bindings[SLOT_COUNT]);
    static void ParseKeys(int player, const char* keys, const char* ext01, uint32_t bindings[SLOT_COUNT]);
    // Whether a code names a key, a mouse button or motion, or a joystick button or direction.
    static bool IsValidBinding(uint32_t code);

    static const char* DefaultKeys(int player);
    static const char* DefaultExt01Keys(int player);

    const uint32_t* GetBindings() const { return mBindings; }
    void SetBinding(int slot, uint32_t code) { if (slot >= 0 && slot < SLOT_COUNT) mBindings[slot] = code; }
    const Vec3& GetDirectionVector(int i) const { return mDirections[i & 7]; }

    // Set by the owner; the direction callback is set whenever the command callback is.
    CommandCallback mCommandCallback = nullptr;
    void* mCommandContext = nullptr;
    DirectionCallback mDirectionCallback = nullptr;
    void* mDirectionContext = nullptr;

private:
    enum Question { HELD, WENT_DOWN, WENT_UP };
    bool Ask(int slot, Question question) const;
    bool AskCode(uint32_t code, Question question) const;
    void Send(uint32_t code, float time, float dt);

    uint32_t mBindings[SLOT_COUNT] = {};
    Vec3 mDirections[8];
    const nixMouse* mMouse = nullptr;
    const nixJoyStick* mJoyStick = nullptr;
};
