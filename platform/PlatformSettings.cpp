/*
 * Stores settings as text files, one per key, with a header line and then name=value lines. Reads
 * go through ReadKey, which answers from an in-memory snapshot while the file is unchanged and
 * otherwise parses it, repairing damage on the way. Writes replace the whole file, so SetValue
 * first reads the existing values and then hands the full set to WriteKey.
 */
#include "platform/PlatformSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/PlatformFile.h"
#include "platform/PlatformSafeFile.h"

namespace fs = std::filesystem;

namespace PlatformSettings {

static const char kHeader[] = "# revaraza settings 1";
// WriteKey and RemoveLeftTemporaries must use the same prefix, or files left by an interrupted
// write are not found.
static const char kTemporaryPrefix[] = "revaraza-settings";

using ValueMap = std::map<std::string, std::string>;

// An empty variable counts as unset. Without HOME the folder is relative to the current one.
std::string Directory() {
    if (const char* dir = std::getenv("REVARAZA_SETTINGS_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/revaraza";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/revaraza";
}

// Separators and control characters become '_', so the key stays a single file name: A\B and A/B
// both give A_B.cfg.
std::string KeyFile(const std::string& keyPath) {
    std::string name;
    for (char c : keyPath) {
        unsigned char u = static_cast<unsigned char>(c);
        name += (c == '\\' || c == '/' || u < 0x20) ? '_' : c;
    }
    return Directory() + "/" + name + ".cfg";
}

// The file is read line by line, so a raw line break would split a value. Backslashes are doubled
// to keep the two apart: C:\new is stored as C:\\new, and its \n is not read back as a line break.
static std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Fails on an unknown escape or a lone backslash at the end; out may then hold part of the text.
static bool Unescape(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') { *out += text[i]; continue; }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': *out += '\\'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// Reads the key file. Answers false when it is missing.
// The last good reading of each key file, kept while the file stays the same one: every value read
// would otherwise open and parse the file again, and the game reads volumes each time a sound plays.
struct KeySnapshot {
    struct stat status;
    ValueMap values;
};

// The change time is compared too, since a program can set the modification time back but not that
// one.
static bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

static std::map<std::string, KeySnapshot>& Snapshots() {
    static std::map<std::string, KeySnapshot> snapshots;
    return snapshots;
}

static bool WriteKey(const std::string& path, const ValueMap& values);

// Three outcomes: false when the file is missing; true with *readable false when it exists but
// cannot be read; true with *readable true when values holds what was parsed. Callers must test
// both, or an unreadable file looks like an empty one.
static bool ReadKey(const std::string& path, ValueMap* values, bool* readable) {
    values->clear();
    *readable = true;
    std::error_code ec;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        Snapshots().erase(path);
        if (errno == ENOENT || errno == ENOTDIR) return false;
    } else if (auto it = Snapshots().find(path); it != Snapshots().end()) {
        if (SameFile(it->second.status, status)) {
            *values = it->second.values;
            return true;
        }
        Snapshots().erase(it);
    }
    std::string bytes, reason;
    switch (PlatformFile::ReadWhole(path, &bytes, &reason)) {
        case PlatformFile::ReadResult::MISSING: return false;
        case PlatformFile::ReadResult::FAILED:
            std::fprintf(stderr, "revaraza: cannot read settings file %s: %s\n", path.c_str(), reason.c_str());
            *readable = false;
            return true;
        case PlatformFile::ReadResult::OK: break;
    }
    std::istringstream in(bytes);
    // A damaged line costs only its own value: the others are kept, the file as found is kept
    // beside it, and the file is written again without the damage.
    std::string line, damagedLines;
    int lineNumber = 0;
    auto damaged = [&] { damagedLines += (damagedLines.empty() ? "" : ", ") + std::to_string(lineNumber); };
    while (std::getline(in, line)) {
        ++lineNumber;
        bool header = lineNumber == 1;
        if (header && line == kHeader) continue;
        // A first line that is not the header is damage, but may still hold a value.
        if (header) damaged();
        if (line.empty()) continue;
        // Only the first '=' separates, so a=b=c gives the name a and the value b=c.
        size_t eq = line.find('=');
        std::string value;
        if (eq == std::string::npos || eq == 0 || !Unescape(line.substr(eq + 1), &value)) {
            if (!header) damaged();
            continue;
        }
        (*values)[line.substr(0, eq)] = value;
    }
    if (lineNumber == 0) {
        lineNumber = 1;
        damaged();
    }
    if (!damagedLines.empty()) {
        // A copy under the first free name: an earlier damaged copy is never overwritten.
        std::string aside = path + ".damaged";
        for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = path + ".damaged-" + std::to_string(n);
        // With copy_options::none an existing target is an error, so a name taken since the check
        // is not overwritten.
        fs::copy_file(path, aside, fs::copy_options::none, ec);
        std::fprintf(stderr,
                     "revaraza: settings file %s is damaged (line %s); %s, and the damaged file is kept as %s\n",
                     path.c_str(), damagedLines.c_str(),
                     values->empty() ? "no value could be read, so defaults are used" : "the other values are kept",
                     aside.c_str());
        // Without a copy aside the damaged file stays where it is, untouched.
        if (ec || !WriteKey(path, *values))
            std::fprintf(stderr, "revaraza: settings file %s is left as it is\n", path.c_str());
    }
    // The status is taken after any rewrite, so it describes the repaired file. If the damaged
    // file stayed, the snapshot spares later reads from copying and reporting it again while it is
    // unchanged.
    if (::stat(path.c_str(), &status) == 0) Snapshots()[path] = KeySnapshot{status, *values};
    return true;
}

static bool WriteKey(const std::string& path, const ValueMap& values) {
    std::error_code ec;
    // The error is not checked here: if the folder is still missing, ReplaceFile fails and its
    // reason is printed.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ostringstream text;
    text << kHeader << '\n';
    for (auto& [name, value] : values) text << name << '=' << Escape(value) << '\n';
    std::string data = text.str();

    std::string error;
    // The snapshot is not updated here; the renamed file is a different one, so the next ReadKey
    // sees the change and parses it.
    if (!PlatformSafeFile::ReplaceFile(path, kTemporaryPrefix, data.data(), data.size(), &error)) {
        std::fprintf(stderr, "revaraza: cannot write settings file %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void RemoveLeftTemporaries() { PlatformSafeFile::RemoveLeftTemporaries(Directory(), kTemporaryPrefix); }

// A missing key is created as a file with only the header. *created tells that the key was missing
// and is set before the write, so the return value must be checked as well.
bool OpenKey(const std::string& keyPath, bool* created) {
    std::string path = KeyFile(keyPath);
    ValueMap values;
    bool readable;
    bool exists = ReadKey(path, &values, &readable);
    if (created) *created = !exists;
    if (exists) return readable;
    return WriteKey(path, values);
}

// *text is changed only on success, so a default placed there beforehand survives a missing value.
bool GetValue(const std::string& keyPath, const std::string& name, std::string* text) {
    ValueMap values;
    bool readable;
    if (!ReadKey(KeyFile(keyPath), &values, &readable) || !readable) return false;
    auto it = values.find(name);
    if (it == values.end()) return false;
    *text = it->second;
    return true;
}

bool SetValue(const std::string& keyPath, const std::string& name, const std::string& text) {
    std::string path = KeyFile(keyPath);
    ValueMap values;
    bool readable;
    ReadKey(path, &values, &readable);
    // Writing now would replace the unread values with this single one. A missing file is fine: it
    // starts from an empty map.
    if (!readable) return false;
    values[name] = text;
    return WriteKey(path, values);
}

}  // namespace PlatformSettings
