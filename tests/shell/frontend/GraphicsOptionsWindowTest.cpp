// The graphics options on the application started in this process, driven by keys: the rows show
// the stored settings, step with wrap, and reach the settings only through "Back"; after a restart
// the choices are read back and act on the texture cache, the filtering, the models and the ball.
#include "shell/frontend/GraphicsOptionsWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/BallNode.h"
#include "game/field/PlayerCharacter.h"
#include "platform/PlatformSettings.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "tests/support/FrontEndDriver.h"

namespace {

using G = GraphicsOptionsWindow;

class GraphicsOptions : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        Start();
    }
    void Open() {
        app->ChangeScreen(SCREEN_GRAPHICS_OPTIONS);
        ASSERT_NE(Window(), nullptr);
        Frame();
    }
    G* Window() { return dynamic_cast<G*>(app->GetCurrentScreen()); }
    std::string Shown(int row) {
        auto* choice = static_cast<ChoiceButton*>(Window()->GetControl(G::VALUE_ID + row));
        return choice && choice->GetText() ? choice->GetText() : "";
    }
    static std::string Stored(const char* name) {
        std::string text;
        return PlatformSettings::GetValue(GameSettings::GetRegistryKey(), name, &text) ? text : "<none>";
    }
    static void Store(const char* name, int value) {
        ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), name, std::to_string(value)));
    }
};

}  // namespace

TEST_F(GraphicsOptions, RowsShowTheStoredSettingsAndStepWithWrap) {
    Store("Interpolation", 1);
    Store("TextureResolution", 0);
    Store("ModelRes", 0);
    Store("BallTrail", 1);
    Open();
    EXPECT_EQ(Shown(G::INTERPOLATION), "Bi-Linear");
    EXPECT_EQ(Shown(G::TEXTURE_RESOLUTION), "High") << "the setting 0 is the best resolution";
    EXPECT_EQ(Shown(G::MODEL_RESOLUTION), "Low");
    EXPECT_EQ(Shown(G::BALL_TRAIL), "On");
    ASSERT_EQ(Window()->GetFocusId(), int(G::INTERPOLATION));

    struct Step {
        SDL_Scancode key;
        int row;  // the row that has the focus after the key
        const char* shows;
    } steps[] = {
        {SDL_SCANCODE_RIGHT, G::INTERPOLATION, "Tri-Linear"}, {SDL_SCANCODE_RIGHT, G::INTERPOLATION, "None"},
        {SDL_SCANCODE_LEFT, G::INTERPOLATION, "Tri-Linear"}, {SDL_SCANCODE_DOWN, G::TEXTURE_RESOLUTION, "High"},
        {SDL_SCANCODE_RIGHT, G::TEXTURE_RESOLUTION, "Low"}, {SDL_SCANCODE_LEFT, G::TEXTURE_RESOLUTION, "High"},
        {SDL_SCANCODE_LEFT, G::TEXTURE_RESOLUTION, "Medium"}, {SDL_SCANCODE_DOWN, G::MODEL_RESOLUTION, "Low"},
        {SDL_SCANCODE_LEFT, G::MODEL_RESOLUTION, "High"}, {SDL_SCANCODE_RIGHT, G::MODEL_RESOLUTION, "Low"},
        {SDL_SCANCODE_DOWN, G::BALL_TRAIL, "On"}, {SDL_SCANCODE_RIGHT, G::BALL_TRAIL, "Off"},
        {SDL_SCANCODE_LEFT, G::BALL_TRAIL, "On"},
    };
    for (const Step& s : steps) {
        Key(s.key);
        ASSERT_EQ(Window()->GetFocusId(), s.row) << SDL_GetScancodeName(s.key);
        EXPECT_EQ(Shown(s.row), s.shows) << "row " << s.row << " after " << SDL_GetScancodeName(s.key);
    }
    // Nothing is written before "Back", and Escape does not leave.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_GRAPHICS_OPTIONS);
    EXPECT_EQ(Stored("Interpolation"), "1");
    EXPECT_EQ(Stored("TextureResolution"), "0");
}

TEST_F(GraphicsOptions, BackWritesTheChoicesWhichActAndSurviveARestart) {
    Store("Interpolation", 2);
    Store("TextureResolution", 0);
    Store("ModelRes", 0);
    Store("BallTrail", 1);
    Open();
    Key(SDL_SCANCODE_LEFT, 2);  // "None"
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_LEFT, 2);  // "Low"
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);  // "High"
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);  // "Off"
    Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Window()->GetFocusId(), int(G::BACK));
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_OPTIONS);

    EXPECT_EQ(Stored("Interpolation"), "0");
    EXPECT_EQ(Stored("TextureResolution"), "2") << "\"Low\" is the setting 2";
    EXPECT_EQ(Stored("ModelRes"), "1");
    EXPECT_EQ(Stored("BallTrail"), "0");
    // At once: the filtering of what is made next, and the texture level of what is loaded next.
    EXPECT_EQ(app->GetTextureFilterMode(), 0);
    ASSERT_NE(app->mTextureCache, nullptr);
    EXPECT_EQ(app->mTextureCache->GetLevel(), 2);

    Restart();
    EXPECT_EQ(app->GetTextureFilterMode(), 0);
    EXPECT_EQ(app->mTextureCache->GetLevel(), 2);
    ASSERT_NE(app->GetSettings(), nullptr);
    EXPECT_EQ(app->GetSettings()->GetBallTrail(), 0);
    {
        RefPtr<BallNode> ball = new BallNode;
        ASSERT_EQ(ball->Create(nullptr), 0);
        EXPECT_EQ(ball->GetTrail(), nullptr) << "the next game's ball has no trail";
        ball->Destroy();
    }
    // The high-resolution figures are the ones loaded.
    EXPECT_EQ(PlayerCharacter::ModelPath(true, 0, false).find("LowRes"), std::string::npos);
    Open();
    EXPECT_EQ(Shown(G::INTERPOLATION), "None");
    EXPECT_EQ(Shown(G::TEXTURE_RESOLUTION), "Low");
    EXPECT_EQ(Shown(G::MODEL_RESOLUTION), "High");
    EXPECT_EQ(Shown(G::BALL_TRAIL), "Off");

    // And back the other way: "Medium", low figures, the trail on.
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Stored("TextureResolution"), "1");
    EXPECT_EQ(Stored("ModelRes"), "0");
    EXPECT_EQ(Stored("BallTrail"), "1");
    EXPECT_EQ(app->mTextureCache->GetLevel(), 1);
    EXPECT_NE(PlayerCharacter::ModelPath(true, 0, false).find("LowRes"), std::string::npos);
}
