#pragma once
// The application object: the main window and its message loop, frame timing, the screens by id
// and the switch between them, the display mode and renderer, the software cursor, and the
// framework services every other part reaches through theApp. The game derives its one application
// object from it and fills the hooks.

#include <cstdint>
#include <map>
#include <string>

#include "framework/nixDisplayMode.h"
#include "framework/nixInterface.h"
#include "platform/NiImage.h"
#include "platform/NiRenderer.h"
#include "platform/PlatformMessages.h"

class nixIdleManager;
class nixInstallSettings;
class nixDebugText;
class nixModelCache;
class nixTextureCache;
class uDBLoader;
class uDBFilePtr;
class nixKeyMapper;
class nixMouse;
class nixJoyStick;

class nixBaseApp {
public:
    static constexpr int CURSOR_SLOTS = 5;

    nixBaseApp(const char* commandLine = "", int showCommand = 1);
    virtual ~nixBaseApp();
    nixBaseApp(const nixBaseApp&) = delete;
    nixBaseApp& operator=(const nixBaseApp&) = delete;

    // Start-up: install settings, command line, install check, window, services, renderer, game.
    // False when the install check, OpenDatabases or CreateGame says so; the caller then skips Run.
    bool Init();
    // The message loop: frames whenever no message waits. Answers the exit code of the WM_QUIT that
    // ended it, else the wParam of the last message taken (0 when none).
    int Run();
    void Quit() { mQuit = true; }
    bool IsQuitting() const { return mQuit; }

    // Screen switch: old Leave, new Enter, old Deactivated, the switch, new Activated. An id without
    // a registered screen leaves the current screen in place and calls nothing.
    virtual void ChangeScreen(int id);
    // Makes the screen current without calling its hooks; answers the previous id.
    virtual int SetScreen(int id);
    virtual void OnScreenHook(int) {}
    virtual void OnChangeScreen() = 0;
    virtual bool OpenDatabases() = 0;
    virtual bool CreateGame() = 0;
    virtual bool CheckInstall() { return true; }
    virtual const char* GetWindowClassName() { return "nixBaseApp"; }
    virtual void ParseCommandLine(const char* commandLine) = 0;
    virtual void OnKeyDown(uint32_t virtualKey) {}
    virtual void OnChar(uint32_t character);
    virtual void CreateMainWindow();
    // One frame; false when a screen switch happened in it.
    virtual bool Frame(double t, double dt, bool paused);
    virtual LRESULT WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
    virtual void UpdateIdle();
    virtual void SetDisplayMode(bool fullscreen, int width, int height);
    virtual void Shutdown();
    virtual const char* GetRegistryKey() { return "software\\Morvane\\QVT Revaraza"; }
    virtual int GetIconId() { return 101; }

    // The one way data files are read: with a loader, that loader alone; without, the second
    // loader and then the first. Null (size 0) when none has the file.
    uDBFilePtr* GetDBFile(const char* name, uint32_t* size, uDBLoader* loader = nullptr);

    // Seconds since the start time, in whole milliseconds.
    double GetTime() const;
    // Registers a screen, which the application then owns. An id already taken keeps its first
    // screen; the refused one stays its caller's.
    bool AddScreen(nixInterface* screen, int id);
    nixInterface* GetScreen(int id) const;
    nixInterface* GetCurrentScreen() const { return mCurrentScreen; }
    int GetCurrentScreenId() const { return mCurrentScreenId; }

    // The end of every screen's frame, before it presents: idle objects, then the software cursor.
    void EndFrame(NiRenderer* renderer);
    // The pointer in back-buffer coordinates plus the selected cursor's hot spot.
    static void GetCursorPosition(int* x, int* y);
    void SetCursorImage(int index, NiImage* image);
    void SetCursorHotSpot(int index, int x, int y);
    void SelectCursor(int index, bool show);
    void ShowSoftwareCursor(bool show);
    void SetCursorFlag(bool on) { mSoftwareCursor = on; }
    bool IsSoftwareCursor() const { return mSoftwareCursor; }
    void SetCaretImage(NiImage* image) { mCaretImage = image; }
    NiImage* GetCaretImage() const { return mCaretImage; }
    RefPtr<NiRenderer> GetRenderer() const { return mRenderer; }
    // A key, mouse button 0-2 or joystick button 0-7 went down (up) in the last poll.
    bool AnyInputPressed() const;
    bool AnyInputReleased() const;
    // Until the next poll no key or button is down, pressed or released; axes stay as they are.
    void ClearInput();
    // Fills the back buffer black over the application's width and height.
    void ClearScreen();
    // Connects the keyboard, the mouse and the joysticks to the main window. A failure shows the
    // device's text in a message box and answers false: start-up must end.
    bool ConnectInput();
    // Mouse button 0-2 went down or up between the last two frames.
    bool MouseButtonPressed(int button) const;
    bool MouseButtonReleased(int button) const;

    static LRESULT StaticWndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

    bool IsActive() const { return mActive; }
    bool IsWindowClassRegistered() const { return mWindowClassRegistered; }
    bool GetRendererOption() const { return mRendererOption; }
    nixDisplayMode* GetDisplayMode() const { return mDisplayMode; }

    // Read by other parts.
    HWND mWindow = nullptr;
    int mFramesPerSecond = 0;
    int mWidth = 640;
    int mHeight = 480;
    nixIdleManager* mIdleManager = nullptr;
    nixModelCache* mModelCache = nullptr;
    nixInstallSettings* mInstallSettings = nullptr;
    nixTextureCache* mTextureCache = nullptr;
    nixDebugText* mDebugText = nullptr;
    uDBLoader* mLoaders[2] = {nullptr, nullptr};
    nixKeyMapper* mKeyboard = nullptr;
    nixMouse* mMouse = nullptr;
    nixJoyStick* mJoyStick = nullptr;

protected:
    void RegisterWindowClass();
    void CreateWindowFrame(bool fullscreen);
    void CreateRenderer();
    void Destroy();
    void DestroyScreens();
    void PollMouseButtons();
    // The two archive loaders, both with the install path as their loose-file folder.
    void CreateLoaders();

    std::string mCommandLine;
    int mShowCommand = 1;
    bool mRendererOption = true;
    RefPtr<NiRenderer> mRenderer;
    nixDisplayMode* mDisplayMode = nullptr;
    nixInterface* mCurrentScreen = nullptr;
    int mCurrentScreenId = 0;
    std::map<int, nixInterface*> mScreens;
    bool mActive = true;
    bool mFullscreen = true;
    RefPtr<NiImage> mCaretImage;
    bool mQuit = false;
    uint32_t mStartTime = 0;
    bool mSoftwareCursor = false;
    RefPtr<NiImage> mCursorImages[CURSOR_SLOTS];
    int mHotSpots[CURSOR_SLOTS][2] = {};
    int mCursorIndex = 0;
    bool mWindowClassRegistered = false;
    // Mouse buttons as the window reports them, and as they stood at the last two frames.
    bool mButtonsNow[3] = {}, mButtonsThisFrame[3] = {}, mButtonsLastFrame[3] = {};
};

// The one application object; set by its constructor, cleared by its destructor.
extern nixBaseApp* theApp;

// The renderer's background colour: (22, 79, 97) / 255.
extern const NiColor gBackgroundColor;
