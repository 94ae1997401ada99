/*
 * Holds the application object to its key routing and its fixed names: stub screens are added
 * under numbers, made current in turn and sent key codes, and what they recorded is compared at
 * the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/nixSimpleWindow.h"
#include "shell/app/RevarazaApp.h"

namespace {

class KeyWindow : public nixSimpleWindow {
public:
    void Enter(int) override {}
    void Leave(int) override {}
    void OnActivate(int) override {}
    void OnDown(int) override {}
    void OnLeft(int) override {}
    void OnRight(int) override {}
    void OnUp(int) override {}
    void OnKeyDown(uint32_t key) override { keys.push_back(key); }
    std::vector<uint32_t> keys;
};

// Derives from nixInterface directly, not from nixSimpleWindow, to cover a current screen that is
// no key window.
class PlainScreen : public nixInterface {
public:
    void Enter(int) override {}
    void Activated(int) override {}
    void Leave(int) override {}
    void Deactivated(int) override {}
};

}  // namespace

TEST(RevarazaApp, KeyPressesReachTheCurrentWindowOnly) {
    RevarazaApp app("", 1);
    auto* first = new KeyWindow;
    auto* second = new KeyWindow;
    app.AddScreen(first, 1);
    app.AddScreen(second, 2);
    app.AddScreen(new PlainScreen, 3);

    app.OnKeyDown(0x41);  // no window current yet: nothing to receive it
    app.SetScreen(2);
    app.OnKeyDown(0x0D);
    app.SetScreen(3);
    app.OnKeyDown(0x1B);  // a screen without controls takes no keys

    // Of three keys one arrives: 0x41 precedes any SetScreen, 0x1B follows the change from screen
    // 2 to 3, and screen 1 is added but never made current.
    EXPECT_TRUE(first->keys.empty());
    EXPECT_EQ(second->keys, std::vector<uint32_t>({0x0D}));
}

TEST(RevarazaApp, NamesItsWindowKeyAndIcon) {
    RevarazaApp app("", 1);
    // The program tests look for this same text as the window title and in the lock file's name,
    // so a change here must reach them too.
    EXPECT_STREQ(app.GetWindowClassName(), "QVT City League Revaraza");
    EXPECT_STREQ(app.GetRegistryKey(), "software\\Morvane\\QVT Revaraza");
    EXPECT_EQ(app.GetIconId(), 103);
}
