/*
 * Simulates a day's weather from a clock and random draws. OnIdle reads the clock, works out the
 * elapsed time and, in automatic mode, runs Initialise once and Update afterwards. Update counts
 * down to major and minor events; when one starts, the channels draw targets, and later frames
 * blend towards them by the event's progress. Rain is decided before fog, fog before cloud and
 * cloud before wind, because later channels read the earlier ones' targets. Air, water and light
 * also follow hourly curves.
 */
#include "framework/nixWeather.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "framework/TimerMilliseconds.h"
#include "framework/nixBaseApp.h"
#include "framework/nixDebugText.h"

// Where the value lies between a band's low (0) and high (1) at each hour: lowest from 2 to 4,
// highest at 14 and 15.
const float nixWeather::TEMPERATURE_CURVE[24] = {0.2f, 0.1f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.2f,
                                                 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 0.9f, 1.0f, 1.0f,
                                                 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.4f, 0.3f};
// Share of full daylight at each hour: dark from 0 to 4, full from 10 to 17.
const float nixWeather::DAYLIGHT_CURVE[24] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.3f, 0.5f,
                                              0.7f, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                              1.0f, 1.0f, 0.9f, 0.8f, 0.6f, 0.4f, 0.2f, 0.1f};

static float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Index into a daily curve of a (possibly unfolded) hour; hours beyond a day wrap.
static int CurveIndex(double hour, int shift) {
    // The remainder keeps the sign of a negative hour, hence the added 24. Hour 22 with shift 3
    // gives 25, which wraps to index 1.
    long h = long(std::trunc(hour));
    long i = (h + shift) % 24;
    return int(i < 0 ? i + 24 : i);
}

// ---- nixDayClock

uint32_t nixDayClock::NowMilliseconds() { return uint32_t(TimerMilliseconds()); }

// Widening before the multiplication avoids overflow, which 32 bits would reach above 35791394
// minutes.
void nixDayClock::AddMinutes(int32_t minutes) { mOffset += double(int64_t(minutes) * 60); }

// The sum is clamped only on reading; a negative offset stays stored and still counts against
// later running time.
double nixDayClock::GetSeconds() const { return std::max(0.0, mOffset + mRunning); }

void nixDayClock::Update() {
    uint32_t now = NowMilliseconds();
    // Unsigned subtraction survives the wrap of the millisecond counter: from 0xFFFFFF00 to 0x100
    // is 512 ms.
    if (mFlags & RUNNING) mRunning += double(uint32_t(now - mLastMilliseconds)) * 0.001 * mRate;
    // Stamped even while stopped, so a pause does not pile up as elapsed time.
    mLastMilliseconds = now;
}

void nixDayClock::SetFlags(uint32_t flags) {
    mFlags = flags;
    // Starting from now keeps the time before this call out of the next Update.
    if (mFlags & RUNNING) mLastMilliseconds = NowMilliseconds();
}

// ---- nixWeather

nixWeather::nixWeather(int32_t, float) : mGenerator(std::make_unique<nixRandom>(1)) {
    // Seeding from the wall clock gives different weather from run to run.
    mGenerator->Seed(uint32_t(std::time(nullptr)));
    if (theApp && theApp->mDebugText) theApp->mDebugText->AddSource(this);
}

nixWeather::~nixWeather() {
    // Undoes the registration made in the constructor, so the debug text does not keep a pointer
    // to a destroyed object. The application may already be gone, hence the checks.
    if (theApp && theApp->mDebugText) theApp->mDebugText->RemoveSource(this);
}

// A negative argument selects the current cloud value. 0.5 gives level 3, and the cast drops
// fractions.
int32_t nixWeather::GetCloudLevel(float v) const { return int32_t(6.0f * (v >= 0 ? v : mCloud.value)); }

// In automatic mode the next Update recomputes this value from the air band.
void nixWeather::SetAir(float v) { mAir.value = std::max(std::min(v, mAirMax), mAirMin); }
void nixWeather::SetCloudInput(float v) { mCloudInput = Clamp01(v); }
void nixWeather::SetFog(float v) { mFog.value = Clamp01(v); }
void nixWeather::SetRain(float v) { mRain.value = Clamp01(v); }
void nixWeather::SetDirection(float v) { mDirection.value = Clamp01(v); }
void nixWeather::SetWind(float v) { mWind.value = Clamp01(v); }

void nixWeather::SetTimeOfDay(double time) {
    // At most one day is taken off. A longer time stays unfolded, and CurveIndex wraps its hour
    // when a curve is read.
    mTime = time >= DAY_SECONDS ? time - DAY_SECONDS : time;
    // The point one hour ahead supplies the second curve sample that UpdateBand and UpdateLight
    // blend towards.
    mTimeInOneHour = mTime + HOUR_SECONDS;
    if (mTimeInOneHour >= DAY_SECONDS) mTimeInOneHour -= DAY_SECONDS;
    mHour = mTime / HOUR_SECONDS;
    mHourInOneHour = mTimeInOneHour / HOUR_SECONDS;
}

bool nixWeather::OnIdle(double, double) {
    mGeneratorState = mGenerator->GetState();
    SetTimeOfDay(mClock ? mClock->GetSeconds() : 0.0);
    // A negative previous time marks the first call, which has nothing to measure from and so
    // counts no elapsed time.
    if (mPreviousTime < 0.0) {
        mPreviousTime = mTime;
        mElapsed = 0.0;
    } else if (mPreviousTime <= mTime) {
        mElapsed = mTime - mPreviousTime;
    } else {
        // From ten seconds before midnight to ten seconds after, this gives 20.
        mElapsed = mTime + DAY_SECONDS - mPreviousTime;  // midnight passed
    }
    if (mAuto) {
        if (mTime > 0.0 && !mInitialised)
            Initialise(mTime);
        else
            Update();
    }
    mPreviousTime = mTime;
    return true;
}

void nixWeather::Initialise(double time) {
    mAirMin = 40.0f;
    mAirMax = 60.0f;
    mWaterMin = 40.0f;
    mWaterMax = 60.0f;
    // The limits and the time are set on every call; the draws below happen just once. The time
    // must come first, because the air and water passes read the hour.
    SetTimeOfDay(time);
    mElapsed = 0.0;
    if (mInitialised) return;
    UpdateAir(WX_INIT);
    UpdateWater(WX_INIT);
    // Scheduling needs the air band that UpdateAir has just placed, since the event type depends
    // on the distance from it.
    ScheduleMinorEvent();
    ScheduleMajorEvent();
    ClearEventParameters();
    // This follows ScheduleMajorEvent, which chose the event type. A steady event leaves the
    // parameters untouched, so they are cleared first.
    SetEventParameters();
    UpdateRain(WX_INIT);
    UpdateFog(WX_INIT);
    UpdateCloud(WX_INIT);
    UpdateDirection(WX_INIT);
    UpdateBehavior(WX_INIT);
    UpdateWind(WX_INIT);
    UpdateWave(WX_INIT);
    mInitialised = true;
}

void nixWeather::ScheduleMinorEvent() {
    // Times are in seconds: a draw of 0.5 gives a wait of 7200 and a duration of 9000.
    mBeforeMinor = 5400.0 + 3600.0 * Draw();
    mMinorDuration = 7200.0 + 3600.0 * Draw();
}

void nixWeather::ScheduleMajorEvent() {
    // A draw of 0.5 gives a wait of 16200 seconds and a duration of 13500.
    mBeforeMajor = 12600.0 + 7200.0 * Draw();
    mMajorDuration = 10800.0 + 5400.0 * Draw();
    float b = float(mAirMin + (mAirMax - mAirMin) * Draw());
    mAirEventBase = b;
    // The new base must lie more than 10 outside the present band to count as a change. With a
    // band of 40 to 48, base 59 warms and base 45 is steady.
    if (b - 10.0f > mAir.high)
        mEventType = WX_EVENT_WARMING;
    else if (b + 10.0f < mAir.low)
        mEventType = WX_EVENT_COOLING;
    else {
        mEventType = WX_EVENT_STEADY;
        return;
    }
    // Water's base sits as far above its minimum as air's does. Steady events skip this, because
    // UpdateBand ignores the base for them.
    mWaterEventBase = b - mAirMin + mWaterMin;
}

void nixWeather::Update() {
    mBeforeMajor -= mElapsed;
    mBeforeMinor -= mElapsed;
    bool ended = false;
    // A countdown stays below zero for the whole event, which keeps this branch selected until
    // ScheduleMajorEvent sets a new wait. Major events come first: one that falls due during a
    // minor event takes over, and the minor wait is drawn afresh when it ends.
    if (mBeforeMajor < 0.0) {
        if (mMajorActive) {
            mMajorRemaining -= mElapsed;
            mRemaining = mMajorRemaining;
        } else {
            mMajorActive = true;
            // Old targets must go before the start pass, because a channel that draws no change
            // sets none and would otherwise follow the previous event's.
            ResetTargets();
            StartMajorEvent();
            // Remaining equals duration in the first frame, so Progress is 0 and the blend begins
            // at the starting values.
            mMajorRemaining = mRemaining = mEventDuration = mMajorDuration;
        }
        if (mMajorRemaining < 0.0) {
            ScheduleMajorEvent();
            ScheduleMinorEvent();
            mMajorActive = false;
            ended = true;
        }
    } else if (mBeforeMinor < 0.0) {
        if (mMinorActive) {
            mMinorRemaining -= mElapsed;
            mRemaining = mMinorRemaining;
        } else {
            mMinorActive = true;
            ResetTargets();
            StartMinorEvent();
            mMinorRemaining = mRemaining = mEventDuration = mMinorDuration;
        }
        if (mMinorRemaining < 0.0) {
            ScheduleMinorEvent();
            ended = true;
        }
    }
    // With the duration at 0, Progress would divide by zero; the cleared flags and targets keep
    // the update passes from calling it. Values stay where the last blend left them.
    if (ended) {
        mRemaining = 0.0;
        mEventDuration = 0.0;
        mMinorActive = false;
        ResetTargets();
    }
    UpdateAir(WX_UPDATE);
    UpdateRain(WX_UPDATE);
    UpdateFog(WX_UPDATE);
    UpdateCloud(WX_UPDATE);
    UpdateLight(WX_UPDATE);
    UpdateWater(WX_UPDATE);
    UpdateBehavior(WX_UPDATE);
    UpdateDirection(WX_UPDATE);
    UpdateWind(WX_UPDATE);
    // The wave copies the wind, so it runs after UpdateWind.
    UpdateWave(WX_UPDATE);
}

void nixWeather::StartMajorEvent() {
    // The parameters hold just while the targets are drawn and are cleared at the end, so they do
    // not colour later minor events.
    SetEventParameters();
    UpdateAir(WX_MAJOR_START);
    UpdateWater(WX_MAJOR_START);
    UpdateRain(WX_MAJOR_START);
    UpdateFog(WX_MAJOR_START);
    UpdateCloud(WX_MAJOR_START);
    UpdateDirection(WX_MAJOR_START);
    UpdateBehavior(WX_MAJOR_START);
    UpdateWind(WX_MAJOR_START);
    UpdateWave(WX_MAJOR_START);
    ClearEventParameters();
}

void nixWeather::StartMinorEvent() {
    // Minor events draw without event parameters and leave the air and water bands alone.
    ClearEventParameters();
    UpdateRain(WX_MINOR_START);
    UpdateFog(WX_MINOR_START);
    UpdateCloud(WX_MINOR_START);
    UpdateDirection(WX_MINOR_START);
    UpdateBehavior(WX_MINOR_START);
    UpdateWind(WX_MINOR_START);
    UpdateWave(WX_MINOR_START);
}

void nixWeather::ResetTargets() {
    // UNSET in a target means no change is under way, and Interpolate then holds the value.
    for (Channel* c : {&mCloud, &mFog, &mLight, &mRain, &mWave, &mBehavior, &mDirection, &mWind})
        c->from = c->to = float(UNSET);
    for (Band* b : {&mAir, &mWater})
        b->targetLow = b->targetHigh = b->fromLow = b->fromHigh = float(UNSET);
}

void nixWeather::SetEventParameters() {
    switch (mEventType) {
        case WX_EVENT_WARMING:
            mParams = {0.3f, 0.2f, 0.2f, 0.2f, 0.5f, 0.3f, 0.2f, 0.3f};
            break;
        case WX_EVENT_COOLING:
            mParams = {0.2f, 0.1f, 0.0f, 0.0f, 0.1f, 0.0f, 0.3f, 0.5f};
            break;
        default:
            break;
    }
}

nixWeather::Change nixWeather::ChangeDraw(float threshold, float bias, bool fallAllowed) {
    // A larger bias makes a fall rarer and a rise likelier: with threshold 0.25 and bias 0.3, a
    // fall needs a draw below -0.05 and a rise one below 0.55. The rise test takes a fresh draw,
    // so the two chances are independent.
    if (fallAllowed && float(Draw()) + bias < threshold) return FALL;
    if (float(Draw()) - bias < threshold) return RISE;
    return NO_CHANGE;
}

// Runs from 0 at the start towards 1: duration 9000 with 6750 remaining gives 0.25. The duration
// must not be zero.
float nixWeather::Progress() const { return float((mEventDuration - mRemaining) / mEventDuration); }

void nixWeather::Interpolate(Channel& c) {
    // From 0.2 to 0.8 at progress 0.25 gives 0.35. Working from the stored start rather than the
    // current value keeps the change linear.
    if ((mMajorActive || mMinorActive) && IsSet(c.to)) c.value = c.from + (c.to - c.from) * Progress();
}

// Shared by air and water: the start passes place or aim the band, updates move it during a major
// event, and every pass ends by reading the value off the daily curve.
void nixWeather::UpdateBand(Band& band, int pass, float minimum, float maximum, float eventBase,
                            float baseWidth, float widthRange, int curveShift) {
    if (pass == WX_INIT) {
        float w = baseWidth + widthRange * float(Draw());
        float centre = minimum + (maximum - minimum) * float(Draw());
        band.low = centre - w / 2;
        band.high = centre + w / 2;
        // A band that crosses a limit is moved, not cut, so its width is kept: centre 43 and width
        // 12 give 37 to 49, moved to 40 to 52 for a minimum of 40.
        if (band.low < minimum) {
            band.low = minimum;
            band.high = minimum + w;
        }
        if (band.high > maximum) {
            band.high = maximum;
            band.low = maximum - w;
        }
    } else if (pass == WX_MAJOR_START) {
        // A steady event sets no targets, so the band stays where it is.
        if (mEventType == WX_EVENT_WARMING || mEventType == WX_EVENT_COOLING) {
            float w = baseWidth + widthRange * float(Draw());
            band.targetHigh = eventBase + w / 2;
            band.targetLow = eventBase - w / 2;
            if (band.targetLow < minimum) {
                band.targetLow = minimum;
                band.targetHigh = minimum + w;
            }
            if (band.targetHigh > maximum) {
                band.targetHigh = maximum;
                band.targetLow = maximum - w;
            }
            // The present edges are kept as the fixed starting point for the blend in later
            // updates.
            band.fromLow = band.low;
            band.fromHigh = band.high;
        }
    } else if (pass == WX_UPDATE) {
        if (mMajorActive && (IsSet(band.targetLow) || IsSet(band.targetHigh))) {
            float p = Progress();
            band.low = band.fromLow + (band.targetLow - band.fromLow) * p;
            band.high = band.fromHigh + (band.targetHigh - band.fromHigh) * p;
        }
    }
    // Blending between two hourly samples avoids a jump on the hour. At 6.5 without shift the
    // samples 0.1 and 0.2 give 0.15, which in a band of 40 to 60 is 43.
    float f = float(mHour - std::trunc(mHour));
    float c0 = TEMPERATURE_CURVE[CurveIndex(mHour, curveShift)];
    float c1 = TEMPERATURE_CURVE[CurveIndex(mHourInOneHour, curveShift)];
    band.value = band.low + (band.high - band.low) * (c0 + (c1 - c0) * f);
}

void nixWeather::UpdateAir(int pass) { UpdateBand(mAir, pass, mAirMin, mAirMax, mAirEventBase, 10.0f, 15.0f, 0); }

void nixWeather::UpdateWater(int pass) {
    // The shift of 3 reads the curve three hours ahead, so water peaks at 11 and 12, where air
    // peaks at 14 and 15. Its band is also narrower.
    UpdateBand(mWater, pass, mWaterMin, mWaterMax, mWaterEventBase, 1.0f, 4.0f, 3);
}

void nixWeather::UpdateLight(int pass) {
    if (pass != WX_UPDATE) return;
    float f = float(mHour - std::trunc(mHour));
    float d0 = DAYLIGHT_CURVE[CurveIndex(mHour, 0)];
    float d1 = DAYLIGHT_CURVE[CurveIndex(mHourInOneHour, 0)];
    // Light follows the clock and no event target. At 6.5 the samples 0.3 and 0.5 give 0.4, before
    // the limits apply.
    mLight.value = std::min(std::max(d0 + (d1 - d0) * f, mLightMin), mLightMax);
}

void nixWeather::UpdateRain(int pass) {
    Channel& c = mRain;
    if (pass == WX_INIT) {
        float r = float(Draw());
        // One draw decides whether it rains; a second, taken only if it does, sets how hard.
        c.value = (r - mParams.rainBias < 0.25f) ? std::min(1.0f, float(Draw()) + mParams.rainAmount) : 0.0f;
    } else if (pass == WX_MAJOR_START || pass == WX_MINOR_START) {
        // A fall is ruled out when it is not raining. With no change the targets stay unset and
        // the rain holds.
        Change change = ChangeDraw(0.25f, mParams.rainBias, IsRaining(c.value));
        if (change == FALL) {
            c.from = c.value;
            // With rainAmount 0, rain at 0.5 falls to 0.25 or rises to 0.75.
            c.to = std::max(0.0f, c.value + mParams.rainAmount - 0.25f);
        } else if (change == RISE) {
            c.from = c.value;
            c.to = std::min(1.0f, c.value + mParams.rainAmount + 0.25f);
        }
    } else {
        Interpolate(c);
    }
}

void nixWeather::UpdateFog(int pass) {
    Channel& c = mFog;
    if (pass == WX_INIT) {
        if (IsRaining(-1.0f)) {
            c.value = 0.5f * mRain.value;
        } else {
            float r = float(Draw());
            c.value = (r - mParams.fogBias < 0.15f) ? std::min(1.0f, float(Draw()) + mParams.fogAmount) : 0.0f;
        }
    } else if (pass == WX_MAJOR_START || pass == WX_MINOR_START) {
        // Coming rain settles the fog at half its strength without a draw: a rain target of 0.75
        // gives 0.375. This relies on UpdateRain having run first.
        if (IsSet(mRain.to) && IsRaining(mRain.to)) {
            c.from = c.value;
            c.to = 0.5f * mRain.to;
            return;
        }
        Change change = ChangeDraw(0.15f, mParams.fogBias, IsFoggy(c.value));
        if (change == FALL) {
            c.from = c.value;
            c.to = std::max(0.0f, c.value + mParams.fogAmount - float(Draw()));
        } else if (change == RISE) {
            c.from = c.value;
            c.to = std::min(1.0f, float(Draw()) + mParams.fogAmount + c.value);
        }
    } else {
        Interpolate(c);
    }
}

void nixWeather::UpdateCloud(int pass) {
    Channel& c = mCloud;
    if (pass == WX_INIT) {
        // The first match wins: rain, then fog, then the cloud input, and a random draw only when
        // none of them applies.
        if (IsRaining(-1.0f)) {
            c.value = CloudFromRain(mRain.value);
        } else if (IsFoggy(-1.0f)) {
            c.value = 0.6666667f;
        } else if (IsSet(mCloudInput)) {
            c.value = mCloudInput;
        } else {
            float r = float(Draw());
            c.value = (r - mParams.cloudAmount < 0.3f) ? std::min(1.0f, float(Draw()) + mParams.cloudAmount) : 0.0f;
        }
    } else if (pass == WX_MAJOR_START || pass == WX_MINOR_START) {
        // Cloud must agree with the targets just set for rain and fog, so either one replaces the
        // draw; rain takes precedence. Rain level 3 gives cloud 0.75.
        if (IsSet(mRain.to) && IsRaining(mRain.to)) {
            c.from = c.value;
            c.to = float(GetRainLevel(mRain.to)) * 0.25f;
            return;
        }
        if (IsSet(mFog.to) && IsFoggy(mFog.to)) {
            c.from = c.value;
            c.to = 0.6666667f;
            return;
        }
        Change change = ChangeDraw(0.3f, mParams.cloudBias, true);
        if (change == FALL) {
            c.from = c.value;
            c.to = std::max(0.0f, c.value + mParams.cloudAmount - float(Draw()));
        } else if (change == RISE) {
            c.from = c.value;
            c.to = std::min(1.0f, float(Draw()) + mParams.cloudAmount + c.value);
        }
    } else {
        Interpolate(c);
    }
}

void nixWeather::UpdateWind(int pass) {
    Channel& c = mWind;
    if (pass == WX_INIT) {
        float r = float(Draw());
        c.value = (r - mParams.windAmount < 0.65f) ? std::min(1.0f, float(Draw()) + mParams.windAmount) : 0.0f;
    } else if (pass == WX_MAJOR_START || pass == WX_MINOR_START) {
        // Wind may fall only if this event also gave the cloud a target. The high threshold makes
        // a rise common: without bias, a draw below 0.65 is enough.
        Change change = ChangeDraw(0.65f, mParams.windBias, IsSet(mCloud.to));
        if (change == FALL) {
            c.from = c.value;
            c.to = Clamp01(c.value + mParams.windAmount - float(Draw()));
        } else if (change == RISE) {
            c.from = c.value;
            c.to = Clamp01(float(Draw()) + mParams.windAmount + c.value);
        }
    } else {
        Interpolate(c);
    }
}

void nixWeather::UpdateDirection(int pass) {
    Channel& c = mDirection;
    if (pass == WX_INIT) {
        c.value = c.from = float(Draw());
    } else if (pass == WX_MAJOR_START) {
        // Warming and cooling both turn the direction to 0; a steady event may move it upwards by
        // a random step.
        if (mEventType == WX_EVENT_WARMING || mEventType == WX_EVENT_COOLING) {
            c.from = c.value;
            c.to = 0.0f;
        } else if (float(Draw()) - mParams.windBias < 0.25f) {
            c.from = c.value;
            c.to = Clamp01(float(Draw()) + c.value);
        }
    } else if (pass == WX_MINOR_START) {
        Change change = ChangeDraw(0.25f, mParams.windBias, true);
        if (change == FALL) {
            c.from = c.value;
            c.to = Clamp01(c.value - float(Draw()));
        } else if (change == RISE) {
            c.from = c.value;
            // The sum is clamped, not wrapped round: 0.7 plus a draw of 0.5 ends at 1.
            c.to = Clamp01(float(Draw()) + c.value);
        }
    } else {
        Interpolate(c);
    }
}

void nixWeather::UpdateBehavior(int pass) {
    // Event starts set no target here.
    if (pass == WX_INIT) mBehavior.value = mBehavior.from = float(Draw());
    else if (pass == WX_UPDATE) Interpolate(mBehavior);
}

void nixWeather::UpdateWave(int pass) {
    // Start passes are skipped because the wave has no target of its own.
    if (pass == WX_INIT || pass == WX_UPDATE) mWave.value = mWind.value;
}

void nixWeather::GetDebugLine(std::string& out, int index) {
    char buf[128];
    auto channel = [&](const char* name, float a, float b, float c) {
        std::snprintf(buf, sizeof buf, "%s : %.4f (%.4f,%.4f)", name, a, b, c);
    };
    auto flag = [](bool v) { return v ? "TRUE" : "FALSE"; };
    // An empty string is the result for indexes 0 to 4, which leave the buffer alone.
    buf[0] = '\0';
    switch (index) {
        case 0: case 1: case 2: case 3: case 4: break;
        case 5: channel("Air", mAir.value, mAir.low, mAir.high); break;
        case 6: channel("Cloud", mCloud.value, mCloud.from, mCloud.to); break;
        case 7: channel("Fog", mFog.value, mFog.from, mFog.to); break;
        case 8: channel("Light", mLight.value, mLight.from, mLight.to); break;
        case 9: channel("Rain", mRain.value, mRain.from, mRain.to); break;
        case 10: channel("Wind", mWind.value, mWind.from, mWind.to); break;
        case 11: channel("Water", mWater.value, mWater.low, mWater.high); break;
        // The wave line shows the wind's start and target, since the wave takes its value from the
        // wind.
        case 12: channel("Wave", mWave.value, mWind.from, mWind.to); break;
        case 13: channel("Behavior", mBehavior.value, mBehavior.from, mBehavior.to); break;
        case 14: channel("Direction", mDirection.value, mDirection.from, mDirection.to); break;
        case 15: std::snprintf(buf, sizeof buf, "Event : %d", mEventType); break;
        case 16: std::snprintf(buf, sizeof buf, "For Wx : %.2f", mEventDuration); break;
        case 17: std::snprintf(buf, sizeof buf, "To end of Wx : %.2f", mRemaining); break;
        case 18: std::snprintf(buf, sizeof buf, "B4 Minor : %.2f", mBeforeMinor); break;
        case 19: std::snprintf(buf, sizeof buf, "B4 Major : %.2f", mBeforeMajor); break;
        case 20: std::snprintf(buf, sizeof buf, "Minor : %s", flag(mMinorActive)); break;
        case 21: std::snprintf(buf, sizeof buf, "Major : %s", flag(mMajorActive)); break;
        case 22: std::snprintf(buf, sizeof buf, "Auto : %s", flag(mAuto)); break;
        case 23: std::snprintf(buf, sizeof buf, "Random State : %d", int(mGeneratorState)); break;
        default: std::snprintf(buf, sizeof buf, "ERROR : %d", index); break;
    }
    out = buf;
}
