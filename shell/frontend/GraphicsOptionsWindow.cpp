/*
 * Keeps a working copy of four display settings while the player steps through them. Entry loads
 * the copy from the settings and builds a label and a value field for each table row; stepping
 * changes only the copy and the field shown. Leaving through Back writes the copy out and then
 * names the options screen as the next window.
 */
#include "shell/frontend/GraphicsOptionsWindow.h"

#include "game/data/GameSettings.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"

namespace {

struct RowLayout {
    int row;
    const char* label;
    int top;
    // Rows with two choices leave the third pointer null, so loops must stop at count.
    const char* items[3];
    int count;
};

// The value field of a row gets the id VALUE_ID plus the row, for example 103 for row 3, so labels
// and fields never share an id.
const RowLayout kRows[] = {
    {GraphicsOptionsWindow::INTERPOLATION, "Texture Map Interpolation", 183, {"None", "Bi-Linear", "Tri-Linear"}, 3},
    {GraphicsOptionsWindow::TEXTURE_RESOLUTION, "Texture Map Resolution", 211, {"Low", "Medium", "High"}, 3},
    {GraphicsOptionsWindow::MODEL_RESOLUTION, "Model Resolution", 239, {"Low", "High"}, 2},
    {GraphicsOptionsWindow::BALL_TRAIL, "Ball Trail", 267, {"Off", "On"}, 2},
};

constexpr int kLeft = 100;
constexpr int kValueLeft = 300, kValueWidth = 240, kValueHeight = 27;
constexpr int kBackTop = 309;

}  // namespace

ChoiceButton* GraphicsOptionsWindow::Choice(int row) { return ChoiceAt(VALUE_ID + row); }

void GraphicsOptionsWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    GameSettings* settings = gRevarazaApp ? gRevarazaApp->GetSettings() : nullptr;
    for (const RowLayout& entry : kRows) {
        if (settings) {
            // Each member is refreshed before its field is built below, because Select takes the
            // member's value; without settings the values of the last visit stay.
            switch (entry.row) {
                case INTERPOLATION: mInterpolation = settings->GetInterpolation(); break;
                case TEXTURE_RESOLUTION: {
                    // The setting counts down from the best (0 high); the row counts up.
                    const int32_t stored = settings->GetTextureResolution();
                    // A stored 0 becomes 2, "High", and a stored 2 becomes 0, "Low"; a value
                    // outside 0 to 2 is dropped and the row keeps what it had.
                    if (stored >= 0 && stored <= 2) mTextureResolution = 2 - stored;
                    break;
                }
                case MODEL_RESOLUTION: mModelRes = settings->GetModelRes(); break;
                case BALL_TRAIL: mBallTrail = settings->GetBallTrail(); break;
                default: break;
            }
        }
        AddMenuButton(entry.row, kLeft, entry.top, entry.label);
        if (ChoiceButton* choice = AddChoiceRow(VALUE_ID + entry.row, kValueLeft, entry.top, kValueWidth, kValueHeight)) {
            // The key of each item equals its value, which is what lets StepRow and this method
            // pass the member straight to Select.
            for (int i = 0; i < entry.count; ++i) choice->AddItem(entry.items[i], i);
            choice->Select(GetValue(entry.row));
        }
    }
    AddMenuButton(BACK, kLeft, kBackTop, "Back");
}

int32_t GraphicsOptionsWindow::GetValue(int row) const {
    switch (row) {
        case INTERPOLATION: return mInterpolation;
        case TEXTURE_RESOLUTION: return mTextureResolution;
        case MODEL_RESOLUTION: return mModelRes;
        case BALL_TRAIL: return mBallTrail;
        default: return -1;
    }
}

void GraphicsOptionsWindow::StepRow(int row, int delta) {
    int32_t* value = nullptr;
    int32_t last = 0;
    // Each last value must stay one below the row's count in kRows, or stepping would reach a
    // value without an item or miss one.
    switch (row) {
        case INTERPOLATION: value = &mInterpolation, last = 2; break;
        case TEXTURE_RESOLUTION: value = &mTextureResolution, last = 2; break;
        case MODEL_RESOLUTION: value = &mModelRes, last = 1; break;
        case BALL_TRAIL: value = &mBallTrail, last = 1; break;
        // The Back button shares the label style and can pass its id here; it has no value to
        // step.
        default: return;
    }
    *value += delta;
    // With steps of one, a three-item row goes from 2 to 3 and back to 0, or from 0 to -1 and on
    // to 2.
    if (*value > last) *value = 0;
    if (*value < 0) *value = last;
    if (ChoiceButton* choice = Choice(row)) choice->Select(*value);
}

void GraphicsOptionsWindow::ApplyGraphicsSettings() {
    GameSettings* settings = gRevarazaApp ? gRevarazaApp->GetSettings() : nullptr;
    if (!settings) return;
    // What is made from now on (the next game's sky and stadium) is filtered the new way.
    gRevarazaApp->SetTextureFilterMode(mInterpolation);
    settings->SetInterpolation(mInterpolation);
    // Mirrors the conversion made on entry: "High", 2 in the row, is stored as 0.
    settings->SetTextureResolution(2 - mTextureResolution);
    // Receives no value, so the new resolution has to be in the settings before this call.
    gRevarazaApp->ChooseTextureResolution();
    // Read when the next game makes its ball and loads its figures.
    settings->SetBallTrail(mBallTrail);
    settings->SetModelRes(mModelRes);
}

void GraphicsOptionsWindow::OnActivate(int id) {
    if (id != BACK) return;
    ApplyGraphicsSettings();
    mNextWindow = SCREEN_OPTIONS;
}
