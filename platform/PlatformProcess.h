#pragma once
// The running program's own facts.

#include <string>

// Full path of the running executable; empty when it cannot be found.
std::string PlatformExecutablePath();
// Makes the folder current; false (reason on standard error) when it cannot.
bool PlatformChangeDirectory(const char* path);
