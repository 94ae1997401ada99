#pragma once
// FNV-1a, 64 bits: a quick hash of bytes, fed a piece at a time. Not for anything an adversary
// chooses: it tells whether bytes are the same as before.

#include <cstddef>
#include <cstdint>

struct PlatformHash {
    uint64_t value = 14695981039346656037ull;

    void Add(const void* data, size_t size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    static uint64_t Of(const void* data, size_t size) {
        PlatformHash h;
        h.Add(data, size);
        return h.value;
    }
};
