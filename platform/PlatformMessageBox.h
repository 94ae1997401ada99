#pragma once
// Message boxes with one OK button. The text always goes to standard error as well. In headless
// mode (no display, REVARAZA_MESSAGE_BOXES=off, or switched on by a test) the box is recorded
// instead of shown, since a real box blocks until someone dismisses it.

#include <string>
#include <vector>

struct PlatformMessageBoxRecord {
    std::string text;
    std::string caption;
};

void PlatformMessageBox(const char* text, const char* caption);

void PlatformSetMessageBoxHeadless(bool headless);
bool PlatformIsMessageBoxHeadless();
// The boxes recorded in headless mode, oldest first.
const std::vector<PlatformMessageBoxRecord>& PlatformRecordedMessageBoxes();
void PlatformClearRecordedMessageBoxes();
