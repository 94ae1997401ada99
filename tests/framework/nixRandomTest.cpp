/*
 * Checks nixRandom against the known multiplier 16807 and modulus 2147483647 generator, including
 * its seeding, its awkward states and the reset of the shared gRandom.
 */
#include <gtest/gtest.h>

#include "framework/nixRandom.h"

TEST(nixRandom, SeedThatMakesStateOneGivesTheMinimalStandardSequence) {
    // The seed is XORed with the same constant, giving state 1, so the first draws are 16807 and
    // 16807 * 16807 = 282475249.
    nixRandom r(123459876);
    EXPECT_EQ(r.Next(), 16807);
    EXPECT_EQ(r.Next(), 282475249);
    EXPECT_EQ(r.Next(), 1622650073);
    // Three draws are done and the loop makes 9996 more, so the next is the 10,000th.
    for (int i = 4; i < 10000; ++i) r.Next();
    EXPECT_EQ(r.Next(), 1043618065);
}

TEST(nixRandom, SeedZeroStartsFromTheXorConstant) {
    nixRandom r(0);
    EXPECT_EQ(r.GetState(), 123459876u);
    EXPECT_EQ(r.Next(), int32_t((16807ull * 123459876ull) % 2147483647ull));
}

TEST(nixRandom, StatesThatWouldFreezeTheGeneratorAreReplacedByOne) {
    // Read as signed, these are the modulus, its negative and 0; each would multiply to remainder
    // 0 for good.
    for (uint32_t state : {0x7FFFFFFFu, 0x80000001u, 0u}) {
        nixRandom r(state ^ 123459876u);
        EXPECT_EQ(r.GetState(), 1u) << std::hex << state;
        EXPECT_EQ(r.Next(), 16807);
    }
}

TEST(nixRandom, StatesWithTheTopBitSetStillGiveTheTrueRemainder) {
    nixRandom r;
    r.SetState(0xF0000000u);
    int64_t s = int32_t(0xF0000000u);  // the arithmetic reads the state as signed
    // C++ gives a negative remainder for a negative state; adding the modulus brings it into
    // range.
    int64_t expected = ((16807 * s) % 2147483647 + 2147483647) % 2147483647;
    EXPECT_EQ(r.Next(), expected);
}

TEST(nixRandom, FloatsStayBelowOne) {
    nixRandom r(5);
    for (int i = 0; i < 100000; ++i) {
        double f = r.NextFloat();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}

TEST(nixRandom, ResetPutsTheGameGeneratorBackToOneStartingState) {
    ResetRandom();
    const uint32_t start = gRandom.GetState();
    int32_t first[3];
    for (int32_t& v : first) v = gRandom.Next();
    gRandom.Seed(999);
    ResetRandom();
    EXPECT_EQ(gRandom.GetState(), start);
    for (int32_t v : first) EXPECT_EQ(gRandom.Next(), v);
    ResetRandom();
}
