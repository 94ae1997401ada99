#pragma once
// Park-Miller minimal-standard generator (multiplier 16807, modulus 2^31 - 1).

#include <cstdint>

class nixRandom {
public:
    explicit nixRandom(uint32_t seed = 0) { Seed(seed); }
    // state = seed XOR 123459876; a state that would freeze the generator becomes 1.
    void Seed(uint32_t seed);
    // Advances the state and answers it. Callers reduce it modulo n for a choice among n.
    int32_t Next();
    // Advances the state and answers it scaled into [0, 1).
    double NextFloat();
    uint32_t GetState() const { return mState; }
    void SetState(uint32_t state);

private:
    uint32_t mState = 1;
};

// The game-wide generator every random decision of the game draws from.
extern nixRandom gRandom;

// Puts gRandom back to the state a fresh process starts with.
void ResetRandom();
