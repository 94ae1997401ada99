/*
 * Fills the control's rectangle with gBackgroundColor through the renderer, and draws nothing
 * without one.
 */
#include "shell/frontend/BackgroundFill.h"

#include "framework/nixBaseApp.h"
#include "game/field/GameServices.h"

void BackgroundFill::Render(float, float) {
    NiRenderer* renderer = gGameServices.GetRenderer();
    if (!renderer) return;
    // Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
    auto byte = [](float c) { return uint8_t(c <= 0.0f ? 0 : c >= 1.0f ? 255 : int(c * 255.0f + 0.5f)); };
    renderer->FillRect(GetLeft(), GetTop(), GetRight(), GetBottom(), byte(gBackgroundColor.r), byte(gBackgroundColor.g),
                       byte(gBackgroundColor.b));
}
