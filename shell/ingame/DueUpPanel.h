#pragma once
// The card of the next three batters of the side coming up, with their places in the batting order
// and season averages.

#include "game/field/TeamSquad.h"
#include "shell/ingame/HudCard.h"

class DueUpPanel : public HudCard {
public:
    explicit DueUpPanel(const char* text) : HudCard(text) {}

    void SetSquad(TeamSquad* squad) { mSquad = squad; }
    TeamSquad* GetSquad() const { return mSquad; }

    void Refresh(std::ostream& out) const override;
    bool HasSubject() const override { return bool(mSquad); }

    // The card text for three batters and their line-up slots (0-9).
    static void WriteText(std::ostream& out, PlayerRecord* const batters[3], const int32_t slots[3]);

protected:
    bool CentresBlock() const override { return true; }

private:
    RefPtr<TeamSquad> mSquad;
};
