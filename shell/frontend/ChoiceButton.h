#pragma once
// The value field of a value row: a keyed list of texts, one of them on show. It never takes the
// focus; its window steps it from the row label's Left and Right.

#include <cstdint>
#include <map>
#include <string>

#include "framework/nixTextButton.h"

class ChoiceButton : public nixStaticText {
public:
    explicit ChoiceButton(const char* text);
    ~ChoiceButton() override;

    // A key already present keeps its first text. The shown text does not change.
    void AddItem(const char* text, int32_t key);
    // Shows the text under key i; an i outside 0 .. Count()-1 changes nothing.
    void Select(int32_t i);
    uint32_t Count() const { return uint32_t(mItems.size()); }
    // Empty when nothing is selected or the selected key holds no text.
    const char* SelectedText() const;
    int32_t GetSelected() const { return mSelected; }
    // Forgets the items; the shown text stays until the next Select.
    void Clear();

private:
    int32_t mSelected = -1;
    std::map<int32_t, std::string> mItems;
};
