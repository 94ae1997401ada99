#pragma once
// The end-of-derby summary in place of the box score: the top ten of the outs limit just played,
// with rank, batter, team and home runs, on the summary frame with a title naming the limit.

#include <vector>

#include "shell/ingame/HudText.h"
#include "shell/ingame/SummaryPanel.h"

class DerbyHighScores;
class GameSession;
class PlayManager;

class DerbyLeaderPanel : public SummaryPanel {
public:
    static constexpr int TITLE_X = 99, TITLE_Y = 7;

    explicit DerbyLeaderPanel(const char* text);
    void Render(float t, float dt) override;

    // The title picture of an outs limit.
    static const char* TitleFor(int outsLimit);
    // The header and the filled rows of one table, bottom-left placed; empty rows stay blank.
    static void Layout(const DerbyHighScores& scores, int table, std::vector<HudText>& out);

    // The derby on screen; set by the game window, not owned.
    PlayManager* mManager = nullptr;
    GameSession* mSession = nullptr;
    const std::vector<HudText>& GetTexts() const { return mTexts; }

private:
    std::vector<HudText> mTexts;
};
