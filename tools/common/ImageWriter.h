#pragma once
// Writes pictures in the formats the game reads: uncompressed 24-bit BMP and 32-bit TGA (with alpha).
// Pixels are RGBA, four bytes each, top row first.

#include <cstdint>
#include <string>
#include <vector>

class ImageWriter {
public:
    static std::vector<uint8_t> EncodeBmp(int width, int height, const uint8_t* rgba);
    // rle: run-length-compressed TGA (image type 10) instead of plain (type 2).
    static std::vector<uint8_t> EncodeTga(int width, int height, const uint8_t* rgba, bool rle = false);
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
};
