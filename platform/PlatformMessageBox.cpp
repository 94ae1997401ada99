/*
 * Writes every message to standard error, then either shows it in an SDL error box, which blocks
 * until dismissed, or stores it. Stored messages sit in one process-wide list that grows until it
 * is cleared.
 */
#include "platform/PlatformMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static int sHeadless = -1;  // -1: decided from the environment at the first box

static std::vector<PlatformMessageBoxRecord>& Records() {
    static std::vector<PlatformMessageBoxRecord> records;
    return records;
}

static bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool PlatformIsMessageBoxHeadless() {
    // An explicit setting beats the environment; while the flag is -1, the variables below are
    // read on each call.
    if (sHeadless >= 0) return sHeadless != 0;
    if (const char* mode = std::getenv("REVARAZA_MESSAGE_BOXES"); mode && std::strcmp(mode, "off") == 0) return true;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void PlatformSetMessageBoxHeadless(bool headless) { sHeadless = headless ? 1 : 0; }

void PlatformMessageBox(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (PlatformIsMessageBoxHeadless()) {
        Records().push_back({text, caption});
        return;
    }
    // A box SDL cannot show is stored as well, so the list can fill outside headless mode.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0)
        Records().push_back({text, caption});
}

const std::vector<PlatformMessageBoxRecord>& PlatformRecordedMessageBoxes() { return Records(); }
void PlatformClearRecordedMessageBoxes() { Records().clear(); }
