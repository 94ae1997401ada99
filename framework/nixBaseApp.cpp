/*
 * Runs the program: builds the window, input devices, caches and renderer, then alternates between
 * window messages and frames until it quits. Init sets these up in order of need, Run empties the
 * message queue before it calls Frame, and Destroy releases screens, caches and devices, leaving
 * the window to the destructor. Window messages reach the object through theApp and update mActive
 * and mButtonsNow, which the next Frame reads. Frame polls the input, ticks and updates the
 * current screen, and asks for another when Update answers a nonzero id.
 */
#include "framework/nixBaseApp.h"

#include <cstdio>

#include "framework/CenterWindow.h"
#include "framework/TimerMilliseconds.h"
#include "framework/nixDebugText.h"
#include "framework/nixIdleManager.h"
#include "framework/nixModelCache.h"
#include "framework/nixScratchImage.h"
#include "framework/nixTextureCache.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "framework/nixRandom.h"
#include "framework/uDBLoader.h"
#include "platform/NiAction.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformWindow.h"

// Set by the constructor and cleared by the destructor; StaticWndProc, which gets no object, finds
// it through this pointer.
nixBaseApp* theApp = nullptr;

const NiColor gBackgroundColor{22.0f / 255.0f, 79.0f / 255.0f, 97.0f / 255.0f};

nixBaseApp::nixBaseApp(const char* commandLine, int showCommand)
    : mCommandLine(commandLine ? commandLine : ""), mShowCommand(showCommand) {
    mDisplayMode = new nixDisplayMode;
    mDisplayMode->mFullscreen = true;
    mDisplayMode->mOption = true;
    mDisplayMode->mWidth = 640;
    mDisplayMode->mHeight = 480;
    mStartTime = uint32_t(TimerMilliseconds());
    theApp = this;
}

nixBaseApp::~nixBaseApp() {
    // Destroy still uses mDisplayMode through Shutdown, so it has to run before that is deleted
    // below.
    Destroy();
    if (theApp == this) theApp = nullptr;
    for (auto& image : mCursorImages) image = nullptr;
    mCaretImage = nullptr;
    mScreens.clear();
    mRenderer = nullptr;
    delete mDisplayMode;
    mDisplayMode = nullptr;
    // The window goes last: the renderer draws into it until it is released.
    delete mWindow;
    mWindow = nullptr;
}

bool nixBaseApp::Init() {
    gRandom.Seed(uint32_t(TimerMilliseconds()));

    // The settings load first because CreateLoaders takes the install path from them.
    mInstallSettings = new nixInstallSettings;
    mInstallSettings->SetKey(GetRegistryKey());
    mInstallSettings->Load();

    ParseCommandLine(mCommandLine.c_str());
    if (!CheckInstall()) return false;

    RegisterWindowClass();
    CreateMainWindow();
    // Without its window the game would run on unseen: start-up ends (the window told why).
    if (!mWindow) return false;
    mWindow->Show();

    mIdleManager = new nixIdleManager;
    mKeyboard = new nixKeyMapper;
    mMouse = new nixMouse;
    mJoyStick = new nixJoyStick;
    mModelCache = new nixModelCache;
    nixModelCache::SetShared(mModelCache);
    mTextureCache = new nixTextureCache;
    CreateLoaders();

    if (!OpenDatabases()) return false;
    CreateRenderer();
    // When no renderer could be made, SetDisplayMode has already posted the quit message, and only
    // the debug text is left out here.
    if (mRenderer) mDebugText = new nixDebugText(mRenderer);
    return CreateGame();
}

void nixBaseApp::RegisterWindowClass() { mWindowClassRegistered = true; }

void nixBaseApp::CreateMainWindow() {
    CreateWindowFrame(mFullscreen);
    if (!mFullscreen) CenterWindow(nullptr, mWindow);
}

void nixBaseApp::CreateWindowFrame(bool fullscreen) {
    mWindow = PlatformWindow::Create(GetWindowClassName(), mWidth, mHeight, fullscreen, &nixBaseApp::StaticWndProc);
}

void nixBaseApp::CreateRenderer() { SetDisplayMode(mFullscreen, mWidth, mHeight); }

void nixBaseApp::SetDisplayMode(bool fullscreen, int width, int height) {
    if (mRenderer && mDisplayMode->mFullscreen == fullscreen && mWidth == width && mHeight == height) return;
    mWidth = width;
    mHeight = height;
    if (mRenderer) {
        // The scratch image class works with this renderer, so it lets go of its surface and the
        // pointer before the display mode shuts the renderer down.
        nixScratchImage::ReleaseSurface();
        nixScratchImage::SetRenderer(nullptr);
        mRenderer = nullptr;
        mDisplayMode->ShutdownRenderer();
        if (mWindow) {
            bool visible = mWindow->IsVisible();
            // A switch to windowed mode resizes and centres the window while hidden, then shows it
            // again only if it was visible before.
            if (!fullscreen) mWindow->Hide();
            mWindow->SetFullscreen(fullscreen, width, height);
            if (!fullscreen) {
                CenterWindow(nullptr, mWindow);
                if (visible) mWindow->Show();
            }
        }
    }
    mDisplayMode->mFullscreen = fullscreen;
    mDisplayMode->mWidth = width;
    mDisplayMode->mHeight = height;
    mDisplayMode->mOption = mRendererOption;

    NiRenderer* renderer = mDisplayMode->CreateRenderer(mWindow);
    // Second attempt with the option off; mRendererOption stays off, so later mode changes do not
    // ask for it again.
    if (!renderer && mRendererOption) {
        mRendererOption = false;
        mDisplayMode->mOption = false;
        renderer = mDisplayMode->CreateRenderer(mWindow);
    }
    if (!renderer) {
        PlatformMessageBox("Renderer Creation Failed!\nMake sure your desktop is set to 16-bit color depth.", "Error");
        PlatformPostQuitMessage(0);
        return;
    }
    mRenderer = renderer;
    nixScratchImage::SetRenderer(mRenderer);
    mRenderer->SetBackgroundColor(gBackgroundColor);
}

double nixBaseApp::GetTime() const {
    uint32_t now = uint32_t(TimerMilliseconds());
    // Unsigned subtraction survives the wrap of the 32-bit clock: a start of 4294967290 and a
    // reading of 5 give 11 ms, so 0.011 s. After 2^32 ms, about 49.7 days, the result starts again
    // from 0.
    return double(uint32_t(now - mStartTime)) * 0.001;
}

int nixBaseApp::Run() {
    double last = 0.0, intervalStart = 0.0, nextFrame = 0.0;
    uint64_t frames = 0, intervalFrames = 0;
    WPARAM lastParam = 0;
    // The clock starts anew here, so the time spent in Init does not enter the first frame's step.
    mStartTime = uint32_t(TimerMilliseconds());
    if (mQuit) return 0;
    while (!mQuit) {
        if (!PlatformMessageWaiting()) {
            if (!IsDrawn()) {
                // Nothing would be drawn: wait for a message instead of spinning, and keep the wait
                // out of the next frame's step.
                PlatformWaitMessage(IDLE_WAIT_MS);
                last = nextFrame = GetTime();
                continue;
            }
            double t = GetTime();
            double dt = t - last;
            bool ok = Frame(t, dt, false);
            // The time a screen switch took does not enter the next frame's step.
            double end = ok ? t : GetTime();
            if (end - intervalStart > 1.0) {
                // 61 frames counted over 1.02 s give 59.8, and adding 0.5 before the cut to int
                // makes it 60.
                mFramesPerSecond = int(double(frames - intervalFrames) / (end - intervalStart) + 0.5);
                intervalFrames = frames;
                intervalStart = end;
            }
            last = end;
            ++frames;
            PaceFrame(&nextFrame);
        } else {
            PlatformMessage m;
            while (PlatformPeekMessage(&m)) {
                // When WM_QUIT ends the loop it is the last message taken, so its wParam becomes
                // the exit code returned below.
                lastParam = m.wParam;
                if (m.message == WM_QUIT) {
                    mQuit = true;
                    break;
                }
                PlatformDispatchMessage(m);
            }
        }
    }
    return int(int64_t(lastParam));
}

bool nixBaseApp::IsDrawn() const {
    if (!mActive) return false;
    return !mWindow || (mWindow->IsVisible() && !mWindow->IsMinimized());
}

void nixBaseApp::PaceFrame(double* nextFrame) {
    // Presenting already holds the loop to the display's refresh, so no sleep is added.
    if (mRenderer && mRenderer->PresentWaitsForRefresh()) return;
    double now = GetTime();
    *nextFrame += 1.0 / MAX_FRAMES_PER_SECOND;
    // A slow frame starts the schedule afresh rather than letting later frames rush to catch up.
    if (*nextFrame < now - 1.0 / MAX_FRAMES_PER_SECOND) *nextFrame = now;
    // The target advances from the previous one rather than from now, so the part of a millisecond
    // cut off here does not add up: 0.0125 s left sleeps 12 ms.
    if (*nextFrame > now) PlatformSleep(uint32_t((*nextFrame - now) * 1000.0));
}

void nixBaseApp::PollMouseButtons() {
    for (int i = 0; i < 3; ++i) {
        // The old snapshot has to be saved before it is overwritten. A button newly down reads
        // true now and false last frame, which MouseButtonPressed looks for; while it is held,
        // both are true.
        mButtonsLastFrame[i] = mButtonsThisFrame[i];
        mButtonsThisFrame[i] = mButtonsNow[i];
    }
}

bool nixBaseApp::MouseButtonPressed(int button) const {
    return button >= 0 && button < 3 && mButtonsThisFrame[button] && !mButtonsLastFrame[button];
}

bool nixBaseApp::MouseButtonReleased(int button) const {
    return button >= 0 && button < 3 && !mButtonsThisFrame[button] && mButtonsLastFrame[button];
}

bool nixBaseApp::Frame(double t, double dt, bool paused) {
    if (!mActive || !mCurrentScreen) return true;
    PollMouseButtons();
    if (mKeyboard) mKeyboard->Poll();
    if (mMouse) mMouse->Poll();
    if (mJoyStick) mJoyStick->Poll();
    // A pause stops the actions and Tick, but the screen's Update still runs and can still ask for
    // another screen.
    if (!paused) {
        NiActionList::Run(float(t));
        mCurrentScreen->Tick(float(dt));
    }
    int id = mCurrentScreen->Update(float(t), float(dt));
    if (id != 0) {
        ChangeScreen(id);
        return false;
    }
    return true;
}

void nixBaseApp::ChangeScreen(int id) {
    auto it = mScreens.find(id);
    // An unknown id leaves the current screen in place, without any of the calls below.
    if (it == mScreens.end() || !it->second) return;
    nixInterface* next = it->second;
    nixInterface* old = mCurrentScreen;
    int oldId = mCurrentScreenId;
    // Going from screen 1 to 2 runs OnChangeScreen, Leave(1) on the old, Enter(1) on the new,
    // Deactivated(2) on the old and Activated(1) on the new. mCurrentScreen names the old screen
    // until just before Activated.
    if (old) OnChangeScreen();
    if (old) old->Leave(oldId);
    next->Enter(oldId);
    if (old) old->Deactivated(id);
    mCurrentScreen = next;
    mCurrentScreenId = id;
    next->Activated(oldId);
}

// Switches without Leave, Enter or the other notifications. The answer is the id from before the
// call, also when the new id is unknown and nothing changes.
int nixBaseApp::SetScreen(int id) {
    int previous = mCurrentScreenId;
    auto it = mScreens.find(id);
    if (it != mScreens.end() && it->second) {
        mCurrentScreen = it->second;
        mCurrentScreenId = id;
    }
    return previous;
}

bool nixBaseApp::AddScreen(nixInterface* screen, int id) {
    if (!screen) return false;
    // An id already taken keeps its first screen, and the answer is false. An added screen is
    // deleted by DestroyScreens; a refused one stays with the caller.
    return mScreens.emplace(id, screen).second;
}

nixInterface* nixBaseApp::GetScreen(int id) const {
    auto it = mScreens.find(id);
    return it == mScreens.end() ? nullptr : it->second;
}

void nixBaseApp::OnChar(uint32_t character) {
    if (mActive && mCurrentScreen) mCurrentScreen->OnChar(character);
}

LRESULT nixBaseApp::WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Cases that break still go on to the platform's default handling; WM_DESTROY alone answers at
    // once, and its quit message ends Run.
    switch (message) {
        case WM_KEYDOWN:
            OnKeyDown(uint32_t(wParam));
            break;
        case WM_CHAR:
            OnChar(uint32_t(wParam));
            break;
        case WM_PAINT:
            if (mCurrentScreen) mCurrentScreen->OnWindowMessage(window, message, wParam, lParam);
            break;
        case WM_ACTIVATEAPP:
            mActive = wParam != 0;
            break;
        case WM_SETCURSOR:
            if (mSoftwareCursor) PlatformShowSystemCursor(false);
            break;
        // Slots are 0 left, 1 right, 2 middle. PollMouseButtons copies these live states into the
        // frame snapshots.
        case WM_LBUTTONDOWN: mButtonsNow[0] = true; break;
        case WM_LBUTTONUP: mButtonsNow[0] = false; break;
        case WM_RBUTTONDOWN: mButtonsNow[1] = true; break;
        case WM_RBUTTONUP: mButtonsNow[1] = false; break;
        case WM_MBUTTONDOWN: mButtonsNow[2] = true; break;
        case WM_MBUTTONUP: mButtonsNow[2] = false; break;
        case WM_DESTROY:
            PlatformPostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return PlatformDefWindowProc(window, message, wParam, lParam);
}

LRESULT nixBaseApp::StaticWndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return theApp ? theApp->WndProc(window, message, wParam, lParam) : 0;
}

void nixBaseApp::UpdateIdle() {
    if (mIdleManager) mIdleManager->UpdateNow(GetTime());
}

void nixBaseApp::EndFrame(NiRenderer* renderer) {
    // Idle objects may draw, as the video player does with its blit, so they run before the cursor
    // is put on top.
    UpdateIdle();
    NiImage* image = mCursorImages[mCursorIndex];
    if (mSoftwareCursor && image && renderer) {
        int x, y;
        GetCursorPosition(&x, &y);
        renderer->Blit(image, 0, image->GetWidth(), 0, image->GetHeight(), x - mHotSpots[mCursorIndex][0],
                       y - mHotSpots[mCursorIndex][1], 1);
    }
}

// Adds the selected cursor's hot spot to the platform position, and EndFrame takes it off again: a
// platform x of 100 with a hot spot of 4 gives 104 here and a blit at 100.
void nixBaseApp::GetCursorPosition(int* x, int* y) {
    PlatformGetCursorPosition(x, y);
    if (theApp) {
        *x += theApp->mHotSpots[theApp->mCursorIndex][0];
        *y += theApp->mHotSpots[theApp->mCursorIndex][1];
    }
}

void nixBaseApp::SetCursorImage(int index, NiImage* image) {
    if (index >= 0 && index < CURSOR_SLOTS) mCursorImages[index] = image;
}

void nixBaseApp::SetCursorHotSpot(int index, int x, int y) {
    if (index < 0 || index >= CURSOR_SLOTS) return;
    mHotSpots[index][0] = x;
    mHotSpots[index][1] = y;
}

void nixBaseApp::SelectCursor(int index, bool show) {
    if (index < 0 || index >= CURSOR_SLOTS) return;
    mCursorIndex = index;
    ShowSoftwareCursor(show);
}

void nixBaseApp::ShowSoftwareCursor(bool show) {
    if (show == mSoftwareCursor) return;
    mSoftwareCursor = show;
    if (!show) PlatformShowSystemCursor(false);
}

void nixBaseApp::Shutdown() {
    nixScratchImage::ReleaseSurface();
    nixScratchImage::SetRenderer(nullptr);
    if (mDisplayMode) mDisplayMode->ShutdownRenderer();
}

void nixBaseApp::DestroyScreens() {
    for (auto& image : mCursorImages) image = nullptr;
    // Cleared before the screens are deleted, so that a message arriving meanwhile does not reach
    // a deleted one.
    mCurrentScreen = nullptr;
    for (auto& [id, screen] : mScreens) delete screen;
    mScreens.clear();
}

// Pointers are set to null after their delete, which lets the destructor run this again after an
// explicit call.
void nixBaseApp::Destroy() {
    // The idle list is emptied before the screens go, but the manager itself and the caches
    // outlive them, so a screen's destructor can still reach them.
    if (mIdleManager) mIdleManager->Clear();
    DestroyScreens();
    delete mDebugText;
    mDebugText = nullptr;
    delete mIdleManager;
    mIdleManager = nullptr;
    // Another cache may have been made the shared one; only this application's own is withdrawn.
    if (nixModelCache::GetShared() == mModelCache) nixModelCache::SetShared(nullptr);
    delete mModelCache;
    mModelCache = nullptr;
    if (mTextureCache) mTextureCache->Clear();
    delete mTextureCache;
    mTextureCache = nullptr;
    for (uDBLoader*& loader : mLoaders) {
        delete loader;
        loader = nullptr;
    }
    delete mInstallSettings;
    mInstallSettings = nullptr;
    delete mKeyboard;
    mKeyboard = nullptr;
    delete mMouse;
    mMouse = nullptr;
    delete mJoyStick;
    mJoyStick = nullptr;
    mRenderer = nullptr;
    Shutdown();
}

void nixBaseApp::CreateLoaders() {
    for (uDBLoader*& loader : mLoaders) {
        // Deleting null does nothing, so this serves both the first call and a later one that
        // replaces the loaders.
        delete loader;
        loader = new uDBLoader;
        loader->SetDirectory(mInstallSettings ? mInstallSettings->GetInstPath() : "");
    }
}

uDBFilePtr* nixBaseApp::GetDBFile(const char* name, uint32_t* size, uDBLoader* loader) {
    return uDBGetFromLoaders(name, size, loader, mLoaders[0], mLoaders[1]);
}

bool nixBaseApp::AnyInputPressed() const {
    return (mKeyboard && mKeyboard->AnyKeyPressed()) || (mMouse && mMouse->AnyButtonPressed()) ||
           (mJoyStick && mJoyStick->AnyButtonPressed());
}

bool nixBaseApp::AnyInputReleased() const {
    return (mKeyboard && mKeyboard->AnyKeyReleased()) || (mMouse && mMouse->AnyButtonReleased()) ||
           (mJoyStick && mJoyStick->AnyButtonReleased());
}

void nixBaseApp::ClearInput() {
    if (mKeyboard) mKeyboard->ClearKeyStates();
    if (mMouse)
        for (int b = 0; b < 3; ++b) mMouse->ClearButton(b);
    if (mJoyStick) mJoyStick->ClearButtons();
}

bool nixBaseApp::ConnectInput() {
    PlatformWindowHandle window = PlatformInputWindowHandle(mWindow);
    // The chain stops at the first device that is missing or fails, so later ones are then not
    // connected; success needs all three.
    if (mKeyboard && mKeyboard->Connect(nullptr, window) && mMouse && mMouse->Connect(nullptr, window) &&
        mJoyStick && mJoyStick->Connect(nullptr, window))
        return true;
    // Start-up cannot go on without its input devices.
    PlatformMessageBox(nixDirectInput::GetConnectError(), "Error");
    return false;
}

void nixBaseApp::ClearScreen() { nixScratchImage::ClearScreen(mWidth, mHeight); }
