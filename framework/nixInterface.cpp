/*
 * Turns the cursor position and left button state into one mouse message per poll and offers it to
 * each child of the screen. PollMouse picks the message and RouteMouse calls the matching handler,
 * recording in mCapture which buttons a child has accepted. The screen owns its children and
 * deletes them.
 */
#include "framework/nixInterface.h"

#include "framework/nixBaseApp.h"

nixInterface::~nixInterface() { DeleteChildren(); }

void nixInterface::DeleteChildren() {
    for (auto& [id, child] : mChildren) delete child;
    mChildren.clear();
}

void nixInterface::PollMouse(int arg) {
    if (mChildren.empty()) return;
    int x = 0, y = 0;
    nixBaseApp::GetCursorPosition(&x, &y);
    uint32_t message = WM_MOUSEMOVE;
    if (theApp) {
        // One message goes out per poll: a press wins over a release, and either replaces the
        // move.
        if (theApp->MouseButtonPressed(0)) message = WM_LBUTTONDOWN;
        else if (theApp->MouseButtonReleased(0)) message = WM_LBUTTONUP;
    }
    for (auto& [id, child] : mChildren) RouteMouse(message, x, y, child, arg);
}

bool nixInterface::RouteMouse(uint32_t message, int x, int y, nixInterfaceChild* child, int arg) {
    if (!child) return false;
    bool answer = false;
    switch (message) {
        case WM_MOUSEMOVE:
            answer = child->OnMouseMove(0, x, y);
            break;
        case WM_LBUTTONDOWN:
            if (child->OnLeftPress(x, y)) {
                answer = !(mCapture & CAPTURE_RIGHT);
                mCapture |= CAPTURE_LEFT;
            }
            break;
        case WM_LBUTTONUP:
            if (child->OnLeftRelease(x, y)) {
                // Drops the left bit and keeps the right one: 3 becomes 1 and answers true, 2
                // becomes 0 and answers false.
                mCapture &= CAPTURE_RIGHT;
                answer = (mCapture & CAPTURE_RIGHT) != 0;
            }
            break;
        case WM_RBUTTONDOWN:
            if (child->OnRightPress(x, y)) {
                answer = !(mCapture & CAPTURE_LEFT);
                mCapture |= CAPTURE_RIGHT;
            }
            break;
        case WM_RBUTTONUP:
            if (child->OnRightRelease(x, y)) {
                mCapture &= CAPTURE_LEFT;
                answer = (mCapture & CAPTURE_LEFT) != 0;
            }
            break;
        default:
            break;
    }
    child->AfterEvent(arg);
    return answer;
}
