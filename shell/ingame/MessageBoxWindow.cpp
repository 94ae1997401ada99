#include "shell/ingame/MessageBoxWindow.h"

#include <new>

#include "framework/nixBitmap.h"
#include "framework/nixTextBox.h"
#include "game/data/GameSettings.h"

void MessageBoxWindow::Configure(int kind, Callback, void*, const char* text) {
    // The application keeps the callback and its context and runs them on the answer.
    mKind = kind;
    mText = text ? text : "";
}

void MessageBoxWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    uDBLoader* loader = gRevarazaApp ? gRevarazaApp->GetInterfaceLoader() : nullptr;
    if (auto* frame = new (std::nothrow) nixBitmap(GameSettings::InterfacePath("MessageBox.bmp").c_str(), loader)) {
        frame->SetRect(57, 70, 586, 395);
        AddControl(frame, FRAME);
    }
    if (auto* box = new (std::nothrow) nixTextBox(mText.c_str())) {
        box->SetRect(87, 100, 447, 370);
        box->SetFont(GetFont());
        box->SetColor(0x0A0A0A);
        AddControl(box, TEXT);
    }
    // The first button added takes the focus, so Return answers Yes or Ok.
    if (mKind == RevarazaApp::MESSAGE_YES_NO) {
        AddButton(YES, 507, 300, "Yes");
        AddButton(NO, 510, 330, "No");
    } else if (mKind == RevarazaApp::MESSAGE_OK) {
        AddButton(OK, 510, 320, "Ok");
    }
}

void MessageBoxWindow::AddButton(int id, int x, int y, const char* text) { AddMenuButton(id, x, y, text); }

void MessageBoxWindow::Deactivated(int nextId) {
    mText.clear();
    MenuWindow::Deactivated(nextId);
}

int MessageBoxWindow::Update(float t, float dt) {
    // The covered window keeps drawing underneath; it presents only while it is current.
    if (gRevarazaApp)
        if (nixInterface* covered = gRevarazaApp->GetScreenUnderMessage()) covered->Update(t, dt);
    OptionsWindowUpdate(t, dt);
    return 0;
}

void MessageBoxWindow::OnActivate(int id) {
    // Answering destroys this window's controls; nothing of the window is touched after it in the
    // frame, since the control map is emptied with them.
    if (!gRevarazaApp) return;
    if (id == YES || id == OK) gRevarazaApp->AnswerMessage(0);
    else if (id == NO) gRevarazaApp->AnswerMessage(1);
}
