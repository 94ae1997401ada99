// The teams menu and the edit and delete lists on the application started in this process: what a
// fresh installation offers, the created teams, the lists of the player's own teams, and deleting.
#include "shell/frontend/TeamsMenuWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/nixListButton.h"
#include "framework/nixSimpleEditControl.h"
#include "game/data/TeamList.h"
#include "platform/PlatformSafeFile.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/DeleteTeamWindow.h"
#include "shell/frontend/DerbySetupWindow.h"
#include "shell/frontend/EditTeamSelectWindow.h"
#include "shell/frontend/TeamEditorWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/TeamPagesFixture.h"

namespace {

using M = TeamsMenuWindow;

// Each test starts on the teams menu. The helpers act on whatever screen is current at the call,
// so a test opens the screen it means before it uses Activate, List or Select.
class TeamsMenu : public TeamPagesFixture {
protected:
    void SetUp() override {
        // Google Test calls just the most derived SetUp, so without this line the base fixture's
        // own set-up would be skipped.
        TeamPagesFixture::SetUp();
        app.ChangeScreen(SCREEN_TEAMS_MENU);
    }
    void Activate(int id) {
        // Hands the id to the current screen and then runs a frame; the tests look at the screen
        // id or the message after that frame. The id must belong to the current screen, since each
        // window numbers its own controls.
        Current()->OnActivate(id);
        Frame();
    }
    // Creates a team of the league under the name through the editor and saves it.
    void Save(int createButton, const char* name) {
        // Going to the menu first lets Save be called from any screen, as the create buttons are
        // controls of the teams menu. A failed ASSERT in here ends this helper but not the test
        // that called it.
        app.ChangeScreen(SCREEN_TEAMS_MENU);
        Activate(createButton);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_TEAM_EDITOR);
        // The cast is unchecked, which the ASSERT on the editor screen above makes up for: on
        // another screen the same id could name a control of a different type.
        static_cast<nixSimpleEditControl*>(Current()->GetControl(TeamEditorWindow::TEAM_NAME))->SetText(name);
        Activate(TeamEditorWindow::SAVE);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU) << Message();
    }
    // Looked up at each call, because the edit and delete windows have lists of their own. Use it
    // while one of those two is the current screen.
    nixListButton* List() { return static_cast<nixListButton*>(Current()->GetControl(TeamSelectWindow::LIST)); }
    // Moves the list's selection to the item with the text.
    void Select(const std::string& text) {
        // The first item with exactly this text is taken, so a test should give its teams
        // different names.
        const std::vector<std::string>& items = List()->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) {
                // A click in the item's cell: the list runs down its first column, then the second.
                const int x = List()->GetLeft() + int(i) / List()->GetRows() * List()->GetCellWidth() + 5;
                // The quotient by the row count gives the column and the remainder the row: with
                // 10 rows, item 12 is in column 1, row 2. The 5 moves the point off the cell's
                // edge. No scroll offset is added, so the item must be in the unscrolled view.
                const int y = List()->GetTop() + int(i) % List()->GetRows() * List()->GetCellHeight() + 5;
                List()->OnMouseDown(x, y, 0, 0);
                List()->OnMouseUp(x, y, 0, 0);
                return;
            }
        // Marks the test as failed but lets it run on, with the old selection still in place.
        ADD_FAILURE() << text << " is not listed";
    }
};

}  // namespace

TEST_F(TeamsMenu, AFreshInstallationHasNoTeamsToEditOrDeleteUntilOneIsSaved) {
    // The element type is deduced from the first entry, which spells out std::pair; the second
    // entry's braces are then converted to it.
    for (auto [button, text] : {std::pair{int(M::EDIT_TEAM), M::NO_TEAMS_TO_EDIT}, {int(M::DELETE_TEAM), M::NO_TEAMS_TO_DELETE}}) {
        Activate(button);
        EXPECT_EQ(Message(), text);
        Answer(0);
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU);
    }
    // A team left with Back is added nowhere.
    Activate(M::CREATE_WOMENS);
    Activate(TeamEditorWindow::BACK);
    // The same refusal as before shows that the abandoned team did not count as one to edit.
    Activate(M::EDIT_TEAM);
    EXPECT_EQ(Message(), M::NO_TEAMS_TO_EDIT);
    Answer(0);
    Save(M::CREATE_WOMENS, "Firsts");
    Activate(M::EDIT_TEAM);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_EDIT_TEAM_SELECT);
    Activate(TeamSelectWindow::BACK);
    Activate(M::DELETE_TEAM);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_DELETE_TEAM);
    Activate(TeamSelectWindow::BACK);
    Activate(M::BACK);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
}

TEST_F(TeamsMenu, CreatedTeamsHaveTenDefaultPlayersOfTheirLeague) {
    struct Case {
        int button;
        uint32_t league;
    } cases[] = {{M::CREATE_MENS, LEAGUE_MENS}, {M::CREATE_WOMENS, LEAGUE_WOMENS}, {M::CREATE_CO_REC, LEAGUE_CO_REC}};
    // Every case opens the menu anew, since the create button pressed next is one of its controls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.league);
        app.ChangeScreen(SCREEN_TEAMS_MENU);
        Activate(c.button);
        auto* editor = dynamic_cast<TeamEditorWindow*>(app.GetCurrentScreen());
        // The cast gives null if the button led to another screen, so stop here before the pointer
        // is used.
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->IsNewTeam());
        TeamRecord* team = editor->GetTeam();
        EXPECT_EQ(team->mLeague, c.league);
        EXPECT_STREQ(team->GetName(), "Team Name");
        EXPECT_EQ(team->mUniform, 0u);
        for (int i = 0; i < 10; ++i) {
            PlayerRecord* p = team->GetPlayer(i);
            ASSERT_NE(p, nullptr);
            // Co-rec teams alternate, starting with 1 at even places: 1, 0, 1, 0 and so on. A
            // men's team has 1 in all ten places and a women's team 0.
            const int sex = c.league == LEAGUE_CO_REC ? (i % 2 == 0) : c.league == LEAGUE_MENS;
            EXPECT_EQ(p->mSex, sex) << i;
            EXPECT_EQ(p->mFace, uint32_t(i));
            // Bat and build are checked against an upper bound alone, while face, batting side and
            // name must match exact values.
            EXPECT_LT(p->mBat, 5u);
            EXPECT_LT(p->mBuild, 4u);
            EXPECT_EQ(p->mBatsLeft, 0u);
            EXPECT_STREQ(p->GetName(), GetPositionShortName(i));
        }
        // Back leaves the editor without saving, so no case leaves a team behind for the next.
        Activate(TeamEditorWindow::BACK);
    }
}

TEST_F(TeamsMenu, TheListsShowOnlyThePlayersTeamsInByteOrderAndEditOpensTheChosenOne) {
    Save(M::CREATE_MENS, "zebras");
    Save(M::CREATE_CO_REC, "Apples");
    Save(M::CREATE_WOMENS, "Zeniths");
    for (int window : {SCREEN_EDIT_TEAM_SELECT, SCREEN_DELETE_TEAM}) {
        SCOPED_TRACE(window);
        app.ChangeScreen(window);
        // Upper case sorts before lower case in byte order: 'Z' is 90 and 'z' is 122, so "Zeniths"
        // precedes "zebras", which an order blind to case would turn round. Comparing the whole
        // list also proves that no team of the installation is shown.
        EXPECT_EQ(List()->GetItems(), (std::vector<std::string>{"Apples", "Zeniths", "zebras"}));
    }
    // Edit opens the chosen team, not a new one.
    app.ChangeScreen(SCREEN_EDIT_TEAM_SELECT);
    Select("Zeniths");
    Activate(TeamSelectWindow::ACTION);
    auto* editor = dynamic_cast<TeamEditorWindow*>(app.GetCurrentScreen());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsNewTeam());
    // Pointers are compared, so the editor must refer to the very record in the application's list
    // and not to an equal copy.
    EXPECT_EQ(editor->GetSourceTeam(), app.GetTeamList()->At(app.GetTeamList()->IndexOf("Zeniths")));
}

TEST_F(TeamsMenu, DeleteAsksAndYesRemovesTheTeamFromTheFileAndEveryList) {
    Save(M::CREATE_WOMENS, "Leavers");
    Save(M::CREATE_WOMENS, "Stayers");
    app.ChangeScreen(SCREEN_DELETE_TEAM);
    Select("Leavers");
    Activate(TeamSelectWindow::ACTION);
    EXPECT_EQ(Message(), "Are you sure you would like to delete the team 'Leavers'?");
    // Answer 1 is No and answer 0 is Yes in this question.
    Answer(1);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_DELETE_TEAM) << "No keeps the team and the window";
    EXPECT_GE(app.GetTeamList()->IndexOf("Leavers"), 0);
    EXPECT_EQ(List()->GetItems().size(), 2u);
    // No must also drop the pending team, so that a later answer cannot act on it.
    EXPECT_EQ(dynamic_cast<DeleteTeamWindow*>(Current())->GetTeamToDelete(), nullptr);
    // Pressed without a new Select: the list's selection has to outlive the No.
    Activate(TeamSelectWindow::ACTION);
    EXPECT_EQ(Message(), "Are you sure you would like to delete the team 'Leavers'?") << "and asks again";
    Answer(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TEAMS_MENU);
    EXPECT_EQ(app.GetTeamList()->IndexOf("Leavers"), -1);
    // The file is read back, since a team missing from the list in memory could still be on disk.
    EXPECT_EQ(ReadFileText(teamFile).find("Leavers"), std::string::npos);
    EXPECT_NE(ReadFileText(teamFile).find("Stayers"), std::string::npos);
    // Gone from the other windows' team rows too.
    app.ChangeScreen(SCREEN_DERBY);
    auto* derby = dynamic_cast<DerbySetupWindow*>(app.GetCurrentScreen());
    ASSERT_NE(derby, nullptr);
    std::vector<std::string> shown;
    // Steps through the team row and notes each name it shows. Finding "Stayers" among them proves
    // that the walk reaches the player's own teams; without that, zero sightings of "Leavers"
    // would say nothing. The row may come round again, so more than one sighting is accepted.
    for (int step = 0; step < 60; ++step) {
        derby->OnRight(DerbySetupWindow::FIRST_TEAM);
        shown.push_back(derby->Choice(DerbySetupWindow::FIRST_TEAM)->SelectedText());
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Leavers"), 0);
    EXPECT_GT(std::count(shown.begin(), shown.end(), "Stayers"), 0);
    app.ChangeScreen(SCREEN_DELETE_TEAM);
    EXPECT_EQ(List()->GetItems(), (std::vector<std::string>{"Stayers"}));
}

TEST_F(TeamsMenu, ADeletionTheTeamFileRefusesIsReportedAndTheTeamStays) {
    Save(M::CREATE_MENS, "Alpha");
    Save(M::CREATE_MENS, "Beta");
    TeamList* teams = app.GetTeamList();
    // Place and file text are taken before the attempt, to be compared with what is there after
    // the failure.
    const int place = teams->IndexOf("Alpha");
    const std::string file = ReadFileText(teamFile);
    app.ChangeScreen(SCREEN_DELETE_TEAM);
    Select("Alpha");
    Activate(TeamSelectWindow::ACTION);
    // The hook picks out the rename step, so the write of the team file fails there. It is set
    // after both Save calls, which write the same file and would fail as well.
    PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step s) { return s == PlatformSafeFile::Step::RENAME; });
    Answer(0);
    EXPECT_EQ(Message(), DeleteTeamWindow::DELETE_FAILED_MESSAGE);
    // This answer closes the failure report; the one before it was the Yes to the question.
    Answer(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_DELETE_TEAM);
    // Comparing the index catches a team that was put back, but at another position in the list.
    EXPECT_EQ(teams->IndexOf("Alpha"), place) << "back in its place";
    EXPECT_EQ(ReadFileText(teamFile), file);
    EXPECT_EQ(List()->GetItems().size(), 2u);
}
