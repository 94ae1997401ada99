// Text buttons drawn for real into their cached state images (headless renderer), and one window of
// every kind of control rendered by the GL renderer and compared with a reviewed picture.
// Set REVARAZA_UPDATE_REFERENCES=1 to write the picture anew (then look at it before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/nixBitmap.h"
#include "framework/nixListButton.h"
#include "framework/nixSimpleButton.h"
#include "framework/nixSimpleEditControl.h"
#include "framework/nixTextBox.h"
#include "framework/nixTextButton.h"
#include "framework/nixTextureCache.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformFont.h"
#include "tests/support/ControlsFixture.h"
#include "tests/support/FakeDataFiles.h"
#include "tools/common/ImageWriter.h"

namespace {

// The colour holds red in its low byte and blue in bits 16 to 23, while the image stores three
// bytes per pixel in the order red, green, blue. So 0x2050A0 matches the bytes A0, 50, 20. The
// match is exact, so blended edge pixels don't count, and an empty image gives false.
bool HasColor(const NiImage* image, uint32_t color) {
    const uint8_t* p = image->GetRawData()->GetPixels();
    for (int i = 0, n = image->GetWidth() * image->GetHeight(); i < n; ++i, p += 3)
        if (p[0] == (color & 0xFF) && p[1] == ((color >> 8) & 0xFF) && p[2] == ((color >> 16) & 0xFF)) return true;
    return false;
}

// The leftmost column with a drawn pixel; -1 when all is keyed out.
int LeftmostInk(const NiImage* image) {
    const uint8_t* p = image->GetRawData()->GetPixels();
    int w = image->GetWidth(), h = image->GetHeight();
    // Columns form the outer loop, so the first pixel found is already in the leftmost column.
    // Pure black counts as keyed out; one nonzero channel is enough for ink.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const uint8_t* q = p + (size_t(y) * w + x) * 3;
            if (q[0] || q[1] || q[2]) return x;
        }
    return -1;
}

// Draws with a platform font but records the renderer's calls instead of showing them. The scratch
// image's renderer is static state shared by all buttons, so it is set before each test and
// released after it; a test that left it in place would affect the next one.
class TextButtonDraw : public ::testing::Test {
protected:
    void SetUp() override {
        nixScratchImage::SetRenderer(mRenderer);
        mFont = PlatformFont::Create("Arial", -21, 700);
        // A failure here keeps the test body from running, so the tests may use the font without
        // checking it. TearDown still runs.
        ASSERT_TRUE(mFont);
    }
    void TearDown() override { nixScratchImage::ReleaseSurface(); }
    RefPtr<NiHeadlessRenderer> mRenderer = new NiHeadlessRenderer;
    std::unique_ptr<PlatformFont> mFont;
};

// Each state is drawn in its own colour on the keyed-out background, at the rectangle's size
// (both edges included); the shadow adds its grey copy.
TEST_F(TextButtonDraw, StatesAreCachedImagesInTheirColours) {
    nixTextButton button("Play Ball");
    button.SetRect(100, 50, 349, 79);
    button.SetFont(mFont.get());
    button.SetShadow(true);
    // A render draws the image of the current state alone, so the button is taken through normal,
    // focused and pressed with one render in each. The press at (110, 60) lies inside the
    // rectangle.
    button.Render(0, 0);
    button.SetFocus();
    button.Render(0, 0);
    button.OnMouseDown(110, 60, 0, 0);
    button.Render(0, 0);
    struct Case {
        nixTextButton::State state;
        uint32_t color;
    } cases[] = {{nixTextButton::NORMAL, nixTextButton::NORMAL_TEXT_COLOR},
                 {nixTextButton::FOCUSED, nixTextButton::FOCUSED_TEXT_COLOR},
                 {nixTextButton::PRESSED, nixTextButton::PRESSED_TEXT_COLOR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        NiImage* image = button.GetStateImage(c.state);
        ASSERT_NE(image, nullptr);
        // Both edges count: 349 - 100 + 1 = 250 wide and 79 - 50 + 1 = 30 high.
        EXPECT_EQ(image->GetWidth(), 250);
        EXPECT_EQ(image->GetHeight(), 30);
        EXPECT_TRUE(HasColor(image, c.color));
        EXPECT_TRUE(HasColor(image, nixTextButton::SHADOW_COLOR));
        // The background colour must be gone from the finished image, replaced by the black that
        // the next check looks for.
        EXPECT_FALSE(HasColor(image, nixTextButton::BACKGROUND_COLOR));
        EXPECT_TRUE(HasColor(image, 0));
        for (const Case& other : cases) {
            // Skips the state itself, and would also skip another state that shared its colour,
            // where the check could not hold.
            if (other.color != c.color) {
                EXPECT_FALSE(HasColor(image, other.color));
            }
        }
    }
    // One blit per render, placed at the rectangle's top left corner, shows that the images are
    // drawn at their own position and not at the scratch surface's origin.
    int blits = 0;
    for (const auto& call : mRenderer->GetCalls())
        if (call.what == "blit") {
            ++blits;
            EXPECT_EQ(call.x, 100);
            EXPECT_EQ(call.y, 50);
            EXPECT_EQ(call.flag, 1);
        }
    EXPECT_EQ(blits, 3);

    // The same state again is only blitted; a new text draws anew.
    NiImage* pressed = button.GetStateImage(nixTextButton::PRESSED);
    // The unchanged pointer is the evidence that the cached image was reused.
    button.Render(0, 0);
    EXPECT_EQ(button.GetStateImage(nixTextButton::PRESSED), pressed);
    // New text drops the images of the other states too, or a later change of state would show the
    // old words.
    button.SetText("Quit");
    EXPECT_EQ(button.GetStateImage(nixTextButton::NORMAL), nullptr);
    EXPECT_EQ(button.GetStateImage(nixTextButton::PRESSED), nullptr);
    // The button is still pressed, so this render fills the pressed slot again and must not use
    // the normal colour.
    button.Render(0, 0);
    ASSERT_NE(button.GetStateImage(nixTextButton::PRESSED), nullptr);
    EXPECT_FALSE(HasColor(button.GetStateImage(nixTextButton::PRESSED), nixTextButton::NORMAL_TEXT_COLOR));
}

TEST_F(TextButtonDraw, EachButtonHasItsOwnColours) {
    nixTextButton plain("Home"), own("Home");
    // The colours are set before the first render because that is when the image is drawn and
    // cached.
    own.mNormalColor = 0x2050A0;
    own.mBackgroundColor = 0x303030;
    // Both buttons are rendered before either is checked, so a colour leaking from one to the
    // other through shared state would show.
    for (nixTextButton* b : {&plain, &own}) {
        b->SetRect(10, 10, 109, 39);
        b->SetFont(mFont.get());
        b->Render(0, 0);
    }
    NiImage* mine = own.GetStateImage(nixTextButton::NORMAL);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(HasColor(mine, 0x2050A0));
    EXPECT_FALSE(HasColor(mine, nixTextButton::NORMAL_TEXT_COLOR));
    // Its own background is the key that is left out.
    EXPECT_FALSE(HasColor(mine, 0x303030));
    // The key follows the button's own background, so black appears here although 0x303030 was
    // painted behind the text.
    EXPECT_TRUE(HasColor(mine, 0));
    ASSERT_NE(plain.GetStateImage(nixTextButton::NORMAL), nullptr);
    EXPECT_TRUE(HasColor(plain.GetStateImage(nixTextButton::NORMAL), nixTextButton::NORMAL_TEXT_COLOR));
    EXPECT_FALSE(HasColor(plain.GetStateImage(nixTextButton::NORMAL), 0x2050A0));
}

TEST_F(TextButtonDraw, AlignmentPlacesTheText) {
    const char* text = "Home Run Derby";
    // Measured with the same font that draws the text, so the expected columns hold whatever font
    // the platform supplies.
    int textWidth = mFont->TextWidth(text, strlen(text));
    // The image is 250 wide. For a text 151 wide, centring starts at (250 - 151 + 1) / 2 = 50 and
    // right alignment at 250 - 151 - 1 = 98, one pixel short of the edge. Values 1 and 4 give the
    // same horizontal place.
    struct Case {
        int alignment, start;
    } cases[] = {{0, 0}, {1, (250 - textWidth + 1) / 2}, {2, 250 - textWidth - 1}, {4, (250 - textWidth + 1) / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        // A new button for each case leaves no cached image from the previous alignment.
        nixTextButton button(text);
        button.SetRect(0, 0, 249, 39);
        button.SetFont(mFont.get());
        button.SetAlignment(c.alignment);
        button.Render(0, 0);
        // No shadow is set, so the first ink belongs to the text. If nothing was drawn, the -1
        // fails the lower bound.
        int ink = LeftmostInk(button.GetStateImage(nixTextButton::NORMAL));
        // The first glyph's side bearing is a pixel or two.
        EXPECT_GE(ink, c.start);
        EXPECT_LE(ink, c.start + 3);
    }
}

TEST_F(TextButtonDraw, TextBeyond255CharactersIsCut) {
    // Lengths on both sides of the limit: 300 must look like 255, while 254 must not. A single
    // repeated letter makes the length the one difference between them.
    std::string longText(300, 'I'), cut(255, 'I'), shorter(254, 'I');
    auto draw = [&](const std::string& s) {
        nixTextButton button(s.c_str());
        // At 3000 pixels there is room for about 11 per letter, so the picture can show the end of
        // a 255-letter text.
        button.SetRect(0, 0, 2999, 29);
        button.SetFont(mFont.get());
        button.Render(0, 0);
        NiRawImageData* raw = button.GetStateImage(nixTextButton::NORMAL)->GetRawData();
        // The pixels are copied out because the button that holds the image is destroyed when the
        // lambda returns.
        return std::vector<uint8_t>(raw->GetPixels(), raw->GetPixels() + raw->GetSize());
    };
    EXPECT_EQ(draw(longText), draw(cut));
    // Without this the equality above would prove little, since a comparison blind to one letter
    // would pass it too.
    EXPECT_NE(draw(cut), draw(shorter));
}

TEST_F(TextButtonDraw, NothingIsDrawnWithoutAFontOrARenderer) {
    nixTextButton button("Text");
    button.SetRect(0, 0, 99, 29);
    // The two conditions are tested one at a time: first a renderer without a font, then a font
    // without a renderer.
    button.Render(0, 0);
    EXPECT_EQ(button.GetStateImage(nixTextButton::NORMAL), nullptr);
    button.SetFont(mFont.get());
    nixScratchImage::ReleaseSurface();
    button.Render(0, 0);
    EXPECT_EQ(button.GetStateImage(nixTextButton::NORMAL), nullptr);
    // Covers both renders: neither may reach the renderer, not even with an empty blit.
    EXPECT_TRUE(mRenderer->GetCalls().empty());
}

// ---------------------------------------------------------------------------------------------

const char* kReference = REVARAZA_SOURCE_DIR "/tests/data/controls_window.ppm";

// Makes an opaque RGBA image of one colour, row by row from the top. With a frame, the outer 3
// pixels on each side become light grey: in a 120 x 80 picture these are columns 0 to 2 and 117 to
// 119, and rows 0 to 2 and 77 to 79.
std::vector<uint8_t> Picture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool frame) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            bool edge = frame && (x < 3 || y < 3 || x >= w - 3 || y >= h - 3);
            p[0] = edge ? 250 : r;
            p[1] = edge ? 250 : g;
            p[2] = edge ? 250 : b;
            p[3] = 255;
        }
    return rgba;
}

class ControlsScreenshot : public ControlsFixture {};

TEST_F(ControlsScreenshot, OneWindowOfEveryKindOfControl) {
    FakeDataFiles files;
    auto bmp = [](int w, int h, uint8_t r, uint8_t g, uint8_t b, bool frame) {
        auto rgba = Picture(w, h, r, g, b, frame);
        return ImageWriter::EncodeBmp(w, h, rgba.data());
    };
    // The images must be registered before the caret is loaded and the controls that name them are
    // built.
    files.Add("Photo.bmp", bmp(120, 80, 40, 120, 200, true));
    files.Add("BtnUp.bmp", bmp(100, 40, 20, 130, 40, false));
    files.Add("BtnOver.bmp", bmp(100, 40, 230, 180, 20, false));
    files.Add("BtnDown.bmp", bmp(100, 40, 200, 30, 30, false));
    files.Add("Cursor.bmp", bmp(3, 20, 250, 250, 250, false));
    RefPtr<NiImage> caret = LoadImageFile("Cursor.bmp", 2, nullptr);
    ASSERT_NE(caret.Get(), nullptr);
    App()->SetCaretImage(caret);

    // Filled in while the window is built and kept so that the typed text can be read back later.
    nixSimpleEditControl* edit = nullptr;
    RecordingWindow* w = Show([&](RecordingWindow& w) {
        auto* play = new nixTextButton("Play Ball");
        play->SetRect(20, 20, 219, 49);
        play->SetAlignment(1);
        play->SetShadow(true);
        auto* quit = new nixTextButton("Quit");
        quit->SetRect(20, 60, 219, 89);
        quit->SetAlignment(1);
        quit->SetBorder(true);
        auto* label = new nixStaticText("Standings");
        label->SetRect(20, 110, 219, 139);
        auto* photo = new nixBitmap("Photo.bmp", nullptr);
        photo->SetRect(260, 20, 380, 100);
        auto* box = new nixTextBox("Seven innings of slow-pitch softball, with extra innings when tied.");
        box->SetRect(400, 20, 620, 140);
        box->SetColor(0xE0E0E0);
        auto* image = new nixSimpleButton("Save");
        image->SetRect(260, 120, 360, 160);
        image->SetImages("BtnUp.bmp", "BtnOver.bmp", "BtnDown.bmp", nullptr);
        auto* list = new nixListButton("Teams");
        list->SetRect(20, 180, 420, 330);
        list->SetLayout(5, 2);
        for (const char* team : {"Bears", "Comets", "Hornets", "Mavericks", "Owls", "Pilots", "Rams"})
            list->AddItem(team);
        edit = new nixSimpleEditControl("");
        edit->SetRect(20, 360, 400, 390);
        edit->SetColor(0x40FFFF);
        edit->GetEditor()->mMaxLength = 20;
        // The order sets the ids and the focus checks rely on it: the edit control is 0, the image
        // button 6 and the list 7. Inserting a control before any of these shifts the numbers
        // below.
        nixControl* all[] = {edit, play, quit, label, photo, box, image, list};
        int id = 0;
        for (nixControl* c : all) {
            c->SetFont(w.GetFont());
            w.Add(c, id++);
        }
    });
    // The pointer on the image button gives it the focus; a click on the list selects "Rams"; a
    // click on the edit control takes the focus there for typing.
    MoveTo(300, 140);
    // The focus is checked after a frame, once the pointer's new place at (300, 140), inside the
    // image button, has been handled.
    Frame();
    ASSERT_EQ(w->GetFocusId(), 6);
    Click(250, 210);
    ASSERT_EQ(w->GetFocusId(), 7);
    Click(30, 370);
    ASSERT_EQ(w->GetFocusId(), 0);
    // Typing goes to the control with the focus, hence the check just before. Six characters stay
    // below the limit of 20.
    Type("Rams 2");
    Frame();
    ASSERT_STREQ(edit->GetText(), "Rams 2");

    NiRenderer* r = Renderer();
    // Gives the whole buffer a known colour first, so that the pixels outside the controls are the
    // same in each run; the window is then drawn on top with fixed time values, not a clock.
    r->FillRect(0, 0, 640, 480, 22, 79, 97);
    w->Update(10.0f, 0.05f);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(r->ReadBackBuffer(rgb));
    // Three bytes per pixel without padding is also the pixel layout of a binary PPM, so the
    // buffer can be written and compared as it is.
    ASSERT_EQ(rgb.size(), 640u * 480u * 3u);

    if (std::getenv("REVARAZA_UPDATE_REFERENCES")) {
        std::ofstream out(kReference, std::ios::binary);
        out << "P6\n640 480\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
        // Skipping keeps a run that writes the reference from counting as a successful comparison.
        GTEST_SKIP() << "reference written";
    }
    std::ifstream in(kReference, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    // Reading the maximum stops before the single whitespace byte that ends the header. It must be
    // consumed, or all pixels would be compared one byte out of step.
    in.get();
    // A missing reference leaves the string empty and so fails here.
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    std::vector<uint8_t> ref(rgb.size());
    in.read(reinterpret_cast<char*>(ref.data()), std::streamsize(ref.size()));
    // A file shorter than the picture fails here, before its unread zeros could be compared.
    ASSERT_TRUE(in);
    // Blits are exact; a little room for the rasteriser's rounding at glyph edges.
    size_t off = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        if (std::abs(int(rgb[i]) - int(ref[i])) > 8) ++off;
    // 921600 channel values / 500 gives 1843, so at most 1842 may be off by more than 8. Both
    // limits matter: the first ignores faint rounding, the second allows a few stronger
    // differences.
    EXPECT_LT(off, rgb.size() / 500) << off << " channel values differ from the reference";
}

}  // namespace
