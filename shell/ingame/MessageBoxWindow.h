#pragma once
// The game's own question or notice (window 21), drawn over the window that asked without leaving
// it: Yes and No, or one Ok. The answer goes to the asker's callback (0 Yes or Ok, 1 No) and the
// covered window is given back as it was.

#include <string>

#include "shell/app/RevarazaApp.h"
#include "shell/frontend/MenuWindow.h"

class MessageBoxWindow : public MenuWindow, public MessageBoxScreen {
public:
    enum ButtonId { FRAME = 0, YES = 1, NO = 2, OK = 3, TEXT = 4 };

    MessageBoxWindow() : MenuWindow(14, SMALL_SHORT) {}

    // Keeps a copy of the text: the caller's buffer may go at once.
    void Configure(int kind, Callback callback, void* context, const char* text) override;
    void Activated(int previousId) override;
    void Deactivated(int nextId) override;
    int Update(float t, float dt) override;
    void OnActivate(int id) override;

    int GetKind() const { return mKind; }
    const std::string& GetMessageText() const { return mText; }

private:
    void AddButton(int id, int x, int y, const char* text);

    int mKind = RevarazaApp::MESSAGE_OK;
    std::string mText;
};
