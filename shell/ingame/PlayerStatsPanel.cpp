#include "shell/ingame/PlayerStatsPanel.h"

void PlayerStatsPanel::Refresh(std::ostream& out) const {
    if (!mPlayer) return;
    const PlayerRecord& p = *mPlayer;
    std::string name = p.GetShortName();
    // A blank keeps an empty name's line, since empty lines are dropped when the text is split.
    out << (name.empty() ? std::string(" ") : name) << "\n";
    out << " \n";
    out << "Avg: " << CardAverageText(p.GetBattingAverage()) << "\n";
    out << "HR: " << p.mSeasonCounters[COUNTER_HOME_RUNS] << "\n";
    out << "RBI: " << p.mSeasonCounters[COUNTER_RBI] << "\n";
    out << "AB: " << p.mSeasonCounters[COUNTER_AT_BATS] << "\n";
    out << "Hits: " << p.mSeasonCounters[COUNTER_HITS] << "\n";
    out << '\0';
}
