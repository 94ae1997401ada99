#pragma once
// The self-running weather model and the time-of-day clock that feeds it.
//
// Once a clock is attached, every idle update reads the time of day and moves ten channels: Air and
// Water (temperatures in degrees) and Light follow daily curves; Cloud, Fog, Rain, Direction, Wind,
// Wave and Behavior drift through random events (minor ones every few hours of game time, major ones
// that also move the temperature bands). The model draws nothing; the sky reads it.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/nixDebugInfo.h"
#include "framework/nixIdleObject.h"
#include "framework/nixRandom.h"

// The game's time-of-day clock: real elapsed time times a rate, plus an offset.
class nixDayClock {
public:
    static constexpr uint32_t RUNNING = 1;
    static constexpr uint32_t STOPPED = 2;

    nixDayClock() = default;

    // offset += minutes x 60.
    void AddMinutes(int32_t minutes);
    // Offset plus running seconds; not folded into one day, never negative.
    double GetSeconds() const;
    // Advances the running seconds by the real time since the last update (only while running).
    void Update();
    // Bit 0 runs the clock; setting it restarts the real-time reference, so a resumed clock does not jump.
    void SetFlags(uint32_t flags);
    void SetRate(double rate) { mRate = rate; }

    uint32_t GetFlags() const { return mFlags; }
    double GetRate() const { return mRate; }
    double GetRunningSeconds() const { return mRunning; }
    double GetOffset() const { return mOffset; }

private:
    // The millisecond counter is read as 32 bits: the step between two reads is taken modulo 2^32,
    // so a wrap of the counter is a small step forward, never a jump backwards.
    static uint32_t NowMilliseconds();

    double mRunning = 0.0;
    uint32_t mLastMilliseconds = 0;
    uint32_t mFlags = STOPPED;
    double mRate = 0.0;
    double mOffset = 0.0;
};

class nixWeather : public nixIdleObject, public nixDebugInfo {
public:
    static constexpr double UNSET = -9999.0;
    static constexpr double DAY_SECONDS = 86400.0;
    static constexpr double HOUR_SECONDS = 3600.0;

    enum EventType { WX_EVENT_STEADY = 0, WX_EVENT_WARMING = 1, WX_EVENT_COOLING = 2 };
    enum Pass { WX_INIT = 0, WX_MAJOR_START = 1, WX_MINOR_START = 2, WX_UPDATE = 3 };

    // The two arguments have no effect (the sky passes 0 and -1.0).
    explicit nixWeather(int32_t unused = 0, float unusedLevel = -1.0f);
    ~nixWeather() override;
    nixWeather(const nixWeather&) = delete;
    nixWeather& operator=(const nixWeather&) = delete;

    // The idle update; t and dt are not used (the time of day comes from the clock). Answers true.
    bool OnIdle(double t, double dt) override;

    // The clock to read; not owned.
    void SetClock(nixDayClock* clock) { mClock = clock; }
    nixDayClock* GetClock() const { return mClock; }

    float GetCloud() const { return mCloud.value; }
    float GetFog() const { return mFog.value; }
    float GetLight() const { return mLight.value; }
    float GetWind() const { return mWind.value; }
    // trunc(6 v), or of the Cloud value when v is negative.
    int32_t GetCloudLevel(float v) const;

    void SetAir(float v);
    void SetCloudInput(float v);
    void SetFog(float v);
    void SetRain(float v);
    void SetDirection(float v);
    void SetWind(float v);

    int GetDebugLineCount() override { return 24; }
    void GetDebugLine(std::string& out, int index) override;

    // Replaces the calendar-time seed (tests run the model on a fixed seed).
    void SeedRandom(uint32_t seed) { mGenerator->Seed(seed); }

    // Read-only views of the model for the sky, the debug text and tests.
    struct Channel {
        float value = float(UNSET), from = float(UNSET), to = float(UNSET);
    };
    struct Band {
        float value = float(UNSET), low = float(UNSET), high = float(UNSET);
        float targetLow = float(UNSET), targetHigh = float(UNSET);
        float fromLow = float(UNSET), fromHigh = float(UNSET);
    };
    const Band& GetAirBand() const { return mAir; }
    const Band& GetWaterBand() const { return mWater; }
    const Channel& GetCloudChannel() const { return mCloud; }
    const Channel& GetFogChannel() const { return mFog; }
    const Channel& GetLightChannel() const { return mLight; }
    const Channel& GetRainChannel() const { return mRain; }
    const Channel& GetWaveChannel() const { return mWave; }
    const Channel& GetBehaviorChannel() const { return mBehavior; }
    const Channel& GetDirectionChannel() const { return mDirection; }
    const Channel& GetWindChannel() const { return mWind; }
    float GetAirMinimum() const { return mAirMin; }
    float GetAirMaximum() const { return mAirMax; }
    float GetWaterMinimum() const { return mWaterMin; }
    float GetWaterMaximum() const { return mWaterMax; }
    double GetTime() const { return mTime; }
    double GetElapsed() const { return mElapsed; }
    double GetBeforeMajor() const { return mBeforeMajor; }
    double GetBeforeMinor() const { return mBeforeMinor; }
    double GetEventDuration() const { return mEventDuration; }
    double GetRemaining() const { return mRemaining; }
    bool IsMajorActive() const { return mMajorActive; }
    bool IsMinorActive() const { return mMinorActive; }
    int GetEventType() const { return mEventType; }
    float GetAirEventBase() const { return mAirEventBase; }
    float GetWaterEventBase() const { return mWaterEventBase; }
    bool IsInitialised() const { return mInitialised; }

    // Single-precision daily curves, index = hour of day.
    static const float TEMPERATURE_CURVE[24];
    static const float DAYLIGHT_CURVE[24];

private:
    struct EventParameters {
        float cloudBias = 0, cloudAmount = 0, fogBias = 0, fogAmount = 0;
        float rainBias = 0, rainAmount = 0, windBias = 0, windAmount = 0;
    };
    enum Change { NO_CHANGE, FALL, RISE };

    static bool IsSet(double v) { return v >= 0.0; }
    double Draw() { return mGenerator->NextFloat(); }
    void SetTimeOfDay(double time);

    void Initialise(double time);
    void Update();
    void StartMajorEvent();
    void StartMinorEvent();
    void ScheduleMajorEvent();
    void ScheduleMinorEvent();
    void ResetTargets();
    void SetEventParameters();
    void ClearEventParameters() { mParams = EventParameters{}; }

    bool IsRaining(float v) const { return (v < 0 ? mRain.value : v) > 0.25f; }
    bool IsFoggy(float v) const { return (v < 0 ? mFog.value : v) >= 0.25f; }
    bool IsOvercast(float v) const { return GetCloudLevel(v) >= 4; }
    int32_t GetRainLevel(float v) const { return int32_t(4.0f * (v < 0 ? mRain.value : v)); }
    static float CloudFromRain(float r) { return (r * -0.33333334f + 3.0f) * 0.16666667f; }

    Change ChangeDraw(float threshold, float bias, bool fallAllowed);
    float Progress() const;
    void Interpolate(Channel& c);
    void UpdateBand(Band& band, int pass, float minimum, float maximum, float eventBase, float baseWidth,
                    float widthRange, int curveShift);

    void UpdateAir(int pass);
    void UpdateCloud(int pass);
    void UpdateFog(int pass);
    void UpdateLight(int pass);
    void UpdateRain(int pass);
    void UpdateWater(int pass);
    void UpdateWave(int pass);
    void UpdateBehavior(int pass);
    void UpdateDirection(int pass);
    void UpdateWind(int pass);

    double mTime = 0.0;
    double mHour = 0.0;
    double mTimeInOneHour = 0.0;
    double mHourInOneHour = 0.0;
    double mElapsed = 0.0;
    double mPreviousTime = UNSET;
    std::unique_ptr<nixRandom> mGenerator;
    uint32_t mGeneratorState = 0;
    double mEventDuration = UNSET;
    double mRemaining = UNSET;
    bool mMajorActive = false;
    double mBeforeMajor = UNSET;
    double mMajorDuration = UNSET;
    double mMajorRemaining = UNSET;
    float mAirEventBase = float(UNSET);
    float mWaterEventBase = float(UNSET);
    int32_t mEventType = WX_EVENT_STEADY;
    bool mMinorActive = false;
    double mBeforeMinor = UNSET;
    double mMinorDuration = UNSET;
    double mMinorRemaining = UNSET;
    float mAirMin = 40.0f, mAirMax = 100.0f;
    float mWaterMin = 50.0f, mWaterMax = 85.0f;
    bool mAuto = true;
    bool mInitialised = false;
    EventParameters mParams;

    Band mAir;
    Channel mCloud;
    float mCloudInput = float(UNSET);
    Channel mFog;
    Channel mLight;
    float mLightMin = 0.0f, mLightMax = 1.0f;
    Channel mRain;
    Band mWater;
    Channel mWave;
    Channel mBehavior;
    Channel mDirection;
    Channel mWind;

    nixDayClock* mClock = nullptr;
};
