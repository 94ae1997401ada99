/*
 * Reads and writes settings as text, with integers in decimal form. A getter opens the key, tries
 * the stored value and otherwise writes the default back and hands it out.
 */
#include "framework/nixRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/PlatformSettings.h"

// Includes the terminator, so the longest text accepted is 259 characters.
static constexpr size_t kValueBuffer = 260;

static void CopyOut(char* out, const char* text) {
    std::snprintf(out, kValueBuffer, "%s", text);
}

bool RegGetString(const char* keyPath, const char* valueName, char* out, const char* defaultText) {
    bool created = false;
    PlatformSettings::OpenKey(keyPath, &created);
    std::string text;
    // A key created just now holds no value yet, and a text too long for the buffer is treated as
    // missing and overwritten with the default.
    if (!created && PlatformSettings::GetValue(keyPath, valueName, &text) && text.size() < kValueBuffer) {
        CopyOut(out, text.c_str());
        return true;
    }
    PlatformSettings::SetValue(keyPath, valueName, defaultText);
    CopyOut(out, defaultText);
    return false;
}

bool RegGetInt(const char* keyPath, const char* valueName, int32_t* out, int32_t defaultValue) {
    bool created = false;
    PlatformSettings::OpenKey(keyPath, &created);
    std::string text;
    // atoi takes "12abc" as 12 and "abc" as 0; both count as found.
    if (!created && PlatformSettings::GetValue(keyPath, valueName, &text) && text.size() < kValueBuffer) {
        *out = int32_t(std::atoi(text.c_str()));
        return true;
    }
    PlatformSettings::SetValue(keyPath, valueName, std::to_string(defaultValue));
    *out = defaultValue;
    // Tells whether the key existed, so true can come with the default value, unlike in
    // RegGetString.
    return !created;
}

// The setters report whether the value was written.
bool RegSetString(const char* keyPath, const char* valueName, const char* text) {
    return PlatformSettings::SetValue(keyPath, valueName, text);
}

bool RegSetInt(const char* keyPath, const char* valueName, int32_t value) {
    return PlatformSettings::SetValue(keyPath, valueName, std::to_string(value));
}
