#pragma once
// The time of day and the weather of a game, shown on the sky. Owns the game's weather model, the
// clock it reads, the two sky domes on which six sky pictures are cross-faded, and the fog. Each
// simulation step turns the weather's values into what the player sees: which pictures show and how
// they are mixed, how bright the sky is, how the domes drift with the wind, how dense and which
// colour the fog is (also the background colour), how strong the two scene lights are and, were
// there shadows, how dark. The play manager reads the light level to switch the stadium's lights.
//
// One per game session: made at the start of a game, stepped every simulation step, its clock
// paused and resumed with the game window, deleted at the end.

#include <cstdint>
#include <string>

#include "framework/nixDebugInfo.h"
#include "platform/NiMath.h"
#include "platform/NiObject.h"
#include "platform/NiProperty.h"
#include "platform/NiRenderer.h"

class nixDayClock;
class nixSkyDome;
class nixWeather;
class ShadowManager;

class SkyController : public nixDebugInfo {
public:
    static constexpr int DOME_COUNT = 2;
    static constexpr int BITMAP_COUNT = 6;
    static constexpr int NO_BITMAP = 7;
    static constexpr float DOME_SIZES[DOME_COUNT] = {1800.0f, 1650.0f};
    static constexpr float CLOCK_RATE = 15.0f;

    // The sky pictures by index, and the colour of fog and background each gives.
    static const char* const BITMAP_TABLE[BITMAP_COUNT];
    static const NiColor COLOUR_TABLE[BITMAP_COUNT];
    static const NiColor HEAVY_FOG_COLOUR;

    // What a step reads of the weather model.
    struct WeatherValues {
        float cloud = 0.0f, fog = 0.0f, light = 1.0f, wind = 0.0f;
    };
    // The sky of a cloud value: the two pictures, how far the second is faded in, and the brightness.
    struct SkyLook {
        int source = 1, destination = 1;
        float mix = 1.0f, brightness = 1.0f;
    };

    // build: with the weather stepped by the application, the fog, the domes and the renderer; without,
    // only an unstepped weather model and the clock.
    explicit SkyController(bool build);
    ~SkyController() override;
    SkyController(const SkyController&) = delete;
    SkyController& operator=(const SkyController&) = delete;

    // One simulation step of dt seconds (the clock itself follows real time).
    void Update(float dt);
    void PauseClock();
    void ResumeClock();

    // The weather's Light value; 1.0 without a weather model.
    float GetLightLevel() const;
    int GetDomeCount() const { return DOME_COUNT; }
    nixSkyDome* GetDome(int i) const;
    NiFogProperty* GetFogProperty() const { return mFog; }
    NiRenderer* GetRenderer() const { return mRenderer; }
    // The target of the background colour (the application's renderer unless set otherwise).
    void SetRenderer(NiRenderer* renderer) { mRenderer = renderer; }

    int GetDebugLineCount() override { return 15; }
    void GetDebugLine(std::string& out, int line) override;

    // The pieces of a step, in the order Update runs them.
    void UpdateSunlight();
    void UpdateSkyBitmaps();
    void SpinDomes(float dt);
    void UpdateShadows();
    void UpdateFog();

    static SkyLook CloudToSky(float cloud);
    int FindDomeShowing(int bitmap) const;
    int AssignBitmap(int bitmap, int avoidDome);
    void ShowOnlyDome(int dome, bool hideOthers);
    void CrossFadeDomes(int source, int destination, float mix);
    void SetDomeBrightness(int dome, float level);
    NiColor ComputeBlendColour() const;

    // Replaces the weather model (the old one leaves the idle list and is deleted).
    void SetWeather(nixWeather* weather);
    nixWeather* GetWeather() const { return mWeather; }
    nixDayClock* GetClock() const { return mClock; }

    // What the last step kept, for the debug text and tests.
    float GetSunScale() const { return mSunScale; }
    float GetDensity() const { return mDensity; }
    float GetBrightness() const { return mBrightness; }
    float GetMix() const { return mMix; }
    float GetSourceMix() const { return mSourceMix; }
    float GetDestinationMix() const { return mDestinationMix; }
    int GetSourceDome() const { return mSourceDome; }
    int GetDestinationDome() const { return mDestinationDome; }
    int GetSourceBitmap() const { return mSourceBitmap; }
    int GetDestinationBitmap() const { return mDestinationBitmap; }
    int GetDomeBitmap(int dome) const { return dome >= 0 && dome < DOME_COUNT ? mDomeBitmap[dome] : -1; }
    NiTextureProperty* GetSkyBitmap(int i) const { return i >= 0 && i < BITMAP_COUNT ? mBitmaps[i].Get() : nullptr; }
    const NiColor& GetBlendColour() const { return mBlendColour; }

protected:
    // The weather model's current values; what every step reads.
    virtual WeatherValues ReadWeather() const;

private:
    void CreateWeather();
    void CreateFog();
    void CreateDomes();
    void LoadSkyBitmaps();

    RefPtr<NiRenderer> mRenderer;
    nixWeather* mWeather = nullptr;
    RefPtr<NiFogProperty> mFog;
    uint8_t mFogEnabled = 1;
    RefPtr<nixSkyDome> mDomes[DOME_COUNT];
    int mDomeBitmap[DOME_COUNT] = {NO_BITMAP, NO_BITMAP};
    RefPtr<NiTextureProperty> mBitmaps[BITMAP_COUNT];
    float mSunScale = 1.0f;
    uint8_t mLightUpdateEnabled = 1;
    float mDensity = 0.0f;
    float mBrightness = 1.0f;
    float mMix = 1.0f;
    float mSourceMix = 1.0f;
    float mDestinationMix = 0.0f;
    int mDestinationDome = 0;
    int mDestinationBitmap = 0;
    int mSourceDome = 0;
    int mSourceBitmap = 0;
    uint8_t mSpinEnabled = 1;
    ShadowManager* mShadows = nullptr;
    NiColor mBlendColour{0.0f, 0.0f, 0.0f};
    nixDayClock* mClock = nullptr;
    bool mDebugSourceAdded = false;
};
