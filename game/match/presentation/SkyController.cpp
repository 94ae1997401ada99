/*
 * Maps the weather model's cloud, fog, light and wind onto the domes, lights, shadows and fog,
 * once per Update. The order within a step matters: UpdateSunlight sets mSunScale, which
 * UpdateSkyBitmaps multiplies into the dome brightness, and UpdateSkyBitmaps stores the pictures,
 * mix and brightness from which UpdateFog derives its colour. mDomeBitmap carries over between
 * steps and lets a picture stay on its dome while its role changes from destination to source. The
 * weather model is owned here but stepped through the idle list, so it leaves that list before it
 * is deleted.
 */
#include "game/match/presentation/SkyController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/nixDebugText.h"
#include "framework/nixIdleManager.h"
#include "framework/nixRandom.h"
#include "framework/nixShadowRenderer.h"
#include "framework/nixSkyDome.h"
#include "framework/nixTextureCache.h"
#include "framework/nixWeather.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/ShadowManager.h"

// The index is shared with COLOUR_TABLE. CloudToSky picks only 1, 3, 4 and 5; as 3 and 4 name the
// same file and colour, the fade between them changes nothing on screen.
const char* const SkyController::BITMAP_TABLE[BITMAP_COUNT] = {
    "SupportData\\skyClearSunrise.bmp", "SupportData\\skyClearNice2.bmp", "SupportData\\skyClearSunrise.bmp",
    "SupportData\\sky_nice.bmp",        "SupportData\\sky_nice.bmp",      "SupportData\\skyOvercast.bmp",
};

const NiColor SkyController::COLOUR_TABLE[BITMAP_COUNT] = {
    {4 / 255.0f, 102 / 255.0f, 135 / 255.0f},   {216 / 255.0f, 237 / 255.0f, 243 / 255.0f},
    {4 / 255.0f, 102 / 255.0f, 135 / 255.0f},   {216 / 255.0f, 237 / 255.0f, 243 / 255.0f},
    {216 / 255.0f, 237 / 255.0f, 243 / 255.0f}, {81 / 255.0f, 81 / 255.0f, 81 / 255.0f},
};

const NiColor SkyController::HEAVY_FOG_COLOUR = {55 / 255.0f, 47 / 255.0f, 39 / 255.0f};

namespace {

// Not-a-number and anything below 0 become 0.
float Clamp01(float v) {
    // The negated test is deliberate: a comparison with not-a-number is false, so it ends up here
    // instead of passing through.
    if (!(v >= 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

nixIdleManager* IdleManager() { return gGameServices.GetIdleManager(); }
nixDebugText* DebugText() { return gGameServices.GetDebugText(); }

NiColor Blend(const NiColor& a, const NiColor& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

SkyController::SkyController(bool build) {
    mWeather = new (std::nothrow) nixWeather;
    if (build) {
        // Replaces the model made above with one on the idle list. mClock is still null at this
        // point, so the weather gets its clock further down, once there is one.
        CreateWeather();
        CreateFog();
        CreateDomes();
        SetRenderer(gGameServices.GetRenderer());
    }
    if (nixDebugText* text = DebugText()) {
        text->AddSource(this);
        mDebugSourceAdded = true;
    }
    mClock = new (std::nothrow) nixDayClock;
    if (mClock) {
        mClock->SetRate(CLOCK_RATE);
        if (mWeather) mWeather->SetClock(mClock);
        // The game starts at a whole hour from 08:00 to 17:00.
        mClock->AddMinutes(int32_t((gRandom.Next() % 10 + 8) * 60));
    }
    // The current game's shadows are the application's shadow manager whenever a game runs.
    mShadows = dynamic_cast<ShadowManager*>(gGameServices.shadows);
}

SkyController::~SkyController() {
    if (mDebugSourceAdded)
        if (nixDebugText* text = DebugText()) text->RemoveSource(this);
    for (RefPtr<nixSkyDome>& dome : mDomes) dome = nullptr;
    for (RefPtr<NiTextureProperty>& bitmap : mBitmaps) bitmap = nullptr;
    mFog = nullptr;
    mRenderer = nullptr;
    if (mWeather) {
        // The weather lets go of the clock and is deleted before it, so the model never points at
        // a deleted clock.
        mWeather->SetClock(nullptr);
        if (nixIdleManager* idle = IdleManager()) idle->Remove(mWeather);
        delete mWeather;
        mWeather = nullptr;
    }
    delete mClock;
    mClock = nullptr;
    mShadows = nullptr;
}

void SkyController::CreateWeather() {
    if (mWeather && IdleManager()) IdleManager()->Remove(mWeather);
    delete mWeather;
    mWeather = new (std::nothrow) nixWeather;
    if (mWeather) {
        if (mClock) mWeather->SetClock(mClock);
        if (nixIdleManager* idle = IdleManager()) idle->Add(mWeather);
    }
}

// Takes ownership of the model. Handing in the current one must do nothing, or it would be deleted
// while still in use. Null is allowed and makes Update return at once. The new model is not given
// mClock here.
void SkyController::SetWeather(nixWeather* weather) {
    if (weather == mWeather) return;
    nixIdleManager* idle = IdleManager();
    if (mWeather) {
        if (idle) idle->Remove(mWeather);
        delete mWeather;
    }
    mWeather = weather;
    if (mWeather && idle) idle->Add(mWeather);
}

void SkyController::CreateFog() {
    RefPtr<NiFogProperty> fog = new (std::nothrow) NiFogProperty;
    if (!fog) return;
    // This grey and the zero depth hold only until the first UpdateFog overwrites them.
    fog->fog = true;
    fog->depth = 0.0f;
    fog->color = NiColor{127 / 255.0f, 127 / 255.0f, 127 / 255.0f};
    fog->MarkChanged();
    mFog = fog;
}

void SkyController::LoadSkyBitmaps() {
    nixTextureCache* cache = gGameServices.GetTextureCache();
    if (!cache) return;
    for (int i = 0; i < BITMAP_COUNT; ++i)
        if (!mBitmaps[i]) mBitmaps[i] = cache->GetTexture(BITMAP_TABLE[i], 2, nullptr);
}

void SkyController::CreateDomes() {
    if (!mBitmaps[0]) LoadSkyBitmaps();
    for (int i = 0; i < DOME_COUNT; ++i) {
        if (mDomes[i]) continue;
        nixSkyDome::SetTextureMode(gGameServices.GetTextureFilterMode() == 2 ? 2 : 1);
        RefPtr<nixSkyDome> dome = new (std::nothrow) nixSkyDome(DOME_SIZES[i]);
        if (!dome) continue;
        dome->SetScale(1.0f);
        // No picture yet: mDomeBitmap still holds NO_BITMAP, so UpdateSkyBitmaps assigns one on
        // its first run.
        dome->SetTextureProperty(nullptr);
        dome->SetAlpha(1.0f);
        dome->SetPosition(Vec3(0.0f, -200.0f, 0.0f));
        mDomes[i] = dome;
    }
}

nixSkyDome* SkyController::GetDome(int i) const { return i >= 0 && i < DOME_COUNT ? mDomes[i].Get() : nullptr; }

SkyController::WeatherValues SkyController::ReadWeather() const {
    WeatherValues v;
    if (!mWeather) return v;
    // The model works its channels out from its second step on; until then a channel holds its
    // unset mark (far below 0), which would paint a black sky and drive the lights negative, so it
    // reads as the sky without weather.
    auto read = [](float value, float unset) { return value >= 0.0f ? value : unset; };
    // The fallbacks are the defaults of WeatherValues: cloud 0, fog 0, light 1, wind 0.
    // Not-a-number fails the comparison and falls back too; values above 1 pass unchanged.
    v.cloud = read(mWeather->GetCloud(), v.cloud);
    v.fog = read(mWeather->GetFog(), v.fog);
    v.light = read(mWeather->GetLight(), v.light);
    v.wind = read(mWeather->GetWind(), v.wind);
    return v;
}

float SkyController::GetLightLevel() const { return mWeather ? ReadWeather().light : 1.0f; }

void SkyController::PauseClock() {
    if (mClock) mClock->SetFlags(nixDayClock::STOPPED);
}

void SkyController::ResumeClock() {
    if (mClock) mClock->SetFlags(nixDayClock::RUNNING);
}

void SkyController::Update(float dt) {
    // Without a model the whole step is skipped, the clock's update included, and the last look
    // stays.
    if (!mWeather) return;
    if (mClock) mClock->Update();
    UpdateSunlight();
    UpdateSkyBitmaps();
    SpinDomes(dt);
    UpdateShadows();
    UpdateFog();
}

void SkyController::UpdateSunlight() {
    if (!mLightUpdateEnabled) return;
    float light = mWeather ? ReadWeather().light : 1.0f;
    // Never below a fifth of full brightness for light from 0 to 1: light 0.5 gives 0.6.
    mSunScale = 0.2f + (1.0f - 0.2f) * light;
    // Each dimmer spans only 0.4, so with the tolerance of 0.2 below, a lamp standing at 1.1 is
    // first rewritten when light passes 0.5, to just above 1.3.
    float dimmers[2] = {1.1f + (1.5f - 1.1f) * light, 2.1f + (2.5f - 2.1f) * light};
    qvtRevarazaScene* scene = gGameServices.scene;
    if (!scene) return;
    for (int i = 0; i < 2; ++i) {
        NiLight* lamp = scene->GetLight(i);
        // Left alone while close, so the lights are not rewritten every step.
        if (lamp && std::fabs(lamp->dimmer - dimmers[i]) > 0.2f) lamp->dimmer = dimmers[i];
    }
}

// Three bands, each a sixth wide, fade picture 1 to 3, 3 to 4 and 4 to 5; from a half on, picture
// 5 stays and only the brightness varies. Each band starts with the picture the previous one ended
// on. Cloud 0.25 lies in the second band: (0.25 - 0.1667) * 6 gives a mix of 0.5.
SkyController::SkyLook SkyController::CloudToSky(float x) {
    const float sixth = 0.16666667f, third = 0.33333334f, half = 0.5f;
    if (x <= 0.0f) return {1, 1, 1.0f, 1.0f};
    if (x >= 1.0f) return {5, 5, 1.0f, 0.6f};
    if (x < sixth) return {1, 3, x * 6.0f, 1.0f};
    if (x < third) return {3, 4, (x - sixth) * 6.0f, 1.0f};
    if (x < half) return {4, 5, (x - third) * 6.0f, 1.0f};
    return {5, 5, 1.0f, 1.0f - 2.0f * ((x - half) * 0.6f)};
}

// An empty dome never matches, because NO_BITMAP lies outside the accepted range.
int SkyController::FindDomeShowing(int bitmap) const {
    if (bitmap < 0 || bitmap >= BITMAP_COUNT) return -1;
    for (int j = 0; j < DOME_COUNT; ++j)
        if (mDomeBitmap[j] == bitmap) return j;
    return -1;
}

// Takes the first dome other than avoidDome and replaces whatever it showed; -1 avoids none and so
// gives dome 0. Callers pass the dome whose picture must survive.
int SkyController::AssignBitmap(int bitmap, int avoidDome) {
    if (bitmap < 0 || bitmap >= BITMAP_COUNT) return -1;
    for (int j = 0; j < DOME_COUNT; ++j) {
        if (avoidDome >= 0 && j == avoidDome) continue;
        if (mDomes[j]) mDomes[j]->SetTextureProperty(mBitmaps[bitmap]);
        mDomeBitmap[j] = bitmap;
        return j;
    }
    return -1;
}

void SkyController::ShowOnlyDome(int dome, bool hideOthers) {
    if (dome < 0 || dome >= DOME_COUNT) return;
    if (hideOthers)
        for (int j = 0; j < DOME_COUNT; ++j)
            if (j != dome && mDomes[j]) mDomes[j]->SetAlpha(0.0f);
    if (mDomes[dome]) mDomes[dome]->SetAlpha(1.0f);
}

// Only dome 1, the smaller and therefore inner one, is ever made translucent here; dome 0 stays
// opaque behind it, so the sky has no gap during a fade.
void SkyController::CrossFadeDomes(int s, int d, float t) {
    if (s < 0 || s >= DOME_COUNT || d < 0 || d >= DOME_COUNT) return;
    if (d == s) {
        if (mDomes[s]) mDomes[s]->SetAlpha(1.0f);
        mSourceMix = t;
        mDestinationMix = -1.0f;
    } else if (d < s) {
        // The source is the inner dome: it fades out over the destination.
        if (mDomes[s]) mDomes[s]->SetAlpha(Clamp01(1.0f - t));
        if (mDomes[d]) mDomes[d]->SetAlpha(1.0f);
        mSourceMix = 1.0f - t;
        mDestinationMix = 1.0f;
    } else {
        // The destination is the inner dome: it fades in over the source.
        if (mDomes[s]) mDomes[s]->SetAlpha(1.0f);
        if (mDomes[d]) mDomes[d]->SetAlpha(Clamp01(t));
        mSourceMix = 1.0f;
        mDestinationMix = t;
    }
}

// A negative index sets both domes, one past the end sets none.
void SkyController::SetDomeBrightness(int dome, float level) {
    if (dome >= DOME_COUNT) return;
    float v = Clamp01(level);
    for (int j = 0; j < DOME_COUNT; ++j)
        if ((dome < 0 || j == dome) && mDomes[j]) mDomes[j]->SetBrightness(v);
}

void SkyController::UpdateSkyBitmaps() {
    WeatherValues w = ReadWeather();
    SkyLook look = CloudToSky(w.cloud);
    int s = FindDomeShowing(look.source), d = FindDomeShowing(look.destination);
    // A dome that already shows a wanted picture keeps it and the other is repainted. At cloud 0.1
    // on a first step, picture 1 goes to dome 0 and 3 to dome 1; at 0.2, picture 3 is found on
    // dome 1 and 4 replaces 1 on dome 0. With slowly moving cloud the repaint goes unseen, as dome
    // 1 is then nearly opaque.
    if (s < 0 && d >= 0) s = AssignBitmap(look.source, d);
    else if (s >= 0 && d < 0) d = AssignBitmap(look.destination, s);
    else if (s < 0 && d < 0) {
        s = AssignBitmap(look.source, -1);
        d = AssignBitmap(look.destination, s);
    }
    // Happens when both roles name one picture, as at cloud 0: the search then finds the same dome
    // twice.
    if (s == d) ShowOnlyDome(d, true);
    else {
        CrossFadeDomes(s, d, look.mix);
        SetDomeBrightness(s, look.brightness * mSunScale);
    }
    SetDomeBrightness(d, look.brightness * mSunScale);
    mDensity = w.cloud;
    // Kept without mSunScale, so the fog and background colour follow the cloud's darkening but
    // not the daylight.
    mBrightness = look.brightness;
    mDestinationDome = d;
    mDestinationBitmap = look.destination;
    mMix = look.mix;
    mSourceDome = s;
    mSourceBitmap = look.source;
}

void SkyController::SpinDomes(float dt) {
    if (!mSpinEnabled) return;
    // Radians: 0.008 a second in still air, 0.02 at wind 1, where a full turn takes about 314
    // seconds.
    float angle = (0.008f + (0.02f - 0.008f) * ReadWeather().wind) * dt;
    float c = std::cos(angle), s = std::sin(angle);
    // A turn about the vertical y axis, multiplied onto the current rotation so that the drift
    // accumulates.
    Mat3 turn(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
    for (RefPtr<nixSkyDome>& dome : mDomes) {
        if (!dome) continue;
        dome->SetRotate(dome->GetRotate() * turn);
        dome->Update(0.0f);
    }
}

void SkyController::UpdateShadows() {
    nixShadowRenderer* renderer = mShadows ? mShadows->GetShadowRenderer() : nullptr;
    if (!renderer) return;
    float light = ReadWeather().light;
    // ReadWeather is virtual, so an override may still deliver not-a-number here.
    if (std::isnan(light) || std::fabs(light) < 1.1920928955078125e-06f) {
        mShadows->SetShadowsHidden(true);
        return;
    }
    mShadows->SetShadowsHidden(false);
    // Stronger light makes darker shadows: light 0.5 gives 0.825, full light 0.65.
    float tone = 1.0f + (0.65f - 1.0f) * light;
    renderer->SetShadowColor(Vec3(tone, tone, tone));
}

NiColor SkyController::ComputeBlendColour() const {
    // The clamp keeps the table access in range whatever index is stored.
    const NiColor& source = COLOUR_TABLE[std::clamp(mSourceBitmap, 0, BITMAP_COUNT - 1)];
    const NiColor& destination = COLOUR_TABLE[std::clamp(mDestinationBitmap, 0, BITMAP_COUNT - 1)];
    NiColor colour{1.0f, 1.0f, 1.0f};
    // The destination picture shows with weight mix over the source, whichever dome carries it, so
    // the fog and the background follow the sky the same way.
    if (mDestinationDome == mSourceDome) colour = source;
    else colour = Blend(source, destination, mMix);
    float fog = ReadWeather().fog;
    // The weight starts at 0 at the threshold, so the colour does not jump; fog 0.85 lies halfway
    // to the heavy colour.
    if (fog >= 0.7f) colour = Blend(colour, HEAVY_FOG_COLOUR, (fog - 0.7f) / (1.0f - 0.7f));
    return {colour.r * mBrightness, colour.g * mBrightness, colour.b * mBrightness};
}

void SkyController::UpdateFog() {
    if (!mFogEnabled || !mFog) return;
    // Fog 0 gives depth 0.2, 0.5 gives 1.0 and 1 gives 1.8.
    float depth = 0.2f + (1.8f - 0.2f) * ReadWeather().fog;
    mFog->depth = depth < 0.0f ? 0.0f : depth;
    mBlendColour = ComputeBlendColour();
    mFog->color = mBlendColour;
    mFog->MarkChanged();
    // The same colour as the fog, so that distant geometry fades into the background without an
    // edge.
    if (mRenderer) mRenderer->SetBackgroundColor(mBlendColour);
}

void SkyController::GetDebugLine(std::string& out, int line) {
    // Stays empty for lines below 5, which have no case and leave through the default branch.
    char text[128] = "";
    switch (line) {
        case 5: std::snprintf(text, sizeof text, "E(Sunlight Dimmer) : N/A"); break;
        case 6: std::snprintf(text, sizeof text, "E(Density) : %.4f", mDensity); break;
        case 7: std::snprintf(text, sizeof text, "E(SMix) : %.4f", mSourceMix); break;
        case 8: std::snprintf(text, sizeof text, "E(DMix) : %.4f", mDestinationMix); break;
        case 9: std::snprintf(text, sizeof text, "E(SSkyDomeIndex) : %d", mSourceDome); break;
        case 10: std::snprintf(text, sizeof text, "E(DSkyDomeIndex) : %d", mDestinationDome); break;
        case 11: std::snprintf(text, sizeof text, "E(STextureIndex) : %d", mSourceBitmap); break;
        case 12: std::snprintf(text, sizeof text, "E(DTextureIndex) : %d", mDestinationBitmap); break;
        case 13:
            std::snprintf(text, sizeof text, "Blending Color) : (%.2f,%.2f,%.2f)", mBlendColour.r, mBlendColour.g,
                          mBlendColour.b);
            break;
        default:
            if (line < 14) break;
            if (!mClock) {
                std::snprintf(text, sizeof text, "GameTime --:--:--");
                break;
            }
            // Split by truncation: 30645 seconds give hour 8, minute 30 and second 45, shown as
            // 08:30:45.
            double seconds = mClock->GetSeconds();
            long long h = (long long)(seconds / 3600.0);
            long long m = (long long)((seconds - 3600.0 * double(h)) / 60.0);
            long long s = (long long)(seconds - 3600.0 * double(h) - 60.0 * double(m));
            // Past a day the hours start again from 1: hour 25 shows 01, hour 48 shows 24.
            if (h > 24) h -= 24 * ((h - 1) / 24);
            std::snprintf(text, sizeof text, "GameTime %02lld:%02lld:%02lld", h, m, s);
            break;
    }
    out = text;
}
