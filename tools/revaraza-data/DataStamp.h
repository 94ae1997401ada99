#pragma once
// The data set records which generator made it, so that the install step makes it again when the
// generator changed and leaves a current one alone.

#include <filesystem>
#include <string>

// The stamp file in the data folder.
constexpr const char* kDataStampName = "revaraza-data.stamp";
// Identifies this generator: a hash of its own program file; empty when it cannot be read.
std::string GeneratorIdentity();
// True when the folder holds a data set whose stamp names this identity.
bool DataSetCurrent(const std::filesystem::path& folder, const std::string& identity);
// Records the identity in the folder; false when it cannot be written.
bool WriteDataStamp(const std::filesystem::path& folder, const std::string& identity);
