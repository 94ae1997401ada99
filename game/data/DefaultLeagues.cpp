/*
 * Builds the teams and players of a default league and appends them to a TeamList.
 * GenerateDefaultLeague names and numbers a team, adds it to the list and then fills its slots one
 * by one, with NamedPlayer for a single team and GeneratedPlayer for the others. Both player
 * makers roll skills first and derive a season of statistics from them. Faces and roster names
 * come from gCounters, which carries on from league to league, while the remaining variation comes
 * from gRandom, so the order of the calls decides the result.
 */
#include "game/data/DefaultLeagues.h"

#include <cmath>
#include <new>
#include <string>

#include "framework/nixRandom.h"
#include "game/data/GameDataTables.h"
#include "game/data/TeamList.h"

namespace {

constexpr int kBuiltInNamedTeams = 6;
constexpr int kRosterSize = 60;

// Names of teams 6-45 of every league. 0x92 is the typographic apostrophe of the Windows code
// page the names are drawn in.
constexpr char kDefaultTeamNames[kDefaultLeagueTeamCount - kBuiltInNamedTeams][32] = {
    "Tadpoles", "Jones Construction", "E and E Electric", "John's Furniture", "Bob's Piano Movers",
    "Grave Diggers", "Bill\x92s Grocery", "Tom\x92s Towing", "Ron\x92s Trucking", "Thunderbird Lanes",
    "Zed's Roofing", "Hard Hitters", "Blue Sox", "Stallions", "Sluggers",
    "Joe\x92s Excavating", "Speedsters", "Mud Ducks", "Blues", "Post 199",
    "Rattlers", "Skunks", "Rick\x92s Bank", "Ted\x92s Feed Store", "Bob\x92s Garage",
    "Junkers", "Bombers", "Stinkers", "Bash Brothers", "Stan\x92s Bakery",
    "Strikers", "Hawks", "Tornados", "Tough Guys ", "Flames",
    "Mad Cappers", "Waves", "Stars", "Cobras", "Vick\x92s Consulting",
};

constexpr const char* kMaleRoster[kRosterSize] = {
    "Adam Baker",     "Brian Cole",     "Carl Dietz",      "Dale Evans",    "Eric Fowler",
    "Frank Garza",    "Gary Holt",      "Hank Irwin",      "Ian Jacobs",    "Jack Keller",
    "Kevin Lang",     "Larry Moss",     "Mike Nolan",      "Neil Ortiz",    "Oscar Pratt",
    "Paul Quinn",     "Randy Ross",     "Steve Sauer",     "Tim Tucker",    "Vic Underwood",
    "Walt Vance",     "Zack Wells",     "Al Young",        "Bud Zimmer",    "Chuck Archer",
    "Dave Boone",     "Ed Carver",      "Fred Dalton",     "Glen Easton",   "Hal Finch",
    "Jim Grady",      "Ken Hughes",     "Lou Ingram",      "Matt Jensen",   "Nick Kramer",
    "Pete Lowry",     "Ray Mercer",     "Sam Norris",      "Ted Olsen",     "Vince Parker",
    "Wade Quigley",   "Bart Rhodes",    "Cliff Slater",    "Doug Turner",   "Earl Upton",
    "Gus Vogel",      "Herb Walsh",     "Jerry Yates",     "Kurt Abbott",   "Lyle Brandt",
    "Mel Crane",      "Norm Doyle",     "Phil Emery",      "Russ Flynn",    "Stan Gibbs",
    "Troy Hanson",    "Vern Ivey",      "Wes Jordan",      "Roy Kimball",   "Dean Lyons",
};

constexpr const char* kFemaleRoster[kRosterSize] = {
    "Amy Allen",      "Beth Brooks",    "Carol Chase",     "Dana Drake",    "Ella Ellis",
    "Fay Fisher",     "Gina Gates",     "Holly Hart",      "Iris Ives",     "Jill Judd",
    "Kate Knox",      "Lisa Lane",      "Mary Marsh",      "Nora Nash",     "Olive Oakes",
    "Pam Price",      "Rita Reed",      "Sara Stone",      "Tina Tate",     "Una Vail",
    "Vera Webb",      "Wendy York",     "Ann Avery",       "Becky Bell",    "Cindy Cross",
    "Donna Dunn",     "Erin Eaton",     "Faith Ford",      "Gail Grant",    "Helen Hale",
    "Irene Irby",     "Joan Jewell",    "Karen Kerr",      "Linda Lowe",    "Megan Moore",
    "Nancy Noble",    "Paula Pike",     "Ruth Rowe",       "Sue Shaw",      "Terry Todd",
    "Val Voss",       "Wilma Wade",     "Alice Archer",    "Brenda Blake",  "Connie Cobb",
    "Debra Dean",     "Edna Early",     "Fran Frost",      "Grace Green",   "Heidi Hunt",
    "Jane Joyce",     "Kim Kent",       "Lori Lake",       "Marge Mills",   "Nina North",
    "Peg Porter",     "Rose Rich",      "Sally Swan",      "Tess Thorne",   "Vicki Vine",
};

constexpr const char* kNamedRoster[TeamRecord::kPlayerCount] = {
    "Jake Morvane", "Duke Halvorsen", "Sonny Ramirez", "Moose Kowalski", "Skip Tanaka",
    "Tank Delgado", "Rocco Brennan", "Eddie Lindqvist", "Slim Abernathy", "Butch Okafor",
};

// Fixed looks for the player in the same slot of kNamedRoster; the two tables must stay in the
// same order. Slot 5, for example, has face 0, build 2 and bats left.
struct NamedLooks {
    uint32_t face;
    uint32_t build;
    uint32_t batsLeft;
};

constexpr NamedLooks kNamedLooks[TeamRecord::kPlayerCount] = {
    {24, 0, 0}, {27, 2, 0}, {26, 0, 1}, {30, 2, 0}, {4, 1, 0},
    {0, 2, 1},  {28, 2, 0}, {6, 0, 0},  {9, 1, 0},  {29, 2, 0},
};

struct Counters {
    int face = 0;
    int maleName = 0;
    int femaleName = 0;
};

// Male and female names advance separately, but one face counter serves both sexes. In a co-ed
// team after a reset, slot 0 takes face 0 with the first female name and slot 1 takes face 1 with
// the first male name.
Counters gCounters;

int32_t Draw() { return gRandom.Next(); }

// A season of statistics from the batting skills, stored as season counters only.
void FillDefaultSeason(PlayerRecord& p) {
    int32_t* game = p.mGameCounters;
    // A remainder of 0 gives 30 at-bats, a remainder of 49 gives 79.
    const int32_t atBats = Draw() % 50 + 30;
    // The figure is a batting average in thousandths. A contact skill of 0.5 gives a range of 168,
    // so figures run from 189 to 356; a figure of 250 over 50 at-bats is 12.5, cut to 12 hits. The
    // range is tested because a remainder by zero is undefined.
    const int32_t figureRange = int32_t(std::trunc(p.mSkills[PlayerRecord::SKILL_CONTACT] * 336.0f));
    const int32_t figure = (figureRange > 0 ? Draw() % figureRange : 0) + 189;
    const int32_t hits = int32_t(std::trunc(float(figure) * 0.001f * float(atBats)));
    game[COUNTER_AT_BATS] = atBats;
    game[COUNTER_HITS] = hits;
    game[COUNTER_RBI] = int32_t(std::trunc(p.mSkills[PlayerRecord::SKILL_POWER] * float(hits) * 0.5f));
    // Runs stay below half the hits: 12 hits give 0 to 5. With 0 or 1 hit the half is zero and the
    // draw is skipped.
    game[COUNTER_RUNS] = (hits / 2 > 0) ? Draw() % (hits / 2) : 0;
    game[COUNTER_WALKS] = Draw() % 25;
    // Power 0.5 and 12 hits give 2.4, cut to 2, so the player gets 0 or 1 home runs.
    const int32_t homeRunRange = int32_t(std::trunc(p.mSkills[PlayerRecord::SKILL_POWER] * float(hits) * 0.4f));
    game[COUNTER_HOME_RUNS] = homeRunRange != 0 ? Draw() % homeRunRange : 0;
    // The counters were filled only as a way into the season totals, so they must be added before
    // they are reset.
    p.AddGameStatsToSeason();
    p.ResetGameStats();
}

PlayerRecord* GeneratedPlayer(LeagueKind league, int slot, uint32_t teamId) {
    PlayerRecord* p = new (std::nothrow) PlayerRecord;
    if (!p) return nullptr;
    // Co-rec teams alternate by slot: even slots are female, odd slots male.
    bool male = league == LEAGUE_MENS || (league == LEAGUE_CO_REC && slot % 2 == 1);
    p->mSex = male ? 1 : 0;
    p->mFace = uint32_t(gCounters.face);
    p->mBuild = uint32_t(Draw() % 4);
    p->RandomizeSkills();
    // Reads the contact and power skills, so it has to follow RandomizeSkills.
    FillDefaultSeason(*p);
    // Remainders 0 to 19 of 100 bat left, about one player in five.
    p->mBatsLeft = (Draw() % 100 < 20) ? 1 : 0;
    if (male) {
        p->SetName(kMaleRoster[gCounters.maleName]);
        // After the last roster name the first one is used again, so names repeat from the 61st
        // player of a sex on.
        gCounters.maleName = (gCounters.maleName + 1) % kRosterSize;
    } else {
        p->SetName(kFemaleRoster[gCounters.femaleName]);
        gCounters.femaleName = (gCounters.femaleName + 1) % kRosterSize;
    }
    gCounters.face = (gCounters.face + 1) % kFaceCount;
    // Players are numbered right after their team: team id 100 gives ids 101, 102 and so on by
    // slot.
    p->mId = teamId + uint32_t(slot) + 1;
    return p;
}

// Leaves gCounters alone, so these players use up no face or name of the generated ones. They
// still draw skills and a season from gRandom.
PlayerRecord* NamedPlayer(int slot, uint32_t teamId) {
    PlayerRecord* p = new (std::nothrow) PlayerRecord;
    if (!p) return nullptr;
    p->mSex = 1;
    p->mFace = kNamedLooks[slot].face;
    p->mBuild = kNamedLooks[slot].build;
    p->mBatsLeft = kNamedLooks[slot].batsLeft;
    p->RandomizeSkills();
    FillDefaultSeason(*p);
    p->SetName(kNamedRoster[slot]);
    p->mId = teamId + uint32_t(slot) + 1;
    return p;
}

}  // namespace

// The prefixes are one, two or three spaces, which look alike when drawn but make the strings
// differ. A value outside the enumeration gets the men's prefix.
const char* GetLeaguePrefix(LeagueKind league) {
    switch (league) {
        case LEAGUE_MENS: return " ";
        case LEAGUE_WOMENS: return "  ";
        case LEAGUE_CO_REC: return "   ";
    }
    return " ";
}

void ResetDefaultLeagueCounters() { gCounters = Counters(); }

bool GenerateDefaultLeague(TeamList& list, LeagueKind league) {
    const std::string prefix = GetLeaguePrefix(league);
    for (int i = 0; i < kDefaultLeagueTeamCount; ++i) {
        RefPtr<TeamRecord> team = new (std::nothrow) TeamRecord;
        if (!team) return false;
        if (i < kBuiltInNamedTeams) {
            team->SetName((prefix + GetUniformName(i)).c_str());
            // The built-in teams wear the uniform whose name they carry.
            team->mUniform = uint32_t(i);
        } else {
            team->SetName((prefix + kDefaultTeamNames[i - kBuiltInNamedTeams]).c_str());
            team->mGeneric = 1;
            // Gives uniforms 6 to 30, which leaves the first six to the built-in teams.
            team->mUniform = uint32_t(Draw() % 25 + 6);
        }
        const bool named = league == LEAGUE_MENS && i == 5;
        team->mBuiltIn = 1;
        team->mLeague = league;
        // The id must be set before the slots are filled, since each player's id is computed from
        // it.
        team->mId = list.GetNextFreeId();
        if (!list.Add(team)) return false;
        for (int slot = 0; slot < TeamRecord::kPlayerCount; ++slot) {
            PlayerRecord* player = named ? NamedPlayer(slot, team->mId) : GeneratedPlayer(league, slot, team->mId);
            // The team is already in the list at this point, so a failure leaves it there with
            // only the slots filled so far.
            if (!player) return false;
            list.AddPlayer(team, player, slot);
        }
    }
    return true;
}
