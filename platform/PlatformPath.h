#pragma once
// The one place where the game's file names meet the file system. The game spells paths the Windows
// way ("Data\\Sounds\\nar\\FLY09B.WAV"); on disk the folders and files may differ in letter case.
// Every file the game opens or creates goes through Resolve.

#include <string>

namespace PlatformPath {

// Backslashes become slashes; nothing else changes.
std::string ToSlashes(const std::string& path);

// The path of the file or folder on disk that the name means: backslashes become slashes and each
// component is matched without regard to ASCII letter case (an exact match is preferred; among
// several case-only matches the first in byte order wins). Components that do not exist are kept as
// written, so the answer can also be used to create a file in a folder spelled in another case.
std::string Resolve(const std::string& path);

// True when the two names are equal with A-Z folded to a-z.
bool EqualsFolded(const std::string& a, const std::string& b);

}  // namespace PlatformPath
