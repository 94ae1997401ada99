// The progress bar drawn for real through the headless renderer: border, fill and the black box
// that lets the picture behind show through.

#include <gtest/gtest.h>

#include "platform/NiHeadlessRenderer.h"
#include "shell/ingame/MeterBar.h"
#include "tests/support/SceneFixtures.h"

namespace {

using scenefix::Pixel;
using scenefix::Rgb;

constexpr int L = 20, T = 30, W = 100, H = 10;

class MeterBarDraw : public ::testing::Test {
protected:
    void SetUp() override {
        nixScratchImage::SetRenderer(mRenderer);
        mBar.SetRect(L, T, L + W, T + H);
    }
    void TearDown() override { nixScratchImage::ReleaseSurface(); }

    // The bar drawn over a grey picture; the back buffer afterwards.
    std::vector<uint8_t> Draw(float fill) {
        mRenderer->FillRect(0, 0, 640, 480, 50, 60, 70);
        mBar.mFillFraction = fill;
        mBar.Render(0.0f, 0.0f);
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(mRenderer->ReadBackBuffer(rgb));
        return rgb;
    }
    static bool Is(const Rgb& p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }

    RefPtr<NiHeadlessRenderer> mRenderer = new NiHeadlessRenderer;
    MeterBar mBar{""};
};

TEST_F(MeterBarDraw, SunkenBorderOnAKeyedOutBox) {
    auto rgb = Draw(0.0f);
    EXPECT_TRUE(Is(Pixel(rgb, L, T + 5), 0x0A, 0x0A, 0x0A));           // left edge dark
    EXPECT_TRUE(Is(Pixel(rgb, L + 50, T), 0x0A, 0x0A, 0x0A));          // top edge dark
    EXPECT_TRUE(Is(Pixel(rgb, L + W - 1, T + 5), 0xC8, 0xC8, 0xC8));   // right edge light
    EXPECT_TRUE(Is(Pixel(rgb, L + 50, T + H - 1), 0xC8, 0xC8, 0xC8));  // bottom edge light
    // Nothing filled at 0: the picture shows through the box.
    EXPECT_TRUE(Is(Pixel(rgb, L + 2, T + 5), 50, 60, 70));
    EXPECT_TRUE(Is(Pixel(rgb, L + 50, T + 5), 50, 60, 70));
    // Outside the control nothing is touched.
    EXPECT_TRUE(Is(Pixel(rgb, L + W, T + 5), 50, 60, 70));
    EXPECT_TRUE(Is(Pixel(rgb, L - 1, T + 5), 50, 60, 70));
}

// The fill rectangle runs from x 1 to trunc((w - 2) x fill) + 1 with a black outline, so its
// colour covers x 2 .. right - 2; a fraction above 1 is clipped to the bar.
TEST_F(MeterBarDraw, FillReachesItsFraction) {
    struct Case {
        float fill;
        int lastFilled;  // local x of the last orange column, -1 none
    } cases[] = {{0.0f, -1}, {0.25f, 23}, {0.5f, 48}, {1.0f, 97}, {1.5f, 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        auto rgb = Draw(c.fill);
        if (c.lastFilled < 0) {
            EXPECT_TRUE(Is(Pixel(rgb, L + 2, T + 5), 50, 60, 70));
            continue;
        }
        EXPECT_TRUE(Is(Pixel(rgb, L + 2, T + 5), 0xF5, 0x36, 0x08));
        EXPECT_TRUE(Is(Pixel(rgb, L + c.lastFilled, T + 2), 0xF5, 0x36, 0x08));
        if (c.lastFilled + 1 < W - 1) {
            EXPECT_TRUE(Is(Pixel(rgb, L + c.lastFilled + 1, T + 5), 50, 60, 70));
        } else {
            // Past 1.0 the fill runs over the light edge.
            EXPECT_TRUE(Is(Pixel(rgb, L + W - 1, T + 5), 0xF5, 0x36, 0x08));
        }
        // The fill never leaves the bar.
        EXPECT_TRUE(Is(Pixel(rgb, L + W, T + 5), 50, 60, 70));
    }
}

TEST_F(MeterBarDraw, NothingWithoutARenderer) {
    nixScratchImage::ReleaseSurface();
    mRenderer->ClearCalls();
    mBar.mFillFraction = 1.0f;
    mBar.Render(0.0f, 0.0f);
    EXPECT_TRUE(mRenderer->GetCalls().empty());
}

}  // namespace
