#pragma once
// What an installer does: the data folder, and the install values the game checks at start-up.

#include <filesystem>

// $REVARAZA_DATA_DIR, else $XDG_DATA_HOME/revaraza, else ~/.local/share/revaraza.
std::filesystem::path DataFolder();
// Writes InstPath (the folder, with its final separator) and InstallComplete = 1 under the game's
// settings key. False when either write failed (the reason is on standard error).
bool WriteInstallValues(const std::filesystem::path& folder);
// True when the settings hold InstPath naming the folder and InstallComplete = 1.
bool InstallValuesCurrent(const std::filesystem::path& folder);
