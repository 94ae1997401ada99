/*
 * Pixels built in memory are encoded with ImageWriter, handed to NiImageReader::Read with the
 * format to expect, and compared with what went in. Variants the writer does not make, and damaged
 * files, come from patching its bytes at fixed header offsets. A good file must come back as
 * RGBA32 with the top row first, and a bad one as a null pointer. Since the writer supplies the
 * input, each result depends on both sides agreeing about the format.
 */
#include "platform/NiImageReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tools/common/ImageWriter.h"

namespace {

// A 5x3 picture (odd width: BMP rows need padding) with distinct pixels and varied alpha.
std::vector<uint8_t> Pattern(int w = 5, int h = 3) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each channel follows its own formula, so a swapped channel, row or column shows up.
            // In the 5x3 picture, pixel (4, 2) is 161, 142, 75, 175; in a 16x16 one some values
            // pass the byte range and wrap.
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 40 + 1);
            p[1] = uint8_t(y * 70 + 2);
            p[2] = uint8_t(x * y * 9 + 3);
            p[3] = uint8_t(255 - x * 20);
        }
    return px;
}

}  // namespace

TEST(NiImageReaderTest, WrittenPicturesDecodeToTheSamePixelsTopRowFirst) {
    std::vector<uint8_t> px = Pattern();
    struct Case { const char* what; std::vector<uint8_t> bytes; int format; bool alpha; };
    std::vector<uint8_t> bmp = ImageWriter::EncodeBmp(5, 3, px.data());
    // The same picture stored top row first (a negative height), and with the old 12-byte header.
    const size_t stride = 16;
    std::vector<uint8_t> topDown = bmp;
    // BMP stores the bottom row first, so file row 2 - y becomes row y. The pixels start at 54,
    // after a 14-byte file header and a 40-byte info header, and a row of 5 * 3 = 15 bytes is
    // padded to 16.
    for (int y = 0; y < 3; ++y)
        std::copy(bmp.begin() + 54 + (2 - y) * stride, bmp.begin() + 54 + (3 - y) * stride, topDown.begin() + 54 + y * stride);
    const int32_t minusThree = -3;
    // The height field starts at byte 22. Copying bytes avoids an unaligned int32_t access, and
    // gives the file's little-endian order on a little-endian host.
    std::memcpy(&topDown[22], &minusThree, 4);
    std::vector<uint8_t> core(bmp.begin(), bmp.begin() + 14);
    // This header has 16-bit sizes: 12 is its own length, then come width 5, height 3, one plane
    // and 24 bits per pixel.
    const uint8_t coreHeader[12] = {12, 0, 0, 0, 5, 0, 3, 0, 1, 0, 24, 0};
    core.insert(core.end(), coreHeader, coreHeader + 12);
    // The pixels now start at 14 + 12 = 26 instead of 54. Both fit in the lowest byte of the
    // offset field, so the other three stay zero.
    core[10] = 26;
    core.insert(core.end(), bmp.begin() + 54, bmp.end());
    std::vector<Case> cases = {
        {"bmp", bmp, NiImageReader::BMP, false},
        {"bmp top row first", topDown, NiImageReader::BMP, false},
        {"bmp with the 12-byte header", core, NiImageReader::BMP, false},
        {"tga", ImageWriter::EncodeTga(5, 3, px.data()), NiImageReader::TGA, true},
        {"tga rle", ImageWriter::EncodeTga(5, 3, px.data(), true), NiImageReader::TGA, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<NiRawImageData> raw = NiImageReader::Read(c.bytes.data(), c.bytes.size(), c.format);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->GetWidth(), 5);
        EXPECT_EQ(raw->GetHeight(), 3);
        ASSERT_EQ(raw->GetFormat(), NiRawImageData::RGBA32);
        for (size_t i = 0; i < px.size(); ++i) {
            // The BMPs here have 24 bits and no alpha, so opaque 255 is expected; the TGAs must
            // return the varied alpha.
            uint8_t want = (i % 4 == 3 && !c.alpha) ? 255 : px[i];
            ASSERT_EQ(raw->GetPixels()[i], want) << "byte " << i;
        }
    }
}

TEST(NiImageReaderTest, RunsOfEqualPixelsDecodeInRleTga) {
    std::vector<uint8_t> px(64 * 2 * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) { px[i] = 10; px[i + 1] = 20; px[i + 2] = 30; px[i + 3] = 40; }
    std::vector<uint8_t> tga = ImageWriter::EncodeTga(64, 2, px.data(), true);
    // Stored singly, the pixels would take 512 bytes after the 18-byte header. The bound is 18 +
    // 128 = 146, so a writer that stopped using runs would fail here instead of leaving the run
    // decoding untested.
    EXPECT_LT(tga.size(), 18u + 64 * 2 * 4 / 4);  // really compressed
    RefPtr<NiRawImageData> raw = NiImageReader::Read(tga.data(), tga.size(), NiImageReader::TGA);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(raw->GetPixels(), raw->GetPixels() + raw->GetSize()), px);
}

TEST(NiImageReaderTest, DamagedPicturesAreRefused) {
    std::vector<uint8_t> px = Pattern(16, 16);
    const std::vector<uint8_t> bmp = ImageWriter::EncodeBmp(16, 16, px.data());
    const std::vector<uint8_t> tga = ImageWriter::EncodeTga(16, 16, px.data());
    const std::vector<uint8_t> rle = ImageWriter::EncodeTga(16, 16, px.data(), true);
    // Captures by value, because the returned function runs after this call has ended and its
    // parameters are gone. The bytes go in little-endian order, as the headers store them.
    auto set32 = [](size_t at, uint32_t v) {
        return [=](std::vector<uint8_t>& b) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); };
    };
    auto set16 = [](size_t at, uint32_t v) {
        return [=](std::vector<uint8_t>& b) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); };
    };
    struct Case { const char* what; const std::vector<uint8_t>* base; int format; std::function<void(std::vector<uint8_t>&)> damage; };
    // The BMP offsets patched are 10 for the pixel start, 14 for the header size, 18 and 22 for
    // width and height, 28 for the bit depth and 30 for the compression. In the TGA, byte 0 is the
    // id length, byte 2 the type and 12 the width. The height 0x80000000 is the one negative
    // 32-bit value whose negation does not fit in 32 bits.
    std::vector<Case> cases = {
        {"bmp truncated pixels", &bmp, NiImageReader::BMP, [](std::vector<uint8_t>& b) { b.erase(b.end() - 10, b.end()); }},
        {"bmp truncated header", &bmp, NiImageReader::BMP, [](std::vector<uint8_t>& b) { b.resize(30); }},
        {"bmp wrong magic", &bmp, NiImageReader::BMP, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"bmp pixel offset past end", &bmp, NiImageReader::BMP, set32(10, 1u << 30)},
        {"bmp header size past end", &bmp, NiImageReader::BMP, set32(14, 1u << 30)},
        {"bmp absurd width", &bmp, NiImageReader::BMP, set32(18, 1u << 30)},
        {"bmp absurd negative height", &bmp, NiImageReader::BMP, set32(22, 0x80000000u)},
        {"bmp zero width", &bmp, NiImageReader::BMP, set32(18, 0)},
        {"bmp 8-bit run-length", &bmp, NiImageReader::BMP, set32(30, 1)},
        {"bmp odd bit depth", &bmp, NiImageReader::BMP, set16(28, 7)},
        {"tga truncated pixels", &tga, NiImageReader::TGA, [](std::vector<uint8_t>& b) { b.erase(b.end() - 1, b.end()); }},
        {"tga truncated header", &tga, NiImageReader::TGA, [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"tga absurd size", &tga, NiImageReader::TGA, set16(12, 60000)},
        {"tga id past end", &tga, NiImageReader::TGA, [](std::vector<uint8_t>& b) { b[0] = 255; }},
        {"tga unknown type", &tga, NiImageReader::TGA, [](std::vector<uint8_t>& b) { b[2] = 5; }},
        {"tga rle truncated", &rle, NiImageReader::TGA, [](std::vector<uint8_t>& b) { b.erase(b.end() - 3, b.end()); }},
        {"tga read as bmp", &tga, NiImageReader::BMP, [](std::vector<uint8_t>&) {}},
        {"sgi format", &tga, NiImageReader::SGI, [](std::vector<uint8_t>&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage goes into a copy, since several cases share one base picture.
        std::vector<uint8_t> bytes = *c.base;
        c.damage(bytes);
        EXPECT_EQ(NiImageReader::Read(bytes.data(), bytes.size(), c.format), nullptr);
    }
    // The undamaged originals do decode, so the refusals above are the damage's doing.
    EXPECT_NE(NiImageReader::Read(bmp.data(), bmp.size(), NiImageReader::BMP), nullptr);
    EXPECT_NE(NiImageReader::Read(tga.data(), tga.size(), NiImageReader::TGA), nullptr);
    EXPECT_NE(NiImageReader::Read(rle.data(), rle.size(), NiImageReader::TGA), nullptr);
}
