// The sky controller driven by weather values the test chooses: which pictures the domes show and
// how they fade, the fog and background colour, the scene lights, the drift and the game clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/nixRandom.h"
#include "framework/nixSkyDome.h"
#include "framework/nixWeather.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/SkyController.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/FixedWeatherSky.h"
#include "tests/support/GeneratedStadium.h"
#include "tests/support/GameSceneFixture.h"

namespace {

class SkyControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = new NiHeadlessRenderer;
        sky = std::make_unique<FixedWeatherSky>();
        sky->SetRenderer(renderer);
    }
    void Step(float cloud, float fog = 0.0f, float light = 1.0f, float wind = 0.0f, float dt = 0.05f) {
        sky->values = {cloud, fog, light, wind};
        sky->Update(dt);
    }
    float Alpha(int dome) const { return sky->GetDome(dome)->GetAlpha(); }

    GeneratedStadium data;  // the sky pictures come through the same texture cache
    RefPtr<NiHeadlessRenderer> renderer;
    std::unique_ptr<FixedWeatherSky> sky;
};

void ExpectColour(const NiColor& got, const NiColor& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
}

NiColor Mix(const NiColor& a, const NiColor& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

TEST(SkyCloudTable, CloudPicksThePicturesTheMixAndTheBrightness) {
    struct Case {
        float cloud;
        int source, destination;
        float mix, brightness;
    };
    const Case cases[] = {
        {-0.5f, 1, 1, 1.0f, 1.0f},       {0.0f, 1, 1, 1.0f, 1.0f},
        {0.05f, 1, 3, 0.3f, 1.0f},       {0.16666667f, 3, 4, 0.0f, 1.0f},
        {0.25f, 3, 4, 0.5f, 1.0f},       {0.33333334f, 4, 5, 0.0f, 1.0f},
        {0.45f, 4, 5, 0.7f, 1.0f},       {0.5f, 5, 5, 1.0f, 1.0f},
        {0.75f, 5, 5, 1.0f, 0.7f},       {0.999f, 5, 5, 1.0f, 0.4012f},
        {1.0f, 5, 5, 1.0f, 0.6f},        {1.5f, 5, 5, 1.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SkyController::SkyLook look = SkyController::CloudToSky(c.cloud);
        EXPECT_EQ(look.source, c.source) << c.cloud;
        EXPECT_EQ(look.destination, c.destination) << c.cloud;
        EXPECT_NEAR(look.mix, c.mix, 1e-4f) << c.cloud;
        EXPECT_NEAR(look.brightness, c.brightness, 1e-4f) << c.cloud;
    }
}

TEST_F(SkyControllerTest, TheSixPicturesAreLoadedAndTheDomesBuilt) {
    for (int i = 0; i < SkyController::BITMAP_COUNT; ++i) {
        ASSERT_NE(sky->GetSkyBitmap(i), nullptr) << i;
        ASSERT_NE(sky->GetSkyBitmap(i)->GetImage(), nullptr) << i;
    }
    EXPECT_EQ(sky->GetSkyBitmap(3), sky->GetSkyBitmap(4));
    ASSERT_NE(sky->GetDome(0), nullptr);
    ASSERT_NE(sky->GetDome(1), nullptr);
    EXPECT_EQ(sky->GetDome(2), nullptr);
    EXPECT_FLOAT_EQ(sky->GetDome(0)->GetBaseSize(), 1800.0f);
    EXPECT_FLOAT_EQ(sky->GetDome(1)->GetBaseSize(), 1650.0f);
    EXPECT_EQ(sky->GetDome(0)->GetTranslate(), Vec3(0.0f, -200.0f, 0.0f));
    // Before the first step neither dome shows a picture.
    EXPECT_EQ(sky->GetDomeBitmap(0), SkyController::NO_BITMAP);
    EXPECT_EQ(sky->GetDome(0)->GetTextureProperty(), nullptr);
    ASSERT_NE(sky->GetFogProperty(), nullptr);
    EXPECT_TRUE(sky->GetFogProperty()->fog);
}

TEST_F(SkyControllerTest, AClearSkySettlesOnTheOuterDome) {
    Step(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sky->GetDomeBitmap(0), 1);
    EXPECT_EQ(sky->GetDomeBitmap(1), 1);
    EXPECT_EQ(sky->GetDome(0)->GetTextureProperty(), sky->GetSkyBitmap(1));
    Step(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(1), 0.0f);
    // Brightness 1.0 times the sun scale of a dark sky.
    EXPECT_FLOAT_EQ(sky->GetSunScale(), 0.2f);
    EXPECT_FLOAT_EQ(sky->GetDome(0)->GetBrightness(), 0.2f);
}

TEST_F(SkyControllerTest, RisingCloudWalksThePicturesAcrossTheDomes) {
    Step(0.05f);
    EXPECT_EQ(sky->GetDomeBitmap(0), 1);
    EXPECT_EQ(sky->GetDomeBitmap(1), 3);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_NEAR(Alpha(1), 0.3f, 1e-5f);
    // 3 -> 4: picture 3 stays where it is and 4 goes onto the other dome, fading in over it.
    Step(0.25f);
    EXPECT_EQ(sky->GetDomeBitmap(1), 3);
    EXPECT_EQ(sky->GetDomeBitmap(0), 4);
    EXPECT_EQ(sky->GetSourceDome(), 1);
    EXPECT_EQ(sky->GetDestinationDome(), 0);
    // The inner dome carries the source: it fades out, so picture 4 shows with weight 0.5.
    EXPECT_NEAR(Alpha(1), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    Step(0.45f);
    EXPECT_EQ(sky->GetDomeBitmap(0), 4);
    EXPECT_EQ(sky->GetDomeBitmap(1), 5);
    EXPECT_NEAR(Alpha(1), 0.7f, 1e-5f);
    Step(0.8f);
    EXPECT_EQ(sky->GetSourceDome(), sky->GetDestinationDome());
    EXPECT_FLOAT_EQ(Alpha(sky->GetDestinationDome()), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(1 - sky->GetDestinationDome()), 0.0f);
}

// The fog and the background follow the sky the way the domes show it, whichever dome carries the
// picture that fades in.
TEST_F(SkyControllerTest, TheBlendColourFollowsTheFadeOnEitherDome) {
    const NiColor nice = SkyController::COLOUR_TABLE[4], overcast = SkyController::COLOUR_TABLE[5];
    // From fresh domes the overcast picture fades in on the inner dome.
    Step(0.45f);
    ASSERT_GT(sky->GetDestinationDome(), sky->GetSourceDome());
    ExpectColour(sky->GetBlendColour(), Mix(nice, overcast, 0.7f), "destination on the inner dome");
    ExpectColour(renderer->GetBackgroundColor(), sky->GetBlendColour(), "background");
    ExpectColour(sky->GetFogProperty()->color, sky->GetBlendColour(), "fog");

    // Through 3 -> 4 first, the overcast picture ends on the outer dome under a fading inner one.
    FixedWeatherSky other;
    other.values = {0.25f, 0.0f, 1.0f, 0.0f};
    other.Update(0.05f);
    other.values.cloud = 0.45f;
    other.Update(0.05f);
    ASSERT_LT(other.GetDestinationDome(), other.GetSourceDome());
    ExpectColour(other.GetBlendColour(), Mix(nice, overcast, 0.7f), "destination on the outer dome");
}

TEST_F(SkyControllerTest, HeavyFogTurnsTheColourBrownAndPushesTheFogIn) {
    struct Case {
        float fog;
        float depth;
        float heavy;  // share of the heavy-fog colour
    };
    const Case cases[] = {{0.0f, 0.2f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.7f, 1.32f, 0.0f}, {0.85f, 1.56f, 0.5f},
                          {1.0f, 1.8f, 1.0f}};
    for (const Case& c : cases) {
        Step(0.75f, c.fog);
        NiColor clear = SkyController::COLOUR_TABLE[5];
        NiColor want = Mix(clear, SkyController::HEAVY_FOG_COLOUR, c.heavy);
        float b = 0.7f;  // the brightness of cloud 0.75, without the sun scale
        ExpectColour(sky->GetBlendColour(), {want.r * b, want.g * b, want.b * b}, "fog " + std::to_string(c.fog));
        EXPECT_NEAR(sky->GetFogProperty()->depth, c.depth, 1e-5f) << c.fog;
    }
}

TEST_F(SkyControllerTest, DomesDriftWithTheWindOnlyWhileTimePasses) {
    Step(0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(sky->GetDome(0)->GetRotate().m[0][0], 1.0f);
    EXPECT_EQ(sky->GetDome(0)->GetRotate().m[0][2], 0.0f);
    Step(0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(-sky->GetDome(0)->GetRotate().m[0][2], std::sin(0.008f), 1e-6f);
    Step(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(-sky->GetDome(1)->GetRotate().m[0][2], std::sin(0.028f), 1e-5f);
}

TEST_F(SkyControllerTest, TheGameStartsAtAWholeHourAndTheClockWaits) {
    for (uint32_t seed : {1u, 2u, 3u, 44u, 555u}) {
        gRandom.Seed(seed);
        nixRandom copy(seed);
        int hour = int(copy.Next() % 10 + 8);
        SkyController fresh(false);
        std::string line;
        fresh.GetDebugLine(line, 14);
        char want[32];
        std::snprintf(want, sizeof want, "GameTime %02d:00:00", hour);
        EXPECT_EQ(line, want);
        EXPECT_EQ(fresh.GetClock()->GetFlags(), nixDayClock::STOPPED);
        EXPECT_EQ(fresh.GetDome(0), nullptr);
        EXPECT_EQ(fresh.GetFogProperty(), nullptr);
    }
    sky->ResumeClock();
    EXPECT_EQ(sky->GetClock()->GetFlags(), nixDayClock::RUNNING);
    sky->PauseClock();
    EXPECT_EQ(sky->GetClock()->GetFlags(), nixDayClock::STOPPED);
}

TEST_F(SkyControllerTest, TheTimeLineStartsTheHoursAgainPastADay) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0.0, "GameTime 00:00:00"},           {3600.0 * 13 + 60, "GameTime 13:01:00"},
                          {3600.0 * 24 + 59 * 60, "GameTime 24:59:00"}, {3600.0 * 25, "GameTime 01:00:00"},
                          {3600.0 * 48 + 30 * 60, "GameTime 24:30:00"}, {3600.0 * 49, "GameTime 01:00:00"},
                          {3600.0 * 73 + 5 * 60, "GameTime 01:05:00"}};
    nixDayClock* clock = sky->GetClock();
    for (const Case& c : cases) {
        // The clock has not run, so its time is its offset, which moves in whole minutes.
        clock->AddMinutes(-int32_t(clock->GetOffset() / 60.0));
        clock->AddMinutes(int32_t(c.seconds / 60.0));
        std::string line;
        sky->GetDebugLine(line, 14);
        EXPECT_EQ(line, c.text) << c.seconds;
    }
    std::string line;
    sky->GetDebugLine(line, 0);
    EXPECT_EQ(line, "");
    sky->GetDebugLine(line, 5);
    EXPECT_EQ(line, "E(Sunlight Dimmer) : N/A");
    EXPECT_EQ(sky->GetDebugLineCount(), 15);
}

// The scene's two lights follow the light level, left alone while within 0.2 of it.
class SkySceneLightsTest : public GameSceneTest {
protected:
    GeneratedStadium data;
};

TEST_F(SkySceneLightsTest, DimmersFollowTheLightWithSomeSlack) {
    struct Case {
        float before0, before1;
        float light;
        float after0, after1;
    };
    const Case cases[] = {
        {2.5f, 1.03f, 0.0f, 1.1f, 2.1f},   // night
        {0.0f, 0.0f, 1.0f, 1.5f, 2.5f},    // noon
        {1.45f, 2.35f, 1.0f, 1.45f, 2.35f},  // both within 0.2: kept
        {1.29f, 2.31f, 1.0f, 1.5f, 2.31f},   // light 0 beyond 0.2, light 1 within
        {1.31f, 2.31f, 1.0f, 1.31f, 2.31f},  // just within
        {1.0f, 2.0f, 0.5f, 1.3f, 2.3f},      // dusk
    };
    for (const Case& c : cases) {
        FixedWeatherSky sky;
        scene->GetLight(0)->dimmer = c.before0;
        scene->GetLight(1)->dimmer = c.before1;
        sky.values.light = c.light;
        sky.Update(0.05f);
        EXPECT_NEAR(scene->GetLight(0)->dimmer, c.after0, 1e-5f) << c.light << " " << c.before0;
        EXPECT_NEAR(scene->GetLight(1)->dimmer, c.after1, 1e-5f) << c.light << " " << c.before1;
        EXPECT_NEAR(sky.GetSunScale(), 0.2f + 0.8f * c.light, 1e-6f);
        EXPECT_NEAR(sky.GetLightLevel(), c.light, 1e-6f);
    }
}

TEST(SkyWithoutWeather, TheLightLevelIsFullAndAStepDoesNothing) {
    SkyController sky(false);
    sky.SetWeather(nullptr);
    EXPECT_FLOAT_EQ(sky.GetLightLevel(), 1.0f);
    sky.Update(1.0f);
    EXPECT_EQ(sky.GetDomeBitmap(0), SkyController::NO_BITMAP);
}

// The game's start steps the weather once, which sets it up but works out no channel yet: the sky
// reads full daylight then rather than the model's unset marks, so the first frames are not black.
TEST(SkyWithRealWeather, ChannelsNotYetWorkedOutReadAsASkyWithoutWeather) {
    SkyController sky(false);
    nixDayClock* clock = sky.GetClock();
    clock->AddMinutes(-int32_t(clock->GetOffset() / 60.0) + 23 * 60);
    sky.GetWeather()->OnIdle(0.0, 0.0);
    ASSERT_LT(sky.GetWeather()->GetLight(), 0.0f);
    EXPECT_FLOAT_EQ(sky.GetLightLevel(), 1.0f);
    sky.UpdateSunlight();
    EXPECT_FLOAT_EQ(sky.GetSunScale(), 1.0f);
    // Once worked out, the model's own value holds: 23:00 is dark.
    sky.GetWeather()->OnIdle(0.0, 0.0);
    EXPECT_GE(sky.GetLightLevel(), 0.0f);
    EXPECT_LT(sky.GetLightLevel(), 0.3f);
}

TEST(SkyWithRealWeather, TheLightFollowsTheClocksHour) {
    SkyController sky(false);
    nixDayClock* clock = sky.GetClock();
    clock->AddMinutes(-int32_t(clock->GetOffset() / 60.0) + 12 * 60);
    // The first step sets the model up, the next moves its channels.
    sky.GetWeather()->OnIdle(0.0, 0.0);
    sky.GetWeather()->OnIdle(0.0, 0.0);
    EXPECT_FLOAT_EQ(sky.GetLightLevel(), 1.0f);
    clock->AddMinutes(12 * 60);  // midnight of the next day
    sky.GetWeather()->OnIdle(0.0, 0.0);
    EXPECT_FLOAT_EQ(sky.GetLightLevel(), 0.0f);
}

}  // namespace
