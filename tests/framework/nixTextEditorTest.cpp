// Text entry typed for real: SDL text and key events through the message queue to the focused edit
// control of a window.

#include <gtest/gtest.h>

#include "framework/nixSimpleEditControl.h"
#include <cstring>

#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformFont.h"
#include "tests/support/ControlsFixture.h"

namespace {

class nixTextEditorTest : public ControlsFixture {
protected:
    // Spans x 20 to 300 and 30 units down from top, so tops of 20 and 80 give two edits that do
    // not overlap.
    nixSimpleEditControl* AddEdit(RecordingWindow& w, int id, int top) {
        auto* edit = new nixSimpleEditControl("");
        edit->SetRect(20, top, 300, top + 30);
        edit->SetFont(w.GetFont());
        edit->SetColor(0xFFFFFF);
        return w.Add(edit, id);
    }
};

TEST_F(nixTextEditorTest, TheMaximumLengthDropsTheNextCharacter) {
    nixSimpleEditControl* edit = nullptr;
    Show([&](RecordingWindow& w) {
        edit = AddEdit(w, 0, 20);
        edit->GetEditor()->mMaxLength = 32;
    });
    // Two runs of 16 characters fill the limit of 32 exactly; the "6" after them is the 33rd and
    // is dropped.
    Type("abcdefghijklmnop");
    Type("qrstuvwxyz012345");
    Type("6");
    Frame();
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmnopqrstuvwxyz012345");
    Tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmnopqrstuvwxyz01234");
    // The caret stands at the end of the text, and Delete there still takes the last character, as
    // Backspace does.
    Tap(SDL_SCANCODE_DELETE);
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmnopqrstuvwxyz0123");
    // The two deletions left 30 characters, so two more fit. The limit applies to the current
    // length, not to the number of characters typed so far.
    Type("XY");
    Frame();
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmnopqrstuvwxyz0123XY");
}

TEST_F(nixTextEditorTest, TheFilterKeepsLettersDigitsAndSpaces) {
    struct Case {
        bool filter;
        const char* typed;
        const char* expected;
    } cases[] = {
        {true, "Game-1.sav x", "Game1sav x"},
        {false, "Game-1.sav x", "Game-1.sav x"},
        // A byte above 127 is neither printable here nor a letter, filtered or not.
        {true, "caf\xC3\xA9!", "caf"},
        {false, "caf\xC3\xA9!", "caf!"},
    };
    // Each case shows a window with a new edit, so the text starts empty and the filter is set
    // before the first character arrives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        nixSimpleEditControl* edit = nullptr;
        Show([&](RecordingWindow& w) {
            edit = AddEdit(w, 0, 20);
            edit->mFilter = c.filter;
        });
        Type(c.typed);
        Frame();
        EXPECT_STREQ(edit->GetText(), c.expected);
    }
}

// Only the editor with the text focus types and draws the caret; Delete on empty text does nothing.
TEST_F(nixTextEditorTest, TheFocusMovesTheCaretAndTheTyping) {
    nixSimpleEditControl* first = nullptr;
    nixSimpleEditControl* second = nullptr;
    Show([&](RecordingWindow& w) {
        first = AddEdit(w, 0, 20);
        second = AddEdit(w, 1, 80);
    });
    // Nothing has been clicked or tabbed to yet: showing the window gives the focus to the edit
    // added first.
    EXPECT_TRUE(first->GetEditor()->HasFocus());
    Tap(SDL_SCANCODE_DELETE);
    EXPECT_STREQ(first->GetText(), "");
    Type("one");
    Frame();
    Tap(SDL_SCANCODE_TAB);
    EXPECT_FALSE(first->GetEditor()->HasFocus());
    EXPECT_TRUE(second->GetEditor()->HasFocus());
    EXPECT_EQ(nixTextEditor::GetFocusedEditor(), second->GetEditor());
    Type("two");
    Frame();
    EXPECT_STREQ(first->GetText(), "one");
    EXPECT_STREQ(second->GetText(), "two");
    // The point lies in the first edit, which covers y 20 to 50, and above the second, which
    // starts at 80.
    Click(30, 25);
    EXPECT_TRUE(first->GetEditor()->HasFocus());
}

// The stub overrides let a nixBaseApp exist without databases, game or screens; the caret test
// needs it to hold the caret image.
class CaretApp : public nixBaseApp {
public:
    bool OpenDatabases() override { return true; }
    bool CreateGame() override { return true; }
    void OnChangeScreen() override {}
    void ParseCommandLine(const char*) override {}
};

// The caret stands right of the text with its bottom on the text line's bottom; without the focus,
// or without a caret image, none is drawn.
TEST(nixTextEditor, TheCaretFollowsTheText) {
    CaretApp app;
    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    nixScratchImage::SetRenderer(renderer);
    std::unique_ptr<PlatformFont> font = PlatformFont::Create("Arial", -21, 700);
    ASSERT_TRUE(font);
    RefPtr<NiImage> caret = NiImage::Create(new NiRawImageData(3, 12, NiRawImageData::RGB24), 2, 7);
    app.SetCaretImage(caret);

    nixTextEditor editor;
    editor.SetFont(font.get());
    editor.SetColor(0xFFFFFF);
    editor.SetPosition(40, 60);
    // Picks out the blits of the caret image, then clears the recorded calls so that the next case
    // counts its own drawing alone.
    auto caretBlits = [&] {
        std::vector<NiHeadlessRenderer::Call> out;
        for (const auto& c : renderer->GetCalls())
            if (c.what == "blit" && c.object == caret.Get()) out.push_back(c);
        renderer->ClearCalls();
        return out;
    };
    struct Case {
        const char* text;
        bool focus;
    } cases[] = {{"", true}, {"Home Run", true}, {"Home Run", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        editor.SetText(c.text);
        if (c.focus) editor.SetFocus(); else editor.ReleaseFocus();
        editor.Draw();
        auto blits = caretBlits();
        if (!c.focus) {
            EXPECT_TRUE(blits.empty());
            continue;
        }
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].x, 40 + font->TextWidth(c.text, strlen(c.text)));
        // The caret image is 12 high, so its top lies 12 above the bottom of the text line: a font
        // height of 24 would give 60 + 24 - 12 = 72.
        EXPECT_EQ(blits[0].y, 60 + font->GetHeight() - 12);
        EXPECT_EQ(blits[0].flag, 0);
    }
    app.SetCaretImage(nullptr);
    // The last case released the focus; taking it back leaves the missing image as the sole reason
    // for drawing no caret.
    editor.SetFocus();
    editor.Draw();
    EXPECT_TRUE(caretBlits().empty());
    nixScratchImage::ReleaseSurface();
}

}  // namespace
