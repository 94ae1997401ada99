/*
 * Decides whether a data folder still holds what this generator wrote. WriteDataStamp puts the
 * identity on the first line of the stamp and then one line for each generated file;
 * DataSetCurrent reads it back, digests the files again and stops at the first difference. Both go
 * through Digest, as does GeneratorIdentity for the program's own file, so a change to the hash or
 * its text form makes existing stamps mismatch.
 */
#include "tools/revaraza-data/DataStamp.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformHash.h"
#include "platform/PlatformProcess.h"
#include "platform/PlatformSafeFile.h"
#include "tools/revaraza-data/Generator.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits, of a whole file; false when it cannot be read.
bool Digest(const fs::path& file, uint64_t* size, std::string* digest) {
    PlatformReadFile in;
    if (!in.Open(file.string())) return false;
    PlatformHash hash;
    uint64_t total = 0;
    // Reads in 64 KiB pieces, so a large archive is never held in memory whole.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        int64_t n = in.Read(buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) break;
        hash.Add(buffer.data(), size_t(n));
        total += uint64_t(n);
    }
    char text[17];
    // Sixteen hex digits padded with zeros, plus the terminator, fill the 17 characters. Digests
    // are compared as text, so the width and case must stay the same.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value));
    *digest = text;
    if (size) *size = total;
    return true;
}

}  // namespace

std::string GeneratorIdentity() {
    std::string digest;
    return Digest(PlatformExecutablePath(), nullptr, &digest) ? digest : std::string();
}

bool DataSetCurrent(const fs::path& folder, const std::string& identity, std::string* why) {
    auto differs = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    std::error_code ec;
    // Checked before the stamp is read, because an empty identity would otherwise match a stamp
    // whose first line is blank.
    if (identity.empty()) return differs("the generator's identity cannot be read");
    if (!fs::is_directory(folder / "Data", ec)) return differs("there is no data set");
    const fs::path stampPath = folder / kDataStampName;
    std::string stamp, reason;
    switch (PlatformFile::ReadWhole(stampPath.string(), &stamp, &reason)) {
        case PlatformFile::ReadResult::MISSING: return differs("there is no " + std::string(kDataStampName));
        case PlatformFile::ReadResult::FAILED: return differs(stampPath.string() + " cannot be read: " + reason);
        case PlatformFile::ReadResult::OK: break;
    }
    std::istringstream lines(stamp);
    std::string line;
    if (!std::getline(lines, line) || line != identity) return differs("another generator made it");
    int files = 0;
    while (std::getline(lines, line)) {
        // "<size> <digest> <path>", the path relative to the folder.
        std::istringstream fields(line);
        uint64_t size = 0;
        std::string digest, relative;
        // The path is the rest of the line after the blanks, so a file name with spaces in it
        // stays whole.
        if (!(fields >> size >> digest) || !std::getline(fields >> std::ws, relative) || relative.empty())
            return differs(std::string(kDataStampName) + " is damaged");
        uint64_t actualSize = 0;
        std::string actual;
        const fs::path file = folder / relative;
        if (!Digest(file, &actualSize, &actual)) return differs(file.string() + " is missing or cannot be read");
        // The size is compared before the digest so that a cut file is reported with both byte
        // counts.
        if (actualSize != size) return differs(file.string() + " holds " + std::to_string(actualSize) +
                                               " bytes, not the " + std::to_string(size) + " written");
        if (actual != digest) return differs(file.string() + " is not what was written");
        ++files;
    }
    // A stamp with nothing but the identity line would pass the loop without a single check, so it
    // does not count as current.
    if (files == 0) return differs(std::string(kDataStampName) + " records no file");
    return true;
}

bool WriteDataStamp(const fs::path& folder, const std::string& identity, std::string* error) {
    std::string text = identity + "\n";
    // Run this once the archives are packed: packing deletes loose files, and a line for a deleted
    // file would make the next check fail. The stamp lies outside the listed trees and archives,
    // so it never has to record itself.
    for (const std::string& relative : GeneratedFiles(folder)) {
        uint64_t size = 0;
        std::string digest;
        if (!Digest(folder / relative, &size, &digest)) {
            if (error) *error = (folder / relative).string() + " cannot be read";
            return false;
        }
        text += std::to_string(size) + " " + digest + " " + relative + "\n";
    }
    return PlatformSafeFile::ReplaceFile((folder / kDataStampName).string(), "revaraza-data", text.data(), text.size(),
                                         error);
}
