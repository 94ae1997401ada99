#pragma once
// A list of text items in a grid of rows x columns cells, laid out column by column, that pages
// through its items: the page shown is the one that holds the selected item. The arrow keys move
// the selection (held keys repeat), the mouse picks a cell, and a moved selection reports
// CONTROL_CHANGED. The list keeps all four arrows for itself.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixFloatingText.h"

class nixListButton : public nixControl {
public:
    static constexpr uint32_t NORMAL_COLOR = 0x7F0C;
    static constexpr uint32_t PRESSED_COLOR = 0xA8;
    static constexpr uint32_t SELECTED_COLOR = 0xE45B00;
    static constexpr float REPEAT_DELAY = 0.15f;

    explicit nixListButton(const char* text);

    bool OnMouseDown(int x, int y, float t, float dt) override;
    int OnMouseUp(int x, int y, float t, float dt) override;
    bool OnMouseOver(int x, int y, float t, float dt) override;
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override;
    bool CanFocus() const override { return true; }

    // The cell size comes from the rectangle, which must be set first.
    void SetLayout(int rows, int columns);
    void AddItem(const char* text);
    // Byte-wise ascending; the selected index stays where it is.
    void SortItems();
    // At most size - 1 characters of the selected item, always terminated; "" and false without one.
    bool GetSelectedText(char* buffer, int size) const;

    int GetSelectedIndex() const { return mSelectedIndex; }
    int GetSelectedRow() const { return mSelectedRow; }
    int GetSelectedColumn() const { return mSelectedColumn; }
    int GetPressedRow() const { return mPressedRow; }
    int GetPressedColumn() const { return mPressedColumn; }
    int GetRows() const { return mRows; }
    int GetColumns() const { return mColumns; }
    int GetCellWidth() const { return mCellWidth; }
    int GetCellHeight() const { return mCellHeight; }
    const std::vector<std::string>& GetItems() const { return mItems; }
    // The first item of the page shown.
    int GetFirstShown() const;

private:
    enum Arrow { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };
    bool HasLayout() const { return mRows > 0 && mColumns > 0 && mCellWidth > 0 && mCellHeight > 0; }
    void Pick(int x, int y);
    void Step(Arrow arrow);

    int mColumns = 0;
    int mRows = 0;
    int mSelectedIndex = 0;
    int mSelectedRow = -1, mSelectedColumn = -1;
    int mPressedRow = -1, mPressedColumn = -1;
    int mCellWidth = 0, mCellHeight = 0;
    bool mDragging = false;
    float mTimers[4] = {};
    float mRepeatDelay = REPEAT_DELAY;
    std::vector<std::string> mItems;
    std::vector<nixFloatingText> mCells;
};
