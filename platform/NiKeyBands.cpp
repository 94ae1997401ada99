/*
 * Keeps, for each picture row, the half-open column span from its first to its last non-black
 * pixel, and for each band of BAND rows the union of those spans. Rescan builds both from nothing;
 * Update then repairs just the rows and bands a changed area touches. Both return the number of
 * rows scanned.
 */
#include "platform/NiKeyBands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

int NiKeyBands::Rescan(const NiRawImageData& data) {
    mWidth = data.GetWidth();
    mHeight = data.GetHeight();
    mBpp = data.GetBytesPerPixel();
    mRows.assign(size_t(mHeight), {0, 0});
    // Rounded up, so leftover rows at the bottom get a shorter band of their own.
    mBands.assign(size_t((mHeight + BAND - 1) / BAND), {0, 0});
    for (int y = 0; y < mHeight; ++y) ScanRow(data, y, 0, mWidth);
    for (size_t b = 0; b < mBands.size(); ++b) JoinBand(int(b));
    return mHeight;
}

// Needs an earlier Rescan of a picture with the same size and format, since the width, height and
// pixel size kept from it are used here.
int NiKeyBands::Update(const NiRawImageData& data, const NiImage::Area& area) {
    const int left = std::max(area.left, 0), right = std::min(area.right, mWidth);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, mHeight);
    if (left >= right || top >= bottom) return 0;
    for (int y = top; y < bottom; ++y) ScanRow(data, y, left, right);
    for (int b = top / BAND; b <= (bottom - 1) / BAND; ++b) JoinBand(b);
    return bottom - top;
}

// The row's span when only columns [left, right) may have changed: outside them the old span still
// holds, so the scan leaves the area only when the area held the old span's first or last pixel.
void NiKeyBands::ScanRow(const NiRawImageData& data, int y, int left, int right) {
    const uint8_t* row = data.GetPixels() + size_t(y) * size_t(mWidth) * size_t(mBpp);
    auto set = [&](int x) {
        const uint8_t* p = row + size_t(x) * size_t(mBpp);
        return (p[0] | p[1] | p[2]) != 0;
    };
    auto firstIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            if (set(x)) return x;
        return -1;
    };
    auto lastIn = [&](int from, int to) {
        for (int x = to - 1; x >= from; --x)
            if (set(x)) return x;
        return -1;
    };
    Span& span = mRows[size_t(y)];
    const bool had = span.first < span.second;
    int first;
    // With an old span of [2, 6) and a changed area of [4, 8), column 2 is untouched and stays
    // first. The end is searched in columns 7 to 4, then 3 to 2.
    if (had && span.first < left) first = span.first;
    else {
        first = firstIn(left, right);
        if (first < 0 && had) first = firstIn(std::max(right, span.first), span.second);
    }
    if (first < 0) {
        span = {0, 0};
        return;
    }
    int last;
    if (had && span.second > right) last = span.second - 1;
    else {
        last = lastIn(std::max(left, first), right);
        if (last < 0) last = lastIn(first, std::min(left, span.second));
    }
    span = {first, last + 1};
}

void NiKeyBands::JoinBand(int band) {
    Span joined{0, 0};
    const int end = std::min(mHeight, (band + 1) * BAND);
    for (int y = band * BAND; y < end; ++y) {
        const Span& s = mRows[size_t(y)];
        // An empty row is skipped, as its {0, 0} would pull the band's left edge to column 0.
        if (s.first == s.second) continue;
        if (joined.first == joined.second) joined = s;
        else joined = {std::min(joined.first, s.first), std::max(joined.second, s.second)};
    }
    mBands[size_t(band)] = joined;
}
