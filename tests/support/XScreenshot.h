#pragma once
// Pictures of a window of the X server the tests run under, taken with xwd, and the keys and clicks
// sent to it with xdotool: what a player at the screen would see and do.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct XPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first

    bool Empty() const { return rgb.empty(); }
    void At(int x, int y, int* r, int* g, int* b) const;
    // The share (0-1) of the rectangle's pixels within 'tolerance' of the colour in each channel.
    double Share(int left, int top, int right, int bottom, int r, int g, int b, int tolerance = 24) const;
    // Writes a binary PPM; false when the file cannot be written.
    bool SavePpm(const std::string& path) const;
};

// A picture of the game's window read in the game's own 640 x 480 pixels, whatever its size.
struct GameScreen {
    XPicture picture;
    double Share(int left, int top, int right, int bottom, int r, int g, int b, int tolerance = 24) const {
        double sx = picture.width / 640.0, sy = picture.height / 480.0;
        return picture.Share(int(left * sx), int(top * sy), int(right * sx), int(bottom * sy), r, g, b, tolerance);
    }
    // The menus' light panel behind the button texts, and the gold title above it.
    bool IsMenu() const { return Share(60, 380, 600, 400, 236, 230, 208) > 0.9 && Share(90, 15, 550, 55, 240, 196, 72) > 0.05; }
    // The focused button's text colour within a rectangle.
    bool Focused(int left, int top, int right, int bottom) const { return Share(left, top, right, bottom, 0xF5, 0x36, 0x08, 40) > 0.02; }
};

// An X server of the test's own, so that keys, clicks and the keyboard focus reach no other test's
// window: while it lives, DISPLAY names it (and is given back afterwards).
class PrivateXServer {
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool Running() const { return mPid > 0 && !mDisplay.empty(); }

private:
    pid_t mPid = -1;
    std::string mDisplay, mOldDisplay;
    bool mHadDisplay = false;
};

namespace XDriver {
// The first window of the process, 0 while it has none.
unsigned long FindWindow(pid_t pid);
// The window's picture; empty when it cannot be taken.
XPicture Capture(unsigned long window);
// Keyboard focus to the window, then the key held for a few frames (xdotool key names: "Return").
bool Key(unsigned long window, const std::string& key);
// A left click at the window's (x, y).
bool Click(unsigned long window, int x, int y);
// Whether the tools are installed.
bool Available();
}  // namespace XDriver
