/*
 * Sums each draw callback's count, modulo 65536, into static totals until Reset zeroes them, so a
 * draw of 65537 triangles adds only 1.
 */
#include "game/match/presentation/ClodTriangleCounter.h"

#include "platform/NiGeometry.h"

void ClodTriangleCounter::Install() { NiClod::SetDrawCallback(&OnDraw, 0); }

uint32_t ClodTriangleCounter::OnDraw(NiClod*, void*, uint32_t, uint32_t triangles) {
    // The engine hands the count on in 16 bits.
    uint32_t low = triangles & 0xFFFFu;
    sTrianglesDrawn += low;
    return low;
}

void ClodTriangleCounter::Reset() {
    sBudget = FRAME_BUDGET;
    sTrianglesDrawn = 0;
    sSecond = 0;
    sThird = 0;
}
