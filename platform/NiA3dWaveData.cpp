/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples with a channel count and a rate.
 * Decode has CheckRiff walk the chunks and fill a RiffLayout, which then picks the path. Plain 8-
 * and 16-bit PCM goes to DecodePcm; other formats are rebuilt in memory by CleanFile and read by
 * libsndfile through the MemoryFile callbacks. Both paths fill the output only at their very end,
 * so a refused clip leaves it empty, with the reason in the optional error string.
 */
#include "platform/NiA3dWaveData.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Puts the little-endian value together byte by byte, so neither the alignment of p nor the host's
// byte order matters. The caller checks beforehand that the bytes are there.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// What the RIFF walk found: the format chunk and the data chunk, inside the bytes.
struct RiffLayout {
    // Both pointers borrow from the caller's buffer, so a layout must not outlive it. During the
    // walk null also means "not found yet".
    const uint8_t* format = nullptr;
    uint32_t formatLength = 0;
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t sampleRate = 0;
};

// Walks every RIFF chunk before any decoder sees the bytes: libsndfile quietly shortens a clip whose
// data chunk runs past the end, and some damaged chunk layouts make it loop for ever, so it is only
// ever given a clean file of the format and data chunks found here.
bool CheckRiff(const uint8_t* bytes, size_t size, RiffLayout* layout, std::string* error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    // The size field does not count the first eight bytes. The sum is 64-bit because a field near
    // 4 GiB would wrap to a small end in 32 bits and pass the check.
    uint64_t riffEnd = uint64_t(ReadU32(bytes + 4)) + 8;
    if (riffEnd > size) return Fail(error, "file is shorter than its RIFF header says (truncated)");
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd) {
        const uint8_t* chunk = bytes + pos;
        uint32_t length = ReadU32(chunk + 4);
        uint64_t end = pos + 8 + length;
        if (end > riffEnd) {
            // What follows the samples is never played; a damaged tail there costs nothing.
            if (layout->data) break;
            return Fail(error, "a chunk runs past the end of the file (truncated or damaged)");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (layout->format) return Fail(error, "two format chunks");
            // The fields read after the walk reach up to byte 15 of the chunk.
            if (length < 16) return Fail(error, "format chunk too short");
            layout->format = chunk + 8;
            layout->formatLength = length;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!layout->format) return Fail(error, "data chunk before the format chunk");
            if (layout->data) return Fail(error, "two data chunks");
            layout->data = chunk + 8;
            layout->dataLength = length;
        }
        // Chunk bodies are padded to an even length: a 5-byte body in a chunk at 12 ends at 25, so
        // the next header is at 26. The step is at least 8, so the walk ends.
        pos = end + (length & 1);
    }
    if (!layout->format) return Fail(error, "no format chunk");
    if (!layout->data) return Fail(error, "no data chunk");
    const uint8_t* f = layout->format;
    layout->tag = ReadU16(f);
    layout->channels = ReadU16(f + 2);
    layout->sampleRate = ReadU32(f + 4);
    layout->blockAlign = ReadU16(f + 12);
    layout->bits = ReadU16(f + 14);
    if (layout->channels < 1 || layout->channels > 2) return Fail(error, "only mono and stereo clips are played");
    if (layout->sampleRate < 1000 || layout->sampleRate > 192000) return Fail(error, "sample rate out of range");
    if (layout->blockAlign == 0) return Fail(error, "format chunk gives no block size");
    return true;
}

// Plain 8- and 16-bit PCM, the sounds the game ships, are read here without any decoder.
bool DecodePcm(const RiffLayout& layout, NiA3dWaveData& out, std::string* error) {
    // 16-bit stereo must give 2 * 16 / 8 = 4. This match also bounds the reads below: frames *
    // channels samples then never take more than dataLength bytes.
    if (layout.blockAlign != layout.channels * layout.bits / 8) return Fail(error, "block size does not match the format");
    // A partial frame at the end is dropped: 10 bytes in blocks of 4 give 2 frames.
    int64_t frames = layout.dataLength / layout.blockAlign;
    if (frames < 1) return Fail(error, "clip has no frames");
    if (frames > NiA3dWaveData::MAX_FRAMES) return Fail(error, "clip is too long");
    std::vector<int16_t> samples(size_t(frames) * layout.channels);
    const uint8_t* p = layout.data;
    if (layout.bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((int(p[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(ReadU16(p + 2 * i));
    }
    out.channels = layout.channels;
    out.sampleRate = int(layout.sampleRate);
    out.samples = std::move(samples);
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* id, const uint8_t* body, uint32_t length) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, length);
    out.insert(out.end(), body, body + length);
    // The pad byte is not counted in the length written above.
    if (length & 1) out.push_back(0);
}

// The clean file libsndfile is given: the RIFF header, the format chunk and the data chunk.
std::vector<uint8_t> CleanFile(const RiffLayout& layout) {
    std::vector<uint8_t> file;
    // The 30 covers the 12-byte header, two 8-byte chunk headers and up to two pad bytes.
    file.reserve(size_t(layout.formatLength) + layout.dataLength + 30);
    file.insert(file.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    PutChunk(file, "fmt ", layout.format, layout.formatLength);
    PutChunk(file, "data", layout.data, layout.dataLength);
    // The total is known only now, so the zeros left at offset 4 are overwritten here.
    uint32_t riff = uint32_t(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(riff >> (8 * i));
    return file;
}

// Cursor behind the callbacks. Seek and Read keep pos between 0 and size, so the remainder Read
// computes is never negative.
struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t GetLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
    sf_count_t target = base + offset;
    // The end itself is a valid position; a refused seek leaves pos where it was.
    if (target < 0 || target > f->size) return -1;
    f->pos = target;
    return f->pos;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    sf_count_t n = std::min(count, f->size - f->pos);
    std::memcpy(out, f->bytes + f->pos, size_t(n));
    f->pos += n;
    return n;
}

// Fills the write slot of SF_VIRTUAL_IO; the file is opened for reading only.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

bool NiA3dWaveData::Decode(const uint8_t* bytes, size_t size, NiA3dWaveData& out, std::string* error) {
    out = NiA3dWaveData();
    if (!bytes) return Fail(error, "no data");
    RiffLayout layout;
    if (!CheckRiff(bytes, size, &layout, error)) return false;
    // 24-bit PCM and 16-bit clips under the extensible tag do not match here and take the
    // libsndfile path.
    if (layout.tag == FORMAT_PCM && (layout.bits == 8 || layout.bits == 16)) return DecodePcm(layout, out, error);
    // Compressed or unusual sample formats go to libsndfile, as a clean file of the two chunks.
    if (layout.tag == FORMAT_EXTENSIBLE && layout.formatLength < 40) return Fail(error, "format chunk too short");
    std::vector<uint8_t> clean = CleanFile(layout);

    // Both clean and file must stay alive until sf_close, as libsndfile reads through them.
    MemoryFile file{clean.data(), sf_count_t(clean.size()), 0};
    SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        if (error) *error = std::string("undecodable wave data: ") + sf_strerror(nullptr);
        return false;
    }
    // The checks below set a reason and fall through instead of returning, so that sf_close is
    // reached whatever the outcome.
    bool ok = false;
    int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX)
        Fail(error, "not a WAV file");
    else if (info.channels < 1 || info.channels > 2)
        Fail(error, "only mono and stereo clips are played");
    else if (info.samplerate < 1000 || info.samplerate > 192000)
        Fail(error, "sample rate out of range");
    else if (info.frames < 1)
        Fail(error, "clip has no frames");
    else if (info.frames > MAX_FRAMES)
        Fail(error, "clip is too long");
    else {
        std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
        // Counts frames, not single samples: 1000 stereo frames fill 2000 entries.
        sf_count_t got = sf_readf_short(sf, samples.data(), info.frames);
        if (got != info.frames) {
            Fail(error, "wave data ends early (truncated or damaged)");
        } else {
            out.channels = info.channels;
            out.sampleRate = info.samplerate;
            out.samples = std::move(samples);
            ok = true;
        }
    }
    sf_close(sf);
    return ok;
}
