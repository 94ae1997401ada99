// The controller options on the application started in this process, with a virtual joystick,
// driven by keys, clicks and joystick buttons: what a capture binds for each player, what it leaves
// alone, the names the boxes show, and the bindings read back after a restart driving the players'
// commands.
#include "shell/frontend/ControllerOptionsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/nixJoyStick.h"
#include "game/data/GameSettings.h"
#include "game/field/PlayerControls.h"
#include "platform/PlatformKeyCodes.h"
#include "platform/PlatformSettings.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/KeyEntryBox.h"
#include "tests/support/FrontEndDriver.h"

namespace {

using C = ControllerOptionsWindow;

// Rows as laid out: id, binding slot and the top of the row.
struct Row {
    int id, slot, top;
};
constexpr Row kPitch{3, PlayerControls::SLOT_PITCH, 170}, kSwing{4, PlayerControls::SLOT_SWING, 188},
    kMoveBack{7, PlayerControls::SLOT_DOWN, 242}, kThrow{9, PlayerControls::SLOT_THROW, 278},
    kShift{12, PlayerControls::SLOT_SHIFT, 350};

uint32_t Joy(int j, uint32_t low) { return C::JoystickCode(j, low); }

std::string Name(uint32_t code) {
    char buffer[C::NAME_SIZE];
    C::BindingName(code, buffer);
    return buffer;
}

class ControllerOptions : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        joystick = AttachJoystick();
        Start();
        ASSERT_EQ(app->mJoyStick ? app->mJoyStick->GetCount() : 0, 1) << "the virtual joystick is the game's";
    }
    void Open() {
        app->ChangeScreen(SCREEN_CONTROLLER_OPTIONS);
        ASSERT_NE(Window(), nullptr);
        Frame();
    }
    C* Window() { return dynamic_cast<C*>(app->GetCurrentScreen()); }
    KeyEntryBox* Box(int player, const Row& row) {
        return static_cast<KeyEntryBox*>(Window()->GetControl((player ? C::PLAYER_TWO_BOX : C::PLAYER_ONE_BOX) + row.id));
    }
    std::string Shown(int player, const Row& row) {
        KeyEntryBox* box = Box(player, row);
        return box && box->GetText() ? box->GetText() : "<no box>";
    }
    uint32_t Bound(int player, const Row& row) { return Window()->GetBindings(player)[row.slot]; }
    // A click on the player's box of the row: player one's column, or player two's right of where
    // the two overlap.
    void ClickBox(int player, const Row& row) { Click(player ? 500 : 300, row.top + 8); }
    void PressJoystickButton(int button, int heldFrames = 1) {
        JoystickButton(joystick, button, true);
        Frames(heldFrames);
        JoystickButton(joystick, button, false);
        Frame();
    }
    void HoldKey(SDL_Scancode key, int frames) {
        KeyDown(key, true);
        Frames(frames);
        KeyDown(key, false);
        Frame();
    }

    int joystick = -1;
};

// Everything the controls of a player sent in one frame, the runner orders sent every frame left out.
struct Commands {
    std::vector<uint32_t> codes;
    bool Has(uint32_t code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

void Collect(uint32_t code, float, float, void* context) {
    if (code < 18 || code == 20 || code > 24) static_cast<Commands*>(context)->codes.push_back(code);
}

}  // namespace

TEST_F(ControllerOptions, KeyMouseAndJoystickBoundForBothPlayersDriveTheirCommandsAfterARestart) {
    Open();
    struct Capture {
        int player;
        Row row;
        const char* shows;
        uint32_t code;
    } captures[] = {
        {0, kSwing, "K", DIK_K}, {0, kThrow, "Mouse Btn 1", C::MOUSE + 0}, {0, kPitch, "Joy 1 Btn 1", Joy(0, 0)},
        {1, kSwing, "L", DIK_L}, {1, kThrow, "Mouse Btn 2", C::MOUSE + 1}, {1, kPitch, "Joy 1 Btn 4", Joy(0, 3)},
    };
    for (const Capture& c : captures) {
        SCOPED_TRACE(c.shows);
        ClickBox(c.player, c.row);
        ASSERT_TRUE(Window()->IsCapturing()) << "the click did not start a capture";
        EXPECT_TRUE(Box(c.player, c.row)->IsCapturing());
        EXPECT_EQ(Window()->GetCapturePlayer(), c.player);
        EXPECT_EQ(Window()->GetCaptureSlot(), c.row.slot);
        Frames(2);
        EXPECT_TRUE(Window()->IsCapturing()) << "the click that started the capture was bound";
        if (c.code == DIK_K) Key(SDL_SCANCODE_K);
        else if (c.code == DIK_L) Key(SDL_SCANCODE_L);
        else if (c.code == C::MOUSE + 0) Click(300, c.row.top + 8, SDL_BUTTON_LEFT);
        else if (c.code == C::MOUSE + 1) Click(500, c.row.top + 8, SDL_BUTTON_RIGHT);
        else PressJoystickButton(int(c.code & 0xFF));
        Frames(2);
        EXPECT_FALSE(Window()->IsCapturing());
        EXPECT_FALSE(Box(c.player, c.row)->IsCapturing());
        EXPECT_EQ(Bound(c.player, c.row), c.code);
        EXPECT_EQ(Shown(c.player, c.row), c.shows);
    }
    // The click that was bound pressed nothing under the pointer.
    EXPECT_FALSE(Window()->IsCapturing());

    Click(190, 382);  // "Back"
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_OPTIONS);

    Restart();
    uint32_t stored[2][C::SLOTS];
    PlayerControls::LoadBindings(0, stored[0]);
    PlayerControls::LoadBindings(1, stored[1]);
    for (const Capture& c : captures) EXPECT_EQ(stored[c.player][c.row.slot], c.code) << c.shows;
    Open();
    for (const Capture& c : captures) EXPECT_EQ(Shown(c.player, c.row), c.shows);
    app->ChangeScreen(SCREEN_OPTIONS);

    // The game's controls of each player, made as a game makes them, on the application's devices.
    Commands sent[2];
    PlayerControls one(0), two(1);
    PlayerControls* controls[2] = {&one, &two};
    for (int p = 0; p < 2; ++p) {
        controls[p]->SetDevices(app->mMouse, app->mJoyStick);
        controls[p]->mCommandCallback = &Collect;
        controls[p]->mCommandContext = &sent[p];
    }
    auto frame = [&] {
        Frame();
        for (PlayerControls* c : controls) c->Poll(float(t), 1.0f / 60.0f);
    };
    struct Drive {
        const char* what;
        std::function<void()> press;
        uint32_t command;  // swing 5, throw 0, pitch 8, all on the way down
        int player;
    } drives[] = {
        {"K", [&] { KeyDown(SDL_SCANCODE_K, true); }, 5, 0},
        {"L", [&] { KeyDown(SDL_SCANCODE_L, true); }, 5, 1},
        {"left button", [&] { MouseButton(10, 10, SDL_BUTTON_LEFT, true); }, 0, 0},
        {"right button", [&] { MouseButton(10, 10, SDL_BUTTON_RIGHT, true); }, 0, 1},
        {"joystick button 1", [&] { JoystickButton(joystick, 0, true); }, 8, 0},
        {"joystick button 4", [&] { JoystickButton(joystick, 3, true); }, 8, 1},
    };
    MoveMouse(10, 10);
    frame();
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.what);
        frame();
        sent[0].codes.clear(), sent[1].codes.clear();
        d.press();
        frame();
        EXPECT_TRUE(sent[d.player].Has(d.command));
        EXPECT_FALSE(sent[1 - d.player].Has(d.command)) << "the other player's controls answered too";
        // Let everything go before the next.
        KeyDown(SDL_SCANCODE_K, false), KeyDown(SDL_SCANCODE_L, false);
        MouseButton(10, 10, SDL_BUTTON_LEFT, false), MouseButton(10, 10, SDL_BUTTON_RIGHT, false);
        JoystickButton(joystick, 0, false), JoystickButton(joystick, 3, false);
        frame();
    }
}

TEST_F(ControllerOptions, TheKeyOrButtonThatStartsACaptureIsNotBoundButAPressAfterItIs) {
    Open();
    ASSERT_EQ(Window()->GetFocusId(), C::PLAYER_ONE_BOX + kPitch.id);
    ASSERT_EQ(Bound(0, kPitch), uint32_t(DIK_RETURN)) << "player one pitches with Return by default";
    const uint32_t swingBefore = Bound(0, kSwing);
    // The boxes keep the arrow keys: they neither move the focus nor start a capture.
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Window()->GetFocusId(), C::PLAYER_ONE_BOX + kPitch.id);
    EXPECT_FALSE(Window()->IsCapturing());
    Key(SDL_SCANCODE_TAB);
    ASSERT_EQ(Window()->GetFocusId(), C::PLAYER_ONE_BOX + kSwing.id);

    // Return held over several frames starts the capture and is passed over, however long it is held.
    HoldKey(SDL_SCANCODE_RETURN, 5);
    ASSERT_TRUE(Window()->IsCapturing());
    EXPECT_EQ(Window()->GetCaptureSlot(), kSwing.slot);
    EXPECT_EQ(Bound(0, kSwing), swingBefore);
    // Escape cannot be bound: it ends the capture, and the slot keeps its input.
    const uint32_t playerTwoPitch = Bound(1, kPitch);
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Window()->IsCapturing());
    EXPECT_EQ(Bound(0, kSwing), swingBefore);
    EXPECT_EQ(Shown(0, kSwing), Name(swingBefore));
    // Started again with Return, Return pressed anew is bound, and the slot that held it before is
    // emptied; player two keeps his.
    Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Window()->IsCapturing());
    Key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Window()->IsCapturing());
    EXPECT_EQ(Bound(0, kSwing), uint32_t(DIK_RETURN));
    EXPECT_EQ(Shown(0, kSwing), "Return");
    EXPECT_EQ(Bound(0, kPitch), C::NO_BINDING);
    EXPECT_EQ(Shown(0, kPitch), "");
    EXPECT_EQ(Bound(1, kPitch), playerTwoPitch);
    EXPECT_EQ(Window()->GetFocusId(), C::PLAYER_ONE_BOX + kSwing.id) << "the bound Return moved nothing";

    // An arrow key on a focused box starts nothing and moves nothing; bound, it empties the slot
    // that had it.
    ASSERT_EQ(Bound(0, kMoveBack), uint32_t(DIK_DOWN));
    ClickBox(0, kShift);
    ASSERT_TRUE(Window()->IsCapturing());
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Shown(0, kShift), "Down");
    EXPECT_EQ(Bound(0, kMoveBack), C::NO_BINDING);
    EXPECT_EQ(Window()->GetFocusId(), C::PLAYER_ONE_BOX + kShift.id);

    // A joystick button held when the capture starts counts only once it was let go.
    JoystickButton(joystick, 2, true);
    Frame();
    ClickBox(1, kThrow);
    ASSERT_TRUE(Window()->IsCapturing());
    Frames(3);
    EXPECT_TRUE(Window()->IsCapturing());
    JoystickButton(joystick, 2, false);
    Frames(2);
    EXPECT_TRUE(Window()->IsCapturing());
    PressJoystickButton(2);
    EXPECT_EQ(Shown(1, kThrow), "Joy 1 Btn 3");

    // A stick pushed left, and the same key for both players.
    ClickBox(1, kShift);
    JoystickAxis(joystick, 0, -32767);
    Frames(2);
    JoystickAxis(joystick, 0, 0);
    Frames(2);
    EXPECT_EQ(Bound(1, kShift), Joy(0, C::JOY_LEFT));
    EXPECT_EQ(Shown(1, kShift), "Joy 1 Left");
    ClickBox(1, kSwing);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Bound(1, kSwing), uint32_t(DIK_RETURN));
    EXPECT_EQ(Bound(0, kSwing), uint32_t(DIK_RETURN));

    // Captures left without "Back" are lost.
    app->ChangeScreen(SCREEN_OPTIONS);
    Open();
    EXPECT_EQ(Bound(0, kPitch), uint32_t(DIK_RETURN));
}

// A click on another control ends a capture without binding the click: on another box it starts
// that box's capture, on "Back" it leaves with the old bindings written. A click on the capturing
// box itself, or beside every control, is the input bound.
TEST_F(ControllerOptions, AClickOnAnotherControlCancelsTheCaptureWithoutBindingIt) {
    Open();
    const uint32_t pitch = Bound(0, kPitch), throwing = Bound(1, kThrow);
    ClickBox(0, kPitch);
    ASSERT_TRUE(Window()->IsCapturing());
    ASSERT_EQ(Window()->GetCaptureSlot(), kPitch.slot);
    ClickBox(0, kSwing);
    ASSERT_TRUE(Window()->IsCapturing());
    EXPECT_EQ(Window()->GetCaptureSlot(), kSwing.slot) << "the click on the other box starts its capture";
    EXPECT_EQ(Bound(0, kPitch), pitch);
    EXPECT_EQ(Shown(0, kPitch), Name(pitch));
    EXPECT_FALSE(Box(0, kPitch)->IsCapturing());
    EXPECT_TRUE(Box(0, kSwing)->IsCapturing());

    // The capturing box clicked again takes the click as its input.
    ClickBox(0, kSwing);
    EXPECT_FALSE(Window()->IsCapturing());
    EXPECT_EQ(Bound(0, kSwing), C::MOUSE);
    EXPECT_EQ(Shown(0, kSwing), "Mouse Btn 1");
    // So does a click where no control is.
    ClickBox(1, kThrow);
    ASSERT_TRUE(Window()->IsCapturing());
    Click(620, 100);
    EXPECT_FALSE(Window()->IsCapturing());
    EXPECT_EQ(Bound(1, kThrow), C::MOUSE);
    ASSERT_NE(throwing, C::MOUSE);

    // "Back" during a capture leaves without binding it; what was bound before is written.
    ClickBox(0, kPitch);
    ASSERT_TRUE(Window()->IsCapturing());
    Click(190, 382);
    Frames(2);
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_OPTIONS);
    uint32_t saved[C::SLOTS] = {};
    PlayerControls::LoadBindings(0, saved);
    EXPECT_EQ(saved[kPitch.slot], pitch);
    EXPECT_EQ(saved[kSwing.slot], C::MOUSE);
}

TEST_F(ControllerOptions, BackWritesBothPlayersEvenUnchanged) {
    std::string text;
    ASSERT_FALSE(PlatformSettings::GetValue(GameSettings::GetRegistryKey(), "PlayerTwoKeys", &text) &&
                 text != PlayerControls::DefaultKeys(1));
    Open();
    Key(SDL_SCANCODE_TAB, 1);
    // Shift+Tab from player one's second box goes back to the first, then to "Back" below it.
    KeyDown(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_TAB, 2);
    KeyDown(SDL_SCANCODE_LSHIFT, false);
    Frame();
    ASSERT_EQ(Window()->GetFocusId(), C::BACK);
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_OPTIONS);
    uint32_t defaults[C::SLOTS];
    for (int player = 0; player < 2; ++player) {
        PlayerControls::DefaultBindings(player, defaults);
        const char* name = player ? "PlayerTwoKeys" : "PlayerOneKeys";
        ASSERT_TRUE(PlatformSettings::GetValue(GameSettings::GetRegistryKey(), name, &text)) << name;
        EXPECT_EQ(text, PlayerControls::FormatKeys(defaults));
    }
}

TEST(ControllerBindingName, EveryKindOfCodeHasItsText) {
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x02, "1"},
        {0x2B, "\\"},
        {0x1C, "Return"},
        {0xD3, "Delete"},
        {0x01, " "},  // Escape cannot be bound
        {0x29, " "},  // nor the key left of "1"
        {0x10000, "Mouse Btn 1"},
        {0x10002, "Mouse Btn 3"},
        {0x10003, " "},
        {Joy(0, 0), "Joy 1 Btn 1"},
        {Joy(0, 31), "Joy 1 Btn 32"},
        {Joy(1, C::JOY_LEFT), "Joy 2 Left"},
        {Joy(0, C::JOY_UP), "Joy 1 Up"},
        {Joy(2, C::JOY_RIGHT), "Joy 3 Right"},
        {Joy(18, C::JOY_DOWN), "Joy 19 Down"},
        {Joy(0, 0x24), " "},
        {C::NO_BINDING, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Name(c.code), c.text) << std::hex << c.code;
}

TEST(ControllerBindingName, TheKeyTableIsInAscendingCodesAndEveryNameIsShortAndDistinct) {
    ASSERT_EQ(C::kKeyNameCount, 96);
    for (int k = 1; k < C::kKeyNameCount; ++k) EXPECT_LT(C::kKeyNames[k - 1].code, C::kKeyNames[k].code);
    for (int k = 0; k < C::kKeyNameCount; ++k)
        for (int m = k + 1; m < C::kKeyNameCount; ++m) EXPECT_STRNE(C::kKeyNames[k].name, C::kKeyNames[m].name);
}
