/*
 * Builds the data set in two stages. WritePieces empties the generated trees and lets each piece
 * write loose files into them; PackDataSet then sorts those files into archives by path and
 * deletes the loose copies. ArchiveFor alone decides which archive a path goes to. GeneratedFiles
 * lists what is left afterwards, archives and loose files alike, for the stamp to record. The
 * order matters, since packing takes whatever it finds in the trees.
 */
#include "tools/revaraza-data/Generator.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/PlatformFile.h"
#include "platform/PlatformPath.h"
#include "tools/common/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

// The top folders the generator owns; nothing else in the data folder is touched.
const char* const kGeneratedTrees[] = {"Data", "Interface", "Intro", "SupportData"};

// Made even when no piece writes into them. Packing removes files, not folders, so they are still
// there in the finished data set.
const char* const kFolders[] = {
    "Data/Animations/LowRes", "Data/Base",          "Data/Field",        "Data/Sounds/music",
    "Data/Sounds/sfx",        "Data/Sounds/nar",    "Data/Textures/Bats", "Data/Textures/Faces",
    "Data/Textures/Fields",   "Data/Textures/Uniforms", "Interface",     "Intro",
    "SupportData",
};

// 2001-06-01 00:00:00 UTC: the time every generated file carries.
constexpr int64_t kFixedUnixTime = 991353600;

// The length test comes first, so a text shorter than the prefix is simply no match.
bool StartsWithFolded(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && PlatformPath::EqualsFolded(text.substr(0, prefix.size()), prefix);
}

// Interface pictures that the game reads through the general archives rather than the interface one.
bool IsGeneralInterfacePicture(const std::string& name) {
    if (StartsWithFolded(name, "Interface/PlayerEdit")) return true;
    // Bat01s.bmp ... Bat05s.bmp
    return name.size() == std::strlen("Interface/Bat01s.bmp") && StartsWithFolded(name, "Interface/Bat0") &&
           PlatformPath::EqualsFolded(name.substr(name.size() - 5), "s.bmp");
}

}  // namespace

// Gives the archive a file belongs in, or an empty string when it stays loose. Separators are
// turned to slashes first, since the prefixes are written with them.
std::string ArchiveFor(const std::string& relativePath) {
    std::string name = PlatformPath::ToSlashes(relativePath);
    // Must come before the "Data/" test, which matches these paths too: "Data/Animations/LowRes/x"
    // goes to the update archive, "Data/Base/Arrow.bmp" to the main one.
    if (StartsWithFolded(name, "Data/Animations/")) return kUpdateArchive;
    if (StartsWithFolded(name, "Data/") || StartsWithFolded(name, "SupportData/")) return kMainArchive;
    if (StartsWithFolded(name, "Interface/"))
        return IsGeneralInterfacePicture(name) ? kMainArchive : kInterfaceArchive;
    return "";  // videos are opened by path, and anything at the top stays where it is
}

bool WritePieces(const fs::path& folder, std::vector<DataPiece*> pieces, std::string* error) {
    std::error_code ec;
    // Leftovers of an earlier run would otherwise be packed with the new files. A tree that does
    // not exist is no error for remove_all.
    for (const char* tree : kGeneratedTrees) {
        fs::remove_all(folder / tree, ec);
        if (ec) {
            *error = "cannot clear " + (folder / tree).string() + ": " + ec.message();
            return false;
        }
    }
    for (const char* sub : kFolders) {
        fs::create_directories(folder / sub, ec);
        if (ec) {
            *error = "cannot create " + (folder / sub).string() + ": " + ec.message();
            return false;
        }
    }
    // Registration order across .cpp files is not fixed by the language, so sorting by name makes
    // each run alike: "ball", then "crowd", then "cursor-images". The vector is a copy, and the
    // caller's order is left alone.
    std::sort(pieces.begin(), pieces.end(),
              [](DataPiece* a, DataPiece* b) { return std::strcmp(a->GetName(), b->GetName()) < 0; });
    DataContext context{folder};
    for (DataPiece* piece : pieces) {
        if (!piece->Write(context)) {
            *error = std::string("piece ") + piece->GetName() + " failed";
            return false;
        }
    }
    return true;
}

bool PackDataSet(const fs::path& folder, std::string* error) {
    // All three archives are entered up front, so each one is written even when no file falls to
    // it.
    std::map<std::string, std::vector<ArchiveInput>> plan = {
        {kMainArchive, {}}, {kUpdateArchive, {}}, {kInterfaceArchive, {}}};
    uint64_t fixed = PlatformFile::FileTimeFromUnix(kFixedUnixTime, 0);
    for (const char* tree : kGeneratedTrees) {
        if (!fs::exists(folder / tree)) continue;
        for (ArchiveInput& in : CollectFolder(folder / tree)) {
            // Puts the tree's name back in front, because ArchiveFor matches on prefixes such as
            // "Data/".
            in.name = std::string(tree) + "/" + in.name;
            if (!PlatformFile::SetFileTime(in.file.string(), fixed)) {
                *error = "cannot set the time of " + in.file.string();
                return false;
            }
            std::string archive = ArchiveFor(in.name);
            // Files with no archive, such as those under Intro, stay in the folder but have had
            // their time set as well.
            if (!archive.empty()) plan[archive].push_back(in);
        }
    }
    for (auto& [archive, inputs] : plan) {
        if (!WriteArchive(folder / archive, inputs, error)) return false;
    }
    // Loose files go only after every archive is written, so a failed write leaves all the inputs
    // in place.
    std::error_code ec;
    for (auto& [archive, inputs] : plan)
        for (const ArchiveInput& in : inputs) fs::remove(in.file, ec);
    return true;
}

// Archives are listed by name and the trees by walking them, with paths relative to the folder and
// '/' separators.
std::vector<std::string> GeneratedFiles(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* archive : {kMainArchive, kUpdateArchive, kInterfaceArchive})
        if (fs::is_regular_file(folder / archive, ec)) files.push_back(archive);
    for (const char* tree : kGeneratedTrees) {
        if (!fs::is_directory(folder / tree, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(folder / tree, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    }
    // Directory walks come in no set order; sorting keeps the stamp's lines the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Packing is skipped when any piece fails, so archives are not built from a partial set.
bool GenerateDataSet(const fs::path& folder, const std::vector<DataPiece*>& pieces, std::string* error) {
    return WritePieces(folder, pieces, error) && PackDataSet(folder, error);
}
