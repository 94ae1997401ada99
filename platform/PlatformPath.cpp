/*
 * Turns a Windows-style path into the spelling found on disk. Resolve first tries the path with
 * only its backslashes turned; when that is missing, it walks the components and scans a folder
 * wherever the exact name fails. The part already resolved is the folder searched for the next
 * component, so the walk must run from left to right.
 */
#include "platform/PlatformPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace PlatformPath {

static inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

std::string ToSlashes(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool EqualsFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

static bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link counts as existing even when its target is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

// The on-disk spelling of 'name' inside 'folder' (a folder path ending with '/', or empty for the
// current folder); empty when nothing matches.
static std::string FindFolded(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* e = ::readdir(dir)) {
        std::string candidate = e->d_name;
        // readdir promises no order; keeping the smallest name makes the choice repeatable.
        if (EqualsFolded(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

std::string Resolve(const std::string& path) {
    std::string slashed = ToSlashes(path);
    if (slashed.empty() || Exists(slashed)) return slashed;

    std::string out;
    size_t pos = 0;
    if (slashed[0] == '/') {
        out.push_back('/');
        pos = 1;
    }
    bool found = true;  // once a component is missing, the rest is kept as written
    // With Snd/A.wav on disk, snd\a.wav makes out Snd/ and then Snd/A.wav.
    while (pos <= slashed.size()) {
        size_t end = slashed.find('/', pos);
        if (end == std::string::npos) end = slashed.size();
        std::string part = slashed.substr(pos, end - pos);
        bool last = end == slashed.size();
        // An empty part comes from a doubled or trailing slash: a//b keeps both slashes, and a/
        // gains none.
        if (part.empty()) {
            if (!last) out += '/';
        } else if (!found || part == "." || part == ".." || Exists(out + part)) {
            out += part;
        } else {
            std::string match = FindFolded(out, part);
            if (match.empty()) {
                found = false;
                out += part;
            } else {
                out += match;
            }
        }
        if (!last && !part.empty()) out += '/';
        pos = end + 1;
    }
    return out;
}

}  // namespace PlatformPath
