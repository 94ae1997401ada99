/*
 * Drives and observes X windows through command-line programs. PrivateXServer starts Xvfb and
 * points DISPLAY at it; xdotool and xwd inherit that variable, so the XDriver functions act on
 * whichever server it names. FindWindow turns a process id into the window id that Capture, Key
 * and Click take, and Capture decodes the dump into an XPicture whose methods read and compare
 * pixels. The server must exist before the program under test starts, or that program inherits
 * another display.
 */
#include "tests/support/XScreenshot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Appends by length, so the zero bytes of a binary dump survive. A command that cannot be started
// gives an empty string, and the exit status is not reported.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Puts the bytes together in the dump's order, whatever the host's: 00 00 00 07 is 7 with msb set.
// Reading past the end gives 0.
uint32_t Word(const std::string& d, size_t at, bool msb) {
    if (at + 4 > d.size()) return 0;
    auto b = [&](size_t i) { return uint32_t(uint8_t(d[at + i])); };
    return msb ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
}

// The position of the lowest set bit: 0xFF00 gives 8. A zero mask gives 0 instead of looping
// forever.
int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

void Hold() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

}  // namespace

// Does no range check: x and y must lie inside the picture.
void XPicture::At(int x, int y, int* r, int* g, int* b) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    *r = p[0], *g = p[1], *b = p[2];
}

double XPicture::Share(int left, int top, int right, int bottom, int r, int g, int b, int tolerance) const {
    int hits = 0, all = 0;
    // The rectangle is clipped to the picture, with right and bottom excluded; if nothing is left,
    // the share is 0.
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            int pr, pg, pb;
            At(x, y, &pr, &pg, &pb);
            ++all;
            hits += std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
        }
    return all ? double(hits) / all : 0.0;
}

bool XPicture::SavePpm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    // Closing comes first in the condition so that it happens even after a short write, and an
    // error in the final flush also counts as failure.
    return std::fclose(f) == 0 && ok;
}

PrivateXServer::PrivateXServer(int width, int height) {
    // Copied now, because the setenv below may invalidate the pointer from getenv.
    if (const char* old = std::getenv("DISPLAY")) mOldDisplay = old, mHadDisplay = true;
    int fds[2];
    if (pipe(fds) != 0) return;
    mPid = fork();
    if (mPid == 0) {
        ::close(fds[0]);
        std::string fd = std::to_string(fds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Without -noreset the server starts afresh whenever its last client leaves (each xdotool and
        // xwd run is one), and a program connecting meanwhile is turned away.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               (char*)nullptr);
        _exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    // The parent has closed its own write end, so a server that dies early gives end of file here
    // instead of an endless wait.
    char c;
    while (mPid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // No number means no server: DISPLAY keeps its old value and Running() is false.
    if (number.empty()) return;
    mDisplay = ":" + number;
    ::setenv("DISPLAY", mDisplay.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        // Waits until the server is gone, which also keeps it from staying behind as a zombie.
        waitpid(mPid, nullptr, 0);
    }
    if (mHadDisplay) ::setenv("DISPLAY", mOldDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
}

namespace XDriver {

bool Available() {
    return std::system("command -v xdotool >/dev/null && command -v xwd >/dev/null && command -v Xvfb >/dev/null") == 0;
}

unsigned long FindWindow(pid_t pid) {
    std::string out = Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    // strtoul stops at the line break, so of several window ids the first is taken.
    return out.empty() ? 0 : std::strtoul(out.c_str(), nullptr, 10);
}

XPicture Capture(unsigned long window) {
    XPicture picture;
    // The dump's header, colour map and ZPixmap rows (X11 XWD version 7).
    std::string d = Run("xwd -silent -id " + std::to_string(window) + " 2>/dev/null");
    if (d.size() < 100) return picture;
    // The second header word is the version; if it reads as 7 in big-endian order, the header is
    // big-endian, otherwise it is read as little-endian.
    bool msb = Word(d, 4, true) == 7;
    uint32_t headerSize = Word(d, 0, msb), format = Word(d, 8, msb), width = Word(d, 16, msb), height = Word(d, 20, msb);
    uint32_t byteOrder = Word(d, 28, msb), bitsPerPixel = Word(d, 44, msb), bytesPerLine = Word(d, 48, msb);
    uint32_t masks[3] = {Word(d, 56, msb), Word(d, 60, msb), Word(d, 64, msb)};
    uint32_t colours = Word(d, 76, msb);
    // The pixel rows follow the header and a colour map of 12 bytes an entry.
    size_t offset = size_t(headerSize) + size_t(colours) * 12;
    // Format 2 is ZPixmap. The size check must come before the loops, which index the dump without
    // further checks.
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || offset + size_t(bytesPerLine) * height > d.size())
        return picture;
    picture.width = int(width);
    picture.height = int(height);
    picture.rgb.resize(size_t(width) * height * 3);
    int bytes = int(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerLine, since they may be padded beyond width * bytes.
            size_t at = offset + size_t(y) * bytesPerLine + size_t(x) * bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i) {
                uint32_t byte = uint8_t(d[at + i]);
                // With byteOrder 0, the bytes 1E 2D 3C 00 become 0x003C2D1E, and a red mask of
                // 0xFF0000 then yields 0x3C.
                v |= byteOrder ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
            }
            for (int c = 0; c < 3; ++c) picture.rgb[(size_t(y) * width + x) * 3 + c] = uint8_t((v & masks[c]) >> Shift(masks[c]));
        }
    return picture;
}

bool Key(unsigned long window, const std::string& key) {
    std::string id = std::to_string(window);
    // Held across several frames, since the game reads the keyboard's state once a frame.
    bool ok = std::system(("xdotool windowfocus " + id + " keydown " + key + " 2>/dev/null").c_str()) == 0;
    Hold();
    // The release is sent even when the press failed, so the key is not left down for later tests;
    // "&& ok" comes last for that reason.
    ok = std::system(("xdotool keyup " + key + " 2>/dev/null").c_str()) == 0 && ok;
    Hold();
    return ok;
}

bool Click(unsigned long window, int x, int y) {
    std::string id = std::to_string(window);
    bool ok = std::system(("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                           " 2>/dev/null").c_str()) == 0;
    // The pauses let the program see the pointer move, the press and the release as separate
    // states.
    Hold();
    ok = std::system("xdotool mousedown 1 2>/dev/null") == 0 && ok;
    Hold();
    ok = std::system("xdotool mouseup 1 2>/dev/null") == 0 && ok;
    Hold();
    return ok;
}

}  // namespace XDriver
