#pragma once
// The running program's own facts, and what its child processes may not inherit.

#include <string>

// Full path of the running executable; empty when it cannot be found.
std::string PlatformExecutablePath();
// Makes the folder current; false (reason on standard error) when it cannot.
bool PlatformChangeDirectory(const char* path);

// Descriptors of the program's own files (the single-instance lock, the settings, the data files)
// are opened close-on-exec, which covers a child that runs another program. A child that is only
// forked (the message box helper of the window system library) would still inherit them, and with
// them the lock, for as long as it lives: a descriptor kept here is closed in every forked child.
// Keeping a negative descriptor does nothing; at most 256 are kept at a time (false beyond).
bool PlatformKeepFromChildren(int fd);
void PlatformReleaseFromChildren(int fd);
