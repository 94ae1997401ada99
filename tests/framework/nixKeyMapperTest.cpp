/*
 * Feeds SDL key and focus events through the platform and checks what the mapper's static queries
 * answer after each poll. The fixture connects one mapper to a window, gives that window the focus
 * and polls once, so a test body starts with an acquired keyboard. A test then pushes events,
 * calls Frame() to pump and poll, and reads the answers. Press and release are differences between
 * the last two polls, so the number of frames between an event and a check is part of each
 * expectation. That pair of states is shared by all mapper objects.
 */
#include "framework/nixKeyMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/SdlInputFixture.h"

namespace {

class KeyMapperTest : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        keyboard = std::make_unique<nixKeyMapper>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // unconnected mapper.
        ASSERT_TRUE(keyboard->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        PushFocus(true);
        // The first poll in front acquires the keyboard; it reads from the next one on.
        Frame();
    }
    void TearDown() override {
        // The mapper goes while the base fixture is still set up, the reverse of SetUp. A test may
        // have emptied the pointer already; resetting it again does nothing.
        keyboard.reset();
        SdlInputFixture::TearDown();
    }
    // Pumping comes first so that the poll takes in the events pushed since the last frame.
    void Frame() {
        Pump();
        nixKeyMapper::Poll();
    }
    std::unique_ptr<nixKeyMapper> keyboard;
};

TEST_F(KeyMapperTest, HeldKeyIsPressedInItsFirstFrameOnlyAndReleasedInTheFrameAfterItIsLetGo) {
    // This is the first poll that reads, so the press below is compared with a state in which no
    // key is down.
    Frame();
    PushKey(SDL_SCANCODE_SPACE, true);
    // Frame 0 compares down with up and reports a press; frames 1 and 2 compare down with down, so
    // the key is held but not pressed.
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_TRUE(nixKeyMapper::IsKeyDown(DIK_SPACE)) << frame;
        EXPECT_EQ(nixKeyMapper::KeyPressed(DIK_SPACE), frame == 0) << frame;
        EXPECT_EQ(nixKeyMapper::AnyKeyPressed(), frame == 0) << frame;
        EXPECT_FALSE(nixKeyMapper::KeyReleased(DIK_SPACE)) << frame;
    }
    PushKey(SDL_SCANCODE_SPACE, false);
    Frame();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_SPACE));
    EXPECT_TRUE(nixKeyMapper::KeyReleased(DIK_SPACE));
    EXPECT_TRUE(nixKeyMapper::AnyKeyReleased());
    // The second poll after the release compares up with up, which ends the release report.
    Frame();
    EXPECT_FALSE(nixKeyMapper::KeyReleased(DIK_SPACE));
    EXPECT_FALSE(nixKeyMapper::AnyKeyReleased());
}

// A tap that begins and ends between two polls is read as pressed at the next poll, and only there.
TEST_F(KeyMapperTest, PressAndReleaseBetweenTwoPollsAreSeenOnceAtTheNextPoll) {
    Frame();
    PushKey(SDL_SCANCODE_A, true);
    // Both events are pumped before one poll, when the key is already up again. Looking at its
    // final position alone would lose the tap.
    PushKey(SDL_SCANCODE_A, false);
    Frame();
    EXPECT_TRUE(nixKeyMapper::AnyKeyPressed());
    Frame();
    EXPECT_FALSE(nixKeyMapper::AnyKeyPressed());
}

// Every key the default bindings and the menus use, with the code the stored bindings hold.
TEST_F(KeyMapperTest, EachKeyArrivesUnderItsKeyCodeAndNoOther) {
    struct Case {
        SDL_Scancode scancode;
        int code;
    };
    // Keys that come in two places differ by 128: Ctrl is 29 on the left and 157 on the right,
    // Enter 28 and 156 on the keypad, keypad 8 is 72 and Up is 200. Mixing up such a pair would
    // break stored bindings.
    const Case cases[] = {
        {SDL_SCANCODE_A, 30},          {SDL_SCANCODE_S, 31},       {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_W, 17},          {SDL_SCANCODE_Z, 44},       {SDL_SCANCODE_X, 45},
        {SDL_SCANCODE_F, 33},          {SDL_SCANCODE_R, 19},       {SDL_SCANCODE_E, 18},
        {SDL_SCANCODE_Q, 16},          {SDL_SCANCODE_M, 50},       {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_5, 6},        {SDL_SCANCODE_9, 10},
        {SDL_SCANCODE_0, 11},          {SDL_SCANCODE_UP, 200},     {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_LEFT, 203},      {SDL_SCANCODE_RIGHT, 205},  {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_RCTRL, 157},  {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 184},      {SDL_SCANCODE_HOME, 199},   {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},    {SDL_SCANCODE_KP_0, 82},    {SDL_SCANCODE_KP_1, 79},
        {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_KP_4, 75},    {SDL_SCANCODE_KP_5, 76},
        {SDL_SCANCODE_KP_6, 77},       {SDL_SCANCODE_KP_8, 72},    {SDL_SCANCODE_KP_9, 73},
        {SDL_SCANCODE_KP_ENTER, 156},  {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F12, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        EXPECT_EQ(PlatformKeyCodeForScancode(c.scancode), c.code);
        PushKey(c.scancode, true);
        Frame();
        const uint8_t* states = nixKeyMapper::GetCurrentKeyStates();
        // Fatal, because the loop below reads through this pointer.
        ASSERT_NE(states, nullptr);
        // Bit 0x80 marks a key as down. Comparing for equality at all 256 codes catches a missing
        // key as well as a stray one: for Space, entry 57 must have the bit and the other 255 must
        // not.
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ((states[code] & 0x80) != 0, code == c.code) << "code " << code;
        EXPECT_TRUE(nixKeyMapper::KeyPressed(c.code));
        // Each key is let go before the next case, or the next scan would find two keys down.
        PushKey(c.scancode, false);
        Frame();
        EXPECT_TRUE(nixKeyMapper::KeyReleased(c.code));
    }
}

TEST_F(KeyMapperTest, KeysWithoutACodeChangeNothing) {
    PushKey(SDL_SCANCODE_AC_BACK, true);
    PushKey(SDL_SCANCODE_VOLUMEUP, true);
    Frame();
    EXPECT_FALSE(nixKeyMapper::AnyKeyPressed());
    // One below the first scancode and one past the last both answer 0, which no key in the table
    // above uses.
    EXPECT_EQ(PlatformKeyCodeForScancode(-1), 0);
    EXPECT_EQ(PlatformKeyCodeForScancode(SDL_NUM_SCANCODES), 0);
}

TEST_F(KeyMapperTest, OutOfRangeCodesAreNeverDown) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    Frame();
    // Escape has code 1 and is held on purpose: -255 and 257 both have 1 as their low byte, so a
    // lookup that cut the code down to a byte would wrongly find Escape down.
    for (int code : {-1, -255, 256, 257, 1000, 0x7FFFFFFF}) {
        EXPECT_FALSE(nixKeyMapper::IsKeyDown(code)) << code;
        EXPECT_FALSE(nixKeyMapper::KeyPressed(code)) << code;
        EXPECT_FALSE(nixKeyMapper::KeyReleased(code)) << code;
    }
    EXPECT_TRUE(nixKeyMapper::IsKeyDown(DIK_ESCAPE));
}

TEST_F(KeyMapperTest, ClearedKeyReadsUpUntilTheNextPollWhichReportsItPressedAgain) {
    PushKey(SDL_SCANCODE_RETURN, true);
    Frame();
    // The second frame turns the press into a plain hold, so the press reported at the end can
    // only come from the clearing.
    Frame();
    nixKeyMapper::ClearKeyStates();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_RETURN));
    EXPECT_FALSE(nixKeyMapper::KeyPressed(DIK_RETURN));
    // No release is reported either, so clearing must not leave the key down in the earlier state.
    // The key is still held, and the next poll therefore sees it go from up to down.
    EXPECT_FALSE(nixKeyMapper::KeyReleased(DIK_RETURN));
    Frame();
    EXPECT_TRUE(nixKeyMapper::KeyPressed(DIK_RETURN));
}

// Key down, key up, then the window goes to the background. The buffer the next poll reads into
// still holds the key down from two polls ago; it must not come back as a press.
TEST_F(KeyMapperTest, FailedPollWhileInactiveReadsAsNothingPressed) {
    PushKey(SDL_SCANCODE_UP, true);
    Frame();
    PushKey(SDL_SCANCODE_UP, false);
    Frame();
    PushFocus(false);
    Frame();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_UP));
    EXPECT_FALSE(nixKeyMapper::KeyPressed(DIK_UP));
    EXPECT_FALSE(nixKeyMapper::AnyKeyPressed());
}

TEST_F(KeyMapperTest, NoInputWhileTheWindowIsInactiveAndHeldKeysDoNotStick) {
    PushKey(SDL_SCANCODE_LSHIFT, true);
    Frame();
    // Without this check the later expectation that Shift is up would also pass if it had never
    // arrived.
    ASSERT_TRUE(nixKeyMapper::IsKeyDown(DIK_LSHIFT));
    PushFocus(false);
    PushKey(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_LSHIFT));
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_A));
    // A second poll makes sure that A, pressed in the background, does not turn up late.
    Frame();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_A));
    // Back in front: keys pressed from now on count; Shift was let go elsewhere.
    PushFocus(true);
    // B is pushed after the focus event and has to count at the very next poll. No release of
    // Shift is ever pushed, so its state must have been dropped with the focus.
    PushKey(SDL_SCANCODE_B, true);
    Frame();
    EXPECT_TRUE(nixKeyMapper::KeyPressed(DIK_B));
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_LSHIFT));
}

TEST_F(KeyMapperTest, TwoKeyboardObjectsShareOneDeviceAndOneStatePair) {
    auto second = std::make_unique<nixKeyMapper>();
    EXPECT_TRUE(second->Connect(nullptr, Window()));
    PushKey(SDL_SCANCODE_D, true);
    // Pumps without polling, so that the poll made through the second object is the only one
    // before the check.
    Pump();
    second->Poll();
    EXPECT_TRUE(keyboard->KeyPressed(DIK_D));
    // Polling through either object advances the shared pair: D is now down in both states, so it
    // is held and no longer pressed. Polling once per object in a frame would therefore swallow
    // presses.
    keyboard->Poll();
    EXPECT_TRUE(second->IsKeyDown(DIK_D));
    EXPECT_FALSE(second->KeyPressed(DIK_D));
    // The device lives while either object does.
    second.reset();
    PushKey(SDL_SCANCODE_D, false);
    Frame();
    EXPECT_TRUE(nixKeyMapper::KeyReleased(DIK_D));
}

TEST_F(KeyMapperTest, AfterTheLastKeyboardGoesEveryQueryAnswersFalse) {
    PushKey(SDL_SCANCODE_S, true);
    Frame();
    keyboard.reset();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_S));
    EXPECT_EQ(nixKeyMapper::GetCurrentKeyStates(), nullptr);
    EXPECT_FALSE(nixDirectInput::Exists());
    // A new keyboard starts from a clean state.
    keyboard = std::make_unique<nixKeyMapper>();
    ASSERT_TRUE(keyboard->Connect(nullptr, Window()));
    PushFocus(true);
    Frame();
    PushKey(SDL_SCANCODE_D, true);
    Frame();
    // S was never released, so it would show here if the old keyboard's state had carried over.
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_S));
    EXPECT_TRUE(nixKeyMapper::KeyPressed(DIK_D));
}

// Uses no fixture, so Connect() is never called: constructing a mapper does not create the device,
// and polling without one must be harmless.
TEST(KeyMapperUnconnected, AnswersFalseAndPollDoesNothing) {
    nixKeyMapper keyboard;
    nixKeyMapper::Poll();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_SPACE));
    EXPECT_FALSE(nixKeyMapper::AnyKeyPressed());
    EXPECT_EQ(nixKeyMapper::GetCurrentKeyStates(), nullptr);
    EXPECT_FALSE(nixDirectInput::Exists());
}

}  // namespace
