#pragma once
// The stand-in data generator is made of pieces: each piece writes the files one part of the game
// reads. A piece registers itself with REVARAZA_DATA_PIECE in its own .cpp; the generator runs every
// registered piece in name order into the data folder, then packs the archives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct DataContext {
    std::filesystem::path root;  // the data folder (the install path)

    // Writes a file under the data folder (relative path with '/' separators), making its folders.
    // Answers false and reports on standard error when the write fails.
    bool WriteFile(const std::string& relativePath, const std::vector<uint8_t>& bytes) const;
    bool WriteText(const std::string& relativePath, const std::string& text) const;
    // Writes every (path, bytes) of a piece; an empty file is refused, naming the piece.
    bool WriteAll(const char* piece, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) const;
};

class DataPiece {
public:
    virtual ~DataPiece() = default;
    virtual const char* GetName() const = 0;
    // Writes this piece's files; false stops the generator with an error.
    virtual bool Write(const DataContext& context) = 0;

    static std::vector<DataPiece*>& Registry();
    // The registered piece of that name; null when there is none.
    static DataPiece* Find(const char* name);
    struct Registrar {
        explicit Registrar(DataPiece* piece) { Registry().push_back(piece); }
    };
};

#define REVARAZA_DATA_PIECE(cls) \
    static cls s_piece_##cls;    \
    static DataPiece::Registrar s_register_##cls(&s_piece_##cls)
