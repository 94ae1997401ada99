/*
 * Keeps the selection in two forms, an index into the items and a row and column on the visible
 * page, which the code moves together. Items fill a page downwards first, so index = first item of
 * the page + column * rows + row. Held arrows reach Step through Process; the mouse goes through
 * Pick, which marks a pressed cell that OnMouseUp turns into the selection. Render derives the
 * page from the index and colours the cells from the pressed and selected positions.
 */
#include "framework/nixListButton.h"

#include <algorithm>
#include <cstring>

#include "framework/nixKeyMapper.h"

namespace {

// Steps a cell coordinate by one with wrap-around; answers whether it wrapped.
bool Wrap(int& value, int step, int count) {
    value += step;
    if (value < 0) {
        value = count - 1;
        return true;
    }
    if (value > count - 1) {
        value = 0;
        return true;
    }
    return false;
}

}  // namespace

nixListButton::nixListButton(const char* text) : nixControl(text) { mKeyClaims = CLAIM_ARROWS; }

// Integer division drops the remainder: a width of 100 over 3 columns gives cells of 33 and leaves
// one unit unused. A count of zero or less leaves no cells, and HasLayout then keeps drawing and
// mouse picking off.
void nixListButton::SetLayout(int rows, int columns) {
    mRows = rows;
    mColumns = columns;
    mCellWidth = columns > 0 ? (mRight - mLeft) / columns : 0;
    mCellHeight = rows > 0 ? (mBottom - mTop) / rows : 0;
    mCells.clear();
    if (rows > 0 && columns > 0) mCells.resize(size_t(rows) * size_t(columns));
}

void nixListButton::AddItem(const char* text) {
    // Either coordinate alone can be -1: a release on an empty list leaves column 0, row -1 with
    // several rows, but column -1, row 0 with a single row.
    if (mSelectedRow == -1 || mSelectedColumn == -1) {
        mSelectedRow = 0;
        mSelectedColumn = 0;
    }
    mItems.emplace_back(text ? text : "");
}

void nixListButton::SortItems() {
    std::sort(mItems.begin(), mItems.end(), [](const std::string& a, const std::string& b) {
        // Comparing as unsigned puts bytes above 127 after the ASCII characters even where char is
        // signed.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
}

bool nixListButton::GetSelectedText(char* buffer, int size) const {
    if (!buffer || size <= 0) return false;
    buffer[0] = '\0';
    if (mSelectedRow < 0 || mSelectedColumn < 0 || mItems.empty()) return false;
    if (mSelectedIndex < 0 || mSelectedIndex >= int(mItems.size())) return false;
    const std::string& item = mItems[size_t(mSelectedIndex)];
    // One byte is kept for the terminator: "Button" with size 5 gives "Butt".
    size_t n = std::min(item.size(), size_t(size - 1));
    std::memcpy(buffer, item.data(), n);
    buffer[n] = '\0';
    return true;
}

int nixListButton::GetFirstShown() const {
    int perPage = mRows * mColumns;
    if (perPage <= 0) return 0;
    // The division rounds down to a page start: with 3 rows and 2 columns, index 8 gives 8 / 6 * 6
    // = 6.
    return (mSelectedIndex / perPage) * perPage;
}

void nixListButton::Render(float, float) {
    if (!HasLayout() || mCells.size() != size_t(mRows) * size_t(mColumns)) return;
    int item = GetFirstShown();
    for (int c = 0; c < mColumns; ++c) {
        // The item number runs on across columns, so rows must stay the inner loop to match the
        // order that Step and Pick assume.
        for (int r = 0; r < mRows; ++r, ++item) {
            int x = mLeft + c * mCellWidth, y = mTop + r * mCellHeight;
            uint32_t color = NORMAL_COLOR;
            if (r == mPressedRow && c == mPressedColumn)
                color = PRESSED_COLOR;
            else if (r == mSelectedRow && c == mSelectedColumn && mPressedRow == -1 && mPressedColumn == -1)
                color = SELECTED_COLOR;
            const char* text = item >= 0 && item < int(mItems.size()) ? mItems[size_t(item)].c_str() : " ";
            nixFloatingText& cell = mCells[size_t(c) * size_t(mRows) + size_t(r)];
            cell.SetColor(color);
            cell.SetFont(mFont);
            cell.DrawBox(x, y, x + mCellWidth, y + mCellHeight, text, mAlignment, 0);
        }
    }
}

// Left and right jump a whole column of items, up and down one item; a move past either end of the
// list is refused. With 3 rows, 2 columns and 10 items, RIGHT from index 4 (row 1, column 1) gives
// 7: the column wraps to 0, and the page now starts at 6.
void nixListButton::Step(Arrow arrow) {
    int count = int(mItems.size());
    switch (arrow) {
        case RIGHT:
            if (mSelectedIndex + mRows < count) {
                mSelectedIndex += mRows;
                Wrap(mSelectedColumn, 1, mColumns);
            }
            break;
        case LEFT:
            if (mSelectedIndex - mRows >= 0) {
                mSelectedIndex -= mRows;
                Wrap(mSelectedColumn, -1, mColumns);
            }
            break;
        case UP:
            if (mSelectedIndex > 0) {
                mSelectedIndex -= 1;
                // Leaving the top row enters the bottom of the previous column; if the column
                // wraps too, the index has crossed to the previous page.
                if (Wrap(mSelectedRow, -1, mRows)) Wrap(mSelectedColumn, -1, mColumns);
            }
            break;
        case DOWN:
            if (mSelectedIndex + 1 < count) {
                mSelectedIndex += 1;
                if (Wrap(mSelectedRow, 1, mRows)) Wrap(mSelectedColumn, 1, mColumns);
            }
            break;
    }
}

int nixListButton::Process(nixSimpleWindow*, float dt) {
    int result = nixKeyMapper::KeyPressed(DIK_RETURN) ? CONTROL_ACTIVATE : CONTROL_NONE;
    if (mRows <= 0 || mColumns <= 0) return result;
    int startRow = mSelectedRow, startColumn = mSelectedColumn;

    static const struct { int key; Arrow arrow; } kOrder[] = {
        {DIK_RIGHT, RIGHT}, {DIK_LEFT, LEFT}, {DIK_UP, UP}, {DIK_DOWN, DOWN}};
    // The first held key in table order wins and ends the loop, so at most one step is made per
    // call.
    for (const auto& k : kOrder) {
        if (!nixKeyMapper::IsKeyDown(k.key)) continue;
        // Clearing the other timers lets a change of direction step at once.
        for (int other = 0; other < 4; ++other)
            if (other != k.arrow) mTimers[other] = 0.0f;
        float& timer = mTimers[k.arrow];
        // The overshoot is carried, so a held key steps at the repeat rate whatever the frame time.
        if (timer <= 1e-6f) {
            Step(k.arrow);
            // With calls 0.1 s apart, 0.15 falls to 0.05 and then -0.05; the next call steps and
            // restarts the timer at 0.10.
            timer = mRepeatDelay + timer;
        } else {
            timer -= dt;
        }
        break;
    }
    if (mSelectedRow != startRow || mSelectedColumn != startColumn) return CONTROL_CHANGED;
    return result;
}

// Divides by the cell size, so callers check HasLayout first.
void nixListButton::Pick(int x, int y) {
    mPressedColumn = (x - mLeft) / mCellWidth;
    mPressedRow = (y - mTop) / mCellHeight;
    if (mPressedColumn < 0 || mPressedColumn > mColumns - 1 || mPressedRow < 0 || mPressedRow > mRows - 1) {
        mPressedRow = mSelectedRow;
        mPressedColumn = mSelectedColumn;
    }
    // Counts the items from the page start to the end of the list. With 3 rows, 2 columns and 8
    // items on the page from 6, this is 2; a pick at column 1, row 0 is cell 3, so it moves to
    // column 0, row 1, which is item 7.
    int onPage = int(mItems.size()) - GetFirstShown();
    if (mPressedColumn * mRows + mPressedRow >= onPage) {
        // Beyond the last item: the page's last item (no row at all on an empty page).
        mPressedColumn = (onPage - 1) / mRows;
        mPressedRow = (onPage - 1) % mRows;
    }
}

bool nixListButton::OnMouseDown(int x, int y, float, float) {
    if (!HasLayout()) return false;
    Pick(x, y);
    mDragging = true;
    return true;
}

bool nixListButton::OnMouseOver(int x, int y, float, float) {
    if (mDragging && HasLayout()) Pick(x, y);
    return false;
}

int nixListButton::OnMouseUp(int x, int y, float, float) {
    if (!HasLayout()) {
        mDragging = false;
        return CONTROL_NONE;
    }
    // The page start is taken from the old index, since the picked cell belongs to the page that
    // was on screen.
    int first = GetFirstShown();
    Pick(x, y);
    mSelectedRow = mPressedRow;
    mSelectedColumn = mPressedColumn;
    // Render shows the selected colour only while no cell is pressed, so both go back to -1.
    mPressedRow = mPressedColumn = -1;
    mDragging = false;
    mSelectedIndex = first + mSelectedColumn * mRows + mSelectedRow;
    // A release on an empty list selects no cell; the index must still name a place items can fill.
    if (mSelectedIndex < 0) mSelectedIndex = 0;
    return CONTROL_CHANGED;
}
