/*
 * Holds the list of registered pieces and does the writing on their behalf. Registrars fill the
 * list during static initialisation, and Find searches it by exact name. A piece's Write hands its
 * files to DataContext, where text and batches both pass through WriteFile.
 */
#include "tools/revaraza-data/DataPiece.h"

#include <cstdio>
#include <fstream>
#include <string>

// The list is a static inside the function, so it is built on first use and a Registrar in another
// .cpp can add to it whatever the initialisation order. It holds pointers only and owns no piece.
std::vector<DataPiece*>& DataPiece::Registry() {
    static std::vector<DataPiece*> pieces;
    return pieces;
}

DataPiece* DataPiece::Find(const char* name) {
    for (DataPiece* piece : Registry())
        if (name && std::string(piece->GetName()) == name) return piece;
    return nullptr;
}

bool DataContext::WriteFile(const std::string& relativePath, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path path = root / relativePath;
    std::error_code ec;
    // The result is not looked at here: a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "revaraza-data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool DataContext::WriteText(const std::string& relativePath, const std::string& text) const {
    return WriteFile(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

bool DataContext::WriteAll(const char* piece,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) const {
    for (const auto& [path, bytes] : files) {
        if (bytes.empty()) {
            std::fprintf(stderr, "%s piece: nothing to write for %s\n", piece, path.c_str());
            return false;
        }
        // Stops at the first failure; files already written stay on disk.
        if (!WriteFile(path, bytes)) return false;
    }
    return true;
}
