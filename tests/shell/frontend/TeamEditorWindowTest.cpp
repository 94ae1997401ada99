// The team editor on the application started in this process: the roster rules of Save, Back, the
// steps and their wraps, names kept within their fields, and a save the team file refuses.
#include "shell/frontend/TeamEditorWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/nixSimpleEditControl.h"
#include "game/data/GameDataTables.h"
#include "game/data/TeamList.h"
#include "game/field/PlayerCharacter.h"
#include "platform/PlatformSafeFile.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TeamsMenuWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/TeamPagesFixture.h"

namespace {

using E = TeamEditorWindow;

// Presses the team editor's controls by id and reads back its labels, the team being edited, the
// team list and the text of the team file. A test enters through Create for a new team or Edit for
// one in the list, and the edits go to a copy. Only a save that passes the name and roster rules
// and is written to the file changes the list and leads back to the teams menu. A refused save
// raises a message, which has to be answered, and leaves the editor open with its edits for
// another try.
class TeamEditor : public TeamPagesFixture {
protected:
    // A new team of the league from the teams menu, open in the editor.
    void Create(uint32_t league) {
        app.ChangeScreen(SCREEN_TEAMS_MENU);
        // Any league other than Mens and Womens falls through to the Co-Rec button.
        const int button = league == LEAGUE_MENS ? TeamsMenuWindow::CREATE_MENS
                           : league == LEAGUE_WOMENS ? TeamsMenuWindow::CREATE_WOMENS
                                                     : TeamsMenuWindow::CREATE_CO_REC;
        Current()->OnActivate(button);
        Frame();
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_TEAM_EDITOR);
    }
    // An existing team open in the editor.
    void Edit(TeamRecord* team) {
        // The team is handed over before the screen changes, because an editor entered without one
        // goes straight back to the teams menu.
        Editor()->SetTeam(team, false);
        app.ChangeScreen(SCREEN_TEAM_EDITOR);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_TEAM_EDITOR);
    }
    // Looks the editor up by its id rather than as the current screen, so it can be reached when
    // another screen is in front.
    TeamEditorWindow* Editor() { return dynamic_cast<TeamEditorWindow*>(app.GetScreen(SCREEN_TEAM_EDITOR)); }
    void Press(int id, int times = 1) {
        // All the presses are made first and a single frame follows, so repeated steps do not
        // depend on frames between them.
        for (int i = 0; i < times; ++i) Editor()->OnActivate(id);
        Frame();
    }
    // Sets the control's text without OnChar. A player's name is taken into the record by a later
    // press, such as a step to another player.
    void Type(int field, const char* text) {
        static_cast<nixSimpleEditControl*>(Editor()->GetControl(field))->SetText(text);
    }
    void CloseMessage() { Answer(0); }
    TeamList* Teams() { return app.GetTeamList(); }
};

}  // namespace

TEST_F(TeamEditor, ANewCoRecTeamSavesAtOnceAndOneChangedSexRefusesTheSave) {
    const int before = Teams()->Count();
    Create(LEAGUE_CO_REC);
    EXPECT_NE(Editor()->GetPreview(true), nullptr);
    EXPECT_NE(Editor()->GetPreview(false), nullptr);
    EXPECT_NE(Editor()->GetControl(E::SEX_UP), nullptr);
    Type(E::TEAM_NAME, "Mixers");
    // Two steps from slot 0 reach slot 2. A new Co-Rec team has men (mSex 1) in the even slots and
    // women in the odd ones, five of each, so changing this one leaves four men and six women.
    Press(E::PLAYER_UP, 2);
    Press(E::SEX_UP);  // slot 2 becomes a woman: six women
    EXPECT_STREQ(Editor()->GetShownText(E::SEX_LABEL), "Female");
    EXPECT_TRUE(Editor()->GetPreview(true)->GetAppCulled()) << "the figure of the other sex is hidden";
    // Read before the refused save, so the comparison shows that not a byte of the file changed.
    const std::string file = ReadFileText(teamFile);
    Press(E::SAVE);
    EXPECT_EQ(Message(), E::CO_REC_MESSAGE);
    CloseMessage();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAM_EDITOR) << "the editor stays open with its edits";
    EXPECT_STREQ(Editor()->GetShownText(E::TEAM_NAME), "Mixers");
    EXPECT_EQ(Teams()->Count(), before);
    EXPECT_EQ(ReadFileText(teamFile), file);
    // Steps slot 2 back to a man, which restores five and five; nothing else has to be repaired
    // before the save is accepted.
    Press(E::SEX_DOWN);
    Press(E::SAVE);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU);
    ASSERT_EQ(Teams()->Count(), before + 1);
    // A new team goes to the end of the list, so its index is the old count.
    TeamRecord* saved = Teams()->At(before);
    EXPECT_STREQ(saved->GetName(), "Mixers");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(saved->GetPlayer(i)->mSex, i % 2 == 0 ? 1 : 0) << i;
    EXPECT_NE(ReadFileText(teamFile), file);
}

TEST_F(TeamEditor, NewTeamIdsComeFromTheListAndAnEditKeepsThem) {
    const uint32_t nextId = Teams()->GetNextFreeId();
    Create(LEAGUE_MENS);
    Type(E::TEAM_NAME, "Id Holders");
    Press(E::SAVE);
    TeamRecord* saved = Teams()->At(Teams()->IndexOf("Id Holders"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->mId, nextId);
    // A team and its ten players take eleven ids in a row. If the next free id is 100, the team
    // gets 100, the players 101 to 110, and the next free id becomes 111.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(saved->GetPlayer(i)->mId, nextId + uint32_t(i) + 1);
    EXPECT_EQ(Teams()->GetNextFreeId(), nextId + 11);
    // Edited under its own name: the same ids, a new record in the same place.
    const int place = Teams()->IndexOf("Id Holders");
    Edit(saved);
    Press(E::UNIFORM_UP, 3);
    Press(E::SAVE);
    EXPECT_EQ(Message(), "") << "a team is not compared with itself";
    // Saving an edit puts a new record in the list, so it is fetched again by its place and the
    // old pointer is not used any more.
    TeamRecord* again = Teams()->At(place);
    EXPECT_STREQ(again->GetName(), "Id Holders");
    EXPECT_EQ(again->mUniform, 3u);
    EXPECT_EQ(again->mId, nextId);
    EXPECT_EQ(again->GetPlayer(9)->mId, nextId + 10);
    // Saving an edit uses up no ids: the next free one is the same as after the first save.
    EXPECT_EQ(Teams()->GetNextFreeId(), nextId + 11);
}

TEST_F(TeamEditor, NameRules) {
    Create(LEAGUE_WOMENS);
    Type(E::TEAM_NAME, "");
    Press(E::SAVE);
    EXPECT_EQ(Message(), "") << "an empty name saves as the default name";
    ASSERT_GE(Teams()->IndexOf("Team Name"), 0);
    // The Womens team just saved holds the default name, so an empty name in the Mens league runs
    // into it: names are unique across leagues, not within one.
    Create(LEAGUE_MENS);
    Type(E::TEAM_NAME, "");
    Press(E::SAVE);
    EXPECT_EQ(Message(), E::NAME_TAKEN_MESSAGE);
    CloseMessage();
    // The comparison is exact: another case is another name; a generated team's name is taken.
    Type(E::TEAM_NAME, "team name");
    Press(E::SAVE);
    EXPECT_EQ(Message(), "");
    Create(LEAGUE_MENS);
    Type(E::TEAM_NAME, Teams()->At(0)->GetName());
    Press(E::SAVE);
    EXPECT_EQ(Message(), E::NAME_TAKEN_MESSAGE);
}

TEST_F(TeamEditor, StepsWrapAndTheViewStopsAtItsEnds) {
    Create(LEAGUE_MENS);
    EXPECT_EQ(Editor()->GetControl(E::SEX_UP), nullptr) << "a Mens team has no sex arrows";
    EXPECT_EQ(Editor()->GetPreview(false), nullptr);
    ASSERT_NE(Editor()->GetPreview(true), nullptr);
    // This is the editor's own working record, so each press shows in it at once, without a save.
    TeamRecord* team = Editor()->GetTeam();
    Press(E::UNIFORM_DOWN);
    // There are 31 uniforms, 0 to 30: one step down from 0 wraps to 30, and one step up wraps back
    // to 0.
    EXPECT_EQ(team->mUniform, 30u);
    EXPECT_STREQ(Editor()->GetShownText(E::UNIFORM_LABEL), "Violet");
    Press(E::UNIFORM_UP);
    EXPECT_EQ(team->mUniform, 0u);
    // The ten players wrap in the same way, from slot 0 down to slot 9.
    Press(E::PLAYER_DOWN);
    EXPECT_EQ(Editor()->GetCurrentPlayer(), 9);
    EXPECT_STREQ(Editor()->GetShownText(E::POSITION_LABEL), GetPositionName(9));
    Press(E::PLAYER_UP);
    PlayerRecord* p = team->GetPlayer(0);
    // Written straight into the record to stand at the last bat; the next step up wraps from 4 to
    // 0.
    p->mBat = 4;
    Press(E::BAT_UP);
    EXPECT_EQ(p->mBat, 0u);
    // Builds run from 0 to 3, so a step down from 0 gives 3 and a step up returns to 0.
    p->mBuild = 0;
    Press(E::BUILD_DOWN);
    EXPECT_EQ(p->mBuild, 3u);
    Press(E::BUILD_UP);
    EXPECT_EQ(p->mBuild, 0u);
    p->mFace = 0;
    Press(E::FACE_DOWN);
    EXPECT_EQ(p->mFace, 30u);
    Press(E::BATS_UP);
    EXPECT_EQ(p->mBatsLeft, 1u);
    EXPECT_STREQ(Editor()->GetShownText(E::BATS_LABEL), "Left");
    Press(E::BATS_DOWN);
    EXPECT_EQ(p->mBatsLeft, 0u);
    // The view does not wrap. It starts at 1, three steps up stop at 2, and five steps down stop
    // at 0.
    EXPECT_EQ(Editor()->GetView(), 1);
    Press(E::VIEW_UP, 3);
    EXPECT_EQ(Editor()->GetView(), 2);
    Press(E::VIEW_DOWN, 5);
    EXPECT_EQ(Editor()->GetView(), 0);
    // View 0 stands the figure side-on at 3.5 m.
    EXPECT_FLOAT_EQ(Editor()->GetPreview(true)->GetTranslate().z, 3.5f);
}

TEST_F(TeamEditor, EachBuildStepDrawsNewSkills) {
    Create(LEAGUE_MENS);
    PlayerRecord* p = Editor()->GetTeam()->GetPlayer(0);
    // A copy of the values, since the steps below overwrite the skills in place.
    float before[PlayerRecord::kSkillCount];
    std::memcpy(before, p->mSkills, sizeof before);
    // The build ends where it began, so the difference in skills comes from the new draws and not
    // from another build.
    Press(E::BUILD_UP, 4);  // round all four builds back to the first
    EXPECT_NE(std::memcmp(before, p->mSkills, sizeof before), 0);
}

TEST_F(TeamEditor, NamesAreKeptWithinTheirFieldsAndAnEmptyPlayerNameBecomesThePositions) {
    Create(LEAGUE_MENS);
    auto* field = static_cast<nixSimpleEditControl*>(Editor()->GetControl(E::TEAM_NAME));
    field->SetText("");
    // Forty letters are typed and 31 are kept: the alphabet's 26 and then "abcde". The team is
    // looked up under that name after the save.
    for (int i = 0; i < 40; ++i) field->OnChar(char('a' + i % 26));
    EXPECT_EQ(std::strlen(field->GetText()), 31u) << "the field takes no more than the record holds";
    // Five steps from slot 0 reach slot 5, whose default name is the one to return when the field
    // is emptied.
    Press(E::PLAYER_UP, 5);
    EXPECT_STREQ(Editor()->GetShownText(E::PLAYER_NAME), "S. Stop");
    Type(E::PLAYER_NAME, "");
    // Leaving the slot is what stores the name, and here turns the empty one into the position's
    // default.
    Press(E::PLAYER_UP);
    EXPECT_STREQ(Editor()->GetTeam()->GetPlayer(5)->GetName(), "S. Stop");
    // This text has 39 characters; the record keeps the first 31, cutting it off after the "O" of
    // the first "On".
    Type(E::PLAYER_NAME, "An Outfielder Whose Name Runs On And On");
    Press(E::PLAYER_DOWN);
    EXPECT_STREQ(Editor()->GetTeam()->GetPlayer(6)->GetName(), "An Outfielder Whose Name Runs O");
    Press(E::SAVE);
    TeamRecord* saved = Teams()->At(Teams()->IndexOf("abcdefghijklmnopqrstuvwxyzabcde"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::strlen(saved->GetPlayer(6)->GetName()), 31u);
}

TEST_F(TeamEditor, BackLeavesTheListAndTheFileAsTheyWere) {
    Create(LEAGUE_MENS);
    Type(E::TEAM_NAME, "Kept");
    Press(E::SAVE);
    TeamRecord* kept = Teams()->At(Teams()->IndexOf("Kept"));
    const std::string file = ReadFileText(teamFile);
    const int count = Teams()->Count();
    Edit(kept);
    Type(E::TEAM_NAME, "Changed");
    Press(E::UNIFORM_UP);
    Press(E::FACE_UP);
    Press(E::BACK);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU);
    EXPECT_EQ(Teams()->Count(), count);
    // The same pointer as before shows that the record was not replaced, and the uniform check
    // after it that it was not altered either.
    EXPECT_EQ(Teams()->At(Teams()->IndexOf("Kept")), kept);
    EXPECT_EQ(kept->mUniform, 0u) << "edits went to a copy";
    EXPECT_EQ(ReadFileText(teamFile), file);
    // Entered again without a team, the editor hands straight back to the teams menu.
    app.ChangeScreen(SCREEN_TEAM_EDITOR);
    // The way back to the teams menu is checked only after a frame has run.
    Frame();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU);
}

TEST_F(TeamEditor, ASaveTheTeamFileRefusesIsReportedAndChangesNothing) {
    Create(LEAGUE_MENS);
    Type(E::TEAM_NAME, "Unsaved");
    const std::string file = ReadFileText(teamFile);
    const int count = Teams()->Count();
    const uint32_t nextId = Teams()->GetNextFreeId();
    // One fault strikes before the temporary file exists, the other when the finished file is to
    // take its final name. Both must leave the list, the ids and the file alike.
    for (auto step : {PlatformSafeFile::Step::CREATE_TEMPORARY, PlatformSafeFile::Step::RENAME}) {
        // The hook stays in place until it is replaced or cleared. It holds its own copy of step
        // and fails only at that one.
        PlatformSafeFile::SetFaultHook([step](PlatformSafeFile::Step s) { return s == step; });
        Press(E::SAVE);
        EXPECT_EQ(Message(), E::SAVE_FAILED_MESSAGE);
        CloseMessage();
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAM_EDITOR);
        EXPECT_EQ(Teams()->Count(), count);
        EXPECT_EQ(Teams()->IndexOf("Unsaved"), -1);
        // Ids are not spent by a failed save, so trying again and again leaves no gaps.
        EXPECT_EQ(Teams()->GetNextFreeId(), nextId);
        EXPECT_EQ(ReadFileText(teamFile), file);
    }
    // An existing team whose save fails keeps its old record in the list.
    PlatformSafeFile::SetFaultHook(nullptr);
    // The same edits are saved now that the fault is gone, which gives the second half a team that
    // is really in the list.
    Press(E::SAVE);
    TeamRecord* saved = Teams()->At(Teams()->IndexOf("Unsaved"));
    ASSERT_NE(saved, nullptr);
    Edit(saved);
    Type(E::TEAM_NAME, "Renamed");
    PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step s) { return s == PlatformSafeFile::Step::WRITE; });
    Press(E::SAVE);
    EXPECT_EQ(Message(), E::SAVE_FAILED_MESSAGE);
    CloseMessage();
    // Comparing pointers shows that the list holds the very record it had before, under its old
    // name, and not a copy.
    EXPECT_EQ(Teams()->At(Teams()->IndexOf("Unsaved")), saved);
    EXPECT_EQ(Teams()->IndexOf("Renamed"), -1);
    PlatformSafeFile::SetFaultHook(nullptr);
    Press(E::SAVE);
    EXPECT_EQ(Message(), "") << "the edits stayed for another try";
    EXPECT_GE(Teams()->IndexOf("Renamed"), 0);
}
