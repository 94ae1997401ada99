#pragma once
// The layering of the source folders, held for every #include, headers included: a file may include
// its own layer and the layers below it (shell -> game/match -> game/field -> game/data -> framework
// -> platform), a tool any layer but the shell, and only the platform a third-party library's header
// (tools/common writes models and videos with tinygltf and FFmpeg itself, so it may include those).

#include <cstdio>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

struct IncludeViolation {
    std::string file;     // relative to the source root, with slashes
    int line = 0;         // 1-based
    std::string include;  // as written between the quotes or brackets
    std::string reason;
    bool angled = false;  // <name> rather than "name"
};

// The violations of one file's text; file is its path relative to the source root. A file outside
// the checked folders has none.
std::vector<IncludeViolation> CheckIncludes(const std::string& file, std::istream& text);
// Every .h and .cpp under the checked folders of root (platform, framework, game, shell, tools), in
// path order. A file that cannot be read is a violation of its own.
std::vector<IncludeViolation> CheckIncludeTree(const std::filesystem::path& root);
// "file:line: #include <x>: reason" (or "x"), one a line.
void PrintViolations(const std::vector<IncludeViolation>& violations, FILE* out);
