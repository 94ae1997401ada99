/*
 * Packs files into one archive and unpacks them again. WriteArchive normalises and sorts the
 * names, checks them, builds the header with its entry table in memory, loads every source file
 * and hands the result to WriteAtomically. CollectFolder supplies inputs from a folder tree.
 * ExtractArchive goes the other way through uDBFile, checking all names before it creates the
 * first file. Failures are returned as false with a text in the caller's string, which must not be
 * null.
 */
#include "tools/common/ArchiveWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "framework/uDBFile.h"
#include "platform/PlatformFile.h"

namespace fs = std::filesystem;

namespace {

// Stores v low byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01. It
// overwrites in place, so 'out' must already reach at + 4.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(v >> 16);
    out[at + 3] = uint8_t(v >> 24);
}

// Finds the size by seeking to the end, then reads everything in one call. An empty file succeeds
// with an empty vector.
bool ReadWhole(const fs::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff n = in.tellg();
    if (n < 0) return false;
    in.seekg(0);
    bytes->resize(size_t(n));
    in.read(reinterpret_cast<char*>(bytes->data()), n);
    return bool(in) || n == 0;
}

// Writes header and blocks to a neighbouring ".tmp" file and renames it over the target only after
// everything succeeded, so a failed write leaves an existing archive as it was. Being in the same
// folder keeps the rename within one file system.
bool WriteAtomically(const fs::path& path, const std::vector<uint8_t>& header, const std::vector<std::vector<uint8_t>>& blocks,
                     std::string* error) {
    // A folder that can't be created isn't reported here; the open below then fails and supplies
    // the reason.
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // write may accept only part of the data, so the loop continues from 'done'. An interrupted
    // call is retried. Once 'ok' is false, later calls do nothing.
    auto put = [&](const std::vector<uint8_t>& data) {
        for (size_t done = 0; ok && done < data.size();) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += size_t(n);
        }
    };
    put(header);
    for (auto& b : blocks) put(b);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    return ok;
}

// A stored name may not lead out of the folder it is extracted into.
bool IsSafeName(const std::string& name) {
    // Rejects absolute paths and, through the colon, drive letters.
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t pos = 0;
    // The bound includes name.size() so that a trailing separator yields an empty last part: "a\\"
    // is refused, as is "a\\\\b".
    while (pos <= name.size()) {
        size_t end = name.find_first_of("\\/", pos);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(pos, end - pos);
        if (part.empty() || part == "." || part == "..") return false;
        pos = end + 1;
    }
    return true;
}

}  // namespace

bool WriteArchive(const fs::path& archive, std::vector<ArchiveInput> inputs, std::string* error) {
    // Must come before the sort and the checks, so that "a/b" and "a\\b" count as the same name.
    for (auto& in : inputs) std::replace(in.name.begin(), in.name.end(), '/', '\\');
    // Names equal but for case fall back to a plain comparison, which keeps the order repeatable.
    // They also end up adjacent, and the duplicate check below relies on that.
    std::sort(inputs.begin(), inputs.end(), [](const ArchiveInput& a, const ArchiveInput& b) {
        int c = uDBCompareNames(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The length must stay below kDBNameSize so that at least one zero byte ends the stored
        // name.
        if (inputs[i].name.empty() || inputs[i].name.size() >= kDBNameSize) {
            *error = "name too long or empty: " + inputs[i].name;
            return false;
        }
        if (i > 0 && uDBCompareNames(inputs[i - 1].name.c_str(), inputs[i].name.c_str()) == 0) {
            *error = "two files differ only in letter case: " + inputs[i - 1].name + ", " + inputs[i].name;
            return false;
        }
    }
    // Readers count entries with a signed 32-bit integer.
    if (inputs.size() > 0x7FFFFFFF) {
        *error = "too many files";
        return false;
    }

    // Zero-filled, so the rest of each name field after the copied characters is already padding.
    std::vector<uint8_t> header(kDBHeaderSize + inputs.size() * kDBEntrySize, 0);
    PutU32(header, 0, kDBMagic);
    PutU32(header, 4, uint32_t(inputs.size()));
    std::vector<std::vector<uint8_t>> blocks(inputs.size());
    // Offsets count from the start of the archive; the first block follows the entry table
    // directly and each later one follows its predecessor without padding.
    uint64_t offset = header.size();
    for (size_t i = 0; i < inputs.size(); ++i) {
        uint64_t time = 0;
        if (!ReadWhole(inputs[i].file, &blocks[i]) || !PlatformFile::GetFileTime(inputs[i].file.string(), &time)) {
            *error = "cannot read " + inputs[i].file.string();
            return false;
        }
        // Summed in 64 bits before narrowing, because offset and size are stored in 32 bits each.
        if (offset + blocks[i].size() > 0xFFFFFFFFull) {
            *error = "archive larger than 4 GiB";
            return false;
        }
        size_t at = kDBHeaderSize + i * kDBEntrySize;
        std::memcpy(&header[at], inputs[i].name.c_str(), inputs[i].name.size());
        PutU32(header, at + 260, uint32_t(offset));
        PutU32(header, at + 264, uint32_t(blocks[i].size()));
        // The 64-bit file time is split into a low and a high half; ExtractArchive joins them
        // again.
        PutU32(header, at + 268, uint32_t(time));
        PutU32(header, at + 272, uint32_t(time >> 32));
        offset += blocks[i].size();
    }
    return WriteAtomically(archive, header, blocks, error);
}

// Walks subfolders too but lists only regular files, so empty folders leave no trace. A folder
// that can't be opened gives an empty list instead of an exception.
std::vector<ArchiveInput> CollectFolder(const fs::path& folder) {
    std::vector<ArchiveInput> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back({fs::relative(it->path(), folder, ec).generic_string(), it->path()});
    }
    // Directory order depends on the file system; sorting makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const ArchiveInput& a, const ArchiveInput& b) { return a.name < b.name; });
    return out;
}

std::string ArchiveOpenError(const uDBFile& db, const fs::path& archive) {
    std::string text = db.GetErrorText();
    std::error_code ec;
    // Checked first, since opening a folder read-only can succeed and would then give no reason.
    if (fs::is_directory(archive, ec)) return text + ": it is a folder";
    if (db.GetErrorCode() == DB_OPEN) {
        // Opened again only to obtain the system's reason in errno, which the reader's error code
        // doesn't carry.
        int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return text + ": " + std::strerror(errno);
        ::close(fd);
        return text;
    }
    return text + " (not an archive, or a damaged one)";
}

bool ExtractArchive(const fs::path& archive, const fs::path& folder, std::string* error) {
    uDBFile db;
    if (db.Open(archive.c_str(), true) != DB_OK) {
        *error = ArchiveOpenError(db, archive);
        return false;
    }
    // A separate pass, so one bad name stops the extraction before anything is written.
    for (int32_t i = 0; i < db.GetEntryCount(); ++i) {
        std::string name = db.GetEntry(i)->name;
        if (!IsSafeName(name)) {
            *error = "refusing a name that leaves the folder: " + name;
            return false;
        }
    }
    for (int32_t i = 0; i < db.GetEntryCount(); ++i) {
        const uDBEntry* e = db.GetEntry(i);
        uint32_t size = 0;
        const uint8_t* bytes = db.GetStoredBytes(i, &size);
        // Entries without stored bytes are skipped and don't count as failures.
        if (!bytes) continue;
        std::string rel = e->name;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        fs::path out = folder / rel;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes), size);
        // Closing flushes the buffer, so a full disk shows in the stream state tested next. It
        // also has to precede setting the time, which a later write would change.
        file.close();
        if (!file) {
            *error = "cannot write " + out.string();
            return false;
        }
        uint64_t time = uint64_t(e->timeLow) | (uint64_t(e->timeHigh) << 32);
        if (!PlatformFile::SetFileTime(out.string(), time)) {
            *error = "cannot set the time of " + out.string();
            return false;
        }
    }
    return true;
}
