#pragma once
// The field radar at the top right of the game window: the diamond with a dot for every player on
// the field and one for the ball, the ball, strike and out lights and the inning number.

#include <cstdint>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiMath.h"

class MatchState;
class ScreenRect;

class DiamondPanel : public nixControl, public nixScratchImage {
public:
    // Pixels per metre on the ground, and where home plate lies in the picture.
    static constexpr float SCALE = 1.21032f;
    static constexpr int HOME_X = 81, HOME_Y = 111, BALL_DROP = 5;

    enum Picture { BACKGROUND, BALL_DOT, BATTING_DOT, FIELDING_DOT, ACTIVE_DOT, COUNT_LIGHT, DIGIT_0, PICTURE_COUNT = DIGIT_0 + 10 };

    // What the radar shows, read from the match each frame.
    struct View {
        std::vector<Vec3> batters;                  // the batting side's figures on the field
        std::vector<std::pair<Vec3, bool>> fielders;  // the fielding side's figures; true for the active one
        Vec3 ball;
        int32_t balls = 0, strikes = 0, outs = 0, inning = 1;
    };
    // One blit of a picture at a screen point.
    struct Mark {
        int picture;
        int x, y;
    };

    explicit DiamondPanel(const char* text);
    ~DiamondPanel() override;

    // The backing (with the Resolution setting non-zero) and the pictures; a picture that cannot be
    // loaded is left out wherever it would be drawn.
    void Init(int left, int top, int right, int bottom);
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }

    // The marks over the background for a panel whose top-left corner is (left, top), in drawing
    // order: batters, fielders, the ball (over the players), the count lights, the inning digits.
    // 'digitWidths' are the widths of the pictures 0-9.
    static void Plan(const View& view, int left, int top, const int digitWidths[10], std::vector<Mark>& out);
    // The view of the game on screen.
    static void Gather(const MatchState& match, View& view);

    MatchState* mMatch = nullptr;  // the game on screen; set by the game window, not owned
    NiImage* GetPicture(int i) const { return i >= 0 && i < PICTURE_COUNT ? mPictures[i].Get() : nullptr; }

private:
    RefPtr<NiImage> mPictures[PICTURE_COUNT];
    ScreenRect* mBacking = nullptr;
    View mView;
    std::vector<Mark> mMarks;
};
