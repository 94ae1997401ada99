// The shared off-screen image, text through it, the file listing and the debug overlay, drawn with the
// headless renderer, which does the 2-D work for real and records what was asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/nixDebugText.h"
#include "framework/nixFloatingText.h"
#include "framework/nixScratchImage.h"
#include "platform/NiHeadlessRenderer.h"

namespace {

// Checks the shared off-screen image by its effects: the calls that the headless renderer recorded
// and the pixels it gives back. SetUp hands a new renderer to the static nixScratchImage and makes
// the font. The tests then draw through a lent context, nixFloatingText or nixDebugText, and ask
// Blits for the recorded blits or InkedRows for the painted rows. Since the image is static and
// outlives a test, TearDown releases it before the next SetUp installs another renderer. The file
// listing test stands apart, working on a temporary folder without the fixture.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = new NiHeadlessRenderer;
        nixScratchImage::SetRenderer(renderer);
        font = PlatformFont::Create("Arial", -16, 700);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the font
        // without checking it.
        ASSERT_TRUE(font);
    }
    void TearDown() override { nixScratchImage::ReleaseSurface(); }
    std::vector<NiHeadlessRenderer::Call> Blits() const {
        std::vector<NiHeadlessRenderer::Call> out;
        for (const auto& c : renderer->GetCalls())
            if (c.what == "blit") out.push_back(c);
        return out;
    }
    // Rows of the back buffer that hold any non-black pixel inside the column range.
    std::vector<int> InkedRows(int x0, int x1) {
        std::vector<uint8_t> rgb;
        renderer->ReadBackBuffer(rgb);
        std::vector<int> rows;
        for (int y = 0; y < 480; ++y)
            for (int x = x0; x < x1; ++x) {
                // The buffer is 640 pixels wide with three bytes a pixel, so x = 5, y = 2 starts
                // at byte (2 * 640 + 5) * 3 = 3855.
                const uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
                if (p[0] | p[1] | p[2]) {
                    // One inked pixel settles a row, so each row is listed once and in ascending
                    // order; callers rely on front() and back() being the first and last inked
                    // rows.
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    }
    RefPtr<NiHeadlessRenderer> renderer;
    std::unique_ptr<PlatformFont> font;
};

TEST_F(ScratchTest, SharedImageGrowsOnlyWhenAskedForMore) {
    ASSERT_TRUE(nixScratchImage::GetDC(200, 50));
    nixScratchImage::ReleaseDC();
    NiImage* first = nixScratchImage::GetImage();
    ASSERT_TRUE(first);
    ASSERT_TRUE(nixScratchImage::GetDC(100, 20));
    nixScratchImage::ReleaseDC();
    EXPECT_EQ(nixScratchImage::GetImage(), first);
    EXPECT_EQ(nixScratchImage::GetImageWidth(), 200);
    EXPECT_EQ(nixScratchImage::GetImageHeight(), 50);
    // Wider but lower than the 200 x 50 image: the replacement takes exactly the new request, 300
    // x 10, and does not keep the old height of 50.
    ASSERT_TRUE(nixScratchImage::GetDC(300, 10));
    nixScratchImage::ReleaseDC();
    EXPECT_EQ(nixScratchImage::GetImage()->GetWidth(), 300);
    EXPECT_EQ(nixScratchImage::GetImage()->GetHeight(), 10);
}

TEST_F(ScratchTest, ALentContextIsAnsweredAgainAndItsReturnMovesTheCounter) {
    PlatformDC* dc = nixScratchImage::GetDC(50, 50);
    ASSERT_TRUE(dc);
    EXPECT_EQ(nixScratchImage::GetDC(500, 500), dc) << "same context whatever the size while lent";
    EXPECT_EQ(nixScratchImage::GetImageWidth(), 50);
    uint32_t count = nixScratchImage::GetImage()->GetChangeCount();
    nixScratchImage::ReleaseDC();
    EXPECT_NE(nixScratchImage::GetImage()->GetChangeCount(), count);
    nixScratchImage::ReleaseDC();  // nothing held: harmless
}

// A returned context's drawing is the change's area, so that a keyed blit looks again only there.
TEST_F(ScratchTest, AReturnedContextTellsWhereItDrew) {
    // The first loan creates the image, so that the count taken below leaves only the second
    // loan's drawing to be reported.
    ASSERT_TRUE(nixScratchImage::GetDC(200, 100));
    nixScratchImage::ReleaseDC();
    NiImage* image = nixScratchImage::GetImage();
    const uint32_t count = image->GetChangeCount();
    PlatformDC* dc = nixScratchImage::GetDC(200, 100);
    ASSERT_TRUE(dc);
    dc->FillRect({10, 20, 30, 25}, PlatformRGB(255, 255, 255));
    dc->FillRect({150, 60, 300, 70}, 0);  // clipped at the right
    nixScratchImage::ReleaseDC();
    NiImage::Area area;
    ASSERT_TRUE(image->GetChangedSince(count, area));
    // The area is the union of both fills: left and top come from the first, bottom from the
    // second, and the right edge 300 is cut to the image's width of 200. The fill with colour 0
    // counts as drawing too.
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 200);
    EXPECT_EQ(area.bottom, 70);
}

TEST_F(ScratchTest, WithoutARendererEverythingIsInert) {
    // Releasing drops the renderer as well as the image. The fixture's own reference keeps the
    // renderer alive, so its call list can still be read below. TearDown releases once more, so a
    // repeated release has to be harmless.
    nixScratchImage::ReleaseSurface();
    EXPECT_EQ(nixScratchImage::GetDC(10, 10), nullptr);
    EXPECT_EQ(nixScratchImage::GetSurface(10, 10), nullptr);
    nixScratchImage::ClearScreen(640, 480);
    nixFloatingText text(font.get(), 0xFFFFFF);
    // Four distinct values, so that a call writing to the rectangle without a renderer would show.
    PlatformRect out{1, 2, 3, 4};
    text.DrawText(10, 10, "x", &out, 0);
    text.DrawBox(0, 0, 50, 20, "x", 0, 0);
    text.DrawTextInRect(0, 0, 50, 20, "", &out, 0);
    EXPECT_TRUE(renderer->GetCalls().empty());
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(out.bottom, 4);
}

TEST_F(ScratchTest, ClearScreenBlitsBlackOverTheArea) {
    // Grey goes down first, so that the black found later can only come from ClearScreen.
    renderer->FillRect(0, 0, 640, 480, 90, 90, 90);
    nixScratchImage::ClearScreen(640, 480);
    auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    // Flag 0 copies black as well; with the transparent flag 1 that text uses, the grey would stay
    // visible.
    EXPECT_EQ(blits[0].flag, 0);
    EXPECT_EQ(blits[0].w, 640);
    EXPECT_TRUE(InkedRows(0, 640).empty());
}

TEST_F(ScratchTest, DrawTextPlacesByAlignmentAndReportsFromThePoint) {
    nixFloatingText text(font.get(), PlatformRGB(255, 255, 255));
    const char* s = "Home Run Derby";
    int cx = font->TextWidth(s, 14), cy = font->GetHeight();
    struct Case {
        int alignment;
        bool blit;
        int x;
    } cases[] = {{0, true, 320}, {1, true, 320 - cx / 2}, {2, true, 320 - cx}, {3, false, 0}};
    for (const Case& c : cases) {
        renderer->ClearCalls();
        PlatformRect out{};
        text.DrawText(320, 100, s, &out, c.alignment);
        auto blits = Blits();
        ASSERT_EQ(blits.size(), c.blit ? 1u : 0u) << c.alignment;
        EXPECT_EQ(out.left, 320);
        EXPECT_EQ(out.top, 100);
        EXPECT_EQ(out.right, 320 + cx);
        EXPECT_EQ(out.bottom, 100 + cy);
        if (!c.blit) continue;
        EXPECT_EQ(blits[0].x, c.x) << c.alignment;
        EXPECT_EQ(blits[0].y, 100);
        EXPECT_EQ(blits[0].w, cx);
        EXPECT_EQ(blits[0].h, cy);
        EXPECT_EQ(blits[0].flag, 1) << "black stays transparent";
    }
    // The text itself reached the back buffer, inside its line.
    auto rows = InkedRows(0, 640);
    // The back buffer is not cleared between cases, so these rows cover the text of all three
    // drawn alignments.
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 100);
    EXPECT_LT(rows.back(), 100 + cy);
}

TEST_F(ScratchTest, EmptyTextGivesAZeroWidthLine) {
    nixFloatingText text(font.get(), 0xFFFFFF);
    PlatformRect out{};
    text.DrawText(40, 60, "", &out, 1);
    EXPECT_EQ(out.left, 40);
    EXPECT_EQ(out.right, 40);
    EXPECT_EQ(out.top, 60);
    EXPECT_EQ(out.bottom, 60 + font->GetHeight());
    EXPECT_TRUE(Blits().empty());
    // A null string is measured like an empty one: no width, but the full height of a line.
    text.DrawTextInRect(5, 6, 100, 100, nullptr, &out, 0);
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 5);
    EXPECT_EQ(out.bottom, 6 + font->GetHeight());
}

TEST_F(ScratchTest, DrawTextInRectWrapsAndReportsTheUnwrappedWidth) {
    nixFloatingText text(font.get(), PlatformRGB(255, 255, 255));
    const char* s = "Strike three and you are out";
    PlatformRect out{};
    text.DrawTextInRect(100, 200, 160, 400, s, &out, 0);
    int h = font->GetHeight();
    // The rectangle is only 60 wide, yet the result describes the text as one unbroken line: its
    // whole width and one line's height. A caller cannot use it to find the bottom of the wrapped
    // text.
    EXPECT_EQ(out.right - out.left, font->TextWidth(s, strlen(s)));
    EXPECT_GT(out.right - out.left, 60);
    EXPECT_EQ(out.bottom - out.top, h);
    auto rows = InkedRows(100, 160);
    ASSERT_FALSE(rows.empty());
    // Ink at least three line heights below the top means that a fourth line was reached.
    EXPECT_GE(rows.back() - 200, 3 * h) << "several lines below one another";
    EXPECT_TRUE(InkedRows(160, 640).empty()) << "nothing right of the rectangle";
}

TEST_F(ScratchTest, DrawBoxFillsTheBoxAndCentresTheLine) {
    nixFloatingText text(font.get(), PlatformRGB(255, 255, 255));
    text.SetBackgroundColor(PlatformRGB(0, 0, 120));
    text.DrawBox(10, 10, 210, 60, "Play Ball", 1, 0);
    std::vector<uint8_t> rgb;
    renderer->ReadBackBuffer(rgb);
    auto at = [&](int x, int y) { const uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3]; return PlatformRGB(p[0], p[1], p[2]); };
    EXPECT_EQ(at(10, 10), PlatformRGB(0, 0, 120));
    // Right and bottom are exclusive: column 209 and row 59 are the last filled ones, and column
    // 210 is still black.
    EXPECT_EQ(at(209, 59), PlatformRGB(0, 0, 120));
    EXPECT_EQ(at(210, 59), 0u);
    // White strokes lie in the middle rows and columns of the box.
    int cy = font->GetHeight(), cx = font->TextWidth("Play Ball", 9);
    // For a text 80 wide and 16 high this gives left = 10 + 120 / 2 = 70 and top = 10 + 34 / 2 =
    // 27.
    int top = 10 + (50 - cy) / 2, left = 10 + (200 - cx) / 2;
    int white = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 210; ++x)
            if (at(x, y) == PlatformRGB(255, 255, 255)) {
                ++white;
                EXPECT_TRUE(y >= top && y < top + cy && x >= left && x <= left + cx) << x << "," << y;
            }
    // Without this count the loop would also pass if no text had been drawn. Only pure white is
    // counted, so pixels blended with the box colour are left out.
    EXPECT_GT(white, 50);
}

bool Collect(const char* name, void* user) {
    // The user pointer comes back untyped, so callers must pass a vector of strings.
    auto* v = static_cast<std::vector<std::string>*>(user);
    v->push_back(name);
    return v->size() < 2;  // stop on the second
}

bool CollectAll(const char* name, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(name);
    return true;
}

TEST(ForEachFileTest, ListsMatchesWithoutFoldersAndStopsOnFalse) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("revaraza-list-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Saves");
    for (const char* n : {"one.sav", "TWO.SAV", "three.sav", "notes.txt"}) std::ofstream(dir / "Saves" / n) << "x";
    // A folder whose name fits the pattern, which the listing has to leave out.
    fs::create_directories(dir / "Saves" / "folder.sav");
    // Backslashes and the capitals in SAVES differ from the folder as created, so the listing must
    // accept either separator and ignore case in folder names as well as in file names.
    std::string pattern = dir.string() + "\\SAVES\\*.sav";
    std::vector<std::string> names;
    EXPECT_TRUE(ForEachFile(pattern.c_str(), CollectAll, &names));
    // Names come in character code order, where capitals precede small letters, hence TWO.SAV
    // first.
    EXPECT_EQ(names, (std::vector<std::string>{"TWO.SAV", "one.sav", "three.sav"}));
    names.clear();
    EXPECT_FALSE(ForEachFile(pattern.c_str(), Collect, &names));
    EXPECT_EQ(names.size(), 2u);
    names.clear();
    std::string none = dir.string() + "/Saves/*.xyz";
    // True means only that no callback stopped the listing, so a pattern without matches and a
    // missing folder both give true.
    EXPECT_TRUE(ForEachFile(none.c_str(), Collect, &names));
    EXPECT_TRUE(names.empty());
    std::string missing = dir.string() + "/nowhere/*.sav";
    EXPECT_TRUE(ForEachFile(missing.c_str(), Collect, &names));
    EXPECT_TRUE(names.empty());
    fs::remove_all(dir);
}

// A source whose line count shrinks as lines are read: the overlay asks again before each line.
class ShrinkingSource : public nixDebugInfo {
public:
    int lines = 3;
    int GetDebugLineCount() override { return lines; }
    void GetDebugLine(std::string& out, int index) override {
        out = "line " + std::to_string(index);
        if (index == 0) lines = 2;
    }
};

TEST_F(ScratchTest, DebugOverlayDrawsOnlyTheChosenSourceWhileOn) {
    auto overlay = std::make_unique<nixDebugText>(renderer);
    ShrinkingSource a, b;
    overlay->AddSource(&a);
    overlay->AddSource(&b);
    overlay->AddSource(&a);
    overlay->RemoveSource(&a);
    // Although a was added twice, one removal leaves no entry of it; b remains and takes index 0.
    EXPECT_EQ(overlay->GetSourceCount(), 1);
    renderer->ClearCalls();
    overlay->Draw();
    EXPECT_TRUE(Blits().empty()) << "no source chosen";
    overlay->SetCurrentSource(0);
    overlay->mOn = false;
    overlay->Draw();
    EXPECT_TRUE(Blits().empty()) << "switched off";
    overlay->mOn = true;
    overlay->Draw();
    auto blits = Blits();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].x, 100);
    EXPECT_EQ(blits[0].y, 20);
    // Lines are 16 pixels apart: 20, then 36.
    EXPECT_EQ(blits[1].y, 36);
    overlay->SetCurrentSource(1);
    renderer->ClearCalls();
    overlay->Draw();
    EXPECT_TRUE(Blits().empty()) << "index past the list";
    // The overlay was declared before a and b and would outlive them at the end of the scope;
    // ending it here keeps its source pointers valid for its whole life.
    overlay.reset();
    EXPECT_EQ(nixScratchImage::GetRenderer(), nullptr) << "the overlay's end releases the shared image";
}

}  // namespace
