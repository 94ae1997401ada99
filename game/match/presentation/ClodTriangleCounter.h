#pragma once
// A per-frame count of the triangles the level-of-detail meshes draw: a statistic only, which no
// part of the game acts on. Installed once at start-up as the engine's level-of-detail draw
// callback; reset after every presented frame of the game.

#include <cstdint>

class NiClod;

class ClodTriangleCounter {
public:
    static constexpr uint32_t START_BUDGET = 10000000;
    static constexpr uint32_t FRAME_BUDGET = 100000000;

    // Hands OnDraw (user word 0) to the engine.
    static void Install();
    // The engine's callback: adds the count's low 16 bits and answers them.
    static uint32_t OnDraw(NiClod* mesh, void* drawArgument, uint32_t user, uint32_t triangles);
    // A new frame: the budget to its frame value, the counts to 0.
    static void Reset();

    static uint32_t GetTrianglesDrawn() { return sTrianglesDrawn; }
    static uint32_t GetBudget() { return sBudget; }
    static uint32_t GetSecondCounter() { return sSecond; }
    static uint32_t GetThirdCounter() { return sThird; }

private:
    static inline uint32_t sTrianglesDrawn = 0;
    // Cleared with every reset and otherwise untouched.
    static inline uint32_t sSecond = 0;
    static inline uint32_t sThird = 0;
    static inline uint32_t sBudget = START_BUDGET;
};
