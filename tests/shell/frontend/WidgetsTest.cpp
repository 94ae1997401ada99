// The value field, the picture strip and the key entry box, drawn through the headless renderer's
// back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/nixScratchImage.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformFont.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/ImageStrip.h"
#include "shell/frontend/KeyEntryBox.h"

namespace {

// The defaulted comparison is exact in all three channels, with no tolerance for blended edges.
struct Pixel {
    uint8_t r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Drawing goes to the renderer, while At and Changed read the copy in rgb. A test therefore draws,
// calls Look and then checks; without Look it would see the previous picture.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = new NiHeadlessRenderer;
        nixScratchImage::SetRenderer(renderer);
        font = PlatformFont::Create("Jade", -19, 700);
        ASSERT_NE(font, nullptr);
        Clear();
    }
    void TearDown() override {
        // Renderer and surface are set through static calls and would outlast the test. The
        // surface is released while the renderer is still set.
        nixScratchImage::ReleaseSurface();
        nixScratchImage::SetRenderer(nullptr);
    }
    void Clear() {
        // This colour stands for "nothing drawn": Changed and the key box test compare with the
        // same three numbers, so change them together.
        renderer->FillRect(0, 0, 640, 480, 10, 20, 30);
        Look();
    }
    // Reads the back buffer as it stands after the last drawing.
    void Look() { renderer->ReadBackBuffer(rgb); }
    Pixel At(int x, int y) {
        // Fills the copy if none was taken yet, but does not refresh an old one. Rows are 640
        // pixels of three bytes: pixel (5, 5) starts at byte (5 * 640 + 5) * 3 = 9615.
        if (rgb.empty()) Look();
        const uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle that are not the cleared colour.
    int Changed(int left, int top, int right, int bottom) {
        // Right and bottom are exclusive: 100 to 366 covers columns 100 to 365.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += !(At(x, y) == Pixel{10, 20, 30});
        return n;
    }
    static RefPtr<NiImage> Picture(int w, int h, uint8_t shade) {
        RefPtr<NiRawImageData> raw = new NiRawImageData(w, h, NiRawImageData::RGB24);
        // Fills every byte alike, so red, green and blue are equal and a shade of 200 reads back
        // as (200, 200, 200).
        std::fill(raw->GetPixels(), raw->GetPixels() + raw->GetSize(), shade);
        return NiImage::Create(raw, 2, 7);
    }

    RefPtr<NiHeadlessRenderer> renderer;
    std::unique_ptr<PlatformFont> font;
    std::vector<uint8_t> rgb;
};

}  // namespace

TEST_F(Widgets, ChoiceButtonShowsOnlyWhatIsSelected) {
    ChoiceButton choice("");
    choice.SetFont(font.get());
    choice.SetRect(100, 100, 365, 127);
    EXPECT_EQ(choice.Count(), 0u);
    EXPECT_STREQ(choice.SelectedText(), "");
    choice.Select(0);
    EXPECT_EQ(choice.GetSelected(), -1) << "nothing to select";
    choice.Render(0, 0);
    Look();
    EXPECT_EQ(Changed(100, 100, 366, 128), 0) << "a new field shows nothing";

    // The number is the item's key. The third call repeats key 1, so its text is dropped and the
    // count stays at two.
    choice.AddItem("Womens", 0);
    choice.AddItem("Mens", 1);
    choice.AddItem("Ignored", 1);
    EXPECT_EQ(choice.Count(), 2u);
    EXPECT_STREQ(choice.GetText(), "") << "adding does not change the shown text";
    choice.Select(1);
    EXPECT_STREQ(choice.GetText(), "Mens") << "a key already present keeps its first text";
    // One past the last item and one before the first: both leave the selection as it was.
    for (int bad : {2, -1}) {
        choice.Select(bad);
        EXPECT_EQ(choice.GetSelected(), 1);
        EXPECT_STREQ(choice.SelectedText(), "Mens");
    }
    choice.Render(0, 0);
    Look();
    // A loose lower bound, since the exact number of pixels depends on how the font is drawn.
    EXPECT_GT(Changed(100, 100, 366, 128), 50);
    EXPECT_EQ(Changed(0, 0, 640, 99), 0);

    // Clear empties the items but not the text on show, so GetText and SelectedText differ until
    // something is selected again.
    choice.Clear();
    EXPECT_EQ(choice.Count(), 0u);
    EXPECT_STREQ(choice.GetText(), "Mens") << "the last text stays until the next Select";
    EXPECT_STREQ(choice.SelectedText(), "");
    EXPECT_FALSE(choice.CanFocus());
}

TEST_F(Widgets, ImageStripPlacesTheCurrentPicture) {
    struct Row {
        int placement, x, y;
    };
    // A 40 x 20 picture in the rectangle (100, 100, 200, 150).
    const Row rows[] = {{ImageStrip::TOP_LEFT, 100, 100}, {ImageStrip::CENTRED, 130, 115}, {ImageStrip::TOP_RIGHT, 160, 100}};
    // The centred corner is 100 + (100 - 40) / 2 = 130 across and 100 + (50 - 20) / 2 = 115 down;
    // at the top right the picture starts at 200 - 40 = 160.
    for (const Row& row : rows) {
        Clear();
        ImageStrip strip("");
        strip.SetCount(3);
        strip.SetImage(Picture(40, 20, 200), 1);
        strip.SetRect(100, 100, 200, 150);
        strip.SetAlignment(row.placement);
        strip.Render(0, 0);
        Look();
        EXPECT_EQ(Changed(0, 0, 640, 480), 0) << "no current slot yet";
        strip.SetCurrent(1);
        strip.Render(0, 0);
        Look();
        EXPECT_EQ(At(row.x, row.y), (Pixel{200, 200, 200})) << row.placement;
        // Two opposite corners and a total of exactly 800 changed pixels together pin down the
        // place and show that the picture is not stretched.
        EXPECT_EQ(At(row.x + 39, row.y + 19), (Pixel{200, 200, 200}));
        EXPECT_EQ(Changed(0, 0, 640, 480), 40 * 20);
    }
}

TEST_F(Widgets, ImageStripKeepsItsPictureForEmptyOrMissingSlots) {
    ImageStrip strip("");
    strip.SetCount(11);
    // Fills the even slots and leaves the odd ones empty. Each shade tells its slot: slot 4 has 20
    // * 4 + 5 = 85, and slot 10 has 205, which still fits a byte.
    for (int k = 0; k < 11; k += 2) strip.SetImage(Picture(10, 10, uint8_t(20 * k + 5)), k);
    strip.SetImage(Picture(10, 10, 1), 11);  // outside the strip
    strip.SetRect(0, 0, 10, 10);
    strip.SetCurrent(4);
    // An empty slot, one past the end and a negative one: each is refused and slot 4 stays
    // current.
    for (int bad : {5, 11, -1}) {
        strip.SetCurrent(bad);
        EXPECT_EQ(strip.GetCurrent(), 4);
    }
    strip.Render(0, 0);
    Look();
    EXPECT_EQ(At(5, 5), (Pixel{85, 85, 85}));
    EXPECT_FALSE(strip.CanFocus());
    EXPECT_FALSE(strip.OnMouseDown(5, 5, 0, 0));
}

TEST_F(Widgets, KeyEntryBoxLooks) {
    struct Row {
        const char* text;
        bool capturing;
        int minTextPixels;  // pixels of the text colour inside the box
        bool boxFilled;     // the rest of the box is white
    };
    const Row rows[] = {{"", false, 0, false}, {"", true, 0, true}, {"Space", false, 20, false}, {"Space", true, 20, true}};
    for (const Row& row : rows) {
        Clear();
        KeyEntryBox box(" ");
        box.SetFont(font.get());
        box.SetAlignment(1);
        box.SetText(row.text);
        box.SetRect(200, 200, 320, 225);
        box.SetCapturing(row.capturing);
        box.Render(0, 0);
        Look();
        int white = 0, text = 0, other = 0;
        for (int y = 200; y <= 225; ++y)
            for (int x = 200; x <= 320; ++x) {
                // Sorts by the strongest channel, so the blended edges of letters count as text
                // too: blue while capturing, green otherwise. The cleared colour must be skipped
                // first, because its own strongest channel is blue.
                Pixel p = At(x, y);
                if (p == Pixel{255, 255, 255}) ++white;
                else if (p == Pixel{10, 20, 30}) continue;
                else if (row.capturing ? (p.b > p.r && p.b > p.g) : (p.g > p.r && p.g > p.b)) ++text;
                else ++other;
            }
        SCOPED_TRACE(std::string(row.text) + (row.capturing ? ", capturing" : ""));
        EXPECT_GE(text, row.minTextPixels);
        // A minimum of 0 would accept any number, so rows without text are held to exactly none.
        if (!row.minTextPixels) {
            EXPECT_EQ(text, 0);
        }
        if (row.boxFilled) {
            // With both edges included the box is 121 x 26 = 3146 pixels; up to 799 of them may be
            // something other than white, which leaves room for the letters and their edges.
            EXPECT_GT(white, 121 * 26 - 800);
        } else {
            EXPECT_EQ(white, 0) << "the grey background is not drawn";
        }
        // Rows 199 and 226, next to the box, are left unchecked as a margin.
        EXPECT_EQ(Changed(0, 0, 640, 199), 0);
        EXPECT_EQ(Changed(0, 227, 640, 480), 0);
    }
}
