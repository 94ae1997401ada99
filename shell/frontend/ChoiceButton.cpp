/*
 * Keeps texts by integer key and shows the one selected through the static text it derives from.
 */
#include "shell/frontend/ChoiceButton.h"

ChoiceButton::ChoiceButton(const char* text) : nixStaticText(text) {}

ChoiceButton::~ChoiceButton() { Clear(); }

void ChoiceButton::AddItem(const char* text, int32_t key) { mItems.emplace(key, text ? text : ""); }

void ChoiceButton::Select(int32_t i) {
    // The limit is the item count, so keys should run from 0 without gaps.
    if (i < 0 || i >= int32_t(Count())) return;
    mSelected = i;
    auto it = mItems.find(i);
    SetText(it != mItems.end() ? it->second.c_str() : "");
}

const char* ChoiceButton::SelectedText() const {
    auto it = mItems.find(mSelected);
    return it != mItems.end() ? it->second.c_str() : "";
}

void ChoiceButton::Clear() { mItems.clear(); }
