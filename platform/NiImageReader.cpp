/*
 * Picture bytes pass a header check for their format before anything is decoded. Plain 24-bit BMPs
 * are then copied directly, and whatever else passed goes to stb_image. Both paths end in a new
 * RGBA image with its top row first, and a refusal at any step gives null. The direct copy does no
 * bounds checks of its own, so it relies on the BMP check having run first.
 */
#include "platform/NiImageReader.h"

#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace {

// Built byte by byte in little-endian order, so alignment and the host's byte order don't matter:
// 34 12 (hex) reads as 0x1234.
uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

bool DimensionOk(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= NiImageReader::MAX_DIMENSION && h <= NiImageReader::MAX_DIMENSION;
}

struct BmpInfo {
    int64_t width = 0;
    int64_t height = 0;  // negative: top row first
    uint32_t bpp = 0;
    uint32_t compression = 0;
    uint64_t offBits = 0;
};

// Reads the headers and checks that the pixel rows they describe lie inside the data.
bool CheckBmp(const uint8_t* d, size_t size, BmpInfo* info) {
    // 26 bytes are the 14-byte file header plus the smallest, 12-byte, info header, so the reads
    // up to offset 25 are in range.
    if (size < 26 || d[0] != 'B' || d[1] != 'M') return false;
    uint64_t offBits = U32(d + 10);
    uint64_t dibSize = U32(d + 14);
    if (dibSize < 12 || 14 + dibSize > size) return false;
    int64_t w, h;
    uint32_t bpp, compression = 0;
    if (dibSize == 12) {
        w = int16_t(U16(d + 18));
        h = int16_t(U16(d + 20));
        bpp = U16(d + 24);
    } else {
        if (dibSize < 40) return false;
        w = int32_t(U32(d + 18));
        h = int32_t(U32(d + 22));
        bpp = U16(d + 28);
        compression = U32(d + 30);
    }
    *info = {w, h, bpp, compression, offBits};
    // The sign only tells the row order and is already kept in info. In 64 bits even the lowest
    // 32-bit height can be negated without overflow.
    if (h < 0) h = -h;
    if (!DimensionOk(w, h)) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // 0 plain, 3 bit fields; run-length compression (1, 2) is not read.
    if (compression != 0 && compression != 3) return false;
    if (offBits < 14 + dibSize || offBits > size) return false;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes.
    uint64_t row = ((uint64_t(w) * bpp + 31) / 32) * 4;
    return offBits + row * uint64_t(h) <= size;
}

bool CheckTga(const uint8_t* d, size_t size) {
    if (size < 18) return false;
    uint32_t idLen = d[0], cmapType = d[1], type = d[2];
    uint32_t cmapLen = U16(d + 5), cmapBits = d[7];
    int64_t w = U16(d + 12), h = U16(d + 14);
    uint32_t bpp = d[16];
    if (!DimensionOk(w, h)) return false;
    // Types 9, 10 and 11 are the run-length forms of 1 (colour-mapped), 2 (true colour) and 3
    // (grey).
    bool rle = type >= 9;
    uint32_t base = rle ? type - 8 : type;
    if (base != 1 && base != 2 && base != 3) return false;
    if (cmapType > 1 || (base == 1 && cmapType != 1)) return false;
    if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Pixel data starts after the 18-byte header, the id field and the colour map, if there is
    // one.
    uint64_t at = 18 + uint64_t(idLen);
    if (cmapType == 1) {
        if (cmapBits != 15 && cmapBits != 16 && cmapBits != 24 && cmapBits != 32) return false;
        at += uint64_t(cmapLen) * ((cmapBits + 7) / 8);
    }
    // Rounded up to whole bytes, so a 15-bit pixel takes 2.
    uint64_t pixelBytes = (bpp + 7) / 8;
    uint64_t pixels = uint64_t(w) * uint64_t(h);
    if (!rle) return at + pixels * pixelBytes <= size;
    // Walk the packets: every pixel must be covered by data inside the file.
    uint64_t done = 0;
    while (done < pixels) {
        if (at >= size) return false;
        uint8_t header = d[at++];
        uint64_t count = (header & 0x7f) + 1u;
        // With the high bit set, one stored pixel is repeated; otherwise each pixel is stored.
        // Header 0x82 means 3 pixels from one value, 0x02 means 3 values.
        at += (header & 0x80) ? pixelBytes : count * pixelBytes;
        if (at > size) return false;
        done += count;
    }
    return true;
}

// Uncompressed 24-bit pictures, the kind the game's interface is drawn in, are copied row by row
// here rather than byte by byte through the general reader; null for any other kind. The header
// has been checked: the pixel rows lie inside the data.
RefPtr<NiRawImageData> ReadPlainBmp24(const uint8_t* d, const BmpInfo& info) {
    if (info.bpp != 24 || info.compression != 0) return nullptr;
    const int64_t w = info.width;
    const bool topDown = info.height < 0;
    const int64_t h = topDown ? -info.height : info.height;
    const uint8_t* rows = d + info.offBits;
    size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    RefPtr<NiRawImageData> raw = new NiRawImageData(int(w), int(h), NiRawImageData::RGBA32);
    uint8_t* out = raw->GetPixels();
    for (int64_t y = 0; y < h; ++y) {
        // Bottom-up files store the last row first: with 3 rows, output row 0 comes from stored
        // row 2.
        const uint8_t* src = rows + size_t(topDown ? y : h - 1 - y) * stride;
        uint8_t* dst = out + size_t(y) * size_t(w) * 4;
        for (int64_t x = 0; x < w; ++x, src += 3, dst += 4) {
            // BMP stores blue, green, red; the output wants red first.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
    }
    return raw;
}

}  // namespace

RefPtr<NiRawImageData> NiImageReader::Read(const uint8_t* data, size_t size, int format) {
    // stb_image takes the length as an int, so larger sizes are refused before the cast below.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    if (format == BMP) {
        BmpInfo info;
        if (!CheckBmp(data, size, &info)) return nullptr;
        // Null here only means another kind of BMP, which falls through to stb_image.
        if (RefPtr<NiRawImageData> plain = ReadPlainBmp24(data, info)) return plain;
    } else if (format == TGA) {
        if (!CheckTga(data, size)) return nullptr;
    } else {
        return nullptr;
    }
    int w = 0, h = 0, comps = 0;
    // Asking for 4 components gives RGBA whatever the source held; comps receives the file's own
    // count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comps, 4);
    if (!pixels) return nullptr;
    RefPtr<NiRawImageData> raw;
    if (DimensionOk(w, h)) {
        raw = new NiRawImageData(w, h, NiRawImageData::RGBA32);
        std::memcpy(raw->GetPixels(), pixels, size_t(w) * size_t(h) * 4);
    }
    // The pixels have been copied by now, so stb_image's buffer is released whether or not the
    // dimensions were accepted.
    stbi_image_free(pixels);
    return raw;
}
