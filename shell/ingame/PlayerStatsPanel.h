#pragma once
// The card of the batter who has just come up: short name over the rule, then his season average,
// home runs, runs batted in, at-bats and hits.

#include "game/data/PlayerRecord.h"
#include "shell/ingame/HudCard.h"

class PlayerStatsPanel : public HudCard {
public:
    explicit PlayerStatsPanel(const char* text) : HudCard(text) {}

    // The player shown; the game window marks the card dirty with each new batter.
    void SetPlayer(PlayerRecord* player) { mPlayer = player; }
    PlayerRecord* GetPlayer() const { return mPlayer; }

    void Refresh(std::ostream& out) const override;
    bool HasSubject() const override { return bool(mPlayer); }

private:
    RefPtr<PlayerRecord> mPlayer;
};
