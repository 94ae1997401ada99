/*
 * Checks that #include lines respect the order of the source folders. CheckIncludeTree gathers the
 * source files, sorts them and passes each to CheckIncludes, which reads it line by line. Every
 * include found is either tested against the list of library headers, when in angle brackets, or
 * resolved to a path from the root and compared by layer rank. Violations are collected rather
 * than stopping the run, and PrintViolations turns them into text.
 */
#include "tools/include-check/IncludeLayers.h"

#include <algorithm>
#include <fstream>

namespace {

// A higher rank stands above a lower one; a file may include ranks up to its own.
struct Layer {
    const char* folder;
    int rank;
};

// Longest folder first, so that game/field is not taken for a folder named game.
constexpr Layer kLayers[] = {
    {"game/match/", 4}, {"game/field/", 3}, {"game/data/", 2}, {"framework/", 1}, {"platform/", 0}, {"shell/", 5},
};
// Must equal the rank of shell/ in the table, since the tools' limit is derived from it.
constexpr int kShellRank = 5;
// Tools stand beside the game: any layer but the shell.
constexpr int kToolRank = kShellRank - 1;

// Matched as prefixes, so "SDL" covers SDL2/SDL.h and "GL/" the whole folder.
constexpr const char* kLibraryHeaders[] = {
    "SDL", "epoxy/", "GL/", "AL/", "sndfile", "libavcodec/", "libavformat/", "libavutil/", "libswscale/",
    "libswresample/", "ft2build", "freetype", "fontconfig/", "tiny_gltf", "stb", "stb/",
};
// tools/common writes the model files and the stand-in videos with these libraries.
constexpr const char* kToolWriterHeaders[] = {
    "tiny_gltf", "libavcodec/", "libavformat/", "libavutil/", "libswscale/", "libswresample/",
};

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// -1 for a path in no layer.
int LayerRank(const std::string& path) {
    for (const Layer& layer : kLayers)
        if (StartsWith(path, layer.folder)) return layer.rank;
    return -1;
}

const char* LayerName(int rank) {
    for (const Layer& layer : kLayers)
        if (layer.rank == rank) return layer.folder;
    return "?";
}

// The rank a file may include up to; -1 when the file is not checked.
int AllowedRank(const std::string& file) {
    if (StartsWith(file, "tools/")) return kToolRank;
    return LayerRank(file);
}

bool IsLibraryHeader(const std::string& include, const char* const* begin, const char* const* end) {
    return std::any_of(begin, end, [&](const char* prefix) { return StartsWith(include, prefix); });
}

// A quoted include names a path from the source root; one that climbs ("../x.h") or names a file
// beside the includer is taken relative to the includer's folder.
std::string ResolveQuoted(const std::string& file, const std::string& include) {
    // Paths that already start at a known folder are kept. Otherwise "../field/b.h" in
    // game/match/a.cpp becomes game/field/b.h, which then has a rank.
    if (LayerRank(include) >= 0 || StartsWith(include, "tools/") || StartsWith(include, "tests/")) return include;
    const std::filesystem::path joined = std::filesystem::path(file).parent_path() / include;
    return joined.lexically_normal().generic_string();
}

// The delimiter ('<' or '"') and the name of an #include line; false for any other line.
bool ParseInclude(const std::string& line, char& delimiter, std::string& name) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    // Compares only seven characters, but #include_next still fails below because an underscore
    // follows instead of a delimiter.
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
    delimiter = line[i];
    const size_t end = line.find(delimiter == '<' ? '>' : '"', i + 1);
    if (end == std::string::npos) return false;
    name = line.substr(i + 1, end - i - 1);
    return true;
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const std::string& file, std::istream& text) {
    std::vector<IncludeViolation> found;
    const int allowed = AllowedRank(file);
    // A file in no layer and outside tools/ has no limit to hold it to.
    if (allowed < 0) return found;
    const bool platform = LayerRank(file) == 0;
    const bool toolWriter = StartsWith(file, "tools/common/");
    std::string line, include;
    // Lines are judged one by one without evaluating #if, so an include in an inactive branch
    // counts too.
    for (int number = 1; std::getline(text, line); ++number) {
        char delimiter = 0;
        if (!ParseInclude(line, delimiter, include)) continue;
        if (delimiter == '<') {
            if (platform) continue;
            // Other angled headers, such as the standard library's, are allowed everywhere.
            if (!IsLibraryHeader(include, std::begin(kLibraryHeaders), std::end(kLibraryHeaders))) continue;
            if (toolWriter && IsLibraryHeader(include, std::begin(kToolWriterHeaders), std::end(kToolWriterHeaders)))
                continue;
            found.push_back({file, number, include, "a library header outside the platform layer", true});
            continue;
        }
        const std::string target = ResolveQuoted(file, include);
        if (StartsWith(target, "tests/")) {
            found.push_back({file, number, include, "the tests are no layer of the program", false});
            continue;
        }
        // tools/ and tests/ have no rank, so the comparison below would let them through; both are
        // therefore tested by name first.
        if (StartsWith(target, "tools/") && !StartsWith(file, "tools/")) {
            found.push_back({file, number, include, "the tools stand above every layer but the shell", false});
            continue;
        }
        const int rank = LayerRank(target);
        // Rank -1, a path in no layer, passes as well. A framework file (1) including game/data/
        // (2) is reported.
        if (rank <= allowed) continue;
        // Tools share rank 4 with game/match/, so looking up the name by rank would print the
        // wrong folder for them.
        const std::string own = StartsWith(file, "tools/") ? "tools/" : LayerName(allowed);
        const std::string reason = "an upward include: " + std::string(LayerName(rank)) + " stands above " + own;
        found.push_back({file, number, include, reason, false});
    }
    return found;
}

std::vector<IncludeViolation> CheckIncludeTree(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const char* folder : {"platform", "framework", "game", "shell", "tools"}) {
        std::error_code error;
        const std::filesystem::path top = root / folder;
        if (!std::filesystem::is_directory(top, error)) continue;
        // The error_code forms end the walk of this folder on a failure instead of throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(top, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (it->is_regular_file(error) && (extension == ".h" || extension == ".cpp"))
                files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    // Directory order is unspecified; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    std::vector<IncludeViolation> found;
    for (const std::string& file : files) {
        std::ifstream in(root / file);
        if (!in) {
            // The empty include marks a finding about the whole file, which PrintViolations shows
            // without a line number.
            found.push_back({file, 0, "", "cannot be read", false});
            continue;
        }
        std::vector<IncludeViolation> more = CheckIncludes(file, in);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

void PrintViolations(const std::vector<IncludeViolation>& violations, FILE* out) {
    for (const IncludeViolation& v : violations) {
        if (v.include.empty())
            std::fprintf(out, "%s: %s\n", v.file.c_str(), v.reason.c_str());
        else
            std::fprintf(out, "%s:%d: #include %c%s%c: %s\n", v.file.c_str(), v.line, v.angled ? '<' : '"',
                         v.include.c_str(), v.angled ? '>' : '"', v.reason.c_str());
    }
}
