/*
 * Draws the field radar in three steps on each frame. Gather copies positions and counts from the
 * match into a View, Plan turns the View into a list of picture marks, and Render blits the marks
 * over the background. Plan touches neither match nor renderer; it needs only the digit widths.
 * The order of the list is the order of drawing, so later marks cover earlier ones.
 */
#include "shell/ingame/DiamondPanel.h"

#include <cmath>
#include <cstdio>

#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/BallNode.h"
#include "shell/ingame/HudText.h"
#include "shell/ingame/ScreenRect.h"

namespace {

const char* const kDotNames[] = {"Diamond.bmp", "Red_dot.bmp", "Green_dot.bmp", "Blue_dot.bmp", "Orange_dot.bmp",
                                 "yellow_on_dot.bmp"};

// Third base lies to the left and centre field at the top, so both ground axes are subtracted.
int RadarX(int left, float x) { return left + DiamondPanel::HOME_X - int(std::trunc(x * DiamondPanel::SCALE)); }
// Truncation is toward zero. With z = 10 the product is 12.1, so the dot lies 12 pixels above
// home, at top + 99.
int RadarY(int top, float z) { return top + DiamondPanel::HOME_Y - int(std::trunc(z * DiamondPanel::SCALE)); }

// A count outside 1 to 'most' lights nothing, so a fourth ball or third strike clears its row
// instead of running past it. Lights are 8 pixels apart: a count of 2 gives left + 137 and left +
// 145.
void Lights(int32_t count, int32_t most, int left, int y, std::vector<DiamondPanel::Mark>& out) {
    if (count < 1 || count > most) return;
    for (int i = 0; i < count; ++i) out.push_back({DiamondPanel::COUNT_LIGHT, left + 137 + 8 * i, y});
}

}  // namespace

DiamondPanel::DiamondPanel(const char* text) : nixControl(text) {}

DiamondPanel::~DiamondPanel() { delete mBacking; }

void DiamondPanel::Init(int left, int top, int right, int bottom) {
    SetRect(left, top, right, bottom);
    if (HudPanelsOn()) {
        mBacking = new ScreenRect(left, top, right - left, bottom - top);
        mBacking->Show(true);
    }
    // The names must stand in the order of the Picture enum up to DIGIT_0, as the index is shared.
    for (int i = 0; i < DIGIT_0; ++i) mPictures[i] = LoadHudPicture(kDotNames[i]);
    for (int d = 0; d < 10; ++d) {
        char name[16];
        std::snprintf(name, sizeof name, "%d.bmp", d);
        mPictures[DIGIT_0 + d] = LoadHudPicture(name);
    }
}

void DiamondPanel::Plan(const View& view, int left, int top, const int digitWidths[10], std::vector<Mark>& out) {
    for (const Vec3& p : view.batters) out.push_back({BATTING_DOT, RadarX(left, p.x), RadarY(top, p.z)});
    for (const auto& [p, active] : view.fielders)
        out.push_back({active ? ACTIVE_DOT : FIELDING_DOT, RadarX(left, p.x), RadarY(top, p.z)});
    // The ball sits BALL_DROP pixels lower than a player's dot at the same spot.
    out.push_back({BALL_DOT, RadarX(left, view.ball.x), RadarY(top, view.ball.z) + BALL_DROP});
    Lights(view.balls, 3, left, top + 95, out);
    Lights(view.strikes, 2, left, top + 83, out);
    Lights(view.outs, 3, left, top + 107, out);
    // The inning's digits end at x 41, drawn from the last one leftward.
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", view.inning);
    int x = left + 41;
    // At most the last two digits are drawn, so inning 112 would show 12. With digits 7 pixels
    // wide, inning 12 puts the 2 at left + 34 and the 1 at left + 27. A minus sign ends the loop.
    for (int i = n - 1; i >= 0 && i >= n - 2; --i) {
        int d = digits[i] - '0';
        if (d < 0 || d > 9) break;
        x -= digitWidths[d];
        out.push_back({DIGIT_0 + d, x, top + 93});
    }
}

void DiamondPanel::Gather(const MatchState& match, View& view) {
    view.batters.clear();
    view.fielders.clear();
    // Half 0 is the top of the inning, when squad 1 bats; the other squad fields.
    const int batting = match.GetHalf() == 0 ? 1 : 0;
    if (TeamSquad* squad = match.GetTeam(batting)) {
        for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
            PlayerCharacter* c = squad->GetCharacter(i);
            // Benched batters are hidden and have no dot.
            if (!c || c->GetAppCulled()) continue;
            Vec3 p;
            c->GetBatterRootPosition(p);
            view.batters.push_back(p);
        }
    }
    if (TeamSquad* squad = match.GetTeam(1 - batting)) {
        const PlayerCharacter* active = squad->GetActiveCharacter();
        for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
            PlayerCharacter* c = squad->GetCharacter(i);
            if (!c || c->GetAppCulled()) continue;
            Vec3 p;
            c->GetFielderRootPosition(p);
            view.fielders.push_back({p, c == active});
        }
    }
    // Without a ball its dot is still drawn, at home plate, because the zero vector maps to HOME_X
    // and HOME_Y.
    view.ball = match.GetBall() ? match.GetBall()->GetWorldTranslate() : Vec3::ZERO;
    view.balls = match.GetBalls();
    view.strikes = match.GetStrikes();
    view.outs = match.GetOuts();
    view.inning = match.GetInning();
}

void DiamondPanel::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer) return;
    if (NiImage* background = mPictures[BACKGROUND])
        renderer->Blit(background, 0, mRight - mLeft, 0, mBottom - mTop, mLeft, mTop, mBacking ? 1 : 0);
    if (!mMatch) return;
    Gather(*mMatch, mView);
    int widths[10];
    // A digit whose picture is missing counts as zero wide, so its neighbour closes the gap.
    for (int d = 0; d < 10; ++d) widths[d] = mPictures[DIGIT_0 + d] ? mPictures[DIGIT_0 + d]->GetWidth() : 0;
    mMarks.clear();
    Plan(mView, mLeft, mTop, widths, mMarks);
    for (const Mark& m : mMarks) {
        NiImage* picture = mPictures[m.picture];
        if (!picture) continue;
        // The ball and the digits are drawn whole; player dots and count lights use just the
        // top-left 6 by 6 pixels of their pictures.
        bool whole = m.picture == BALL_DOT || m.picture >= DIGIT_0;
        renderer->Blit(picture, 0, whole ? picture->GetWidth() : 6, 0, whole ? picture->GetHeight() : 6, m.x, m.y, 1);
    }
}
