#pragma once
// The application started in this process on the stand-in data, for the team editor and the
// teams pages: frames, the window shown, the message box's text and answer, and the team file.

#include <gtest/gtest.h>

#include <string>

#include "framework/nixSimpleWindow.h"
#include "game/field/AnimationLibrary.h"
#include "platform/PlatformSafeFile.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TeamEditorWindow.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "tests/support/InstalledGame.h"

class TeamPagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetInstallValue("SkipIntro", 1);
        ASSERT_TRUE(app.Init());
        teamFile = (game.Folder() / "qvt.asa").string();
    }
    void TearDown() override {
        PlatformSafeFile::SetFaultHook(nullptr);
        // The editor's figures hold clips of the library: they go first.
        app.ReturnFromMessage();
        if (auto* editor = dynamic_cast<TeamEditorWindow*>(app.GetScreen(SCREEN_TEAM_EDITOR))) editor->Destroy();
        ClearAnimationLibrary();
    }

    void Frame() {
        t += 0.02;
        app.Frame(t, 0.02, false);
    }
    nixSimpleWindow* Current() { return dynamic_cast<nixSimpleWindow*>(app.GetCurrentScreen()); }
    // The text of the message box while it is shown, else "".
    std::string Message() {
        auto* box = dynamic_cast<MessageBoxWindow*>(app.GetScreen(SCREEN_MESSAGE_BOX));
        return app.IsMessageShown() && box ? box->GetMessageText() : "";
    }
    // 0 Yes or Ok, 1 No.
    void Answer(int answer) {
        app.AnswerMessage(answer);
        Frame();
    }

    InstalledGame game;
    TestRevarazaApp app;
    std::string teamFile;
    double t = 0.0;
};
