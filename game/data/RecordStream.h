/*
 * Builds numbers from bytes with shifts, so the file form does not depend on the byte order of the
 * machine. The four-byte types all pass through the U32 pair, and only WriteBytes and ReadBytes
 * touch the stream. When a number cannot be read in full, its target keeps its old value.
 */
#pragma once
// Little-endian field transfers for the binary records. Each answers false once the stream has
// failed, so a caller can stop at the first error.

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

namespace RecordStream {

inline bool WriteBytes(std::ostream& out, const void* data, size_t size) {
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

// A short read answers false but may already have filled the front of data.
inline bool ReadBytes(std::istream& in, void* data, size_t size) {
    in.read(static_cast<char*>(data), std::streamsize(size));
    return bool(in) && size_t(in.gcount()) == size;
}

inline bool WriteU8(std::ostream& out, uint8_t value) { return WriteBytes(out, &value, 1); }

inline bool WriteU32(std::ostream& out, uint32_t value) {
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteBytes(out, bytes, 4);
}

inline bool WriteI32(std::ostream& out, int32_t value) { return WriteU32(out, uint32_t(value)); }

// Copies the bit pattern instead of converting the value, so 1.0f travels as 0x3F800000 and
// non-finite values survive unchanged.
inline bool WriteF32(std::ostream& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteU32(out, bits);
}

inline bool ReadU8(std::istream& in, uint8_t* value) { return ReadBytes(in, value, 1); }

inline bool ReadU32(std::istream& in, uint32_t* value) {
    uint8_t bytes[4];
    if (!ReadBytes(in, bytes, 4)) return false;
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

inline bool ReadI32(std::istream& in, int32_t* value) {
    uint32_t bits;
    if (!ReadU32(in, &bits)) return false;
    *value = int32_t(bits);
    return true;
}

inline bool ReadF32(std::istream& in, float* value) {
    uint32_t bits;
    if (!ReadU32(in, &bits)) return false;
    std::memcpy(value, &bits, 4);
    return true;
}

}  // namespace RecordStream
