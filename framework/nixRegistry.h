#pragma once
// The only access to the settings store: text and integer values under a key path.
// A value read and found missing is written with its default.

#include <cstdint>

// 'out' holds at least 260 characters.
bool RegGetString(const char* keyPath, const char* valueName, char* out, const char* defaultText);
bool RegSetString(const char* keyPath, const char* valueName, const char* text);
bool RegGetInt(const char* keyPath, const char* valueName, int32_t* out, int32_t defaultValue);
bool RegSetInt(const char* keyPath, const char* valueName, int32_t value);
