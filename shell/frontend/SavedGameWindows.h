#pragma once
// The save game window (9) and the load game window (10): a name box, the list of the saved games
// in the saved-games folder, and two buttons. Save writes the game in progress under the typed
// name and returns to the pause menu; a failed save is told in a message box first. Load reads the
// named game while a bar fills and opens the game window, or shows "unable.bmp" for two seconds.

#include <memory>
#include <string>

#include "platform/NiImage.h"
#include "shell/frontend/MenuWindow.h"

class PlatformFont;

class SavedGameWindow : public MenuWindow {
public:
    enum ControlId { BACKGROUND = 0, NAME_BOX = 1, LIST = 2, ACTION = 3, BACK = 4, PROGRESS = 5 };
    // The name box takes at most this many characters; a longer name would not fit a file name.
    static constexpr int NAME_LENGTH = 260;

    ~SavedGameWindow() override;
    void Activated(int previousId) override;
    void Destroy() override;
    // A saved game chosen in the list goes into the name box.
    void OnChanged(int id) override;

    // The name box's text; empty without one.
    std::string GetTypedName() const;
    // The names of the "*.sav" files of the saved-games folder, without the extension, as the list
    // shows them.
    static void ListSavedGames(class nixListButton* list);

protected:
    SavedGameWindow(const char* nameText, uint32_t nameColour, const char* action, int backTarget);
    // The two buttons in the 14-point face.
    void AddButton(int id, int x, int y, const char* text);

    const char* mNameText;
    uint32_t mNameColour;
    const char* mAction;
    int mBackTarget;
    std::unique_ptr<PlatformFont> mButtonFont;
};

class SaveGameWindow : public SavedGameWindow {
public:
    static constexpr const char* FAILURE_TEXT = "The game could not be saved.";

    SaveGameWindow();
    // Presents only while current: a message box over it presents the frame itself.
    int Update(float t, float dt) override { return MenuWindowUpdate(t, dt); }
    void OnActivate(int id) override;
    // Writes the game under the typed name; an empty name writes nothing. True when written.
    bool SaveNamedGame();

private:
    static void OnFailureSeen(int answer, void* window);
};

class LoadGameWindow : public SavedGameWindow {
public:
    static constexpr float FAILURE_SECONDS = 2.0f;

    LoadGameWindow();
    void Activated(int previousId) override;
    void Destroy() override;
    int Update(float t, float dt) override;
    void OnActivate(int id) override;
    // Loads the game of the typed name with the bar filling; the game window opens when it
    // loaded, else the failure picture shows. An empty name does nothing.
    void LoadNamedGame();
    static void OnLoadProgress(float increment, void* window);

    bool IsFailureShown() const { return mFailureShown; }

private:
    RefPtr<NiImage> mFailurePicture;
    bool mFailureShown = false;
    float mFailureTimeLeft = 0.0f;
};
