#pragma once
// What every front-end window shares: the next-window id it hands the application, controls built
// on every entry and deleted on every exit, the full-screen background picture, the builders of
// text buttons and value rows, the per-frame draw and present, and the progress bar of a game start.

#include <cstdint>

#include "framework/nixSimpleWindow.h"

class ChoiceButton;
class MeterBar;

class MenuWindow : public nixSimpleWindow {
public:
    // How AddMenuButton lays out a window's buttons.
    enum ButtonStyle {
        CENTRED_250,       // centred text on a 250-wide row in the middle of the screen
        CENTRED_300,       // the same, 300 wide
        ROW_LABEL_LEFT,    // a 300 x 28 row label, left-aligned text, claims Left and Right
        ROW_LABEL,         // 300 x 28, claims Left and Right
        ROW_LABEL_SHORT,   // 300 x 25, claims Left and Right
        ROW_LABEL_NARROW,  // 250 x 28, claims Left and Right
        SMALL,             // 100 x 30
        SMALL_SHORT,       // 100 x 27
    };

    MenuWindow(int pointSize, ButtonStyle style);
    ~MenuWindow() override;

    void Enter(int) override {}
    void Leave(int) override {}
    // Next window 0, then Destroy: the next visit builds the controls anew.
    void Deactivated(int nextId) override;
    // Deletes every control the window made, then the base's Destroy.
    void Destroy() override;
    int Update(float t, float dt) override { return MenuWindowUpdate(t, dt); }

    void OnActivate(int) override {}
    void OnDown(int) override {}
    void OnLeft(int) override {}
    void OnRight(int) override {}
    void OnUp(int) override {}

    int GetNextWindow() const { return mNextWindow; }

    // Draws the controls, finishes the frame and, only while this window is the current one,
    // presents it (a message box over it draws it and presents once itself).
    int MenuWindowUpdate(float t, float dt);
    // The same, always presenting.
    int OptionsWindowUpdate(float t, float dt);

    // The progress callback handed to a game start: advances the bar by the increment and shows
    // it at once, since the frame loop is blocked by the load.
    static void OnStartProgress(float increment, void* window);
    MeterBar* GetProgressBar() const { return mProgressBar; }

    // A button of a plain button list and the window it opens.
    struct MenuEntry {
        const char* text;
        int target;
    };

protected:
    // The buttons 1 .. count, 28 pixels apart and centred on the screen as a block.
    void AddButtonList(const MenuEntry* entries, int count);
    // The next window is the target of button id; any other id changes nothing.
    void ActivateEntry(const MenuEntry* entries, int count, int id);

    // The full-screen picture of the "Interface" folder under id 0.
    void AddBackground(const char* picture = "MainMenu09.bmp");
    // Centred styles: x is ignored.
    void AddMenuButton(int id, int x, int y, const char* text);
    void AddMenuButton(int id, int y, const char* text) { AddMenuButton(id, 0, y, text); }
    // A right-aligned value field at (x, y, x + w, y + h) under id; null when it cannot be made.
    ChoiceButton* AddChoiceRow(int id, int x, int y, int w, int h);
    // The value field made under id by AddChoiceRow; null when there is none.
    ChoiceButton* ChoiceAt(int id);
    // The texts under keys 0 .. count - 1, then the one under 'selected' shown.
    static void AddChoices(ChoiceButton* choice, const char* const* texts, int count, int32_t selected);
    // The value field under id emptied and filled with the names of the league's teams in the team
    // list's order (the generic default teams only when asked for), then 'selected' shown.
    void FillTeamNames(int id, int32_t league, int32_t selected, bool withGeneric);
    // value + delta, wrapping past the last value to the first and below the first to the last;
    // unchanged when there are no values.
    static int WrapValue(int value, int delta, int count);
    // The bar of a game start, kept until the window is left.
    MeterBar* AddProgressBar(int id, int left, int top, int right, int bottom);
    // The bar under id removed (a start that failed); nothing when there is none.
    void RemoveProgressBar(int id);
    // Draws and presents the frame at once, outside the frame loop.
    void PresentNow(float t, float dt);
    // A load calls back far more often than a screen can be seen to change: true when a progress
    // picture is due (the first, then at most 30 a second), which it then counts as shown.
    bool ProgressPictureDue();
    // True while a progress change has not been shown (the load's last picture may still be owed).
    bool ProgressPictureOwed() const { return mProgressOwed; }

    int mNextWindow = 0;
    ButtonStyle mStyle;
    MeterBar* mProgressBar = nullptr;
    bool mProgressShown = false;
    bool mProgressOwed = false;
    uint32_t mProgressShownAt = 0;
};
