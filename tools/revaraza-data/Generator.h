#pragma once
// Builds the stand-in data set: the folder tree, every piece's files, then the three archives.
// The output depends only on the pieces: every file gets the same fixed time, so two runs give the
// same bytes, archives included.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/revaraza-data/DataPiece.h"

// Names of the archives, as the game opens them beside the data.
inline constexpr const char* kMainArchive = "qvt.db";
inline constexpr const char* kUpdateArchive = "qvt11.db";
inline constexpr const char* kInterfaceArchive = "qvtInterface.db";

// The archive that holds a data file (relative path, either separator), or "" when it stays loose.
std::string ArchiveFor(const std::string& relativePath);

// Writes the folder tree and runs the pieces in name order. False with a reason.
bool WritePieces(const std::filesystem::path& folder, std::vector<DataPiece*> pieces, std::string* error);
// Packs every file that belongs in an archive into it, and removes the packed loose copies.
bool PackDataSet(const std::filesystem::path& folder, std::string* error);
// The files a generated data set consists of (its archives and the loose files of its trees), as
// paths relative to 'folder', in name order.
std::vector<std::string> GeneratedFiles(const std::filesystem::path& folder);
// The whole data set into 'folder': what an earlier run generated there is replaced; other files
// of the folder (teams, saved games, high scores) are left alone.
bool GenerateDataSet(const std::filesystem::path& folder, const std::vector<DataPiece*>& pieces, std::string* error);
