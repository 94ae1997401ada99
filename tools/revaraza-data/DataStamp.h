#pragma once
// The data set records which generator made it, and the size and digest of each file it wrote, so
// that the install step makes it again when the generator changed or a file is no longer what was
// written (cut, zeroed, removed), and leaves a whole, current one alone.

#include <filesystem>
#include <string>

// The stamp file in the data folder.
constexpr const char* kDataStampName = "revaraza-data.stamp";
// Identifies this generator: a hash of its own program file; empty when it cannot be read.
std::string GeneratorIdentity();
// True when the folder holds a data set whose stamp names this identity and whose every recorded
// file has the size and digest recorded. Otherwise false, with what differs in *why (if given).
bool DataSetCurrent(const std::filesystem::path& folder, const std::string& identity, std::string* why = nullptr);
// Records the identity and each generated file's size and digest in the folder; false (with the
// reason in *error, if given) when it cannot be written. Only a regular file is replaced.
bool WriteDataStamp(const std::filesystem::path& folder, const std::string& identity, std::string* error = nullptr);
