#pragma once
// What the in-game panels share: their texts as placed lines (so a panel's layout can be built and
// read without drawing it), the fonts and pictures they load, and the two ways an average is shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/NiImage.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"

class TeamRecord;

struct HudText {
    int x = 0, y = 0;
    std::string text;
    bool operator==(const HudText& o) const { return x == o.x && y == o.y && text == o.text; }
    bool operator!=(const HudText& o) const { return !(*this == o); }
};

// Each text with TextOut at its place, in the context's current alignment and colours.
void DrawHudTexts(PlatformDC* dc, const std::vector<HudText>& texts);

// A bold "Arial" of the point size at the screen's pixels per inch; null when no face is found.
std::unique_ptr<PlatformFont> CreateHudFont(int points);

// A picture of the field texture folder, as the panels load theirs, made ready for blits at once
// (a panel's first drawing in play uploads nothing); null when it cannot be read.
RefPtr<NiImage> LoadHudPicture(const char* name);

// The card form: ".333", "1.000" from 0.9995 up, ".000" without at-bats.
std::string CardAverageText(double average);
// The box-score form of the average x 1000: ".050", "1.00" from 1000 up.
std::string BoxAverageText(int32_t averageX1000);

// A team's name from its first non-blank character; "" without a team.
std::string TeamNameText(const TeamRecord* team);

// The Resolution setting: non-zero gives the full view with its panels and backings.
bool HudPanelsOn();
