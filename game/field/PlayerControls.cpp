/*
 * Turns the state of one player's keys, mouse and joysticks into game commands, frame by frame.
 * Poll puts questions to the binding slots through Ask; AskCode splits a code into device and low
 * word and asks the matching device; the answers leave through the two callbacks. The bindings are
 * kept as decimal text in the settings: ParseKeys and FormatKeys share one slot order, so what one
 * writes the other reads back into the same slots. The constructor loads the bindings and borrows
 * the devices, and the owner must set the command callback before Poll does anything.
 */
#include "game/field/PlayerControls.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"

namespace {

// Scan codes in the numbering the keyboard bindings use. Poll asks for these keys directly, so
// rebinding the slots does not move the reset combination.
constexpr int KEY_R = 19;
constexpr int KEY_LEFT_ALT = 56;
constexpr int KEY_RIGHT_ALT = 184;

// Stored in the order of kKeysOrder, not of the slots: player one's text begins 208 200 203, which
// goes to slots 0, 2 and 1, so down is 208, up is 200 and left is 203.
constexpr const char* kDefaultKeys[2] = {"208 200 203 28 205 57 157 199 207 209", "31 17 30 44 32 57 29 45 33 19"};
constexpr const char* kDefaultExt01Keys[2] = {"210", "18"};

// The slots of the first stored text, in its order; the second text holds slot 10 alone.
constexpr int kKeysOrder[10] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};

constexpr float kPi = 3.14159265358979f;

// Every number but 0 counts as the second player, which keeps the index inside the two-entry
// tables.
int PlayerIndex(int player) { return player == 0 ? 0 : 1; }

// Reads the next blank-separated token as a decimal number. False at the end of the text; a token
// that is not a number within 32 bits answers true with 'valid' false.
bool NextNumber(const char*& p, bool& valid, uint32_t& value) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    // With nothing but blanks left, valid and value stay as the caller set them.
    if (*p == '\0') return false;
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    // The copy ends in a zero byte right after the token, so the test of *end below can refuse a
    // number with something stuck to it, such as 28x.
    const std::string token(start, p);
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(token.c_str(), &end, 10);
    // The number is read in 64 bits so that the range can be tested before it is narrowed:
    // 4294967295 passes, while 4294967296 and -1 are refused.
    valid = errno == 0 && end != token.c_str() && *end == '\0' && parsed >= 0 && parsed <= 0xFFFFFFFFll;
    value = valid ? static_cast<uint32_t>(parsed) : 0;
    return true;
}

}  // namespace

PlayerControls::PlayerControls(int player) {
    // The array is zero before this call, so a slot whose number is missing from the stored text
    // ends up with code 0.
    LoadBindings(player, mBindings);
    const float h = 1.0f / std::sqrt(2.0f);
    // Unit vectors in steps of 45 degrees, going from up (+z) by way of right (-x) to down (-z)
    // and left (+x). With h about 0.7071 the diagonals have length 1 like the others.
    mDirections[0] = Vec3(0.0f, 0.0f, 1.0f);
    mDirections[1] = Vec3(-h, 0.0f, h);
    mDirections[2] = Vec3(-1.0f, 0.0f, 0.0f);
    mDirections[3] = Vec3(-h, 0.0f, -h);
    mDirections[4] = Vec3(0.0f, 0.0f, -1.0f);
    mDirections[5] = Vec3(h, 0.0f, -h);
    mDirections[6] = Vec3(1.0f, 0.0f, 0.0f);
    mDirections[7] = Vec3(h, 0.0f, h);
    SetDevices(gGameServices.GetMouse(), gGameServices.GetJoyStick());
}

const char* PlayerControls::DefaultKeys(int player) { return kDefaultKeys[PlayerIndex(player)]; }
const char* PlayerControls::DefaultExt01Keys(int player) { return kDefaultExt01Keys[PlayerIndex(player)]; }

// Every device number from 2 up counts as a joystick. For example 65539 is device 1 with low word
// 3 and is accepted, while 65540 has low word 4 and is refused.
bool PlayerControls::IsValidBinding(uint32_t code) {
    const uint32_t device = code >> 16, low = code & 0xFFFFu;
    if (device == 0) return low <= 255;
    if (device == 1) return low <= 3;
    return low <= 35;
}

void PlayerControls::DefaultBindings(int player, uint32_t bindings[SLOT_COUNT]) {
    // ParseKeys leaves a slot its texts do not reach untouched, so clearing first keeps the
    // caller's old values out of the result.
    for (int i = 0; i < SLOT_COUNT; ++i) bindings[i] = 0;
    ParseKeys(player, DefaultKeys(player), DefaultExt01Keys(player), bindings);
}

void PlayerControls::ParseKeys(int player, const char* keys, const char* ext01, uint32_t bindings[SLOT_COUNT]) {
    uint32_t defaults[SLOT_COUNT] = {};
    const char* texts[2] = {DefaultKeys(player), DefaultExt01Keys(player)};
    // A null text reads as an empty one, and so leaves its slots as they are.
    const char* given[2] = {keys ? keys : "", ext01 ? ext01 : ""};
    for (int pass = 0; pass < 2; ++pass) {
        // The defaults first (they are always well formed), then the given texts over them.
        uint32_t* target = pass == 0 ? defaults : bindings;
        // Part 0 is the text of ten numbers, part 1 the text that holds the return slot alone.
        for (int part = 0; part < 2; ++part) {
            const char* p = pass == 0 ? texts[part] : given[part];
            const int count = part == 0 ? 10 : 1;
            for (int k = 0; k < count; ++k) {
                bool valid = false;
                uint32_t value = 0;
                // A short text ends its own part only: three numbers fill slots 0, 2 and 1, and
                // the second text is still read.
                if (!NextNumber(p, valid, value)) break;
                const int slot = part == 0 ? kKeysOrder[k] : SLOT_RETURN;
                // For player one a first number of 300 is no key code, so slot 0 gets its default,
                // 208. In the first pass the target is the defaults array itself.
                target[slot] = valid && IsValidBinding(value) ? value : defaults[slot];
            }
        }
    }
}

void PlayerControls::LoadBindings(int player, uint32_t bindings[SLOT_COUNT]) {
    GameSettings local;
    // When the services hold no settings, the local object answers in their place, so the calls
    // below need no null test.
    const GameSettings* settings = gGameServices.settings ? gGameServices.settings : &local;
    char keys[260] = {}, ext01[260] = {};
    if (player == 0) {
        settings->GetPlayerOneKeys(keys, DefaultKeys(0));
        settings->GetPlayerOneExt01Keys(ext01, DefaultExt01Keys(0));
    } else {
        settings->GetPlayerTwoKeys(keys, DefaultKeys(1));
        settings->GetPlayerTwoExt01Keys(ext01, DefaultExt01Keys(1));
    }
    // Ends both texts whatever the getters wrote, so that the parser cannot run past the buffers.
    keys[sizeof keys - 1] = ext01[sizeof ext01 - 1] = '\0';
    ParseKeys(player, keys, ext01, bindings);
}

std::string PlayerControls::FormatKeys(const uint32_t bindings[SLOT_COUNT]) {
    std::string text;
    // Walking kKeysOrder puts each number at the place from which ParseKeys reads it back.
    for (int k = 0; k < 10; ++k) {
        if (k) text += ' ';
        text += std::to_string(bindings[kKeysOrder[k]]);
    }
    return text;
}

std::string PlayerControls::FormatExt01Keys(const uint32_t bindings[SLOT_COUNT]) {
    return std::to_string(bindings[SLOT_RETURN]);
}

void PlayerControls::SaveBindings(int player, const uint32_t bindings[SLOT_COUNT]) {
    GameSettings local;
    const GameSettings* settings = gGameServices.settings ? gGameServices.settings : &local;
    const std::string keys = FormatKeys(bindings), ext01 = FormatExt01Keys(bindings);
    if (player == 0) {
        settings->SetPlayerOneKeys(keys.c_str());
        settings->SetPlayerOneExt01Keys(ext01.c_str());
    } else {
        settings->SetPlayerTwoKeys(keys.c_str());
        settings->SetPlayerTwoExt01Keys(ext01.c_str());
    }
}

bool PlayerControls::AskCode(uint32_t code, Question question) const {
    const uint32_t device = code >> 16;
    const int low = static_cast<int>(code & 0xFFFFu);
    if (device == 0) {
        // The range is tested before the key is asked, and without key states all keyboard
        // bindings answer false.
        if (low > 255 || !nixKeyMapper::GetCurrentKeyStates()) return false;
        switch (question) {
            case HELD: return nixKeyMapper::IsKeyDown(low);
            case WENT_DOWN: return nixKeyMapper::KeyPressed(low);
            case WENT_UP: return nixKeyMapper::KeyReleased(low);
        }
        return false;
    }
    if (device == 1) {
        if (!mMouse) return false;
        // Motion has no press or release here, so a slot that is asked for one, such as swing,
        // stays silent when bound to code 65539.
        if (low == 3) return question == HELD && mMouse->XDecreased();
        if (low > 2) return false;
        switch (question) {
            case HELD: return mMouse->ButtonDown(low);
            case WENT_DOWN: return mMouse->ButtonPressed(low);
            case WENT_UP: return mMouse->ButtonReleased(low);
        }
        return false;
    }
    if (!mJoyStick || low > 35) return false;
    // Devices 0 and 1 have returned above, so this starts at 0: code 131072 is device 2, which is
    // joystick 0, button 0.
    const int j = static_cast<int>(device) - 2;
    if (low < 32) {
        switch (question) {
            case HELD: return mJoyStick->ButtonDown(low, j);
            case WENT_DOWN: return mJoyStick->ButtonPressed(low, j);
            case WENT_UP: return mJoyStick->ButtonReleased(low, j);
        }
        return false;
    }
    // A direction is held by the sign of its axis, with y negative for up, while presses and
    // releases come from the joystick's own tests. The default case is 35, since larger numbers
    // were turned away above.
    switch (low) {
        case 32:
            return question == HELD ? mJoyStick->GetY(j) < 0
                                    : question == WENT_DOWN ? mJoyStick->UpPressed(j) : mJoyStick->UpReleased(j);
        case 33:
            return question == HELD ? mJoyStick->GetX(j) > 0
                                    : question == WENT_DOWN ? mJoyStick->RightPressed(j) : mJoyStick->RightReleased(j);
        case 34:
            return question == HELD ? mJoyStick->GetY(j) > 0
                                    : question == WENT_DOWN ? mJoyStick->DownPressed(j) : mJoyStick->DownReleased(j);
        default:
            return question == HELD ? mJoyStick->GetX(j) < 0
                                    : question == WENT_DOWN ? mJoyStick->LeftPressed(j) : mJoyStick->LeftReleased(j);
    }
}

bool PlayerControls::Ask(int slot, Question question) const { return AskCode(mBindings[slot], question); }

void PlayerControls::Send(uint32_t code, float time, float dt) {
    // Tested at each send, so a handler that clears the callback during a poll stops the commands
    // that would follow.
    if (mCommandCallback) mCommandCallback(code, time, dt, mCommandContext);
}

void PlayerControls::Poll(float time, float dt) {
    if (!mCommandCallback) return;

    // R and one of the Alt keys must both answer released in the same poll. The reset then ends
    // the poll, so that neither the runner states nor a direction go out with it.
    if (nixKeyMapper::KeyReleased(KEY_R) &&
        (nixKeyMapper::KeyReleased(KEY_LEFT_ALT) || nixKeyMapper::KeyReleased(KEY_RIGHT_ALT))) {
        Send(COMMAND_RESET_PLAY, time, dt);
        return;
    }

    // Read once, so that the pitch, the throw and the direction callback of this frame all judge
    // the same directions.
    const bool left = Ask(SLOT_LEFT, HELD), right = Ask(SLOT_RIGHT, HELD);
    const bool up = Ask(SLOT_UP, HELD), down = Ask(SLOT_DOWN, HELD);

    if (Ask(SLOT_SWING, WENT_DOWN)) Send(COMMAND_SWING_PRESS, time, dt);
    else if (Ask(SLOT_SWING, WENT_UP)) Send(COMMAND_SWING_RELEASE, time, dt);

    // The kind of pitch is taken from the directions held at the release. Two opposite directions
    // held together select no pitch at all.
    if (Ask(SLOT_PITCH, WENT_DOWN)) {
        Send(COMMAND_START_PITCH, time, dt);
    } else if (Ask(SLOT_PITCH, WENT_UP) && !(left && right) && !(up && down)) {
        // Nine kinds on a three-by-three grid of the directions.
        const int column = left ? 1 : right ? 2 : 0;
        const int row = up ? 1 : down ? 2 : 0;
        // Right and down give column 2 and row 2, so 2 * 3 + 2 = 8, the last of the nine; no
        // direction gives 0.
        Send(COMMAND_SELECT_PITCH + column * 3 + row, time, dt);
    }

    if (Ask(SLOT_THROW, WENT_DOWN)) {
        Send(COMMAND_THROW_BUTTON_DOWN, time, dt);
    } else if (Ask(SLOT_THROW, WENT_UP)) {
        // The order settles combined directions: left and up together throw to third. With no
        // direction held the throw goes to second.
        Send(left ? COMMAND_THROW_TO_THIRD
             : up ? COMMAND_THROW_TO_SECOND
             : down ? COMMAND_THROW_TO_HOME
             : right ? COMMAND_THROW_TO_FIRST
             : COMMAND_THROW_TO_SECOND,
             time, dt);
    }

    // While the throw button is held the directions aim the throw, so they are not reported.
    // Otherwise the callback comes each frame, with no bits and a zero vector when nothing is
    // pressed.
    if (!Ask(SLOT_THROW, HELD) && mDirectionCallback) {
        uint32_t bits = 0;
        if (right) bits |= RIGHT_HELD;
        if (left) bits |= LEFT_HELD;
        if (up) bits |= UP_HELD;
        if (down) bits |= DOWN_HELD;
        if (!right && Ask(SLOT_RIGHT, WENT_UP)) bits |= RIGHT_RELEASED;
        if (!left && Ask(SLOT_LEFT, WENT_UP)) bits |= LEFT_RELEASED;
        if (!up && Ask(SLOT_UP, WENT_UP)) bits |= UP_RELEASED;
        if (!down && Ask(SLOT_DOWN, WENT_UP)) bits |= DOWN_RELEASED;
        Vec3 vector = Vec3::ZERO;
        float angle = 0.0f;
        // Up wins over down and right over left. The angle counts from up, positive to the right:
        // down and left give -3/4 pi with vector 5.
        if (up) {
            if (right) vector = mDirections[1], angle = kPi / 4;
            else if (left) vector = mDirections[7], angle = -kPi / 4;
            else vector = mDirections[0], angle = 0.0f;
        } else if (down) {
            if (right) vector = mDirections[3], angle = 3 * kPi / 4;
            else if (left) vector = mDirections[5], angle = -3 * kPi / 4;
            else vector = mDirections[4], angle = kPi;
        } else if (right) {
            vector = mDirections[2], angle = kPi / 2;
        } else if (left) {
            vector = mDirections[6], angle = -kPi / 2;
        }
        mDirectionCallback(bits, &vector, angle, time, dt, mDirectionContext);
    }

    if (Ask(SLOT_SHIFT, WENT_UP)) Send(COMMAND_SHIFT_OUTFIELD, time, dt);
    // The three runner commands are sent every frame as an on or off state, so the receiver need
    // not remember presses.
    Send(Ask(SLOT_ADVANCE, HELD) ? COMMAND_ADVANCE_RUNNERS : COMMAND_ADVANCE_RUNNERS_OFF, time, dt);
    Send(Ask(SLOT_HOLD, HELD) ? COMMAND_HOLD_RUNNERS : COMMAND_HOLD_RUNNERS_OFF, time, dt);
    Send(Ask(SLOT_RETURN, HELD) ? COMMAND_RETURN_RUNNERS : COMMAND_RETURN_RUNNERS_OFF, time, dt);
}
