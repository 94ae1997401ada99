// The sound options on the application started in this process: each step of a volume, made with
// the keys, is written at once, applied to what it governs and clamped at 0 and 10; "Back" writes
// what is shown, and a restart shows it again. The test sounds are heard for real on OpenAL Soft's
// wave-file writer, at the level chosen.
#include "shell/frontend/SoundOptionsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/nixInstallSettings.h"
#include "game/data/GameSettings.h"
#include "platform/NiA3dSoundSystem.h"
#include "platform/PlatformSettings.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ImageStrip.h"
#include "tests/support/FrontEndDriver.h"
#include "tests/support/WaveCapture.h"

namespace {

using S = SoundOptionsWindow;

std::string Stored(const char* name) {
    std::string text;
    return PlatformSettings::GetValue(GameSettings::GetRegistryKey(), name, &text) ? text : "<none>";
}

bool Store(const char* name, int value) {
    return PlatformSettings::SetValue(GameSettings::GetRegistryKey(), name, std::to_string(value));
}

class SoundOptions : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        for (auto [name, value] : {std::pair{"Sound", 7}, {"NarratorVolume", 1}, {"FXVolume", 5},
                                   {"CrowdVolume", 9}, {"AmbientLevel", 4}, {"MusicLevel", 6}})
            ASSERT_TRUE(Store(name, value));
        Start();
    }
    void Open() {
        app->ChangeScreen(SCREEN_SOUND_OPTIONS);
        ASSERT_NE(Window(), nullptr);
        Frame();
    }
    S* Window() { return dynamic_cast<S*>(app->GetCurrentScreen()); }
    int Meter(int row) {
        auto* meter = static_cast<ImageStrip*>(Window()->GetControl(S::METER_ID + row));
        return meter ? meter->GetCurrent() : -1;
    }
};

}  // namespace

TEST_F(SoundOptions, EachStepIsWrittenAndAppliedAtOnceAndStopsAtTheLimits) {
    Open();
    const int shown[] = {0, 7, 1, 5, 9, 4, 6};
    for (int row = S::MASTER; row < S::BACK; ++row) {
        EXPECT_EQ(Window()->GetVolume(row), shown[row]) << "row " << row;
        EXPECT_EQ(Meter(row), shown[row]) << "row " << row;
    }
    ASSERT_EQ(Window()->GetFocusId(), int(S::MASTER));

    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Stored("Sound"), "8");
    EXPECT_FLOAT_EQ(NiA3dSoundSystem::GetSoundSystem()->GetMasterGain(), 0.8f);

    Key(SDL_SCANCODE_DOWN);  // narrator, at 1
    Key(SDL_SCANCODE_LEFT, 3);
    EXPECT_EQ(Window()->GetVolume(S::NARRATOR), 0);
    EXPECT_EQ(Meter(S::NARRATOR), 0);
    EXPECT_EQ(Stored("NarratorVolume"), "0");
    ASSERT_NE(Window()->GetTestSound(S::NARRATOR), nullptr);
    EXPECT_EQ(Window()->GetTestSound(S::NARRATOR)->GetGain(), 0.0f);
    EXPECT_EQ(Window()->GetTestSound(S::NARRATOR)->GetCurrentSound(), GameSettings::InterfaceSoundPath("nar_volume.wav"))
        << "a step at the limit still plays";

    Key(SDL_SCANCODE_DOWN);  // sound effects, at 5
    Key(SDL_SCANCODE_RIGHT, 2);
    EXPECT_EQ(Stored("FXVolume"), "7");
    EXPECT_FLOAT_EQ(Window()->GetTestSound(S::SOUND_FX)->GetGain(), 0.7f);
    EXPECT_EQ(Window()->GetTestSound(S::SOUND_FX)->GetCurrentSound(), GameSettings::InterfaceSoundPath("whosh_hit16.wav"));

    Key(SDL_SCANCODE_DOWN);  // crowd, at 9
    Key(SDL_SCANCODE_RIGHT, 3);
    EXPECT_EQ(Window()->GetVolume(S::CROWD), 10);
    EXPECT_EQ(Meter(S::CROWD), 10);
    EXPECT_EQ(Stored("CrowdVolume"), "10");
    EXPECT_FLOAT_EQ(Window()->GetTestSound(S::CROWD)->GetGain(), 1.0f);

    Key(SDL_SCANCODE_DOWN);  // interface, at 4: the clicks and the menu music follow at once
    Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Stored("AmbientLevel"), "3");
    ASSERT_NE(app->GetClickSounds(), nullptr);
    EXPECT_FLOAT_EQ(app->GetClickSounds()->GetGain(), 0.3f);
    if (app->GetMenuMusic()) {
        EXPECT_FLOAT_EQ(app->GetMenuMusic()->GetGain(), 0.3f);
    }
    EXPECT_EQ(Window()->GetTestSound(S::INTERFACE), nullptr);

    Key(SDL_SCANCODE_DOWN);  // music, at 6
    Key(SDL_SCANCODE_LEFT, 2);
    EXPECT_EQ(Stored("MusicLevel"), "4");
    EXPECT_FLOAT_EQ(Window()->GetTestSound(S::MUSIC)->GetGain(), 0.4f);
    EXPECT_EQ(Window()->GetTestSound(S::MUSIC)->GetCurrentSound(), GameSettings::InterfaceSoundPath("music_vol.WAV"));

    // Left and Right on "Back" change nothing; Return leaves for the options menu.
    Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Window()->GetFocusId(), int(S::BACK));
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_OPTIONS);

    Restart();
    EXPECT_EQ(app->mInstallSettings->GetSound(), 8);
    EXPECT_EQ(app->mInstallSettings->GetAmbientLevel(), 3);
    EXPECT_EQ(app->mInstallSettings->GetMusicLevel(), 4);
    EXPECT_FLOAT_EQ(NiA3dSoundSystem::GetSoundSystem()->GetMasterGain(), 0.8f);
    EXPECT_FLOAT_EQ(app->GetClickSounds()->GetGain(), 0.3f);
    EXPECT_EQ(app->GetSettings()->GetNarratorVolume(), 0);
    EXPECT_EQ(app->GetSettings()->GetFXVolume(), 7);
    EXPECT_EQ(app->GetSettings()->GetCrowdVolume(), 10);
    Open();
    const int kept[] = {0, 8, 0, 7, 10, 3, 4};
    for (int row = S::MASTER; row < S::BACK; ++row) EXPECT_EQ(Meter(row), kept[row]) << "row " << row;
}

TEST_F(SoundOptions, TheWindowLetsGoOfItsSoundsAndPicturesWhenLeft) {
    Open();
    RefPtr<nix3DSoundSet> crowd = Window()->GetTestSound(S::CROWD);
    ASSERT_TRUE(crowd);
    const uint32_t references = crowd->GetRefCount();
    app->ChangeScreen(SCREEN_OPTIONS);
    EXPECT_EQ(crowd->GetRefCount(), references - 1u);
    EXPECT_EQ(static_cast<S*>(app->GetScreen(SCREEN_SOUND_OPTIONS))->GetTestSound(S::CROWD), nullptr);
}

// --- heard on the wave-file writer -----------------------------------------------------------

namespace {

// Between the plays, long enough for the longest test sound to end.
constexpr double kGap = 1.5;

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Crowd at 10, then 5; narrator at 10, then 3; crowd at 1, then 0. Each step plays its sound.
void ScenarioLevels() {
    InstalledGame game;
    game.SetInstallValue("SkipIntro", 1);
    game.SetInstallValue("Sound", 10);
    // The clicks and the menu music are kept out of the recording.
    game.SetInstallValue("AmbientLevel", 0);
    if (!Store("CrowdVolume", 10) || !Store("NarratorVolume", 10)) std::_Exit(3);
    {
        TestRevarazaApp app;
        if (!app.Init()) std::_Exit(4);
        app.ChangeScreen(SCREEN_SOUND_OPTIONS);
        auto* window = dynamic_cast<S*>(app.GetCurrentScreen());
        if (!window) std::_Exit(5);
        window->OnRight(S::CROWD);
        Wait(kGap);
        for (int i = 0; i < 5; ++i) window->OnLeft(S::CROWD);
        Wait(kGap);
        window->OnLeft(S::NARRATOR);
        window->OnRight(S::NARRATOR);
        Wait(kGap);
        for (int i = 0; i < 7; ++i) window->OnLeft(S::NARRATOR);
        Wait(kGap);
        // Down to 1: each step cuts off the one before, the last is heard whole.
        for (int i = 0; i < 4; ++i) window->OnLeft(S::CROWD);
        Wait(kGap);
        window->OnLeft(S::CROWD);
        Wait(kGap);
        app.ChangeScreen(SCREEN_OPTIONS);
    }
}

[[maybe_unused]] const bool gScenariosRegistered = RegisterCaptureScenarios("SoundOptionsScenario", {{"Levels", ScenarioLevels}});

}  // namespace

TEST(SoundOptionsCapture, TestSoundsAreHeardAtTheChosenLevel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    WaveCapture capture("revaraza-sound-options");
    CapturedRun run = capture.Run("SoundOptionsScenario", "Levels");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_GT(run.rate, 0) << "no capture written: " << run.stderrText;
    const double onset = run.Onset(0.01f);
    ASSERT_GE(onset, 0.0) << "nothing was heard";
    // The loudest fifth of a second of each play, wherever the play fell near its due time: the
    // sounds swell and fade, so only their heights compare.
    auto height = [&](int play, double from = -0.4, double to = 1.2) {
        const double due = onset + play * kGap;
        double best = 0.0;
        for (double x = due + from; x < due + to; x += 0.01) best = std::max(best, run.Rms(x, x + 0.2));
        return best;
    };
    const double crowdFull = height(0), crowdHalf = height(1);
    const double narratorFull = height(2), narratorLow = height(3);
    ASSERT_GT(crowdFull, 0.05);
    ASSERT_GT(narratorFull, 0.05);
    EXPECT_NEAR(crowdHalf / crowdFull, 0.5, 0.05);
    EXPECT_NEAR(narratorLow / narratorFull, 0.3, 0.04);
    EXPECT_NEAR(height(4) / crowdFull, 0.1, 0.02);
    EXPECT_LT(height(5, 0.2), 1e-4) << "the crowd at 0 is silent";
}
