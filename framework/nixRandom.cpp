#include "framework/nixRandom.h"

namespace {
constexpr uint32_t kStartSeed = 111;
}

nixRandom gRandom(kStartSeed);

void ResetRandom() { gRandom.Seed(kStartSeed); }

// A state congruent to 0 modulo 2^31 - 1 (read as a signed value, as the arithmetic reads it) would
// freeze every later draw at 0, so it is replaced by 1.
static uint32_t SaneState(uint32_t state) {
    return (int32_t(state) % 2147483647 == 0) ? 1u : state;
}

void nixRandom::Seed(uint32_t seed) { mState = SaneState(seed ^ 123459876u); }

void nixRandom::SetState(uint32_t state) { mState = SaneState(state); }

int32_t nixRandom::Next() {
    // Schrage's method in 32-bit arithmetic, exactly as the original generator computes it.
    int32_t s = int32_t(mState);
    int32_t k = s / 127773;
    int32_t next = int32_t(uint32_t(16807) * uint32_t(s) - uint32_t(k) * 2147483647u);
    if (next < 0) next += 2147483647;
    mState = uint32_t(next);
    return next;
}

double nixRandom::NextFloat() {
    double f = double(Next()) * 4.656612875245797e-10;
    if (f >= 1.0) f = double(0.9999f);
    return f;
}
