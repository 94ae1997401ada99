/*
 * Writes the card's text from the squad's next three batters, each with a batting-order place and
 * average.
 */
#include "shell/ingame/DueUpPanel.h"

void DueUpPanel::Refresh(std::ostream& out) const {
    if (!mSquad) return;
    PlayerRecord* batters[3] = {};
    int32_t slots[3] = {};
    mSquad->GetNextBatters(&batters[0], &slots[0], &batters[1], &slots[1], &batters[2], &slots[2]);
    WriteText(out, batters, slots);
}

void DueUpPanel::WriteText(std::ostream& out, PlayerRecord* const batters[3], const int32_t slots[3]) {
    out << "Due Up:\n";
    out << " \n";
    for (int i = 0; i < 3; ++i) {
        std::string name = batters[i] ? batters[i]->GetShortName() : std::string();
        double average = batters[i] ? batters[i]->GetBattingAverage() : 0.0;
        // Slots count from 0, so slot 8 prints as "9."; a missing or nameless batter gets a single
        // space for a name and keeps the row.
        out << slots[i] + 1 << ". " << (name.empty() ? std::string(" ") : name) << "\n";
        out << "    Avg: " << CardAverageText(average) << "\n";
        out << " \n";
    }
    out << '\0';
}
