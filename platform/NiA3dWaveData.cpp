#include "platform/NiA3dWaveData.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// Walks the RIFF chunks before the decoder sees them: libsndfile quietly shortens a clip whose data
// chunk runs past the end of the bytes, and a truncated file must be refused rather than played short.
bool CheckRiff(const uint8_t* bytes, size_t size, std::string* error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    uint64_t riffEnd = uint64_t(ReadU32(bytes + 4)) + 8;
    if (riffEnd > size) return Fail(error, "file is shorter than its RIFF header says (truncated)");
    bool haveFormat = false, haveData = false;
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd) {
        const uint8_t* chunk = bytes + pos;
        uint64_t length = ReadU32(chunk + 4);
        uint64_t end = pos + 8 + length;
        if (end > riffEnd) return Fail(error, "a chunk runs past the end of the file (truncated or damaged)");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return Fail(error, "format chunk too short");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "data chunk before the format chunk");
            haveData = true;
            break;
        }
        pos = end + (length & 1);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no data chunk");
    return true;
}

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

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

bool NiA3dWaveData::Decode(const uint8_t* bytes, size_t size, NiA3dWaveData& out, std::string* error) {
    out = NiA3dWaveData();
    if (!bytes) return Fail(error, "no data");
    if (!CheckRiff(bytes, size, error)) return false;

    MemoryFile file{bytes, sf_count_t(size), 0};
    SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        if (error) *error = std::string("undecodable wave data: ") + sf_strerror(nullptr);
        return false;
    }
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
