#pragma once
// The three default leagues of 46 teams a first start generates: six built-in teams named after
// the first six uniforms, then forty generic opponents, with players drawn from gRandom.

#include "game/data/TeamRecord.h"

class TeamList;

constexpr int kDefaultLeagueTeamCount = 46;

// The name prefixes that keep equal names of the three leagues apart.
const char* GetLeaguePrefix(LeagueKind league);

// Appends one league's 46 teams to the list, numbered from its next free id. False when a record
// cannot be made; what was made so far stays in the list.
bool GenerateDefaultLeague(TeamList& list, LeagueKind league);

// The next face and the next male and female roster names run on across every generated league
// of a run, from 0 when the program starts. Tests start them over.
void ResetDefaultLeagueCounters();
