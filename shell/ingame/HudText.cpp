/*
 * Holds the helpers the in-game panels share: drawing placed lines, loading fonts and pictures,
 * and turning averages and team names into text. Nothing here keeps state; the settings and the
 * renderer are looked up at each call that needs them.
 */
#include "shell/ingame/HudText.h"

#include <cstdio>
#include <cstring>

#include "framework/nixScratchImage.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamRecord.h"
#include "game/field/GameServices.h"

void DrawHudTexts(PlatformDC* dc, const std::vector<HudText>& texts) {
    if (!dc) return;
    for (const HudText& t : texts) dc->TextOut(t.x, t.y, t.text.data(), t.text.size());
}

std::unique_ptr<PlatformFont> CreateHudFont(int points) {
    // -MulDiv(points, dpi, 72), rounded as MulDiv rounds.
    int height = -((points * PlatformFont::LOGICAL_DPI + 36) / 72);
    return PlatformFont::Create("Arial", height, 700);
}

RefPtr<NiImage> LoadHudPicture(const char* name) {
    RefPtr<NiImage> picture = LoadImageFile(GameSettings::FieldTexturePath(name).c_str(), 2, nullptr);
    if (NiRenderer* renderer = nixScratchImage::GetRenderer(); renderer && picture) renderer->PrepareImage(picture);
    return picture;
}

std::string CardAverageText(double average) {
    // The limit catches what three decimals would round up to 1.000, such as 0.9996; cutting the
    // first character below would turn that into ".000".
    if (average < double(0.9995f)) {
        char text[32];
        std::snprintf(text, sizeof text, "%4.03f", average);
        return text[0] ? std::string(text + 1) : std::string();
    }
    return "1.000";
}

std::string BoxAverageText(int32_t averageX1000) {
    if (averageX1000 >= 1000) return "1.00";
    char text[32];
    // Unclamped, a negative value would put a minus sign after the point, as ".-05" for -5.
    std::snprintf(text, sizeof text, ".%03d", averageX1000 < 0 ? 0 : averageX1000);
    return text;
}

std::string TeamNameText(const TeamRecord* team) {
    if (!team) return std::string();
    const char* name = team->GetName();
    while (*name == ' ') ++name;
    return name;
}

bool HudPanelsOn() {
    GameSettings* settings = gGameServices.settings;
    // Without settings the panels count as on.
    return settings ? settings->GetResolution() != 0 : true;
}
