#pragma once
// Writes packed archives that uDBFile reads: entries sorted by folded name, each with the time of
// its source file. The archive is written to a temporary file and renamed into place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ArchiveInput {
    std::string name;            // relative path; '/' or '\\' separators (stored with backslashes)
    std::filesystem::path file;  // the source file whose bytes and time are stored
};

// Writes the archive; false with a reason in 'error' (names too long or equal but for case, a
// source file that cannot be read, an archive larger than 4 GiB, a failed write).
bool WriteArchive(const std::filesystem::path& archive, std::vector<ArchiveInput> inputs, std::string* error);

// Every regular file under 'folder', named by its path relative to the folder, in byte order.
std::vector<ArchiveInput> CollectFolder(const std::filesystem::path& folder);

// Extracts every entry that has bytes into 'folder', giving each file the stored time. Names that
// would leave the folder (absolute, "..", drive letters) are refused. False with a reason.
class uDBFile;

// The reader's text for an archive that did not open, and why: the system's reason when the file
// itself cannot be opened, or that it is no archive or a damaged one.
std::string ArchiveOpenError(const uDBFile& db, const std::filesystem::path& archive);
bool ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder, std::string* error);
