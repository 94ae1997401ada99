// The bands of a keyed picture kept through a series of changes equal the bands worked out afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/NiImage.h"
#include "platform/NiKeyBands.h"

namespace {

// One step of a series: the order of the entries matters, as none of them starts from a clean
// picture.
struct Change {
    const char* what;
    // Right and bottom are exclusive: {199, 7, 200, 8} is the single pixel at x 199, y 7.
    NiImage::Area area;  // filled with 'value' (0: black, see-through), clipped to the picture
    uint8_t value;
};

// Each change is seen against what the ones before it left: spans that grow, shrink from either
// end, empty and come back, at the picture's edges and across a band's boundary.
const Change kChanges[] = {
    {"a block in empty rows", {10, 5, 50, 20}, 255},
    {"a pixel at the right edge", {199, 7, 200, 8}, 200},
    {"a pixel at the left edge, next band", {0, 40, 1, 41}, 9},
    {"the spans' left ends erased", {0, 0, 30, 100}, 0},
    {"the block's rest erased: one row keeps a pixel right of the area", {30, 5, 50, 20}, 0},
    {"a block in the last, short band", {100, 90, 120, 100}, 255},
    {"the right side erased: spans end left of the area", {150, 0, 200, 100}, 0},
    {"a change inside a span", {105, 95, 110, 96}, 77},
    {"the darkest red across a band's boundary", {0, 31, 1, 33}, 1},
    {"an area off the picture's corner", {-10, -10, 5, 5}, 3},
    {"a span's middle erased", {108, 90, 112, 100}, 0},
    {"a span's both ends erased, middle kept", {100, 91, 105, 92}, 0},
    {"everything erased", {0, 0, 200, 100}, 0},
    {"one pixel in an empty picture", {57, 63, 58, 64}, 5},
};

// Clipping here lets an entry reach outside the picture: {-10, -10, 5, 5} fills rows 0 to 4 and
// columns 0 to 4.
void Fill(NiRawImageData& data, const NiImage::Area& a, uint8_t value) {
    const int w = data.GetWidth(), h = data.GetHeight(), bpp = data.GetBytesPerPixel();
    for (int y = std::max(a.top, 0); y < std::min(a.bottom, h); ++y)
        for (int x = std::max(a.left, 0); x < std::min(a.right, w); ++x) {
            uint8_t* p = data.GetPixels() + (size_t(y) * w + x) * bpp;
            p[0] = value;
            // Only the first channel ever becomes non-zero, and in RGBA32 the alpha byte is left
            // as it was.
            p[1] = p[2] = 0;
        }
}

// The reference result: a new NiKeyBands has no earlier spans to carry over. The bands are
// returned by value, so they outlive the local object.
std::vector<NiKeyBands::Span> Afresh(const NiRawImageData& data) {
    NiKeyBands fresh;
    fresh.Rescan(data);
    return fresh.GetBands();
}

// The kept bands are scanned in full once and then only updated, so an error made by one change
// stays in them and can also show up in later comparisons.
TEST(NiKeyBandsTest, BandsKeptThroughEachChangeEqualAFreshScan) {
    for (NiRawImageData::Format format : {NiRawImageData::RGB24, NiRawImageData::RGBA32}) {
        RefPtr<NiRawImageData> data = new NiRawImageData(200, 100, format);
        NiKeyBands kept;
        kept.Rescan(*data);
        // The 100 rows make four bands of 32 rows, the last holding just rows 96 to 99.
        ASSERT_EQ(kept.GetBands().size(), 4u);
        for (const Change& c : kChanges) {
            Fill(*data, c.area, c.value);
            // The pixels must be changed before this call, which reads them. It returns the number
            // of rows of the area inside the picture: 5 for {-10, -10, 5, 5}, and 10 for {100, 90,
            // 120, 100}.
            const int rows = kept.Update(*data, c.area);
            EXPECT_EQ(kept.GetBands(), Afresh(*data)) << c.what;
            EXPECT_EQ(rows, std::max(0, std::min(c.area.bottom, 100) - std::max(c.area.top, 0))) << c.what;
        }
    }
}

// The same changes two and three at a time, each pair or triple seen through the image's record of
// where it changed.
TEST(NiKeyBandsTest, ChangesSeenTogetherThroughTheImageEqualAFreshScan) {
    for (size_t together : {2u, 3u}) {
        RefPtr<NiRawImageData> data = new NiRawImageData(200, 100, NiRawImageData::RGB24);
        RefPtr<NiImage> image = new NiImage(data);
        NiKeyBands kept;
        kept.Rescan(*data);
        // The count up to which the kept bands are current; changes after it are the ones still to
        // be taken in.
        uint32_t seen = image->GetChangeCount();
        size_t i = 0;
        for (const Change& c : kChanges) {
            Fill(*data, c.area, c.value);
            image->MarkChanged(c.area);
            // Waits until a group is full. With three at a time, i = 1 and 2 go on to the next
            // change and i = 3 updates; the 14 entries give seven pairs or four full triples.
            if (++i % together) continue;
            NiImage::Area changed;
            ASSERT_TRUE(image->GetChangedSince(seen, changed)) << c.what;
            kept.Update(*data, changed);
            // Moves the mark forward, so that the next query covers the next group alone.
            seen = image->GetChangeCount();
            EXPECT_EQ(kept.GetBands(), Afresh(*data)) << c.what << ", " << together << " at a time";
        }
    }
}

TEST(NiKeyBandsTest, AnImageTellsWhereItChangedOnlyWhileEveryChangeSaidSo) {
    RefPtr<NiImage> image = new NiImage(new NiRawImageData(64, 64, NiRawImageData::RGB24));
    NiImage::Area a;
    const uint32_t start = image->GetChangeCount();
    EXPECT_TRUE(image->GetChangedSince(start, a));
    EXPECT_TRUE(a.IsEmpty()) << "no change yet";

    image->MarkChanged({4, 5, 6, 7});
    // An empty area adds one to the count but nothing to the box: start + 2 below leaves just the
    // third change, and the joined left edge is 1, not 0.
    image->MarkChanged({});
    image->MarkChanged({1, 10, 2, 12});
    ASSERT_TRUE(image->GetChangedSince(start, a));
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(a.top, 5);
    EXPECT_EQ(a.right, 6);
    EXPECT_EQ(a.bottom, 12);
    ASSERT_TRUE(image->GetChangedSince(start + 2, a));
    EXPECT_EQ(a.left, 1) << "only the last change";
    EXPECT_EQ(a.top, 10);

    const uint32_t beforeUnknown = image->GetChangeCount();
    // Without an area the change may be anywhere, so a query reaching back over it must fail, even
    // though the change after it names its place.
    image->MarkChanged();
    image->MarkChanged({0, 0, 1, 1});
    EXPECT_FALSE(image->GetChangedSince(beforeUnknown, a)) << "a change anywhere";
    EXPECT_TRUE(image->GetChangedSince(beforeUnknown + 1, a)) << "the changes after it";

    const uint32_t longAgo = image->GetChangeCount();
    // Twenty changes exceed what the record holds, yet the latest three remain: i = 17, 18 and 19
    // join to rows 17 up to 20.
    for (int i = 0; i < 20; ++i) image->MarkChanged({0, i, 1, i + 1});
    EXPECT_FALSE(image->GetChangedSince(longAgo, a)) << "more changes than are remembered";
    EXPECT_TRUE(image->GetChangedSince(image->GetChangeCount() - 3, a));
    EXPECT_EQ(a.top, 17);
    EXPECT_EQ(a.bottom, 20);
    EXPECT_FALSE(image->GetChangedSince(image->GetChangeCount() + 1, a)) << "a count it never had";
}

}  // namespace
