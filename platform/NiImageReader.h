#pragma once
// Decodes .bmp and .tga pictures from memory into raw RGBA data. Headers are checked against the
// data length before decoding, so a truncated or damaged file is refused rather than half-read.

#include <cstddef>
#include <cstdint>

#include "platform/NiImage.h"

class NiImageReader {
public:
    // Reader formats as the loader picks them from the file extension.
    enum Format { BMP = 0, TGA = 1, SGI = 2 };
    // Largest width or height accepted; anything above is taken for a damaged header.
    static constexpr int MAX_DIMENSION = 8192;

    // RGBA, top row first; null when the bytes are not a picture of that format we can read
    // (SGI pictures and run-length-compressed BMPs are not supported).
    static RefPtr<NiRawImageData> Read(const uint8_t* data, size_t size, int format);
};
