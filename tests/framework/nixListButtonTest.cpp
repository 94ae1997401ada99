// Choice lists: selection by arrows with key repeat, paging, picking by the mouse, texts; the keys
// and the pointer reach the list through the platform's event path and a window's frames.

#include <gtest/gtest.h>

#include <string>

#include "framework/nixListButton.h"
#include "tests/support/ControlsFixture.h"

namespace {

using Calls = std::vector<std::pair<std::string, int>>;

class nixListButtonTest : public ControlsFixture {
protected:
    // A list of rows x columns cells of 100 x 20 pixels at (100, 100), with items "item 0" ...
    RecordingWindow* ShowList(int rows, int columns, int items) {
        return Show([=, this](RecordingWindow& w) {
            mList = new nixListButton("List");
            mList->SetRect(100, 100, 100 + 100 * columns, 100 + 20 * rows);
            mList->SetLayout(rows, columns);
            mList->SetFont(w.GetFont());
            for (int i = 0; i < items; ++i) mList->AddItem(("item " + std::to_string(i)).c_str());
            w.Add(mList, 0);
        });
    }
    // Holds Down until the index is reached.
    void SelectByKeys(int index) {
        Key(SDL_SCANCODE_DOWN, true);
        for (int i = 0; i < 200 && mList->GetSelectedIndex() < index; ++i) Frame();
        Key(SDL_SCANCODE_DOWN, false);
        Frame();
        ASSERT_EQ(mList->GetSelectedIndex(), index);
    }
    nixListButton* mList = nullptr;
};

// Down past the last row turns the page; Down at the last item stays.
TEST_F(nixListButtonTest, DownPagesAndStopsAtTheEnd) {
    RecordingWindow* w = ShowList(5, 1, 12);
    SelectByKeys(4);
    EXPECT_EQ(mList->GetSelectedRow(), 4);
    EXPECT_EQ(mList->GetFirstShown(), 0);
    w->TakeCalls();
    // A fresh press steps only once the timer left by the last one has run down while held.
    Key(SDL_SCANCODE_DOWN, true);
    Frame(0.2f);
    Frame(0.2f);
    Key(SDL_SCANCODE_DOWN, false);
    Frame();
    EXPECT_EQ(mList->GetSelectedIndex(), 5);
    EXPECT_EQ(mList->GetSelectedRow(), 0);
    EXPECT_EQ(mList->GetSelectedColumn(), 0);
    EXPECT_EQ(mList->GetFirstShown(), 5);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"changed", 0}}));

    Key(SDL_SCANCODE_DOWN, true);
    for (int i = 0; i < 60; ++i) Frame();
    Key(SDL_SCANCODE_DOWN, false);
    Frame();
    EXPECT_EQ(mList->GetSelectedIndex(), 11);
    EXPECT_EQ(mList->GetSelectedRow(), 1);
    EXPECT_EQ(mList->GetFirstShown(), 10);
}

// A held arrow steps at once when its timer has run out, then each time 0.15 s of holding has
// used up the timer (the overshoot carries); another arrow resets the others' timers; a timer runs
// down only while its key is held.
TEST_F(nixListButtonTest, HeldArrowsRepeatOnTheirOwnTimers) {
    ShowList(20, 1, 20);
    struct Frame_ {
        bool down, up;
        float dt;
        int index;
    } frames[] = {
        {true, false, 0.05f, 1},   // at once
        {true, false, 0.05f, 1},   // 0.15 -> 0.10
        {true, false, 0.05f, 1},   // -> 0.05
        {true, false, 0.05f, 1},   // -> 0
        {true, false, 0.05f, 2},   // run out: step, 0.15 again
        {false, false, 0.05f, 2},  // released: Down's timer stays at 0.15
        {true, false, 0.10f, 2},   // -> 0.05
        {true, false, 0.10f, 2},   // -> -0.05
        {true, false, 0.10f, 3},   // step, carrying the overshoot: 0.10
        {true, true, 0.05f, 2},    // Up is handled before Down, its timer is 0: at once
        {true, false, 0.05f, 3},   // Up reset Down's timer: at once
        {false, false, 0.05f, 3},
        {false, true, 0.05f, 2},   // Down reset Up's timer: at once
    };
    bool down = false, up = false;
    int n = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << n++);
        if (f.down != down) Key(SDL_SCANCODE_DOWN, f.down);
        if (f.up != up) Key(SDL_SCANCODE_UP, f.up);
        down = f.down;
        up = f.up;
        Frame(f.dt);
        EXPECT_EQ(mList->GetSelectedIndex(), f.index);
    }
}

// Right and Left move by a column of rows; they refuse to go past the items.
TEST_F(nixListButtonTest, ColumnStepsNeedAnItemToLandOn) {
    struct Case {
        int items, from, index, column, row;
    } cases[] = {{9, 3, 8, 1, 3}, {8, 3, 3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items");
        ShowList(5, 2, c.items);
        SelectByKeys(c.from);
        Tap(SDL_SCANCODE_RIGHT);
        EXPECT_EQ(mList->GetSelectedIndex(), c.index);
        EXPECT_EQ(mList->GetSelectedColumn(), c.column);
        EXPECT_EQ(mList->GetSelectedRow(), c.row);
        Tap(SDL_SCANCODE_LEFT);
        EXPECT_EQ(mList->GetSelectedIndex(), 3);
        EXPECT_EQ(mList->GetSelectedColumn(), 0);
    }
}

// A release on a cell picks it; on an empty cell beyond the last item it picks the page's last item.
TEST_F(nixListButtonTest, TheMouseSelectsACellOrThePagesLastItem) {
    RecordingWindow* w = ShowList(5, 2, 7);
    Click(250, 125);  // column 1, row 1: item 6
    EXPECT_EQ(mList->GetSelectedIndex(), 6);
    EXPECT_EQ(w->TakeCalls(), (Calls{{"changed", 0}}));
    Click(120, 165);  // column 0, row 3: item 3
    EXPECT_EQ(mList->GetSelectedIndex(), 3);
    Click(250, 185);  // column 1, row 4: no item
    EXPECT_EQ(mList->GetSelectedIndex(), 6);
    EXPECT_EQ(mList->GetSelectedColumn(), 1);
    EXPECT_EQ(mList->GetSelectedRow(), 1);
    EXPECT_EQ(mList->GetPressedRow(), -1);
    char text[16];
    ASSERT_TRUE(mList->GetSelectedText(text, sizeof text));
    EXPECT_STREQ(text, "item 6");
}

// While the button is held the pressed cell follows the pointer; the release selects where it ends.
TEST_F(nixListButtonTest, DraggingFollowsThePointer) {
    ShowList(5, 1, 5);
    MoveTo(110, 105);
    Frame();
    Button(true);
    Frame();
    EXPECT_EQ(mList->GetPressedRow(), 0);
    MoveTo(110, 147);
    Frame();
    EXPECT_EQ(mList->GetPressedRow(), 2);
    EXPECT_EQ(mList->GetSelectedIndex(), 0);
    Button(false);
    Frame();
    EXPECT_EQ(mList->GetSelectedIndex(), 2);
}

TEST(nixListButton, SelectedTextIsCutAndTerminated) {
    nixListButton list("List");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(list.GetSelectedText(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    list.AddItem("Longer name");
    ASSERT_TRUE(list.GetSelectedText(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Lon");
}

TEST(nixListButton, SortingIsByUnsignedBytesAndKeepsTheIndex) {
    nixListButton list("List");
    for (const char* item : {"zeta", "\xC9mile", "Alpha", "alp", "alpha", ""}) list.AddItem(item);
    list.SortItems();
    EXPECT_EQ(list.GetItems(), (std::vector<std::string>{"", "Alpha", "alp", "alpha", "zeta", "\xC9mile"}));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
}

// Without a usable layout a list neither moves nor picks, and nothing divides by zero.
TEST_F(nixListButtonTest, AListWithoutLayoutIgnoresKeysAndMouse) {
    for (auto [rows, columns, height] : {std::tuple{0, 0, 100}, std::tuple{5, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << rows << "x" << columns);
        RecordingWindow* w = Show([=, this](RecordingWindow& w) {
            mList = new nixListButton("List");
            mList->SetRect(100, 100, 300, 100 + height);
            mList->SetLayout(rows, columns);
            mList->SetFont(w.GetFont());
            for (int i = 0; i < 3; ++i) mList->AddItem("x");
            w.Add(mList, 0);
        });
        if (rows == 0) {
            Tap(SDL_SCANCODE_DOWN);
            EXPECT_EQ(mList->GetSelectedIndex(), 0);
        }
        Click(101, 101);
        EXPECT_EQ(mList->GetSelectedIndex(), 0);
        EXPECT_EQ(w->GetCapturedControl(), nullptr);
        EXPECT_TRUE(w->TakeCalls().empty());
    }
}

}  // namespace
