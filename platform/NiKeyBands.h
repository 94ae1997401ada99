#pragma once
// Where a colour-keyed picture has anything to draw: for each band of BAND rows, the columns from
// the first to the last pixel that is not pure black. Each row's span is kept too, so that a change
// confined to an area is looked at in that area's rows alone, and within a row mostly in the area's
// columns alone.

#include <utility>
#include <vector>

#include "platform/NiImage.h"

class NiKeyBands {
public:
    static constexpr int BAND = 32;
    // Columns [first, second); empty when they are equal.
    using Span = std::pair<int, int>;

    // Works every row out from the picture; answers how many rows were looked at.
    int Rescan(const NiRawImageData& data);
    // Works out again what a change within the area (clipped to the picture) may have moved. The
    // picture has the size it had at the last Rescan. Answers how many rows were looked at.
    int Update(const NiRawImageData& data, const NiImage::Area& area);
    bool Fits(const NiRawImageData& data) const {
        return data.GetWidth() == mWidth && data.GetHeight() == mHeight && data.GetBytesPerPixel() == mBpp;
    }
    const std::vector<Span>& GetBands() const { return mBands; }

private:
    void ScanRow(const NiRawImageData& data, int y, int left, int right);
    void JoinBand(int band);

    int mWidth = 0, mHeight = 0, mBpp = 0;
    std::vector<Span> mRows;
    std::vector<Span> mBands;
};
