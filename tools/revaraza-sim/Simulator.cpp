/*
 * Plays whole games from a seed with nothing drawn, checks that each result is consistent, and
 * prints it as text or JSON. Open has to succeed before a game is played: it loads the teams and
 * puts this object's reader, caches and settings into process-wide slots, which the destructor
 * empties again. Both ways of playing seed the shared random generator and gather the play
 * manager's events through a Tally into a plain result struct; except in off-screen mode, they
 * advance the play in fixed steps. The check and format functions work from that struct alone,
 * plus the options for the derby's outs.
 */
#include "tools/revaraza-sim/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "framework/nixDataFile.h"
#include "framework/nixRandom.h"
#include "framework/uDBFilePtr.h"
#include "game/data/DefaultLeagues.h"
#include "game/data/TeamDatabase.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/Scorebook.h"
#include "game/match/play/StadiumPlayField.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/session/GameSession.h"
#include "platform/PlatformCodePage.h"

namespace fs = std::filesystem;

namespace {

struct ModeName {
    const char* name;
    int32_t mode;
};
// Read in both directions: ParseSimOptions turns a name into its mode, and SimModeName turns a
// mode back into its name.
const ModeName kModes[] = {{"single", PlayManager::PLAY_COMPUTER_COMPUTER},
                           {"derby", PlayManager::PLAY_DERBY_BOTH},
                           {"derby-target", PlayManager::PLAY_DERBY_TARGET},
                           {"off-screen", PlayManager::PLAY_OFFSCREEN},
                           {"tournament", SIM_TOURNAMENT}};

// A whole decimal number within [low, high].
bool ParseNumber(const char* text, long low, long high, long& out) {
    // strtol gives 0 for an empty string and leaves 'end' on the terminator, so without this test
    // "" would be accepted as 0.
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // A character left at 'end' rejects input such as "12x". On any failure 'out' keeps its old
    // value.
    if (errno || *end || v < low || v > high) return false;
    out = v;
    return true;
}

// Drops leading spaces and keeps trailing ones. A null name and a name of nothing but spaces both
// give an empty string.
std::string Trimmed(const char* name) {
    std::string s = name ? name : "";
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// What a game reports as it goes: the play endings, the pitches, the halves and the strike-outs.
class Tally : public PlayListener {
public:
    // Keeps a reference, so the manager has to outlive the tally. Both users create the manager
    // first.
    explicit Tally(PlayManager& manager) : mManager(manager) {}
    void ShowScoreboard(float) override {
        // The outs count at the moment of the call becomes one entry in 'halves'. A last half that
        // ends without this call is added by the play loops afterwards.
        if (MatchState* s = mManager.GetMatchState()) halves.push_back(s->GetOuts());
    }
    void OnPlayEnded(PlayEnd how) override {
        ++ends[how];
        ++plays;
        // Restarts the stall watch: the play loops compare the clock with this time.
        lastEnd = now;
        // The outs of the play that just ended are sorted here: exactly two make a double play,
        // three or more a triple play. The counter then returns to zero for the next play.
        if (outsThisPlay == 2) ++doublePlays;
        if (outsThisPlay >= 3) ++triplePlays;
        outsThisPlay = 0;
    }
    void OnOut(PlayOut how) override {
        ++outs[how];
        // A strike-out is called after its pitch's play has ended.
        if (how != PLAY_OUT_STRIKE) ++outsThisPlay;
    }
    void OnStrikeOut(PlayerCharacter* batter) override {
        // Keyed by the player's record, because FillSide looks the count up again with the record
        // pointers it gets from the team.
        if (batter) ++strikeOuts[batter->GetRecord()];
    }
    void OnPitchReleased() override { ++pitches; }

    PlayManager& mManager;
    std::vector<int32_t> halves;
    int32_t ends[PLAY_END_COUNT] = {};
    int32_t outs[PLAY_OUT_COUNT] = {};
    int32_t outsThisPlay = 0, doublePlays = 0, triplePlays = 0;
    int32_t plays = 0, pitches = 0;
    std::map<const PlayerRecord*, int32_t> strikeOuts;
    // 'now' is set by the play loop before each update, so that OnPlayEnded can stamp 'lastEnd'
    // without a clock of its own.
    double now = 0.0, lastEnd = 0.0;
};

// Copies the counts by kind and the multiple plays. The totals of pitches and plays are copied by
// the callers.
void TakeTally(const Tally& tally, SimGame& game) {
    for (int i = 0; i < PLAY_END_COUNT; ++i) game.ends[i] = tally.ends[i];
    for (int i = 0; i < PLAY_OUT_COUNT; ++i) game.outs[i] = tally.outs[i];
    game.doublePlays = tally.doublePlays;
    game.triplePlays = tally.triplePlays;
}

// Builds a team's player table after a game. Batting figures come from the player records through
// Scorebook, strike-outs from the tally, and the team's hits are the sum over its players. Runs
// and the line score are left alone, as the callers set them before this. A null team gives an
// empty name and no players.
void FillSide(SimSide& side, TeamRecord* team, const Tally& tally) {
    side.team = team ? Trimmed(team->GetName()) : std::string();
    side.hits = 0;
    side.players.clear();
    if (!team) return;
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i) {
        const PlayerRecord* p = team->GetPlayer(i);
        if (!p) continue;
        SimPlayer row;
        row.name = p->GetName();
        const Scorebook::Line line = Scorebook::LineOf(*p);
        row.ab = line.atBats;
        row.h = line.hits;
        row.r = line.runs;
        row.rbi = line.runsBattedIn;
        row.hr = line.homeRuns;
        row.bb = line.walks;
        auto so = tally.strikeOuts.find(p);
        // A batter who never struck out has no entry in the map, and that counts as 0.
        row.so = so == tally.strikeOuts.end() ? 0 : so->second;
        side.hits += row.h;
        side.players.push_back(row);
    }
}

// The stadium a game is set up in: the generated park of its level and field, as on screen, or
// the flat field when asked for. The play manager's default (the flat field) comes back after.
class StadiumChoice {
public:
    explicit StadiumChoice(bool flat) { PlayManager::SetStadiumMaker(flat ? nullptr : &StadiumPlayField::Make); }
    ~StadiumChoice() { PlayManager::SetStadiumMaker(nullptr); }
    // A copy would put the default maker back when it was destroyed, while the first object was
    // still meant to be in force.
    StadiumChoice(const StadiumChoice&) = delete;
    StadiumChoice& operator=(const StadiumChoice&) = delete;
};

// The game's text (code page 1252) as a JSON string, in UTF-8.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // The text is converted before it is escaped, so the loop sees UTF-8 bytes. They are read as
    // unsigned because bytes from 0x80 up could be negative as plain char and would then fall into
    // the control-character branch.
    for (unsigned char c : Cp1252ToUtf8(text)) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            out += e;
        } else out += char(c);
    }
    return out + "\"";
}

// Three halves of 3, 3 and 2 outs become [3,3,2], and an empty list becomes [].
std::string JsonInts(const std::vector<int32_t>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(v[i]);
    }
    out += ']';
    return out;
}

std::string JsonSide(const SimSide& s) {
    std::string out = "{\"team\":" + JsonString(s.team) + ",\"runs\":" + std::to_string(s.runs) +
                      ",\"hits\":" + std::to_string(s.hits) + ",\"line\":" + JsonInts(s.line) + ",\"players\":[";
    for (size_t i = 0; i < s.players.size(); ++i) {
        const SimPlayer& p = s.players[i];
        // The buffer takes just the seven numbers and their keys. The name is joined on as a
        // string, so a long name cannot cut the row short and break the JSON.
        char row[256];
        std::snprintf(row, sizeof row,
                      ",\"ab\":%d,\"h\":%d,\"r\":%d,\"rbi\":%d,\"hr\":%d,\"bb\":%d,\"so\":%d}", p.ab, p.h, p.r, p.rbi,
                      p.hr, p.bb, p.so);
        out += (i ? ",{\"name\":" : "{\"name\":") + JsonString(p.name) + row;
    }
    return out + "]}";
}

}  // namespace

// A mode that is not in the table gives "?", never null, so the result can go straight into a
// format string.
const char* SimModeName(int32_t mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode) return m.name;
    return "?";
}

// The ranges written here repeat the ones ParseSimOptions tests, so a change to either has to be
// made in both.
const char* const kSimUsage =
    "usage: revaraza-sim [--seed N] [--games K] [--mode single|derby|derby-target|off-screen|tournament] "
    "[--level 0-3] [--field 0-2|flat] [--league 0-2] [--teams A,B] [--outs 10|15|20] [--json] "
    "[--high-scores FILE] [--team-file FILE] [--help]\n";

// Returns 0 when every argument was understood, or 2 with the reason in 'error'. 'out' starts from
// the defaults, and after a failure it holds whatever was read before the bad argument. When an
// option is given twice, the later one wins.
int32_t ParseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error) {
    out = SimOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The two options without a value are handled first, so that the argument after them is
        // not swallowed.
        if (option == "--json") {
            out.json = true;
            continue;
        }
        if (option == "--help") {
            out.help = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool known = option == "--seed" || option == "--games" || option == "--mode" || option == "--level" ||
                           option == "--field" || option == "--league" || option == "--teams" || option == "--outs" ||
                           option == "--high-scores" || option == "--team-file";
        // Tested before the missing value, so that an unknown option at the end of the line is
        // reported as unknown and not as lacking a value.
        if (!known) {
            error = "unknown option '" + option + "'";
            return 2;
        }
        if (!value) {
            error = option + " needs a value";
            return 2;
        }
        // Steps over the value. Whatever follows the option is taken as its value, even text that
        // starts with dashes: "--team-file --json" names a file called --json.
        ++i;
        long v = 0;
        if (option == "--seed") {
            // The comma operator stores the message first and then returns 2. The same form is
            // used for the options below.
            if (!ParseNumber(value, 0, 0x7FFFFFFF, v)) return error = "--seed must be a number from 0 to 2147483647", 2;
            out.seed = uint32_t(v);
        } else if (option == "--games") {
            if (!ParseNumber(value, 1, 100000, v)) return error = "--games must be a number from 1 to 100000", 2;
            out.games = int32_t(v);
        } else if (option == "--level") {
            if (!ParseNumber(value, 0, 3, v)) return error = "--level must be 0 to 3", 2;
            out.level = int32_t(v);
        } else if (option == "--field") {
            if (std::strcmp(value, "flat") == 0) {
                // "flat" and a field number cancel each other, so after "--field flat --field 2"
                // the game uses field 2 with its generated park.
                out.flatField = true;
                out.field = 0;
            } else {
                if (!ParseNumber(value, 0, 2, v)) return error = "--field must be 0 to 2 or flat", 2;
                out.field = int32_t(v);
                out.flatField = false;
            }
        } else if (option == "--league") {
            if (!ParseNumber(value, 0, 2, v)) return error = "--league must be 0 to 2", 2;
            out.league = int32_t(v);
        } else if (option == "--outs") {
            // The range and the multiple of five together leave exactly 10, 15 and 20; 12 is in
            // range, but 12 % 5 is 2.
            if (!ParseNumber(value, 10, 20, v) || v % 5 != 0) return error = "--outs must be 10, 15 or 20", 2;
            out.outs = int32_t(v);
        } else if (option == "--mode") {
            bool found = false;
            for (const ModeName& m : kModes)
                if (std::strcmp(value, m.name) == 0) out.mode = m.mode, found = true;
            if (!found) return error = std::string("unknown mode '") + value + "' (single, derby, derby-target, off-screen, tournament)", 2;
        } else if (option == "--high-scores") {
            if (!*value) return error = "--high-scores wants a file", 2;
            out.highScores = value;
        } else if (option == "--team-file") {
            if (!*value) return error = "--team-file wants a file", 2;
            out.teamFile = value;
        } else if (option == "--teams") {
            const char* comma = std::strchr(value, ',');
            // Rejects a value with no comma, with nothing before it or with nothing after it. The
            // split is at the first comma, so "A,B,C" gives visitors "A" and home "B,C".
            if (!comma || comma == value || !comma[1])
                return error = "--teams wants two team names, visitors first: --teams A,B", 2;
            out.visitors.assign(value, comma);
            out.home = comma + 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- the data

Simulator::Simulator() = default;

Simulator::~Simulator() {
    // Without this flag the globals were not touched by this object, so there is nothing to take
    // back.
    if (!mOpen) return;
    PlayerModel::SetPoseOnDemand(false);
    ClearAnimationLibrary();
    gGameServices.settings = nullptr;
    gGameServices.textureCache = nullptr;
    // A freshly built GameServices supplies the default filter mode, so the value is not repeated
    // here.
    gGameServices.textureFilterMode = GameServices{}.textureFilterMode;
    mTextures.Clear();
    // The shared model cache and the file reader both lead back to members of this object, so they
    // are detached before those members are destroyed.
    nixModelCache::SetShared(nullptr);
    nixSetDataFileReader(nullptr);
}

bool Simulator::Open(const fs::path& data, std::string& error) {
    const std::string dir = data.string() + "/";
    std::error_code ec;
    // With an error_code, exists does not throw; a path that cannot be examined counts as missing
    // data.
    if (!fs::exists(data / "qvt.db", ec)) {
        error = "no stand-in data in " + data.string() + " (run revaraza-data --out " + data.string() + ")";
        return false;
    }
    for (uDBLoader* l : {&mMain, &mUpdate}) l->SetDirectory(dir.c_str());
    mMain.Open((dir + "qvt.db").c_str());
    mUpdate.Open((dir + "qvt11.db").c_str());
    // Lets the engine's data reads find their files through this object's two loaders. The
    // callback gets the bytes between Lock and Unlock, so it has to finish with them before it
    // returns. The lambda captures 'this', which is why the destructor removes it. A name that is
    // not found returns false without calling 'use'.
    nixSetDataFileReader([this](const char* name, uDBLoader* loader, const nixDataFileUse& use) {
        uint32_t size = 0;
        uDBFilePtr* p = uDBGetFromLoaders(name, &size, loader, &mMain, &mUpdate);
        if (!p) return false;
        use(static_cast<const uint8_t*>(p->Lock()), size);
        p->Unlock();
        p->Release();
        return true;
    });
    nixModelCache::SetShared(&mModels);
    // The scene a caller may have given the road stays; the simulator adds what it owns.
    GameServices& services = gGameServices;
    services.settings = &mSettings;
    services.textureFilterMode = 1;
    services.textureCache = &mTextures;
    // Set as soon as the globals are in place and before the teams are loaded, so that the
    // destructor still clears them if a later step fails.
    mOpen = true;
    // Nothing draws the figures: each is posed only when the play reads one of its posed nodes.
    PlayerModel::SetPoseOnDemand(true);
    ClearAnimationLibrary();
    LoadAnimationLibrary(nullptr, nullptr);

    // A team file that is absent, does not open or holds no teams leads to the generated leagues
    // below.
    if (fs::exists(data / "qvt.asa", ec)) {
        RefPtr<TeamDatabase> database = new TeamDatabase;
        if (database->Open((data / "qvt.asa").c_str())) mTeams = database->GetTeamList();
    }
    if (!mTeams || mTeams->Count() == 0) {
        // The default leagues as the game generates them when it has no team file.
        const uint32_t state = gRandom.GetState();
        gRandom.Seed(0);
        ResetDefaultLeagueCounters();
        mTeams = new TeamList;
        for (LeagueKind league : {LEAGUE_MENS, LEAGUE_WOMENS, LEAGUE_CO_REC})
            if (!GenerateDefaultLeague(*mTeams, league)) {
                error = "the default leagues could not be made";
                return false;
            }
        gRandom.SetState(state);
    }
    return true;
}

RefPtr<TeamRecord> Simulator::LeagueTeam(int32_t league, int32_t i) const {
    // The && order matters, because 'i' counts down just for teams of the wanted league. With i =
    // 1 the first match compares 1 with 0 and lowers it, and the second match compares 0 with 0
    // and is returned. A league with too few teams gives null, as does a missing list.
    for (int k = 0; mTeams && k < mTeams->Count(); ++k) {
        TeamRecord* team = mTeams->At(k);
        if (team && int32_t(team->mLeague) == league && i-- == 0) return team;
    }
    return nullptr;
}

// Leading spaces are ignored on both sides, but case and the rest of the name have to match
// exactly. The first match is returned, or null when there is none.
RefPtr<TeamRecord> Simulator::FindTeam(int32_t league, const std::string& name) const {
    for (int k = 0; mTeams && k < mTeams->Count(); ++k) {
        TeamRecord* team = mTeams->At(k);
        if (team && int32_t(team->mLeague) == league && Trimmed(team->GetName()) == Trimmed(name.c_str())) return team;
    }
    return nullptr;
}

// ---------------------------------------------------------------- a game

bool Simulator::Play(const SimOptions& options, uint32_t seed, SimGame& out) {
    // False means that a team was missing, the setup failed or the high scores could not be saved.
    // A stalled or endless game still returns true, so callers have to look at 'failure' as well,
    // as CheckSimGame does.
    out = SimGame{};
    out.seed = seed;
    out.mode = options.mode;
    const auto wallStart = std::chrono::steady_clock::now();
    // Without names, the league's first team visits and its second is at home.
    RefPtr<TeamRecord> visitors = options.visitors.empty() ? LeagueTeam(options.league, 0)
                                                           : FindTeam(options.league, options.visitors);
    RefPtr<TeamRecord> home = options.home.empty() ? LeagueTeam(options.league, 1) : FindTeam(options.league, options.home);
    if (!visitors || !home) {
        out.failure = "a team is missing from the league";
        return false;
    }
    // Each game starts from fresh counters and the seed alone, whatever was played before it.
    for (TeamRecord* team : {visitors.Get(), home.Get()})
        for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
            if (PlayerRecord* p = team->GetPlayer(i)) p->ResetGameStats();
    // The seed is set before the derby's draws and the setup, so that those also follow from it.
    gRandom.Seed(seed);
    TeamSquad::SetRoleMakers(nullptr, nullptr);

    PlayManager manager;
    Tally tally(manager);
    manager.SetListener(&tally);
    manager.SetComputerOnly(true);
    // The narrator without a sound channel: its queue runs as in a game, and every cue is counted.
    Announcer announcer;
    // Adds one to the clip's count at each cue. The observer writes straight into the caller's
    // result.
    announcer.SetCueObserver([&out](const char* name, float) { ++out.clips[name]; });
    manager.SetAnnouncer(&announcer);
    int32_t result = 0;
    // Has to exist before the setup calls below, since the setup is what builds the stadium.
    const StadiumChoice stadium(options.flatField);
    if (options.mode == PlayManager::PLAY_DERBY_BOTH || options.mode == PlayManager::PLAY_DERBY_TARGET) {
        // The derby setup takes the place of the choice and not the number of outs: 10 is 0, 15 is
        // 1 and 20 is 2.
        const int32_t outsChoice = options.outs == 10 ? 0 : options.outs == 15 ? 1 : 2;
        result = manager.SetupDerby(options.mode, home, visitors, int32_t(gRandom.Next() % 10),
                                    int32_t(gRandom.Next() % 10), 0, options.level, outsChoice);
    } else {
        result = manager.Setup(options.mode, home, visitors, options.field, options.level);
    }
    if (result != 0) {
        manager.Shutdown();
        out.failure = "the game could not be set up";
        return false;
    }

    double t = 0.0;
    // An off-screen game is not stepped here: its scores are read in the other branch, and its
    // clock stays at 0.
    if (options.mode != PlayManager::PLAY_OFFSCREEN) {
        MatchState* match = manager.GetMatchState();
        match->mTime = 0.0f;
        manager.Begin();
        // A game of the longest sort ends well within this; beyond it something has gone round.
        const double limit = 6.0 * 3600.0;
        // Either flag ends the loop. Which one was set matters afterwards, when the last half is
        // closed.
        while (!manager.IsGameOver() && !match->mGameOver) {
            // The sum is kept in double and narrowed for each call, so that rounding does not pile
            // up in a float. The tally's clock is set before the update, so that a play ending
            // inside it gets the current time.
            t += STEP;
            tally.now = t;
            match->mTime = float(t);
            match->mFrameDelta = STEP;
            // The hook runs before the update and so sees the state in which the step starts.
            if (mFrameHook) mFrameHook(manager, float(t), STEP);
            manager.Update(float(t), STEP);
            announcer.Update(float(t), STEP);
            // 'lastEnd' starts at 0, so the first play has the same time limit as the later ones.
            if (t - tally.lastEnd > STALL_SECONDS) {
                char why[160];
                std::snprintf(why, sizeof why, "stalled: no play ended for %.0f s (inning %d, half %d, outs %d)",
                              STALL_SECONDS, match->GetInning(), match->GetHalf(), match->GetOuts());
                out.failure = why;
                break;
            }
            // Catches a game whose plays keep ending while the game does not, which the stall test
            // cannot see.
            if (t > limit) {
                out.failure = "the game did not end within six hours of play";
                break;
            }
        }
        out.halves = tally.halves;
        // A game that ends inside a half (a walk-off, or the derby's last batter) closes that half here.
        if (!match->mGameOver || manager.IsDerby()) {
            // With mGameOver unset the last half has not been reported, so its outs are added
            // here. Outside the derby, a game that stops in half 1, the home side's, is marked as
            // a walk-off. A stalled game comes this way too, but its failure text is what the
            // check returns.
            if (!match->mGameOver) {
                out.halves.push_back(match->GetOuts());
                out.walkOff = !manager.IsDerby() && match->GetHalf() == 1;
            }
        }
        // The target derby has one batting side, and CheckSimGame expects exactly one entry for
        // it.
        if (options.mode == PlayManager::PLAY_DERBY_TARGET && out.halves.size() > 1)
            out.halves.erase(out.halves.begin() + 1, out.halves.end());
        // Rounds up, so that an inning in which just the visitors batted still counts: 13 halves
        // give 14 / 2 = 7, and 14 halves give 15 / 2 = 7 as well.
        out.innings = int32_t((out.halves.size() + 1) / 2);
        if (manager.IsDerby()) out.innings = 1;
        // Innings are numbered from 1 in the match state. In these calls side 0 is the visitors
        // and side 1 the home team.
        for (int32_t inning = 1; inning <= out.innings; ++inning) {
            out.visitors.line.push_back(match->GetInningRuns(0, inning));
            out.home.line.push_back(match->GetInningRuns(1, inning));
        }
        out.visitors.runs = match->GetScore0();
        out.home.runs = match->GetScore1();
    } else {
        int32_t side0 = 0, side1 = 0;
        // The manager's own sides run the other way: its side 0 is the home team, as in the setup
        // call, where home is passed first.
        manager.GetScores(side0, side1);
        out.home.runs = side0;
        out.visitors.runs = side1;
    }
    FillSide(out.visitors, visitors, tally);
    FillSide(out.home, home, tally);
    out.winner = out.home.runs > out.visitors.runs ? "home" : out.visitors.runs > out.home.runs ? "visitors" : "tie";
    out.pitches = tally.pitches;
    out.plays = tally.plays;
    TakeTally(tally, out);
    out.simSeconds = t;
    bool recorded = true;
    if (manager.IsDerby()) {
        // Side 1 is the visitors here too, so its batter goes to them.
        DerbyHighScores::Result side1, side0;
        if (GameSession::DerbyResults(manager, side1, side0)) {
            out.visitors.batter = side1.player;
            out.home.batter = side0.player;
        }
        // A stalled derby has no result to keep.
        if (!options.highScores.empty() && out.failure.empty()) {
            std::string error;
            // A failed save makes Play return false, but the rest of the result is already filled
            // in and stays.
            recorded = GameSession::RecordDerbyScores(manager, options.highScores, &error);
            if (!recorded) out.failure = "the high scores were not saved: " + error;
        }
    }
    // The tally and the announcer are locals declared after the manager, so they are destroyed
    // before it. It must not keep pointers to them.
    manager.SetListener(nullptr);
    manager.SetAnnouncer(nullptr);
    manager.Shutdown();
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return recorded;
}

// ---------------------------------------------------------------- a tournament

namespace {

// The bracket game's record as the report shows it.
SimBracketGame BracketRow(const GameSession& session, int32_t level, int32_t game, bool onScreen) {
    SimBracketGame row;
    row.level = level;
    row.game = game;
    // Records are stored level by level, so with seven games to a level, game 2 of level 1 is
    // number 7 * 1 + 2 = 9.
    const BracketGame* record = session.GetBracketGame(GameSession::GAMES_PER_LEVEL * level + game);
    // Without a record the row carries its level and game number, and the other fields keep their
    // defaults.
    if (!record) return row;
    row.first = Trimmed(record->GetFirstTeam() ? record->GetFirstTeam()->GetName() : "");
    row.second = Trimmed(record->GetSecondTeam() ? record->GetSecondTeam()->GetName() : "");
    record->GetScores(row.firstScore, row.secondScore);
    row.played = record->IsPlayed();
    row.onScreen = onScreen;
    return row;
}

}  // namespace

// Plays one game of each round in steps and takes the other results from the session's bracket.
// False means that the tournament never started; once it is under way the result is true even if a
// game failed, and the reason is in 'failure'.
bool Simulator::PlayTournament(const SimOptions& options, uint32_t seed, SimTournament& out) {
    out = SimTournament{};
    out.seed = seed;
    const auto wallStart = std::chrono::steady_clock::now();
    RefPtr<TeamDatabase> database;
    RefPtr<TeamList> teams = mTeams;
    // With a team file, the teams come from its database and the session is given that database.
    // Without one, the teams loaded by Open are used and the session gets a null database.
    if (!options.teamFile.empty()) {
        database = new TeamDatabase;
        if (!database->Open(options.teamFile.c_str())) {
            out.failure = "the team file " + options.teamFile + " cannot be opened";
            return false;
        }
        teams = database->GetTeamList();
    }
    TeamRecord* player = nullptr;
    // Takes the first team of the league that is not marked generic and, if a home name was given,
    // bears that name. The visitors' name is not used in a tournament.
    for (int k = 0; teams && k < teams->Count() && !player; ++k) {
        TeamRecord* team = teams->At(k);
        if (!team || int32_t(team->mLeague) != options.league || team->mGeneric) continue;
        if (options.home.empty() || Trimmed(team->GetName()) == Trimmed(options.home.c_str())) player = team;
    }
    if (!player) {
        out.failure = "no team of the league to play the tournament";
        return false;
    }
    out.team = Trimmed(player->GetName());
    // The seed comes before the opponents and then the field are drawn, so the order of these
    // draws is part of what a seed means. Moving one changes every tournament.
    gRandom.Seed(seed);
    TeamSquad::SetRoleMakers(nullptr, nullptr);
    RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
    if (!GameSession::DrawTournamentField(*teams, options.league, player, slots)) {
        out.failure = "the league has fewer than 28 opponent teams";
        return false;
    }
    // The field is drawn from the seed, so the --field number has no effect here; "flat" still
    // selects the flat stadium.
    out.field = int32_t(gRandom.Next() % 3);

    const StadiumChoice stadium(options.flatField);
    RefPtr<GameSession> session = new GameSession;
    session->SetTeamDatabase(database);
    session->SetComputerOnly(true);
    if (session->StartGame(GAME_TOURNAMENT, slots, out.field, 0) != 0) {
        out.failure = "the tournament could not be started";
        return false;
    }
    SimOptions single = options;
    single.mode = PlayManager::PLAY_COMPUTER_COMPUTER;
    // One clock for the whole tournament: the match clock never moves back.
    double t = double(session->GetMatchClock());
    bool levelDone = false;
    // Each pass plays one round. A failure recorded by a pass ends the loop before the next.
    while (out.failure.empty() && !levelDone) {
        // The session has to move on before its position is read, on the first pass as well.
        session->NextTournamentPosition();
        const int32_t p = session->GetTournamentPosition();
        if (p < 0 || p >= GameSession::TOURNAMENT_OVER) break;
        // Three rounds make a level, so position 5 is level 1, round 2, which is that level's
        // final.
        const int32_t level = p / 3, round = p % 3;
        out.lastLevel = level;
        out.lastRound = round;
        if (session->StartTournamentGame() != 0) {
            out.failure = "the game at position " + std::to_string(p) + " could not be built";
            break;
        }
        // Taken after StartTournamentGame, which builds the game. This pointer and 'match' are not
        // to be used after ReleasePlayManagers below.
        PlayManager* manager = session->GetPlayManager();
        Tally tally(*manager);
        session->SetListener(&tally);
        MatchState* match = manager->GetMatchState();
        SimGame game;
        game.seed = seed;
        game.mode = PlayManager::PLAY_COMPUTER_COMPUTER;
        const auto gameWallStart = std::chrono::steady_clock::now();
        const double start = t;
        // The clock runs on from the game before, so 'lastEnd' cannot stay at 0 as it does in
        // Play: a game starting late in the tournament would be called stalled at its first step.
        tally.now = tally.lastEnd = t;
        session->Update(float(t), 0.00001f);
        while (!manager->IsGameOver()) {
            t += STEP;
            tally.now = t;
            if (mFrameHook) mFrameHook(*manager, float(t), STEP);
            session->Update(float(t), STEP);
            if (t - tally.lastEnd > STALL_SECONDS) {
                game.failure = "stalled: no play ended for " + std::to_string(int(STALL_SECONDS)) + " s";
                break;
            }
        }
        // The game over, the session took the round's results and paired the next.
        game.halves = tally.halves;
        // Closes an unreported last half in the same way as Play does.
        if (!match->mGameOver) {
            game.halves.push_back(match->GetOuts());
            game.walkOff = match->GetHalf() == 1;
        }
        game.innings = int32_t((game.halves.size() + 1) / 2);
        for (int32_t inning = 1; inning <= game.innings; ++inning) {
            game.visitors.line.push_back(match->GetInningRuns(0, inning));
            game.home.line.push_back(match->GetInningRuns(1, inning));
        }
        game.visitors.runs = match->GetScore0();
        game.home.runs = match->GetScore1();
        // Side 0, the bracket's first team, bats last.
        FillSide(game.visitors, manager->GetTeamRecord(1), tally);
        FillSide(game.home, manager->GetTeamRecord(0), tally);
        game.winner = game.home.runs > game.visitors.runs ? "home" : game.visitors.runs > game.home.runs ? "visitors" : "tie";
        game.pitches = tally.pitches;
        game.plays = tally.plays;
        TakeTally(tally, game);
        // The clock is shared by all the games, so this game's length is measured from its own
        // start.
        game.simSeconds = t - start;
        // The check runs just when there is no failure yet, so that the text of a stall is kept.
        if (game.failure.empty()) game.failure = CheckSimGame(game, single);
        session->CommitGameStats();
        if (!session->FinishGame()) game.failure = "the team file could not be written";
        // The tally ends with this pass while the session lives on, so the session has to let go
        // of it first.
        session->SetListener(nullptr);
        session->ReleasePlayManagers();
        game.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gameWallStart).count();
        // Stops the loop at its next test. The round's bracket rows are still added below.
        out.failure = game.failure;
        out.games.push_back(game);

        // A level's seven games are numbered 0 to 3 for the first round, 4 and 5 for the second
        // and 6 for the final. The first game of each round is the one played in steps: 0, 4 or 6.
        static const int kFirst[3] = {0, 4, 6}, kCount[3] = {4, 2, 1};
        const int onScreenGame = kFirst[round];
        for (int g = kFirst[round]; g < kFirst[round] + kCount[round]; ++g)
            out.bracket.push_back(BracketRow(*session, level, g, g == onScreenGame));
        // Records the player's first defeat alone, because 'outLevel' is no longer negative after
        // it. Later rounds of the level are played without the player's team and must not
        // overwrite it.
        if (out.outLevel < 0 && !session->IsUserBracketWinner(onScreenGame)) out.outLevel = level, out.outRound = round;
        // The game ends the tournament with the player's team; the level it was in is played to
        // its final all the same, so that the bracket always ends with its champion.
        if (round == 2 && (out.outLevel >= 0 || level == GameSession::TOURNAMENT_LEVELS - 1)) {
            levelDone = true;
            // Game 6 is the level's final, so its winner is the champion. A player beaten in the
            // first round of level 1 still sees positions 4 and 5 played before the loop ends
            // here.
            out.champion = Trimmed(session->GetBracketWinnerName(6));
        }
    }
    session->Shutdown();
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return true;
}

// Returns the first contradiction found, or an empty string when the bracket holds together. The
// order counts: later tests build on what earlier ones have ruled out, such as ties and an
// incomplete bracket.
std::string CheckSimTournament(const SimTournament& tournament) {
    if (!tournament.failure.empty()) return tournament.failure;
    std::map<std::string, int32_t> seen;
    for (const SimBracketGame& g : tournament.bracket) {
        char where[96];
        std::snprintf(where, sizeof where, "level %d game %d", g.level, g.game);
        if (!g.played) return std::string(where) + " has no result";
        if (g.firstScore == g.secondScore) return std::string(where) + " ended tied";
        if (g.first.empty() || g.second.empty()) return std::string(where) + " was played without two teams";
        // Teams enter in games 0 to 3, and the later games repeat their names. An opponent may
        // enter once in the whole tournament, while the player's team returns at each level. The
        // postfix ++ gives the old count, so the first sight is 0 and passes.
        if (g.game < 4) {
            for (const std::string* name : {&g.first, &g.second})
                if (*name != tournament.team && seen[*name]++) return *name + " was drawn twice";
        }
    }
    // Every level reached was played whole, round by round: 4, 2 and 1 games, the final last.
    size_t expected = size_t(7 * (tournament.lastLevel + 1));
    // Reaching level 1 calls for 7 * 2 = 14 games. The code below relies on this, since it reads
    // the last element and takes whole groups of seven.
    if (tournament.lastRound != 2 || tournament.bracket.size() != expected)
        return "the bracket did not advance round by round to a final";
    // The place in the list fixes both numbers: index 9 has to be level 1, game 2.
    for (size_t i = 0; i < tournament.bracket.size(); ++i)
        if (tournament.bracket[i].level != int32_t(i / 7) || tournament.bracket[i].game != int32_t(i % 7))
            return "the bracket's games were played out of order";
    const SimBracketGame& last = tournament.bracket.back();
    // Ties were rejected above, so when the first score is not the higher one the second team won.
    const std::string& winner = last.firstScore > last.secondScore ? last.first : last.second;
    if (tournament.champion.empty() || tournament.champion != winner) return "the final's winner is not the champion";
    // Each game of a later round is between the winners of the two games before it.
    for (int32_t level = 0; level <= tournament.lastLevel; ++level) {
        // 'g' points at the seven games of one level. The winners of 0 and 1 meet in 4, those of 2
        // and 3 in 5, and those of 4 and 5 in 6, with the lower game's winner listed first.
        const SimBracketGame* g = &tournament.bracket[size_t(7 * level)];
        auto win = [](const SimBracketGame& x) { return x.firstScore > x.secondScore ? x.first : x.second; };
        if (g[4].first != win(g[0]) || g[4].second != win(g[1]) || g[5].first != win(g[2]) ||
            g[5].second != win(g[3]) || g[6].first != win(g[4]) || g[6].second != win(g[5]))
            return "level " + std::to_string(level) + " paired a team that had not won";
    }
    // A negative 'outLevel' means that the player's team lost no game, so the champion can be
    // nobody else.
    if (tournament.outLevel < 0 && tournament.champion != tournament.team) return "the player's team won out but is no champion";
    return std::string();
}

// Writes one JSON object with the bracket as an array in playing order. 'out_level' is negative
// when the player's team was never beaten. Names go through JsonString for escaping and UTF-8.
std::string FormatTournamentJson(const SimTournament& tournament) {
    std::string out = "{\"tournament\":" + std::to_string(tournament.seed) + ",\"team\":" + JsonString(tournament.team) +
                      ",\"field\":" + std::to_string(tournament.field) + ",\"games_on_screen\":" +
                      std::to_string(tournament.games.size()) + ",\"champion\":" + JsonString(tournament.champion) +
                      ",\"out_level\":" + std::to_string(tournament.outLevel) +
                      ",\"out_round\":" + std::to_string(tournament.outRound) + ",\"bracket\":[";
    for (size_t i = 0; i < tournament.bracket.size(); ++i) {
        const SimBracketGame& g = tournament.bracket[i];
        // Holds numbers and fixed keys alone; the team names are joined on outside it and cannot
        // be cut off.
        char row[96];
        std::snprintf(row, sizeof row, "{\"level\":%d,\"game\":%d,\"on_screen\":%s,\"first\":", g.level, g.game,
                      g.onScreen ? "true" : "false");
        out += (i ? "," : "") + std::string(row) + JsonString(g.first) + ",\"second\":" + JsonString(g.second) +
               ",\"score\":[" + std::to_string(g.firstScore) + "," + std::to_string(g.secondScore) + "]}";
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "],\"wall_seconds\":%.3f}", tournament.wallSeconds);
    return out + tail;
}

// The lines are put together in code page 1252 and converted once at the end. The column widths
// count bytes, and there each character is one byte, so names with accents still line up.
std::string FormatTournamentText(const SimTournament& tournament) {
    static const char* const kLevels[4] = {"City", "State", "Regional", "National"};
    static const char* const kRounds[3] = {"first round", "second round", "final"};
    std::string out = "tournament seed " + std::to_string(tournament.seed) + " for " + tournament.team + "\n";
    char line[192];
    for (const SimBracketGame& g : tournament.bracket) {
        // Games 0 to 3 are round 0, games 4 and 5 round 1, and game 6 round 2.
        const int round = g.game < 4 ? 0 : g.game < 6 ? 1 : 2;
        // The mask keeps the index inside the four level names. Names longer than 24 characters
        // are cut so that the scores stay in their columns.
        std::snprintf(line, sizeof line, "%-8s %-12s %-24.24s %2d  %-24.24s %2d%s\n", kLevels[g.level & 3],
                      kRounds[round], g.first.c_str(), g.firstScore, g.second.c_str(), g.secondScore,
                      g.onScreen ? "  (on screen)" : "");
        out += line;
    }
    // A negative 'outLevel' means no defeat, and then there is no level or round to name.
    if (tournament.outLevel >= 0)
        std::snprintf(line, sizeof line, "%s out in the %s %s; the level played on to its final\n",
                      tournament.team.c_str(), kLevels[tournament.outLevel & 3], kRounds[tournament.outRound % 3]);
    else
        std::snprintf(line, sizeof line, "%s won every game\n", tournament.team.c_str());
    out += line;
    std::snprintf(line, sizeof line, "champion %s; %zu games on screen; %.2f s wall\n\n", tournament.champion.c_str(),
                  tournament.games.size(), tournament.wallSeconds);
    return Cp1252ToUtf8(out + line);
}

// ---------------------------------------------------------------- the shape of a game

std::string CheckSimGame(const SimGame& g, const SimOptions& options) {
    // A failure noted during play is returned as it is, since an unfinished game would fail the
    // tests below for reasons that say less.
    if (!g.failure.empty()) return g.failure;
    char why[200];
    for (const SimSide* side : {&g.visitors, &g.home}) {
        int32_t line = 0, players = 0;
        for (int32_t r : side->line) line += r;
        for (const SimPlayer& p : side->players) players += p.r;
        // An off-screen game has no innings to add up, so its empty line is not held against the
        // score.
        if (g.mode != PlayManager::PLAY_OFFSCREEN && line != side->runs) {
            std::snprintf(why, sizeof why, "%s: the line score sums to %d, the score is %d", side->team.c_str(), line,
                          side->runs);
            return why;
        }
        // The derby's runs are home runs and the computed target, not runners crossing.
        if (g.mode == PlayManager::PLAY_COMPUTER_COMPUTER && players != side->runs) {
            std::snprintf(why, sizeof why, "%s: the players scored %d runs, the team %d", side->team.c_str(), players,
                          side->runs);
            return why;
        }
    }
    if (g.mode == PlayManager::PLAY_COMPUTER_COMPUTER) {
        // A last inning in which just the visitors batted counts as a whole one here, because
        // 'innings' was rounded up.
        if (g.innings < PlayManager::REGULATION_INNINGS) return "the game ended before the seventh inning";
        if (g.winner == "tie") return "a regular game ended tied";
        for (size_t i = 0; i < g.halves.size(); ++i) {
            if (g.halves[i] > 3) {
                std::snprintf(why, sizeof why, "half %zu has %d outs", i + 1, g.halves[i]);
                return why;
            }
            const bool last = i + 1 == g.halves.size();
            // Every half needs three outs, except the last one of a walk-off: 3, 3 and so on, then
            // 1 passes with 'walkOff' set and fails without it.
            if (g.halves[i] != 3 && !(last && g.walkOff)) {
                std::snprintf(why, sizeof why, "half %zu ended with %d outs", i + 1, g.halves[i]);
                return why;
            }
        }
    } else if (g.mode == PlayManager::PLAY_DERBY_BOTH || g.mode == PlayManager::PLAY_DERBY_TARGET) {
        // In the target mode one side bats against a computed score, so one entry is expected
        // instead of two.
        const size_t sides = g.mode == PlayManager::PLAY_DERBY_BOTH ? 2 : 1;
        if (g.halves.size() != sides) {
            std::snprintf(why, sizeof why, "the derby had %zu batting sides, not %zu", g.halves.size(), sides);
            return why;
        }
        for (int32_t outs : g.halves)
            if (outs != options.outs) {
                std::snprintf(why, sizeof why, "a derby side ended with %d outs, not %d", outs, options.outs);
                return why;
            }
    } else if (g.winner == "tie" || g.home.runs > 28 || g.visitors.runs > 28) {
        // The remaining modes come here, where a result has to have a winner and no more than 28
        // runs on either side.
        return "an off-screen result out of its range";
    }
    return std::string();
}

// Counts cues and not different clips: one clip cued three times adds 3.
int32_t SimClipsCued(const SimGame& g) {
    int32_t n = 0;
    for (const auto& [name, count] : g.clips) n += count;
    return n;
}

std::vector<std::pair<std::string, int32_t>> SimTopClips(const SimGame& g, size_t count) {
    std::vector<std::pair<std::string, int32_t>> top(g.clips.begin(), g.clips.end());
    // The sort is stable, so clips with equal counts keep the order in which they stood in
    // 'clips', and the same game lists them the same way.
    std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (top.size() > count) top.resize(count);
    return top;
}

// Puts one game into a single JSON object, from pieces built out of order and joined at the end.
// The winner needs no escaping, because the play code sets it to one of three fixed words.
std::string FormatSimJson(const SimGame& g) {
    char tail[512];
    std::snprintf(tail, sizeof tail, ",\"winner\":\"%s\",\"pitches\":%d,\"plays\":%d,\"sim_seconds\":%.2f,\"wall_seconds\":%.4f",
                  g.winner.c_str(), g.pitches, g.plays, g.simSeconds, g.wallSeconds);
    std::string ends = ",\"ends\":{";
    // Indexed by the play-end value, so the order has to follow that enum. A value added there
    // without a name here would leave a null pointer, which the loop below would append.
    static const char* const names[PLAY_END_COUNT] = {"pitch", "foul", "out", "hit", "home_run", "stalled"};
    for (int i = 0; i < PLAY_END_COUNT; ++i) {
        if (i) ends += ',';
        ends += '"';
        ends += names[i];
        ends += "\":";
        ends += std::to_string(g.ends[i]);
    }
    ends += "}";
    // These names follow the order of the kinds of out in the same way.
    static const char* const outNames[PLAY_OUT_COUNT] = {"bases", "fly", "foul_fly", "strike"};
    ends += ",\"outs\":{";
    for (int i = 0; i < PLAY_OUT_COUNT; ++i)
        ends += std::string(i ? "," : "") + "\"" + outNames[i] + "\":" + std::to_string(g.outs[i]);
    ends += "},\"double_plays\":" + std::to_string(g.doublePlays) + ",\"triple_plays\":" + std::to_string(g.triplePlays);
    ends += ",\"clips\":" + std::to_string(SimClipsCued(g)) + ",\"top_clips\":{";
    // The loop has no index, so this flag tells it when to leave out the comma.
    bool firstClip = true;
    for (const auto& [name, count] : SimTopClips(g, 10))
        ends += std::string(firstClip ? "" : ",") + JsonString(name) + ":" + std::to_string(count), firstClip = false;
    ends += "}";
    return "{\"seed\":" + std::to_string(g.seed) + ",\"mode\":\"" + SimModeName(g.mode) +
           "\",\"innings\":" + std::to_string(g.innings) + ",\"visitors\":" + JsonSide(g.visitors) +
           ",\"home\":" + JsonSide(g.home) + tail + ",\"halves\":" + JsonInts(g.halves) + ends + "}";
}

// Builds the line score, a table for each team and the totals as text for people. As in the
// tournament report, everything stays in code page 1252 until the end, so that the padded columns
// line up.
std::string FormatSimText(const SimGame& g) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "game seed %u (%s)\n", g.seed, SimModeName(g.mode));
    out += line;
    // The blank stretch stands over the team names, and each inning number takes three columns, as
    // the runs below it do.
    out += "               ";
    for (int32_t i = 1; i <= g.innings; ++i) std::snprintf(line, sizeof line, "%3d", i), out += line;
    out += "    R   H\n";
    for (const SimSide* side : {&g.visitors, &g.home}) {
        // Pads a short team name and cuts a long one to 15 characters, so the innings start in the
        // same column for both sides.
        std::snprintf(line, sizeof line, "%-15.15s", side->team.c_str());
        out += line;
        for (int32_t r : side->line) std::snprintf(line, sizeof line, "%3d", r), out += line;
        std::snprintf(line, sizeof line, "  %3d %3d\n", side->runs, side->hits);
        out += line;
    }
    for (const SimSide* side : {&g.visitors, &g.home}) {
        std::snprintf(line, sizeof line, "\n%-24s  AB   H   R RBI  HR  BB  SO\n", side->team.c_str());
        out += line;
        for (const SimPlayer& p : side->players) {
            // The name takes 24 columns, like the team name in the heading above, and each number
            // has four with its space.
            std::snprintf(line, sizeof line, "%-24.24s %3d %3d %3d %3d %3d %3d %3d\n", p.name.c_str(), p.ab, p.h, p.r,
                          p.rbi, p.hr, p.bb, p.so);
            out += line;
        }
    }
    std::snprintf(line, sizeof line,
                  "\nwinner %s, %d innings, %d pitches, %d plays, %.1f s played, %.3f s wall\n", g.winner.c_str(),
                  g.innings, g.pitches, g.plays, g.simSeconds, g.wallSeconds);
    out += line;
    std::snprintf(line, sizeof line,
                  "outs: %d on the bases, %d fly, %d foul fly, %d struck out; %d double and %d triple plays; %d "
                  "plays stalled\n",
                  g.outs[PLAY_OUT_BASES], g.outs[PLAY_OUT_FLY], g.outs[PLAY_OUT_FOUL_FLY], g.outs[PLAY_OUT_STRIKE],
                  g.doublePlays, g.triplePlays, g.ends[PLAY_END_STALLED]);
    out += line;
    std::snprintf(line, sizeof line, "commentary: %d clips cued; most cued:", SimClipsCued(g));
    out += line;
    // The comma joins the print and the append into one loop body. Up to ten clips are listed, the
    // most cued first.
    for (const auto& [name, count] : SimTopClips(g, 10)) std::snprintf(line, sizeof line, " %s %d", name.c_str(), count), out += line;
    out += "\n\n";
    return Cp1252ToUtf8(out);
}
