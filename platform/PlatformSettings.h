#pragma once
// The settings store in place of the registry: one small text file per key, in
// $REVARAZA_SETTINGS_DIR when set, else $XDG_CONFIG_HOME/revaraza/ (default ~/.config/revaraza/).
// Every write replaces the file atomically (temporary file, fsync, rename).

#include <string>

namespace PlatformSettings {

// Folder that holds the key files.
std::string Directory();
// Path of the file that holds the key (backslashes of the key path become underscores).
std::string KeyFile(const std::string& keyPath);
// Opens the key, creating it when missing. 'created' tells whether it was just made.
// False when the key can neither be read nor created (the reason is on standard error).
bool OpenKey(const std::string& keyPath, bool* created);
// The value's text; false when the key or the value is missing.
bool GetValue(const std::string& keyPath, const std::string& name, std::string* text);
// Writes the value; false when the write failed (the reason is on standard error).
bool SetValue(const std::string& keyPath, const std::string& name, const std::string& text);

// Removes what writes of key files cut short by a crash or a kill left in the folder, unless a live
// process still writes it.
void RemoveLeftTemporaries();

}  // namespace PlatformSettings
