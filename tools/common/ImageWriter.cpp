/*
 * Encodes RGBA pixels into BMP or TGA bytes in memory, and saves such bytes to disk as a separate
 * step. Both encoders write the header field by field, low byte first, then reorder each pixel to
 * blue, green, red. They trust the caller for sizes: 'rgba' must hold width * height * 4 bytes.
 */
#include "tools/common/ImageWriter.h"

#include <algorithm>
#include <fstream>

namespace {
void Put16(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)); o.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& o, uint32_t v) { Put16(o, v & 0xffff); Put16(o, v >> 16); }
}  // namespace

// Alpha is dropped. The 54 bytes before the pixels are the 14-byte file header and the 40-byte
// info header.
std::vector<uint8_t> ImageWriter::EncodeBmp(int width, int height, const uint8_t* rgba) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    uint32_t row = (uint32_t(width) * 3 + 3) & ~3u;
    uint32_t dataSize = row * uint32_t(height);
    std::vector<uint8_t> o;
    o.reserve(54 + dataSize);
    o.push_back('B');
    o.push_back('M');
    Put32(o, 54 + dataSize);
    Put32(o, 0);
    Put32(o, 54);
    Put32(o, 40);
    Put32(o, uint32_t(width));
    Put32(o, uint32_t(height));  // positive: bottom row first
    Put16(o, 1);
    Put16(o, 24);
    Put32(o, 0);
    Put32(o, dataSize);
    Put32(o, 2835);
    Put32(o, 2835);
    Put32(o, 0);
    Put32(o, 0);
    // Input is top row first while a positive height means bottom row first, so rows are read
    // backwards.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* p = rgba + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            o.push_back(p[2]);
            o.push_back(p[1]);
            o.push_back(p[0]);
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < row; ++pad) o.push_back(0);
    }
    return o;
}

std::vector<uint8_t> ImageWriter::EncodeTga(int width, int height, const uint8_t* rgba, bool rle) {
    // The first 12 of the 18 header bytes; index 2 is the image type. Size, depth and descriptor
    // follow.
    std::vector<uint8_t> o = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(o, uint32_t(width));
    Put16(o, uint32_t(height));
    o.push_back(32);
    o.push_back(0x28);  // 8 alpha bits, top row first
    auto pixel = [&](const uint8_t* p) {
        o.push_back(p[2]);
        o.push_back(p[1]);
        o.push_back(p[0]);
        o.push_back(p[3]);
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(width) * 4;
        if (!rle) {
            for (int x = 0; x < width; ++x) pixel(row + x * 4);
            continue;
        }
        // Runs of equal pixels as repeat packets, everything else as single raw packets.
        for (int x = 0; x < width;) {
            // A packet's count has seven bits and holds the length minus one, which caps a run at
            // 128. Runs restart on each row, so no packet crosses a row end.
            int run = 1;
            while (x + run < width && run < 128 && std::equal(row + x * 4, row + x * 4 + 4, row + (x + run) * 4)) ++run;
            // The top bit marks a repeat packet: three equal pixels give 0x82 and one pixel, while
            // a lone pixel gives 0 and its four bytes.
            o.push_back(uint8_t(run > 1 ? 0x80 | (run - 1) : 0));
            pixel(row + x * 4);
            x += run;
        }
    }
    return o;
}

// Replaces an existing file but creates no folders. Closing before the test lets a failed flush
// count.
bool ImageWriter::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    return bool(f);
}
