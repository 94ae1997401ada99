/*
 * Reads a GLB container into its JSON text and binary chunk and writes one back with fresh
 * lengths. EditGlbJson chains the two around a text replacement, so the new text may be longer or
 * shorter than the old.
 */
#include "tests/support/GlbEdit.h"

#include <cstring>

namespace {
// Little-endian on any host: the bytes 14 00 00 00 give 20.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

bool SplitGlb(const std::vector<uint8_t>& glb, GlbParts& parts) {
    // The file header takes 12 bytes and the first chunk's header 8, so the JSON length is at 12
    // and its text starts at 20.
    if (glb.size() < 20) return false;
    uint32_t jsonLen = U32(&glb[12]);
    if (20 + size_t(jsonLen) > glb.size()) return false;
    parts.json.assign(reinterpret_cast<const char*>(&glb[20]), jsonLen);
    parts.bin.clear();
    size_t at = 20 + jsonLen;
    // The binary chunk is optional: without room for its header, bin stays empty and the split
    // still succeeds.
    if (at + 8 <= glb.size()) {
        uint32_t binLen = U32(&glb[at]);
        if (at + 8 + binLen > glb.size()) return false;
        parts.bin.assign(glb.begin() + long(at + 8), glb.begin() + long(at + 8 + binLen));
    }
    return true;
}

std::vector<uint8_t> JoinGlb(const GlbParts& parts) {
    // GLB chunks are padded to four bytes, the JSON with spaces so that it still parses: 13
    // characters become 16.
    std::string json = parts.json;
    while (json.size() % 4) json.push_back(' ');
    std::vector<uint8_t> bin = parts.bin;
    while (bin.size() % 4) bin.push_back(0);
    std::vector<uint8_t> out = {'g', 'l', 'T', 'F'};
    Put(out, 2);
    // With 16 bytes of JSON and 8 of data the total is 12 + 8 + 16 + 8 + 8 = 52.
    Put(out, uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    Put(out, uint32_t(json.size()));
    Put(out, 0x4E4F534Au);
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        Put(out, uint32_t(bin.size()));
        Put(out, 0x004E4942u);
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

bool EditGlbJson(std::vector<uint8_t>& glb, const std::string& from, const std::string& to) {
    GlbParts parts;
    if (!SplitGlb(glb, parts)) return false;
    size_t at = parts.json.find(from);
    if (at == std::string::npos) return false;
    parts.json.replace(at, from.size(), to);
    // The first write to glb, so a false return leaves the caller's bytes as they were.
    glb = JoinGlb(parts);
    return true;
}
