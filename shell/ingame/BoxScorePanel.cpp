/*
 * Draws the end-of-game summary afresh on each frame from the match itself. Render gathers a
 * column for each squad, Layout turns the two columns into placed texts, and DrawSummary of the
 * base class puts them on the frame. Only mTexts outlives a frame, and it is cleared before each
 * use.
 */
#include "shell/ingame/BoxScorePanel.h"

#include <string>

#include "game/data/PlayerRecord.h"
#include "game/data/TeamRecord.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/Scorebook.h"

BoxScorePanel::BoxScorePanel(const char* text) : SummaryPanel(text) {}

void BoxScorePanel::GatherColumn(const TeamSquad* squad, Column& out) {
    // The reset comes first, so a null squad leaves no team and ten null batters, which Layout
    // skips.
    out = Column();
    if (!squad) return;
    out.team = squad->GetTeam();
    for (int k = 0; k < 10; ++k) {
        const PlayerCharacter* c = squad->GetCharacter(int32_t(squad->GetLineup(k)));
        out.batters[k] = c ? c->GetRecord() : nullptr;
    }
}

void BoxScorePanel::Layout(const Column& left, const Column& right, std::vector<HudText>& out) {
    // The x of each side's columns; the headings below repeat them as plain numbers, so a moved
    // column needs both changed.
    struct Side {
        const Column& column;
        int name, hits, atBats, average;
    } sides[2] = {{left, 4, 148, 166, 186}, {right, 211, 356, 375, 394}};
    out.push_back({sides[0].name, 77, TeamNameText(left.team)});
    out.push_back({sides[1].name, 77, TeamNameText(right.team)});
    out.push_back({150, 77, "H"});
    out.push_back({166, 77, "AB"});
    out.push_back({186, 77, "Avg"});
    out.push_back({358, 77, "H"});
    out.push_back({375, 77, "AB"});
    out.push_back({394, 77, "Avg"});
    for (int k = 0; k < 10; ++k) {
        // Slot 0 lies at y 99 and slot 9 at 297; an empty slot leaves its row blank.
        const int y = 99 + 22 * k;
        for (const Side& s : sides) {
            const PlayerRecord* p = s.column.batters[k];
            if (!p) continue;
            const Scorebook::Line line = Scorebook::LineOf(*p);
            out.push_back({s.name, y, p->GetShortName()});
            out.push_back({s.hits, y, std::to_string(line.hits)});
            out.push_back({s.atBats, y, std::to_string(line.atBats)});
            out.push_back({s.average, y, BoxAverageText(p->GetBattingAverageX1000())});
        }
    }
}

void BoxScorePanel::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFrame || !mMatch || !mTitle) return;
    Column left, right;
    // Squad 1 bats in the top half, so it takes the left column.
    GatherColumn(mMatch->GetTeam(1), left);
    GatherColumn(mMatch->GetTeam(0), right);
    mTexts.clear();
    Layout(left, right, mTexts);
    DrawSummary(renderer, TITLE_X, TITLE_Y, mTexts);
}
