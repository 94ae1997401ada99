#pragma once
// The team editor: one team's name and uniform and, for each of its ten players (edited by field
// position), the name, batting side, bat, sex (Co-Rec teams), build and face, with the player shown
// as a turning figure beside a picture of the bat. Edits go to a copy; "Save" checks the roster
// rules and writes the team file, "Back" drops the copy. Both lead back to the teams menu.

#include <cstdint>
#include <memory>

#include "game/data/TeamRecord.h"
#include "platform/NiImage.h"
#include "shell/frontend/MenuWindow.h"

class PlayerCharacter;
class PlatformFont;
class nixSimpleEditControl;

class TeamEditorWindow : public MenuWindow {
public:
    enum Control {
        BACKGROUND = 0,
        UNIFORM_DOWN = 1,
        UNIFORM_UP = 2,
        PLAYER_DOWN = 3,
        PLAYER_UP = 4,
        BATS_DOWN = 5,
        BATS_UP = 6,
        SEX_DOWN = 7,
        SEX_UP = 8,
        BUILD_DOWN = 9,
        BUILD_UP = 10,
        FACE_DOWN = 11,
        FACE_UP = 12,
        BAT_DOWN = 13,
        BAT_UP = 14,
        VIEW_UP = 15,
        VIEW_DOWN = 16,
        BACK = 17,
        UNIFORM_LABEL = 18,
        POSITION_LABEL = 19,
        SEX_LABEL = 20,
        BATS_LABEL = 21,
        FACE_LABEL = 22,
        BAT_LABEL = 23,
        BUILD_LABEL = 24,
        TEAM_NAME = 25,
        PLAYER_NAME = 26,
        SAVE = 27,
    };
    static constexpr int kViewCount = 3;
    static constexpr int kBatPictures = 5;

    TeamEditorWindow();
    ~TeamEditorWindow() override;

    // The team to edit next, and whether it is new (not yet in the team list).
    void SetTeam(RefPtr<TeamRecord> team, bool newTeam);

    void Activated(int previousId) override;
    void Deactivated(int nextId) override;
    int Update(float t, float dt) override;
    void OnActivate(int id) override;
    void Destroy() override;

    // The copy being edited (null while the window is closed), the record handed in, and the slot.
    TeamRecord* GetTeam() const { return mTeam; }
    TeamRecord* GetSourceTeam() const { return mSourceTeam; }
    bool IsNewTeam() const { return mNewTeam; }
    int GetCurrentPlayer() const { return mCurrentPlayer; }
    int GetView() const { return mView; }
    PlayerCharacter* GetPreview(bool male) const { return male ? mMalePreview : mFemalePreview; }
    // The preview of the current player's sex; null when that league has none.
    PlayerCharacter* GetVisiblePreview() const;

    // The text of a label or name field; "" when it is missing.
    const char* GetShownText(int id);

    static constexpr const char* CO_REC_MESSAGE = "You must have 5 Men and 5 Women per team to be Co-Rec.";
    static constexpr const char* NO_NAME_MESSAGE = "You must have a team name.";
    static constexpr const char* NAME_TAKEN_MESSAGE = "There already is a team by that name.";
    static constexpr const char* SAVE_FAILED_MESSAGE =
        "The team could not be saved: the team file cannot be written. Your changes are still here.";

private:
    void BuildControls();
    void AddArrow(int id, const char* direction, int x, int y);
    void AddLabel(int id, int left, int top, int right, int bottom);
    nixSimpleEditControl* AddNameField(int id, int left, int top, int right, int bottom);
    void CreatePreviews();
    void ReleasePreviews();
    void LoadBatPictures();

    PlayerRecord* CurrentPlayer() const;
    void StepUniform(int delta);
    void StepPlayer(int delta);
    void ToggleBattingSide();
    void ToggleSex();
    // Steps one of the current player's looks within 0 .. count - 1, wrapping; null without a player.
    PlayerRecord* StepLook(uint32_t PlayerRecord::*look, int count, int delta);
    void StepBuild(int delta);
    void StepFace(int delta);
    void StepBat(int delta);
    void StepView(int delta);
    void RefreshPreview();
    void PlacePreview();
    void RefreshLabels();
    void ShowPlayerName();
    void CommitPlayerName();
    void CommitTeamName();
    void SaveTeam();
    void SetLabel(int id, const char* text);

    RefPtr<PlayerCharacter> mMalePreview, mFemalePreview;
    RefPtr<TeamRecord> mTeam;
    RefPtr<TeamRecord> mSourceTeam;
    bool mNewTeam = false;
    int mCurrentPlayer = 0;
    int mView = 1;
    std::unique_ptr<PlatformFont> mLabelFont;
    RefPtr<NiImage> mBatPictures[kBatPictures];
};
