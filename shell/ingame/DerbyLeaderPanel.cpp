/*
 * Shows the high-score table that belongs to the derby's outs limit. Render picks the table from
 * the play manager's limit, Layout turns its filled rows into placed texts, and DrawSummary of the
 * base class draws them.
 */
#include "shell/ingame/DerbyLeaderPanel.h"

#include <string>

#include "game/match/play/PlayManager.h"
#include "game/match/session/DerbyHighScores.h"
#include "game/match/session/GameSession.h"

DerbyLeaderPanel::DerbyLeaderPanel(const char* text) : SummaryPanel(text) {}

const char* DerbyLeaderPanel::TitleFor(int outsLimit) {
    // Limits other than 10 and 15 all get the title for 20.
    if (outsLimit == 10) return "DerbySummary10.bmp";
    if (outsLimit == 15) return "DerbySummary15.bmp";
    return "DerbySummary20.bmp";
}

void DerbyLeaderPanel::Layout(const DerbyHighScores& scores, int table, std::vector<HudText>& out) {
    out.push_back({20, 77, "Name"});
    out.push_back({220, 77, "Team"});
    out.push_back({390, 77, "HR"});
    for (int row = 0; row < DerbyHighScores::ROWS; ++row) {
        char team[DerbyHighScores::TEXT_SIZE], batter[DerbyHighScores::TEXT_SIZE];
        uint32_t homeRuns = 0;
        scores.Get(table, row, team, batter, &homeRuns);
        // An empty batter name marks an unfilled row. Skipping it moves no other row, since y and
        // rank come from the row index: row 2 is "3." at y 141.
        if (!batter[0]) continue;
        const int y = 99 + 21 * row;
        // Leading spaces are passed over so that the team name starts exactly under its heading.
        const char* shownTeam = team;
        while (*shownTeam == ' ') ++shownTeam;
        out.push_back({35, y, batter});
        out.push_back({220, y, shownTeam});
        out.push_back({20, y, std::to_string(row + 1) + "."});
        out.push_back({390, y, std::to_string(homeRuns)});
    }
}

void DerbyLeaderPanel::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFrame || !mManager || !mTitle || !mSession) return;
    mTexts.clear();
    // The session's tables are the program's one image.
    Layout(DerbyHighScores::Shared(), DerbyHighScores::TableForLimit(mManager->GetDerbyOutsLimit()), mTexts);
    DrawSummary(renderer, TITLE_X, TITLE_Y, mTexts);
}
