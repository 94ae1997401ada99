/*
 * Feeds synthetic SDL input to the player controls and checks the commands and directions they
 * report, then checks how bindings are stored as text. Input tests queue events, and a frame pumps
 * them, polls the devices and then the controls, whose callbacks fill one report. A press or
 * release exists only as a difference between two frames, so tests run a frame between changes
 * that must be seen separately. The binding tests need no devices and work on the settings alone.
 */
#include "game/field/PlayerControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "game/data/GameSettings.h"
#include "platform/PlatformKeyCodes.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SdlInputFixture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Binding codes keep the device in the upper 16 bits: 0 for the keyboard, 1 for the mouse,
// joystick number plus 2 for joysticks. Joystick 0 with low part 34 gives 2 * 65536 + 34 = 131106.
uint32_t Joy(int j, int low) { return (static_cast<uint32_t>(j + 2) << 16) | static_cast<uint32_t>(low); }
uint32_t MouseCode(int button) { return (1u << 16) | static_cast<uint32_t>(button); }

// Everything a frame of polling reported.
struct Report {
    std::vector<uint32_t> commands;
    int directionCalls = 0;
    uint32_t bits = 0;
    Vec3 vector;
    float angle = 0.0f;
    // Negative marks show that no command has arrived, since a frame passes 2.5 and 0.05.
    float time = -1.0f, dt = -1.0f;
    // The commands other than the runner orders sent every frame.
    std::vector<uint32_t> Events() const {
        // The filter relies on the numeric order of the command codes: the range from
        // COMMAND_ADVANCE_RUNNERS to COMMAND_RETURN_RUNNERS_OFF is dropped, except the outfield
        // shift, which is sent only on a key release.
        std::vector<uint32_t> out;
        for (uint32_t c : commands)
            if (c < COMMAND_ADVANCE_RUNNERS || c == COMMAND_SHIFT_OUTFIELD || c > COMMAND_RETURN_RUNNERS_OFF)
                out.push_back(c);
        return out;
    }
    bool Has(uint32_t code) const {
        for (uint32_t c : commands)
            if (c == code) return true;
        return false;
    }
};

class PlayerControlsTest : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        // The scratch settings must be in place before any controls are made, because their
        // constructor reads the bindings from the settings.
        settings = std::make_unique<ScratchSettings>();
    }
    void TearDown() override {
        // The controls hold plain pointers to the mouse and joystick, so they go first. The
        // devices follow while SDL is still up, as the base class tears down last.
        controls.reset();
        joystick.reset();
        mouse.reset();
        keyboard.reset();
        settings.reset();
        SdlInputFixture::TearDown();
    }
    // Devices connected with the window in front (joysticks attached first), controls of the player.
    void Start(int player = 0, int joysticks = 0) {
        for (int i = 0; i < joysticks; ++i) AttachJoystick();
        keyboard = std::make_unique<nixKeyMapper>();
        mouse = std::make_unique<nixMouse>();
        joystick = std::make_unique<nixJoyStick>();
        ASSERT_TRUE(keyboard->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        ASSERT_TRUE(mouse->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        ASSERT_TRUE(joystick->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        PushFocus(true);
        PollDevices();  // acquires
        PollDevices();
        controls = std::make_unique<PlayerControls>(player);
        controls->SetDevices(mouse.get(), joystick.get());
        // The lambdas capture nothing and reach the report through the context pointer. That
        // pointer stays good across frames because the report is a member that is overwritten in
        // place.
        controls->mCommandCallback = [](uint32_t code, float time, float dt, void* context) {
            auto* r = static_cast<Report*>(context);
            r->commands.push_back(code);
            r->time = time, r->dt = dt;
        };
        controls->mCommandContext = &report;
        controls->mDirectionCallback = [](uint32_t bits, const Vec3* v, float angle, float, float, void* context) {
            auto* r = static_cast<Report*>(context);
            ++r->directionCalls;
            r->bits = bits, r->vector = *v, r->angle = angle;
        };
        controls->mDirectionContext = &report;
    }
    void PollDevices() {
        // Queued events have to be pumped before the devices are polled, otherwise a key pushed by
        // the test would not count in this frame.
        Pump();
        nixKeyMapper::Poll();
        mouse->Poll();
        joystick->Poll();
    }
    // One game frame: the devices, then the controls.
    const Report& Frame() {
        PollDevices();
        report = Report{};
        controls->Poll(2.5f, 0.05f);
        return report;
    }
    void Keys(std::initializer_list<SDL_Scancode> keys, bool down) {
        for (SDL_Scancode k : keys) PushKey(k, down);
    }

    std::unique_ptr<ScratchSettings> settings;
    std::unique_ptr<nixKeyMapper> keyboard;
    std::unique_ptr<nixMouse> mouse;
    std::unique_ptr<nixJoyStick> joystick;
    std::unique_ptr<PlayerControls> controls;
    Report report;
};

TEST_F(PlayerControlsTest, TheSwingKeySendsTheSwingPressThenTheSwingReleaseAndNothingWhileHeld) {
    Start();
    EXPECT_TRUE(Frame().Events().empty());
    PushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SWING_PRESS});
    EXPECT_FLOAT_EQ(report.time, 2.5f);
    EXPECT_FLOAT_EQ(report.dt, 0.05f);
    EXPECT_TRUE(Frame().Events().empty());
    EXPECT_TRUE(Frame().Events().empty());
    PushKey(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SWING_RELEASE});
    EXPECT_TRUE(Frame().Events().empty());
}

TEST_F(PlayerControlsTest, AltAndRReleasedTogetherResetThePlayAndNothingElse) {
    Start();
    for (SDL_Scancode alt : {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}) {
        SCOPED_TRACE(alt);
        // Space is held as well, so that its release in the same frame would give a swing release
        // if the reset did not suppress it.
        Keys({alt, SDL_SCANCODE_R, SDL_SCANCODE_SPACE}, true);
        Frame();
        Keys({alt, SDL_SCANCODE_R, SDL_SCANCODE_SPACE}, false);
        // The raw command list is compared rather than the filtered one: the runner orders of
        // every other frame must be missing too, and so must the direction call.
        EXPECT_EQ(Frame().commands, std::vector<uint32_t>{COMMAND_RESET_PLAY});
        EXPECT_EQ(report.directionCalls, 0);
    }
    // Alt let go one frame before R: no reset.
    Keys({SDL_SCANCODE_LALT, SDL_SCANCODE_R}, true);
    Frame();
    PushKey(SDL_SCANCODE_LALT, false);
    EXPECT_FALSE(Frame().Has(COMMAND_RESET_PLAY));
    PushKey(SDL_SCANCODE_R, false);
    EXPECT_FALSE(Frame().Has(COMMAND_RESET_PLAY));
    // The frame with the late R release is an ordinary one again, with its direction report.
    EXPECT_EQ(report.directionCalls, 1);
}

TEST_F(PlayerControlsTest, ThePitchKeyStartsThePitchOnPressAndSelectsTheHeldDirectionsKindOnRelease) {
    Start();
    // Diagonals have commands of their own, but a pair of opposite directions selects nothing,
    // even with a third key held: up, down and left together send no command on release.
    const struct {
        std::vector<SDL_Scancode> held;
        std::vector<uint32_t> release;
    } cases[] = {
        {{}, {COMMAND_SELECT_PITCH}},
        {{SDL_SCANCODE_UP}, {COMMAND_SELECT_PITCH_UP}},
        {{SDL_SCANCODE_DOWN}, {COMMAND_SELECT_PITCH_DOWN}},
        {{SDL_SCANCODE_LEFT}, {COMMAND_SELECT_PITCH_LEFT}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}, {COMMAND_SELECT_PITCH_LEFT_UP}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, {COMMAND_SELECT_PITCH_LEFT_DOWN}},
        {{SDL_SCANCODE_RIGHT}, {COMMAND_SELECT_PITCH_RIGHT}},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP}, {COMMAND_SELECT_PITCH_RIGHT_UP}},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, {COMMAND_SELECT_PITCH_RIGHT_DOWN}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, {}},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, {}},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release.empty() ? 0 : c.release[0]);
        PushKey(SDL_SCANCODE_RETURN, true);
        EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_START_PITCH});
        // The directions go down only after the pitch has started, which shows that the choice is
        // made from what is held when the key is let go.
        for (SDL_Scancode k : c.held) PushKey(k, true);
        EXPECT_TRUE(Frame().Events().empty());
        PushKey(SDL_SCANCODE_RETURN, false);
        EXPECT_EQ(Frame().Events(), c.release);
        for (SDL_Scancode k : c.held) PushKey(k, false);
        // An extra frame uses up the release edges of the direction keys, so they cannot leak into
        // the next case.
        Frame();
    }
}

TEST_F(PlayerControlsTest, TheThrowKeySendsButtonDownOnPressAndTheThrowToTheHeldDirectionsBaseOnRelease) {
    Start();
    // One base is picked even for diagonals: left wins over down, while up and down each win over
    // right. With nothing held the throw goes to second.
    const struct {
        std::vector<SDL_Scancode> held;
        uint32_t release;
    } cases[] = {
        {{}, COMMAND_THROW_TO_SECOND},
        {{SDL_SCANCODE_LEFT}, COMMAND_THROW_TO_THIRD},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, COMMAND_THROW_TO_THIRD},
        {{SDL_SCANCODE_UP}, COMMAND_THROW_TO_SECOND},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, COMMAND_THROW_TO_SECOND},
        {{SDL_SCANCODE_DOWN}, COMMAND_THROW_TO_HOME},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, COMMAND_THROW_TO_HOME},
        {{SDL_SCANCODE_RIGHT}, COMMAND_THROW_TO_FIRST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        for (SDL_Scancode k : c.held) PushKey(k, true);
        PushKey(SDL_SCANCODE_RCTRL, true);
        EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_THROW_BUTTON_DOWN});
        // The steering stops while the throw key is down.
        EXPECT_EQ(report.directionCalls, 0);
        EXPECT_EQ(Frame().directionCalls, 0);
        PushKey(SDL_SCANCODE_RCTRL, false);
        EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{c.release});
        // Steering resumes in the very frame the throw key is let go, together with the throw
        // command.
        EXPECT_EQ(report.directionCalls, 1);
        for (SDL_Scancode k : c.held) PushKey(k, false);
        Frame();
    }
}

TEST_F(PlayerControlsTest, DirectionCallbackGivesHeldBitsVectorAndAngleEveryFrame) {
    Start();
    // Diagonal vectors have length 1, so each part is 1/sqrt(2) and moving diagonally is no
    // faster.
    const float h = 1.0f / std::sqrt(2.0f);
    // Held bits are right 1, left 2, up 4 and down 8. Right points to negative x, and the angle
    // runs from +z towards it: up and right give (-h, 0, h) and atan2(h, h) = pi/4. With opposites
    // held, right beats left and up beats down in the vector, while the bits keep both. Nothing
    // held gives the same angle as up, so only bits or vector tell them apart.
    const struct {
        std::vector<SDL_Scancode> held;
        uint32_t bits;
        Vec3 vector;
        float angle;
    } cases[] = {
        {{}, 0, Vec3(0, 0, 0), 0.0f},
        {{SDL_SCANCODE_UP}, 4, Vec3(0, 0, 1), 0.0f},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 5, Vec3(-h, 0, h), kPi / 4},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, 6, Vec3(h, 0, h), -kPi / 4},
        {{SDL_SCANCODE_DOWN}, 8, Vec3(0, 0, -1), kPi},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, 9, Vec3(-h, 0, -h), 3 * kPi / 4},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, 10, Vec3(h, 0, -h), -3 * kPi / 4},
        {{SDL_SCANCODE_RIGHT}, 1, Vec3(-1, 0, 0), kPi / 2},
        {{SDL_SCANCODE_LEFT}, 2, Vec3(1, 0, 0), -kPi / 2},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 3, Vec3(-1, 0, 0), kPi / 2},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, 12, Vec3(0, 0, 1), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        for (SDL_Scancode k : c.held) PushKey(k, true);
        // The second frame shows that a held direction is reported again without a new press.
        for (int frame = 0; frame < 2; ++frame) {
            Frame();
            ASSERT_EQ(report.directionCalls, 1);
            EXPECT_EQ(report.bits, c.bits);
            EXPECT_NEAR(report.vector.x, c.vector.x, 1e-6f);
            EXPECT_FLOAT_EQ(report.vector.y, 0.0f);
            EXPECT_NEAR(report.vector.z, c.vector.z, 1e-6f);
            EXPECT_NEAR(report.angle, c.angle, 1e-6f);
        }
        for (SDL_Scancode k : c.held) PushKey(k, false);
        Frame();
    }
}

TEST_F(PlayerControlsTest, DirectionLetGoThisFrameSetsItsReleasedBitOnce) {
    Start();
    Keys({SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, true);
    Frame();
    PushKey(SDL_SCANCODE_LEFT, false);
    // A released bit is the held bit shifted up by four: left is 2, so letting it go gives 32,
    // next to the 4 of the key still held.
    EXPECT_EQ(Frame().bits, 4u | 32u);
    EXPECT_EQ(Frame().bits, 4u);
    Keys({SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, true);
    Frame();
    Keys({SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, false);
    // Right, up and down give 16, 64 and 128. Released bits do not steer, so the vector is zero in
    // this frame.
    EXPECT_EQ(Frame().bits, 16u | 64u | 128u);
    EXPECT_EQ(report.vector.SqrLength(), 0.0f);
    EXPECT_EQ(Frame().bits, 0u);
}

TEST_F(PlayerControlsTest, RunnerOrdersAreSentEveryFrameAndTheShiftOnRelease) {
    Start();
    Frame();
    // Each of the three runner orders goes out every frame in this fixed order, as either its on
    // or its off code, so the unfiltered list is compared.
    EXPECT_EQ(report.commands, (std::vector<uint32_t>{COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS_OFF,
                                                      COMMAND_RETURN_RUNNERS_OFF}));
    const struct {
        SDL_Scancode key;
        std::vector<uint32_t> held;
    } cases[] = {
        {SDL_SCANCODE_HOME, {COMMAND_ADVANCE_RUNNERS, COMMAND_HOLD_RUNNERS_OFF, COMMAND_RETURN_RUNNERS_OFF}},
        {SDL_SCANCODE_PAGEDOWN, {COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS, COMMAND_RETURN_RUNNERS_OFF}},
        {SDL_SCANCODE_INSERT, {COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS_OFF, COMMAND_RETURN_RUNNERS}},
        {SDL_SCANCODE_END, {COMMAND_ADVANCE_RUNNERS_OFF, COMMAND_HOLD_RUNNERS_OFF, COMMAND_RETURN_RUNNERS_OFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PushKey(c.key, true);
        EXPECT_EQ(Frame().commands, c.held);
        // The same list comes again in the second frame because these orders follow the key's
        // state and not its edge. The End key changes nothing while held.
        EXPECT_EQ(Frame().commands, c.held);
        PushKey(c.key, false);
        Frame();
        // Only the End key sends the shift. The three off orders accompany it in the release
        // frame.
        EXPECT_EQ(report.Has(COMMAND_SHIFT_OUTFIELD), c.key == SDL_SCANCODE_END);
        EXPECT_TRUE(report.Has(COMMAND_ADVANCE_RUNNERS_OFF) && report.Has(COMMAND_HOLD_RUNNERS_OFF) &&
                    report.Has(COMMAND_RETURN_RUNNERS_OFF));
    }
}

TEST_F(PlayerControlsTest, NothingIsPolledWithoutACommandCallback) {
    Start();
    // The direction callback is still set here, yet it is not called either: the missing command
    // callback stops the whole poll.
    controls->mCommandCallback = nullptr;
    PushKey(SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_TRUE(report.commands.empty());
    EXPECT_EQ(report.directionCalls, 0);
}

TEST_F(PlayerControlsTest, PlayerTwoPlaysOnTheLetterKeys) {
    Start(1);
    Keys({SDL_SCANCODE_A, SDL_SCANCODE_W}, true);
    PushKey(SDL_SCANCODE_Z, true);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_START_PITCH});
    // A and W count as left (2) and up (4). Unlike the throw key, the pitch key does not stop the
    // steering.
    EXPECT_EQ(report.bits, 6u);
    PushKey(SDL_SCANCODE_Z, false);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SELECT_PITCH_LEFT_UP});
    PushKey(SDL_SCANCODE_LCTRL, true);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_THROW_BUTTON_DOWN});
    PushKey(SDL_SCANCODE_F, true);
    Frame();
    PushKey(SDL_SCANCODE_F, false);
    // The throw key is still down at this point, so the shift is sent regardless of it.
    EXPECT_TRUE(Frame().Has(COMMAND_SHIFT_OUTFIELD));
}

TEST_F(PlayerControlsTest, MouseButtonsAndLeftwardMotionActAsBindings) {
    Start();
    controls->SetBinding(PlayerControls::SLOT_SWING, MouseCode(1));
    // Mouse codes 0 to 2 are buttons, and 3 stands for leftward motion, which is why a direction
    // slot can be bound to it.
    controls->SetBinding(PlayerControls::SLOT_LEFT, MouseCode(3));
    controls->SetBinding(PlayerControls::SLOT_THROW, MouseCode(4));  // not a button: never true
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SWING_PRESS});
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{});
    PushMouseButton(SDL_BUTTON_RIGHT, false);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SWING_RELEASE});
    PushMouseButton(SDL_BUTTON_LEFT, true);  // a button nothing is bound to
    EXPECT_TRUE(Frame().Events().empty());
    PushMouseButton(SDL_BUTTON_LEFT, false);
    Frame();

    PushMouseMotion(-20, 0);
    EXPECT_EQ(Frame().bits, 2u);
    EXPECT_NEAR(report.angle, -kPi / 2, 1e-6f);
    PushMouseMotion(25, 0);
    // Left was true in the frame before and is false now, but the released bit 32 stays clear.
    EXPECT_EQ(Frame().bits, 0u);  // motion has no release edge
}

TEST_F(PlayerControlsTest, JoystickButtonsAndDirectionsOfTheBoundJoystickActAsBindings) {
    Start(0, 2);
    ASSERT_EQ(joystick->GetCount(), 2);
    // Low parts below 32 are joystick buttons and those from 32 to 35 are directions, 32 being up
    // and 33 right. Joystick 1 is the second one attached, hence the count check.
    controls->SetBinding(PlayerControls::SLOT_RIGHT, Joy(1, 33));
    controls->SetBinding(PlayerControls::SLOT_UP, Joy(1, 32));
    controls->SetBinding(PlayerControls::SLOT_PITCH, Joy(1, 3));
    controls->SetBinding(PlayerControls::SLOT_DOWN, Joy(1, 36));  // beyond the directions: never true

    // Joystick 0 moved: not the bound one.
    SetJoystickAxis(0, 0, 30000);
    EXPECT_EQ(Frame().bits, 0u);
    SetJoystickAxis(1, 0, 30000);
    EXPECT_EQ(Frame().bits, 1u);
    EXPECT_NEAR(report.angle, kPi / 2, 1e-6f);
    SetJoystickAxis(1, 1, -30000);
    EXPECT_EQ(Frame().bits, 5u);
    SetJoystickAxis(1, 1, 30000);  // down on the axis; the down slot is bound to nothing real
    // Up was held a frame ago and the axis has swung to the other side, so its released bit 64
    // appears. Bit 8 stays clear because code 36 can never be true.
    EXPECT_EQ(Frame().bits, 1u | 64u);

    SetJoystickButton(1, 3, true);
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_START_PITCH});
    SetJoystickButton(1, 3, false);
    // The kind of pitch comes from the bound slots too: right is held, and the axis pushed down
    // adds nothing.
    EXPECT_EQ(Frame().Events(), std::vector<uint32_t>{COMMAND_SELECT_PITCH_RIGHT});
    SetJoystickAxis(1, 0, 0);
    // In contrast to mouse motion, a joystick direction does have a release edge: right gives 16.
    EXPECT_EQ(Frame().bits, 16u);
}

// ---- bindings as stored text

class PlayerBindingsTest : public ::testing::Test {
protected:
    // Declared before the settings object so that it is built first and destroyed last.
    ScratchSettings store;
    GameSettings settings;
    // A plain pointer carries no length; 11 is the number of slots, ten in the main text and one
    // in the extra text.
    static std::vector<uint32_t> Vec(const uint32_t* b) { return std::vector<uint32_t>(b, b + 11); }
};

TEST_F(PlayerBindingsTest, DefaultsAreStoredInTheirOwnOrderAndReadBack) {
    // The text swaps the second and third slots: 208, 203, 200 in memory is written as "208 200
    // 203". The eleventh slot goes into a text of its own.
    const struct {
        int player;
        std::vector<uint32_t> slots;
        const char* keys;
        const char* ext01;
    } cases[] = {
        {0, {208, 203, 200, 28, 205, 57, 157, 199, 207, 209, 210}, "208 200 203 28 205 57 157 199 207 209", "210"},
        {1, {31, 30, 17, 44, 32, 57, 29, 45, 33, 19, 18}, "31 17 30 44 32 57 29 45 33 19", "18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        uint32_t b[11] = {};
        PlayerControls::LoadBindings(c.player, b);
        EXPECT_EQ(Vec(b), c.slots);
        // Reading without a stored value stores the defaults.
        char keys[260] = {}, ext01[260] = {};
        if (c.player == 0) {
            EXPECT_TRUE(settings.GetPlayerOneKeys(keys, "x"));
            EXPECT_TRUE(settings.GetPlayerOneExt01Keys(ext01, "x"));
        } else {
            EXPECT_TRUE(settings.GetPlayerTwoKeys(keys, "x"));
            EXPECT_TRUE(settings.GetPlayerTwoExt01Keys(ext01, "x"));
        }
        EXPECT_STREQ(keys, c.keys);
        EXPECT_STREQ(ext01, c.ext01);
        EXPECT_EQ(PlayerControls::FormatKeys(b), c.keys);
        EXPECT_EQ(PlayerControls::FormatExt01Keys(b), c.ext01);
        PlayerControls controls(c.player);
        EXPECT_EQ(Vec(controls.GetBindings()), c.slots);
    }
}

TEST_F(PlayerBindingsTest, SavedBindingsOfEveryDeviceKindReadBackForTheirPlayerOnly) {
    // The values sit at the edges of what is accepted: keys 1 and 255, mouse codes 0 and 3,
    // joystick button 31 and direction 35.
    const uint32_t mine[11] = {Joy(0, 34), Joy(0, 35), Joy(0, 32), Joy(3, 31), Joy(0, 33), MouseCode(0),
                               MouseCode(2), 1, 255, Joy(1, 0), MouseCode(3)};
    PlayerControls::SaveBindings(1, mine);
    char keys[260] = {};
    ASSERT_TRUE(settings.GetPlayerTwoKeys(keys, ""));
    // Joystick 3 with button 31 gives 5 * 65536 + 31 = 327711. The last binding, 65539, is missing
    // here because it belongs to the extra text.
    EXPECT_STREQ(keys, "131106 131104 131107 327711 131105 65536 65538 1 255 196608");
    uint32_t back[11] = {};
    PlayerControls::LoadBindings(1, back);
    EXPECT_EQ(Vec(back), Vec(mine));
    uint32_t one[11] = {};
    // Nothing was saved for player one, so the load must give defaults and not player two's codes.
    PlayerControls::LoadBindings(0, one);
    uint32_t defaults[11] = {};
    PlayerControls::DefaultBindings(0, defaults);
    EXPECT_EQ(Vec(one), Vec(defaults));
    // Any player number but 0 is player two.
    PlayerControls::SaveBindings(7, defaults);
    PlayerControls::LoadBindings(1, back);
    EXPECT_EQ(Vec(back), Vec(defaults));
}

TEST_F(PlayerBindingsTest, ShortTextsLeaveSlotsAndBadCodesFallBackToTheDefault) {
    // The marks are distinct and lie above the key range, so a slot that was left alone can be
    // told from one that was read or reset. They also show that only numbers found in the text are
    // checked.
    const uint32_t start[11] = {900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910};  // marks
    const struct {
        const char* keys;
        const char* ext01;
        // Expected values are in slot order, not text order: "1 2 3" ends as 1, 3, 2. A bad entry
        // still uses up its place: 65540 is third in the text, so slot 1 falls back to 203, and
        // the 9 at the end still reaches slot 9. Of the extra text only the first number counts.
        std::vector<uint32_t> expected;
    } cases[] = {
        // Missing numbers leave their slots as they were.
        {"1 2 3", "", {1, 3, 2, 903, 904, 905, 906, 907, 908, 909, 910}},
        {"", "44", {900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 44}},
        {"  5\t6  ", "7 8", {5, 901, 6, 903, 904, 905, 906, 907, 908, 909, 7}},
        // A key above 255, mouse codes above 3, joystick codes above 35, negative numbers, words and
        // numbers beyond 32 bits are not bindings: their slots take player one's defaults.
        {"256 65539 65540 131107 131108 -1 x 4294967296 12ab 9", "99999999999",
         {208, 203, 65539, 131107, 205, 57, 157, 199, 207, 9, 210}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(settings.SetPlayerOneKeys(c.keys));
        ASSERT_TRUE(settings.SetPlayerOneExt01Keys(c.ext01));
        uint32_t b[11];
        // Filled afresh for each case, because the load keeps whatever the array holds in slots
        // the text does not reach.
        std::copy(start, start + 11, b);
        PlayerControls::LoadBindings(0, b);
        EXPECT_EQ(Vec(b), c.expected);
    }
}

}  // namespace
