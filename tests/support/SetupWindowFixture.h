#pragma once
// A set-up window of the application started in this process: the window opened on its screen,
// its value rows read and stepped, its buttons pressed with a frame after each, and the league's
// teams in list order to compare the rows against.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "shell/frontend/ChoiceButton.h"
#include "tests/support/InstalledGame.h"

template <class SetupWindow, int kScreen>
class SetupWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetInstallValue("SkipIntro", 1);
        ASSERT_TRUE(app.Init());
        app.ChangeScreen(kScreen);
        ASSERT_NE(Window(), nullptr);
    }
    void TearDown() override { ClearAnimationLibrary(); }

    SetupWindow* Window() { return dynamic_cast<SetupWindow*>(app.GetCurrentScreen()); }
    ChoiceButton* Value(int row) { return static_cast<ChoiceButton*>(Window()->GetControl(SetupWindow::VALUE_ID + row)); }
    std::string Shown(int row) { return Value(row)->GetText() ? Value(row)->GetText() : ""; }
    void Press(int row, int direction, int times = 1) {
        for (int i = 0; i < times; ++i) direction > 0 ? Window()->OnRight(row) : Window()->OnLeft(row);
    }
    void Activate(int id) {
        Window()->OnActivate(id);
        t += 0.02;
        app.Frame(t, 0.02, false);
    }
    // Every team of the league, opponent-only ones too, in list order.
    std::vector<TeamRecord*> LeagueTeams(uint32_t league) { return Teams(league, [](const TeamRecord*) { return true; }); }
    // The league's teams that are (generic) or are not opponent-only, in list order.
    std::vector<TeamRecord*> LeagueTeams(uint32_t league, bool generic) {
        return Teams(league, [generic](const TeamRecord* team) { return (team->mGeneric != 0) == generic; });
    }

    InstalledGame game;
    TestRevarazaApp app;
    double t = 0.0;

private:
    template <class Keep>
    std::vector<TeamRecord*> Teams(uint32_t league, Keep keep) {
        std::vector<TeamRecord*> out;
        TeamList* teams = app.GetTeamList();
        for (int i = 0; i < teams->Count(); ++i)
            if (teams->At(i)->mLeague == league && keep(teams->At(i))) out.push_back(teams->At(i));
        return out;
    }
};
