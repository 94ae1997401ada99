/*
 * Runs nixWeather and nixDayClock on a fake millisecond counter, so that days of game time pass
 * quickly and repeat exactly from a seed. A frame moves the counter, updates the clock and then
 * idles the weather, in that order, since the weather takes its time from the clock. The first
 * idle at a time other than zero draws the starting state; later ones move the curves, the
 * countdowns and the minor and major events. Some expected values are worked out here by replaying
 * the seeded draws or the curve lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixWeather.h"
#include "platform/PlatformClock.h"

namespace {

// Kept at namespace scope because FakeClock is handed over as a plain function pointer and can
// carry no state of its own.
uint64_t gNowMs = 0;
uint64_t FakeClock() { return gNowMs; }

// A weather model on a fixed seed, driven by a day clock on a fake millisecond counter, the way the
// sky drives it: clock rate 15, one idle update per frame.
class WeatherRun : public ::testing::Test {
protected:
    void SetUp() override {
        gNowMs = 1000;
        PlatformSetClockSource(&FakeClock);
    }
    void TearDown() override { PlatformSetClockSource(nullptr); }

    // The order matters. The seed and the minutes must be set before the first idle, which draws
    // from the seed and does not initialise while the clock is at zero. The clock runs only
    // afterwards, so the starting state belongs to exactly startMinutes. A negative cloudInput
    // leaves the input unset.
    void Start(uint32_t seed, int startMinutes, float cloudInput = -1.0f) {
        weather.SeedRandom(seed);
        clock.SetRate(15.0);
        weather.SetClock(&clock);
        clock.AddMinutes(startMinutes);
        if (cloudInput >= 0) weather.SetCloudInput(cloudInput);
        weather.OnIdle(0, 0);
        clock.SetFlags(nixDayClock::RUNNING);
    }
    // One frame of realMs real milliseconds.
    void Frame(uint64_t realMs = 1000) {
        gNowMs += realMs;
        clock.Update();
        weather.OnIdle(0, 0);
    }

    nixDayClock clock;
    nixWeather weather;
};

// Draws a straight line between the entries of two neighbouring hours in a 24-entry curve, both
// wrapped by the day. For hour 22.5 and shift 3 it takes entries 1 and 2 and returns the value
// halfway between them.
float Expected(const float* curve, double hour, int shift) {
    int i0 = (int(std::trunc(hour)) + shift) % 24;
    int i1 = (int(std::trunc(hour)) + 1 + shift) % 24;
    float f = float(hour - std::trunc(hour));
    return curve[i0] + (curve[i1] - curve[i0]) * f;
}

}  // namespace

// The starting weather is drawn in a fixed order: Air band, Water band, minor then major countdowns.
TEST_F(WeatherRun, InitialisationDrawsInTheWrittenOrder) {
    Start(4242, 9 * 60);
    // A second generator with the same seed yields the same draws, so the order of the lines below
    // is the order under test.
    nixRandom g;
    g.Seed(4242);
    auto d = [&] { return g.NextFloat(); };
    float airW = 10.0f + 15.0f * float(d());
    float airC = 40.0f + 20.0f * float(d());
    float waterW = 1.0f + 4.0f * float(d());
    float waterC = 40.0f + 20.0f * float(d());
    double beforeMinor = 5400.0 + 3600.0 * d();
    // Not compared, but its draw must be taken, or beforeMajor would get the wrong number.
    double minorDuration = 7200.0 + 3600.0 * d();
    double beforeMajor = 12600.0 + 7200.0 * d();

    // Shifts a band whose edge passes 40 or 60 and keeps its width: centre 42 and width 10 give 40
    // to 50 instead of 37 to 47. The upper test works on the result of the lower one, so centre 50
    // and width 25 end at 35 to 60.
    auto clampBand = [](float c, float w, float& lo, float& hi) {
        lo = c - w / 2, hi = c + w / 2;
        if (lo < 40) lo = 40, hi = 40 + w;
        if (hi > 60) hi = 60, lo = 60 - w;
    };
    float lo, hi;
    clampBand(airC, airW, lo, hi);
    EXPECT_FLOAT_EQ(weather.GetAirBand().low, lo);
    EXPECT_FLOAT_EQ(weather.GetAirBand().high, hi);
    clampBand(waterC, waterW, lo, hi);
    EXPECT_FLOAT_EQ(weather.GetWaterBand().low, lo);
    EXPECT_FLOAT_EQ(weather.GetWaterBand().high, hi);
    EXPECT_DOUBLE_EQ(weather.GetBeforeMinor(), beforeMinor);
    EXPECT_DOUBLE_EQ(weather.GetBeforeMajor(), beforeMajor);
    (void)minorDuration;
    // Limits narrow at initialisation; 09:00 has the temperature curve at 0.3.
    EXPECT_EQ(weather.GetAirMinimum(), 40.0f);
    EXPECT_EQ(weather.GetWaterMaximum(), 60.0f);
    const auto& air = weather.GetAirBand();
    EXPECT_FLOAT_EQ(air.value, air.low + (air.high - air.low) * 0.3f);
    // Light is first computed by the next update.
    EXPECT_EQ(weather.GetLight(), float(nixWeather::UNSET));
    Frame();
    EXPECT_FLOAT_EQ(weather.GetLight(), Expected(nixWeather::DAYLIGHT_CURVE, weather.GetTime() / 3600.0, 0));
}

// A whole game day at 15 game seconds a frame: the daily curves, the event cycle and the ranges.
TEST_F(WeatherRun, SimulatedDayFollowsCurvesAndEventCycle) {
    Start(777, 8 * 60);
    double sinceInit = 0;
    int minorStarts = 0, majorStarts = 0, majorEnds = 0;
    bool wasMinor = false, wasMajor = false, sawMajorBeforeMinor = false;
    double firstMinorAt = -1;
    // At 15 seconds a frame, 5760 frames make 86400 seconds, so this covers two days; the extra
    // frames taken between events below make it longer.
    for (int i = 0; i < 5760 * 2; ++i) {
        Frame();
        sinceInit += 15.0;
        double hour = weather.GetTime() / 3600.0;
        ASSERT_FLOAT_EQ(weather.GetLight(), Expected(nixWeather::DAYLIGHT_CURVE, hour, 0)) << hour;
        const auto& air = weather.GetAirBand();
        ASSERT_NEAR(air.value, air.low + (air.high - air.low) * Expected(nixWeather::TEMPERATURE_CURVE, hour, 0), 1e-3);
        const auto& water = weather.GetWaterBand();
        // Water reads the same curve with a shift of 3, so at 09:00 it uses entry 12 where air
        // uses entry 9.
        ASSERT_NEAR(water.value,
                    water.low + (water.high - water.low) * Expected(nixWeather::TEMPERATURE_CURVE, hour, 3), 1e-3);
        for (float v : {weather.GetCloud(), weather.GetFog(), weather.GetWind(), weather.GetRainChannel().value,
                        weather.GetDirectionChannel().value})
            ASSERT_TRUE(v >= 0.0f && v <= 1.3f) << v << " at " << hour;
        EXPECT_EQ(weather.GetWaveChannel().value, weather.GetWind());

        bool minor = weather.IsMinorActive(), major = weather.IsMajorActive();
        if (minor && !wasMinor) {
            ++minorStarts;
            if (firstMinorAt < 0) firstMinorAt = sinceInit;
            EXPECT_GE(weather.GetEventDuration(), 7200.0);
            EXPECT_LT(weather.GetEventDuration(), 10800.0);
        }
        if (major && !wasMajor) {
            ++majorStarts;
            if (minorStarts == 0) sawMajorBeforeMinor = true;
            EXPECT_GE(weather.GetEventDuration(), 10800.0);
            EXPECT_LT(weather.GetEventDuration(), 16200.0);
        }
        if (!major && wasMajor) {
            ++majorEnds;
            // Both countdowns drawn again; the minor one comes first.
            EXPECT_FALSE(minor);
            // The new countdown is at least 12600, and the slack allows for one frame of 15
            // already gone from it. A new minor countdown stays below 9000, so it is the smaller
            // of the two.
            EXPECT_GE(weather.GetBeforeMajor(), 12600.0 - 15.0);
            EXPECT_LT(weather.GetBeforeMinor(), weather.GetBeforeMajor());
            EXPECT_EQ(weather.GetEventDuration(), 0.0);
            EXPECT_EQ(weather.GetCloudChannel().to, float(nixWeather::UNSET));
        }
        if (!minor && !major) {
            // Between events nothing changes but the curves.
            float cloud = weather.GetCloud(), wind = weather.GetWind();
            Frame();
            sinceInit += 15.0;
            // The extra frame may itself start an event, which is allowed to change the channels,
            // so the values are compared only if both flags are still clear.
            if (!weather.IsMinorActive() && !weather.IsMajorActive()) {
                ASSERT_EQ(weather.GetCloud(), cloud);
                ASSERT_EQ(weather.GetWind(), wind);
            }
            minor = weather.IsMinorActive();
            major = weather.IsMajorActive();
        }
        wasMinor = minor;
        wasMajor = major;
    }
    // First event after initialisation is the minor one, due 1.5 to 2.5 hours in.
    EXPECT_FALSE(sawMajorBeforeMinor);
    // The first countdown is drawn from 5400 up to 9000; the extra 15 allows for the start being
    // seen at the end of a frame.
    EXPECT_GE(firstMinorAt, 5400.0);
    EXPECT_LE(firstMinorAt, 9000.0 + 15.0);
    EXPECT_GE(minorStarts, 2);
    EXPECT_GE(majorStarts, 2);
    EXPECT_GE(majorEnds, 1);
}

// During an event each channel with a target moves from its start to its target in step with the
// event's progress.
TEST_F(WeatherRun, EventsInterpolateTowardsTheirTargets) {
    bool checked = false;
    // Whether an event changes the cloud enough depends on the draws, so seeds are tried until one
    // gives a checked frame.
    for (uint32_t seed = 1; seed < 40 && !checked; ++seed) {
        nixWeather w;
        nixDayClock c;
        w.SeedRandom(seed);
        c.SetRate(15.0);
        w.SetClock(&c);
        c.AddMinutes(10 * 60);
        w.OnIdle(0, 0);
        c.SetFlags(nixDayClock::RUNNING);
        for (int i = 0; i < 3000; ++i) {
            gNowMs += 1000;
            c.Update();
            w.OnIdle(0, 0);
            const auto& cloud = w.GetCloudChannel();
            // An unset target is -9999 and fails the test for 0; the last test leaves out moves
            // too small to show interpolation.
            if ((w.IsMinorActive() || w.IsMajorActive()) && cloud.to >= 0 && std::fabs(cloud.to - cloud.from) > 0.1f) {
                // The share of the event already passed: a duration of 9000 with 6750 remaining is
                // 0.25, and a cloud going from 0.2 to 0.6 should then be at 0.3.
                float p = float((w.GetEventDuration() - w.GetRemaining()) / w.GetEventDuration());
                ASSERT_GE(p, 0.0f);
                ASSERT_LE(p, 1.0f);
                EXPECT_NEAR(cloud.value, cloud.from + (cloud.to - cloud.from) * p, 1e-5);
                checked = true;
            }
        }
    }
    EXPECT_TRUE(checked) << "no event with a cloud change in 40 seeds";
}

// After initialisation the Air limits span 20 degrees and every Air band is at least 10 wide, so an
// event base can lie neither 10 above the band nor 10 below it: major events are steady, leave both
// bands where they are, and run the other channels with all parameters 0.
TEST_F(WeatherRun, MajorEventsAreSteadyAndKeepTheBands) {
    int steady = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        nixWeather w;
        nixDayClock c;
        w.SeedRandom(seed);
        c.SetRate(15.0);
        w.SetClock(&c);
        c.AddMinutes(8 * 60);
        w.OnIdle(0, 0);
        c.SetFlags(nixDayClock::RUNNING);
        float low = w.GetAirBand().low, high = w.GetAirBand().high;
        float waterLow = w.GetWaterBand().low;
        // 3000 frames are 12.5 game hours. Each seed must finish a major event in that time, or
        // the count of 30 at the end fails.
        for (int i = 0; i < 3000; ++i) {
            bool wasMajor = w.IsMajorActive();
            gNowMs += 1000;
            c.Update();
            w.OnIdle(0, 0);
            if (w.IsMajorActive() && !wasMajor) {
                ASSERT_EQ(w.GetEventType(), nixWeather::WX_EVENT_STEADY) << seed;
                EXPECT_EQ(w.GetAirBand().targetLow, float(nixWeather::UNSET));
                EXPECT_EQ(w.GetWaterBand().targetHigh, float(nixWeather::UNSET));
            }
            if (!w.IsMajorActive() && wasMajor) {
                EXPECT_EQ(w.GetAirBand().low, low);
                EXPECT_EQ(w.GetAirBand().high, high);
                EXPECT_EQ(w.GetWaterBand().low, waterLow);
                ++steady;
                break;
            }
        }
    }
    EXPECT_EQ(steady, 30);
}

TEST_F(WeatherRun, MidnightKeepsCountdownsRunning) {
    Start(99, 23 * 60 + 59);  // 23:59
    double beforeMinor = weather.GetBeforeMinor();
    Frame(2000);  // 30 game seconds a frame: 23:59:30
    Frame(2000);  // 24:00 folds to 00:00
    EXPECT_EQ(weather.GetTime(), 0.0);
    // The time fell from 86370 to 0, but the elapsed time must be the 30 seconds that really
    // passed, or the countdowns would run backwards.
    EXPECT_DOUBLE_EQ(weather.GetElapsed(), 30.0);
    Frame(2000);  // 00:00:30
    EXPECT_NEAR(weather.GetTime(), 30.0, 1e-6);
    EXPECT_DOUBLE_EQ(weather.GetElapsed(), 30.0);
    EXPECT_NEAR(weather.GetBeforeMinor(), beforeMinor - 90.0, 1e-6);
}

// A clock past two days is folded once: hours beyond 24 occur, but the curves wrap by the day.
TEST_F(WeatherRun, ClockBeyondTwoDaysWrapsCurveIndices) {
    // 50:30 is 181800 seconds; taking off 86400 once leaves 95400, still more than a day. The
    // curve index is then 26 % 24 = 2.
    Start(5, 50 * 60 + 30);  // 50:30 -> 26:30 after one fold
    Frame();
    Frame();
    EXPECT_GT(weather.GetTime(), 86400.0);
    double hour = weather.GetTime() / 3600.0;
    EXPECT_FLOAT_EQ(weather.GetLight(), Expected(nixWeather::DAYLIGHT_CURVE, hour, 0));
    EXPECT_DOUBLE_EQ(weather.GetElapsed(), 15.0);
}

TEST_F(WeatherRun, TimeZeroDoesNotInitialiseButTheNextTimeDoes) {
    weather.SeedRandom(3);
    weather.SetClock(&clock);
    clock.SetRate(15.0);
    weather.OnIdle(0, 0);
    EXPECT_FALSE(weather.IsInitialised());
    EXPECT_EQ(weather.GetCloud(), float(nixWeather::UNSET));
    clock.SetFlags(nixDayClock::RUNNING);
    // This frame moves the clock to 15 seconds, its first time other than zero, so the idle in it
    // initialises the weather.
    Frame();
    EXPECT_TRUE(weather.IsInitialised());
    EXPECT_GE(weather.GetCloud(), 0.0f);
}

TEST(nixWeather, WithoutAClockItNeverInitialises) {
    nixWeather w;
    for (int i = 0; i < 10; ++i) w.OnIdle(i, 1);
    EXPECT_FALSE(w.IsInitialised());
    EXPECT_EQ(w.GetAirBand().low, float(nixWeather::UNSET));
}

TEST_F(WeatherRun, CloudInputBecomesTheStartingCloudUnlessWet) {
    int used = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        nixWeather w;
        nixDayClock c;
        w.SeedRandom(seed);
        w.SetClock(&c);
        c.AddMinutes(12 * 60);
        w.SetCloudInput(0.42f);
        w.OnIdle(0, 0);
        float rain = w.GetRainChannel().value, fog = w.GetFog();
        if (rain > 0.25f) {
            // Rain above 0.25 overrides the input: rain of 0.6 gives (3.0 - 0.2) / 6, about 0.467.
            // Without such rain, fog of 0.25 or more sets two thirds instead.
            EXPECT_FLOAT_EQ(w.GetCloud(), (rain * -0.33333334f + 3.0f) * 0.16666667f);
        } else if (fog >= 0.25f) {
            EXPECT_FLOAT_EQ(w.GetCloud(), 0.6666667f);
        } else {
            EXPECT_EQ(w.GetCloud(), 0.42f);
            ++used;
        }
    }
    EXPECT_GT(used, 0);
}

TEST(nixWeather, SettersClampAndAirLimitsNarrowAtInitialisation) {
    nixWeather w;
    struct Case { void (nixWeather::*set)(float); float in; float (nixWeather::*get)() const; float out; };
    for (const Case& c : {Case{&nixWeather::SetFog, 1.5f, &nixWeather::GetFog, 1.0f},
                          Case{&nixWeather::SetFog, -0.5f, &nixWeather::GetFog, 0.0f},
                          Case{&nixWeather::SetWind, 2.0f, &nixWeather::GetWind, 1.0f},
                          Case{&nixWeather::SetWind, 0.25f, &nixWeather::GetWind, 0.25f}}) {
        (w.*c.set)(c.in);
        EXPECT_EQ((w.*c.get)(), c.out);
    }
    w.SetRain(7.0f);
    EXPECT_EQ(w.GetRainChannel().value, 1.0f);
    w.SetDirection(-1.0f);
    EXPECT_EQ(w.GetDirectionChannel().value, 0.0f);
    // Before initialisation air is held to an upper limit of 100; the first idle narrows the
    // limits to 40 and 60, so the same 95 then becomes 60.
    w.SetAir(95.0f);
    EXPECT_EQ(w.GetAirBand().value, 95.0f);
    w.SetAir(120.0f);
    EXPECT_EQ(w.GetAirBand().value, 100.0f);

    nixDayClock clock;
    w.SetClock(&clock);
    clock.AddMinutes(600);
    w.OnIdle(0, 0);
    w.SetAir(95.0f);
    EXPECT_EQ(w.GetAirBand().value, 60.0f);
    w.SetAir(10.0f);
    EXPECT_EQ(w.GetAirBand().value, 40.0f);
}

TEST(nixWeather, CloudLevelAndDebugLinesBeforeInitialisation) {
    nixWeather w;
    // A negative argument selects the model's own cloud, still UNSET here, so the result is 6 *
    // -9999 = -59994. Otherwise the argument itself is multiplied by 6.
    EXPECT_EQ(w.GetCloudLevel(-1.0f), int32_t(6.0f * -9999.0f));
    EXPECT_EQ(w.GetCloudLevel(0.5f), 3);
    EXPECT_EQ(w.GetCloudLevel(1.0f), 6);
    EXPECT_EQ(w.GetDebugLineCount(), 24);
    std::string line;
    struct Case { int index; const char* text; };
    for (const Case& c : {Case{0, ""}, Case{4, ""}, Case{6, "Cloud : -9999.0000 (-9999.0000,-9999.0000)"},
                          Case{15, "Event : 0"}, Case{16, "For Wx : -9999.00"}, Case{20, "Minor : FALSE"},
                          Case{22, "Auto : TRUE"}, Case{24, "ERROR : 24"}, Case{-1, "ERROR : -1"}}) {
        w.GetDebugLine(line, c.index);
        EXPECT_EQ(line, c.text) << c.index;
    }
}

TEST_F(WeatherRun, DebugLinesShowTheRunningModel) {
    Start(11, 8 * 60);
    std::string line;
    weather.GetDebugLine(line, 23);
    // rfind with position 0 matches at the start or not at all, so this checks the prefix and
    // leaves open what follows it.
    EXPECT_EQ(line.rfind("Random State : ", 0), 0u);
    // Run past the first event's end: "For Wx" then reads 0.
    bool ended = false;
    bool was = false;
    for (int i = 0; i < 2000 && !ended; ++i) {
        Frame();
        if (was && !weather.IsMinorActive()) ended = true;
        was = weather.IsMinorActive();
        if (was) {
            weather.GetDebugLine(line, 20);
            EXPECT_EQ(line, "Minor : TRUE");
        }
    }
    ASSERT_TRUE(ended);
    weather.GetDebugLine(line, 16);
    EXPECT_EQ(line, "For Wx : 0.00");
    char expected[64];
    std::snprintf(expected, sizeof expected, "Wind : %.4f (%.4f,%.4f)", weather.GetWind(), -9999.0, -9999.0);
    weather.GetDebugLine(line, 10);
    EXPECT_EQ(line, expected);
}

// ---- day clock

TEST_F(WeatherRun, DayClockRunsAtItsRateAndResumesWithoutAJump) {
    nixDayClock c;
    EXPECT_EQ(c.GetFlags(), nixDayClock::STOPPED);
    c.SetRate(15.0);
    c.AddMinutes(8 * 60);
    EXPECT_EQ(c.GetSeconds(), 28800.0);
    // The five seconds that pass while stopped must not be caught up later: after the restart, 4
    // seconds at rate 15 add just 60.
    gNowMs += 5000;
    c.Update();  // stopped: no change
    EXPECT_EQ(c.GetSeconds(), 28800.0);
    c.SetFlags(nixDayClock::RUNNING);
    gNowMs += 4000;
    c.Update();
    EXPECT_DOUBLE_EQ(c.GetSeconds(), 28800.0 + 60.0);
    c.SetFlags(nixDayClock::STOPPED);
    gNowMs += 100000;
    c.Update();
    c.SetFlags(nixDayClock::RUNNING);
    gNowMs += 1000;
    c.Update();
    EXPECT_DOUBLE_EQ(c.GetSeconds(), 28800.0 + 75.0);
}

// The millisecond counter is read as 32 bits; its wrap (every 49.7 days) must not turn the clock back.
TEST_F(WeatherRun, DayClockSurvivesTheMillisecondWrap) {
    // The counter starts 2500 ms short of the largest 32-bit value, so the third of the six frames
    // crosses the wrap and must still count as 15 game seconds.
    gNowMs = 0xFFFFFFFFull - 2500;
    Start(8, 10 * 60);
    double last = clock.GetSeconds();
    for (int i = 0; i < 6; ++i) {
        Frame(1000);
        double now = clock.GetSeconds();
        EXPECT_DOUBLE_EQ(now - last, 15.0) << i;
        EXPECT_GE(weather.GetTime(), 0.0);
        EXPECT_DOUBLE_EQ(weather.GetElapsed(), 15.0);
        last = now;
    }
    EXPECT_FLOAT_EQ(weather.GetLight(), Expected(nixWeather::DAYLIGHT_CURVE, weather.GetTime() / 3600.0, 0));
}

// A long run: four 32-bit wraps of the counter in large frames; the clock only ever moves forward.
TEST_F(WeatherRun, LongRunNeverGoesNegative) {
    Start(21, 8 * 60);
    double last = clock.GetSeconds();
    const uint64_t step = 3600ull * 1000;  // an hour of real time a frame
    // 4800 real hours are 200 days, just over four wraps of 49.7 days. At rate 15 each frame adds
    // 15 game hours.
    for (int i = 0; i < 24 * 50 * 4; ++i) {
        Frame(step);
        double now = clock.GetSeconds();
        // GetSeconds is not folded at midnight, so it must grow strictly; the weather's time is
        // folded and is only required not to be negative.
        ASSERT_GT(now, last);
        ASSERT_GE(weather.GetTime(), 0.0);
        ASSERT_GE(weather.GetLight(), 0.0f);
        ASSERT_LE(weather.GetLight(), 1.0f);
        last = now;
    }
}

TEST(nixDayClock, NegativeMinutesNeverMakeANegativeTime) {
    nixDayClock c;
    c.AddMinutes(-30);
    EXPECT_EQ(c.GetSeconds(), 0.0);
    // The clock reads 0, but the deficit is kept: -30 + 90 leaves 60 minutes, which is 3600
    // seconds and not 5400.
    c.AddMinutes(90);
    EXPECT_EQ(c.GetSeconds(), 3600.0);
}
