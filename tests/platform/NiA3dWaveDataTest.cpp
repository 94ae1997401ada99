/*
 * Feeds WAV files built in memory to the decoder and checks both what it accepts and what it
 * refuses. Valid clips come from the WAV writer, and the tests then patch bytes at fixed offsets,
 * relying on a 44-byte header with the format chunk at 12, the data chunk header at 36 and the
 * samples at 44. Accepted input must give the expected frames or samples, while refused input must
 * leave the output empty. The last two tests sweep over file lengths and header bytes instead of
 * listing cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/NiA3dWaveData.h"
#include "tools/common/WavWriter.h"

namespace {

// Makes 200 frames of 16-bit samples: 444 bytes in mono and 844 in stereo, header included. The
// largest stereo value is 399 * 97 - 9000 = 29703, so the ramp fits in int16_t.
std::vector<uint8_t> SmallClip(int channels = 1) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 200 * channels; ++i) samples.push_back(int16_t(i * 97 - 9000));
    return WavWriter::Pcm16(samples, channels, 22050);
}

// Overwrites four bytes in place, lowest byte first as RIFF requires. The vector must already
// reach at + 3, as nothing is grown here.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
}

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

}  // namespace

TEST(NiA3dWaveData, DecodesMonoAndStereoPcmSampleForSample) {
    for (int channels : {1, 2}) {
        std::vector<int16_t> samples;
        // The ramp starts at the lowest 16-bit value, -32768. In stereo it passes 65536 at i = 311
        // and wraps, so both ends of the range are covered.
        for (int i = 0; i < 300 * channels; ++i) samples.push_back(int16_t((i * 211) % 65536 - 32768));
        std::vector<uint8_t> bytes = WavWriter::Pcm16(samples, channels, 11025);
        NiA3dWaveData wave;
        std::string error;
        ASSERT_TRUE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave, &error)) << error;
        EXPECT_EQ(wave.channels, channels);
        EXPECT_EQ(wave.sampleRate, 11025);
        EXPECT_EQ(wave.GetFrameCount(), 300u);
        EXPECT_EQ(wave.samples, samples);
    }
}

TEST(NiA3dWaveData, AcceptsChunksBeforeTheDataAndTrailingBytes) {
    std::vector<uint8_t> clip = SmallClip();
    // A LIST chunk of odd length (padded) between fmt and data, and junk after the RIFF end.
    std::vector<uint8_t> bytes(clip.begin(), clip.begin() + 36);
    // The literal is split because a hex escape would otherwise swallow the letters a, b and c as
    // further digits. The chunk has 8 header bytes, 3 bytes of content and 1 padding byte that its
    // length does not count, 12 in all.
    const char list[] = "LIST\x03\x00\x00\x00" "abc\x00";
    bytes.insert(bytes.end(), list, list + 12);
    bytes.insert(bytes.end(), clip.begin() + 36, clip.end());
    // The RIFF size leaves out its own 8-byte header. It is written before the junk is appended,
    // so those three bytes lie outside the declared file.
    PutU32(bytes, 4, uint32_t(bytes.size() - 8));
    bytes.insert(bytes.end(), {1, 2, 3});
    NiA3dWaveData wave;
    std::string error;
    ASSERT_TRUE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave, &error)) << error;
    EXPECT_EQ(wave.GetFrameCount(), 200u);
}

TEST(NiA3dWaveData, DecodesEightBitPcmCentredOnZero) {
    std::vector<uint8_t> bytes = SmallClip();
    // Rewritten as 8-bit mono of four samples: 0, 128, 255 and 1.
    bytes.resize(44 + 4);
    // The dependent fields must agree with the new format: block size 1, 8 bits, 22050 bytes per
    // second, 4 data bytes, and a RIFF size to match.
    PutU16(bytes, 32, 1);
    PutU16(bytes, 34, 8);
    PutU32(bytes, 28, 22050);
    PutU32(bytes, 40, 4);
    PutU32(bytes, 4, uint32_t(bytes.size() - 8));
    const uint8_t samples[4] = {0, 128, 255, 1};
    std::memcpy(bytes.data() + 44, samples, 4);
    NiA3dWaveData wave;
    std::string error;
    ASSERT_TRUE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave, &error)) << error;
    // Eight-bit WAV samples are unsigned with silence at 128, so each becomes (v - 128) * 256. For
    // example, 255 gives 127 * 256 = 32512 and 1 gives -32512.
    EXPECT_EQ(wave.samples, (std::vector<int16_t>{-32768, 0, 32512, -32512}));
}

TEST(NiA3dWaveData, WhatFollowsTheSamplesIsNeverRead) {
    // Chunks after the data, whole or running past the end, are walked over and dropped.
    for (uint32_t tailLength : {4u, 0x7FFFFFF0u}) {
        std::vector<uint8_t> bytes = SmallClip();
        const char tail[] = "LIST\0\0\0\0INFO";
        bytes.insert(bytes.end(), tail, tail + 12);
        // The tail is 12 bytes long, so its length field starts 8 bytes before the end. A length
        // of 4 matches the content exactly, and the other runs far past the end.
        PutU32(bytes, bytes.size() - 8, tailLength);
        PutU32(bytes, 4, uint32_t(bytes.size() - 8));
        NiA3dWaveData wave;
        std::string error;
        ASSERT_TRUE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave, &error)) << tailLength << ": " << error;
        EXPECT_EQ(wave.GetFrameCount(), 200u);
    }
}

TEST(NiA3dWaveData, RefusesDamagedData) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each entry damages a fresh clip. Where one change would upset another field, that field is
    // adjusted too, so the intended fault is the one tested: seven channels also sets the block
    // size to 7 * 2 = 14, and the entry without frames sets the RIFF size to 44 - 8 = 36.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(12); }},
        {"not RIFF", [](auto& b) { std::memcpy(b.data(), "RIFX", 4); }},
        {"not WAVE", [](auto& b) { std::memcpy(b.data() + 8, "AIFF", 4); }},
        {"truncated in the data", [](auto& b) { b.erase(b.end() - 101, b.end()); }},
        {"truncated with the RIFF size fixed", [](auto& b) { b.erase(b.end() - 100, b.end()); PutU32(b, 4, uint32_t(b.size() - 8)); }},
        {"data size absurd", [](auto& b) { PutU32(b, 40, 0xFFFFFFF0u); }},
        {"RIFF size absurd", [](auto& b) { PutU32(b, 4, 0xFFFFFFFFu); }},
        {"format chunk size absurd", [](auto& b) { PutU32(b, 16, 0x7FFFFFF0u); }},
        {"format chunk too short", [](auto& b) { PutU32(b, 16, 8); }},
        {"no data chunk", [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }},
        {"no frames", [](auto& b) { PutU32(b, 40, 0); b.resize(44); PutU32(b, 4, 36); }},
        {"zero channels", [](auto& b) { PutU16(b, 22, 0); }},
        {"seven channels", [](auto& b) { PutU16(b, 22, 7); PutU16(b, 32, 14); }},
        {"zero sample rate", [](auto& b) { PutU32(b, 24, 0); }},
        {"absurd sample rate", [](auto& b) { PutU32(b, 24, 0x7FFFFFFF); }},
        {"zero bits per sample", [](auto& b) { PutU16(b, 34, 0); }},
        {"unknown codec", [](auto& b) { PutU16(b, 20, 0x7777); }},
        {"block size that does not match", [](auto& b) { PutU16(b, 32, 3); }},
        {"zero block size", [](auto& b) { PutU16(b, 32, 0); }},
        {"a second format chunk", [](auto& b) { std::memcpy(b.data() + 36, "fmt ", 4); PutU32(b, 40, 16); }},
        {"extensible format without its extension", [](auto& b) { PutU16(b, 20, 0xFFFE); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SmallClip();
        c.damage(bytes);
        NiA3dWaveData wave;
        // A value no valid clip here would have, so finding 0 afterwards proves that a failed
        // decode resets the output.
        wave.channels = 9;
        std::string error;
        EXPECT_FALSE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(wave.channels, 0) << c.what;
        EXPECT_TRUE(wave.samples.empty()) << c.what;
    }
    NiA3dWaveData wave;
    EXPECT_FALSE(NiA3dWaveData::Decode(nullptr, 100, wave));
}

TEST(NiA3dWaveData, EveryShortenedCopyOfAFileIsRefused) {
    std::vector<uint8_t> clip = SmallClip(2);
    for (size_t n = 0; n < clip.size(); ++n) {
        std::vector<uint8_t> bytes(clip.begin(), clip.begin() + n);  // own allocation: ASan sees overreads
        NiA3dWaveData wave;
        EXPECT_FALSE(NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave)) << n << " bytes";
    }
}

TEST(NiA3dWaveData, AnyDamagedHeaderByteIsHandledWithoutHarm) {
    std::vector<uint8_t> clip = SmallClip(2);
    for (size_t at = 0; at < 44; ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> bytes = clip;
            // Some of these writes change nothing, such as 0x00 over a byte that is already zero,
            // so success is allowed. What matters is that an accepted file still gives sensible
            // values.
            bytes[at] = value;
            NiA3dWaveData wave;
            if (NiA3dWaveData::Decode(bytes.data(), bytes.size(), wave)) {
                EXPECT_GE(wave.channels, 1);
                EXPECT_LE(wave.channels, 2);
                EXPECT_GT(wave.GetFrameCount(), 0u);
                // Decoded bytes may be at most eight times the file size, 6752 for this 844-byte
                // clip, so a damaged header cannot inflate the output out of proportion.
                EXPECT_LE(wave.samples.size() * 2, bytes.size() * 8) << "at " << at;
            }
        }
    }
}
