#pragma once
// The display options: texture filtering, texture resolution, model resolution and the ball trail.
// Left and Right on a row's label step its value; "Back" writes them all and returns to the options
// menu, the only way out.

#include <cstdint>

#include "shell/frontend/MenuWindow.h"

class ChoiceButton;

class GraphicsOptionsWindow : public MenuWindow {
public:
    enum Row { INTERPOLATION = 2, TEXTURE_RESOLUTION = 3, MODEL_RESOLUTION = 4, BALL_TRAIL = 6, BACK = 7 };
    static constexpr int VALUE_ID = 100;

    GraphicsOptionsWindow() : MenuWindow(14, ROW_LABEL_LEFT) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    void OnLeft(int id) override { StepRow(id, -1); }
    void OnRight(int id) override { StepRow(id, +1); }
    int Update(float t, float dt) override { return OptionsWindowUpdate(t, dt); }

    // The row's value as shown (texture resolution: 0 "Low" .. 2 "High"); -1 for other ids.
    int32_t GetValue(int row) const;
    // Hands the rows to the application and its settings; nothing without settings.
    void ApplyGraphicsSettings();

private:
    void StepRow(int row, int delta);
    ChoiceButton* Choice(int row);

    int32_t mInterpolation = 0;
    int32_t mTextureResolution = 0;
    int32_t mModelRes = 0;
    int32_t mBallTrail = 0;
};
