#pragma once
// The game the player started: a single game, a tournament or a Home Run Derby. It owns what a
// match needs besides the scene (the play managers, the camera director, the sky, the announcer, the
// sponsor spots, the match clock, and for a game on screen the shadows, the crowd and the sound-effect
// bank), holds the 32 team slots, advances the match once a frame for the game window, commits the
// players' statistics once a game is over and writes the team file.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "game/data/TeamRecord.h"
#include "game/match/session/BracketGame.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/session/DerbyHighScores.h"
#include "platform/NiObject.h"

class Announcer;
class CrowdAmbience;
struct SavedGameFile;
class PlayListener;
class PlayManager;
class ShadowManager;
class SkyController;
class SoundEffectBank;
class SponsorSpotPlayer;
class TeamDatabase;
class TeamList;

enum GameType : uint32_t {
    GAME_HUMAN_HUMAN = 0,
    GAME_HUMAN_COMPUTER = 1,
    GAME_COMPUTER_COMPUTER = 2,
    GAME_COMPUTER_HUMAN = 3,
    GAME_TOURNAMENT = 4,
    GAME_DERBY_BOTH = 5,
    GAME_DERBY_TARGET = 6,
};

class GameSession : public NiObject, public CameraDirectorSession {
    NI_DECLARE_RTTI
public:
    static constexpr int TEAM_SLOTS = 32;
    static constexpr int PLAY_MANAGERS = 4;
    static constexpr float FIXED_STEP = 0.05f;
    static constexpr int BRACKET_GAMES = 28;
    static constexpr int GAMES_PER_LEVEL = 7;
    static constexpr int TOURNAMENT_LEVELS = 4;
    // The position after the National final: shown for a moment, never used as an index.
    static constexpr int32_t TOURNAMENT_OVER = 12;

    using ProgressCallback = void (*)(float increment, void* data);

    // Reads the PinValue setting once.
    GameSession();
    ~GameSession() override;

    // The team list that statistics are committed to and the file written after a game.
    void SetTeamDatabase(TeamDatabase* database) { mTeamDatabase = database; }

    // The objects only a game on screen has: the shadows, the crowd and the sound-effect bank, the
    // shadows and the bank entered in gGameServices until Shutdown takes them down. Made before the
    // start; false, with the reason in GetStartError and none of them left, when one cannot be made.
    bool CreateOnScreenObjects();
    ShadowManager* GetShadowManager() const { return mShadows.get(); }
    CrowdAmbience* GetCrowd() const { return mCrowd.get(); }
    SoundEffectBank* GetSoundEffects() const { return mSoundEffects.get(); }

    // Game types 0-4. 0, -1, or the play manager's own non-zero set-up result; a start that fails
    // releases everything it built.
    int32_t StartGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                      ProgressCallback progress = nullptr, void* data = nullptr);
    // Game types 5-6: two teams and their chosen batters, element 0 and 1 in the play manager's side
    // order; k is forwarded unchanged; outs choice 0, 1, 2 for 10, 15, 20 outs.
    int32_t StartDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                       int32_t outsChoice, ProgressCallback progress = nullptr, void* data = nullptr);
    // Why the last start (of a game, a derby, a tournament round or the on-screen objects) failed,
    // naming the file at fault where one is known; empty otherwise.
    const std::string& GetStartError() const { return mStartError; }

    // One frame of the match: t the frame time since the loop began, dt the frame step.
    void Update(float t, float dt);
    // The time the play manager runs on: moved only by Update, never back; 0 for a new session.
    float GetMatchClock() const { return mMatchClock; }
    void Pause();
    void Resume();

    // The play manager's banners and panels go to the listener (the game window).
    void SetListener(PlayListener* listener);
    // The window the camera director asks whether the player statistics are up; null for none.
    void SetCameraWindow(CameraDirectorWindow* window);

    // Adds the game's counters of both teams of the game on screen to their seasons in the team
    // list, once per game: a second call does nothing.
    void CommitGameStats();
    void CommitTeamStats(TeamRecord* team);
    void ClearGameStats();
    // Clears the game's counters and, except after a derby, writes the team file. False when the
    // file could not be written (the caller tells the player).
    bool FinishGame();
    // Whether this game's statistics are in the team list: then the team file must be written
    // whichever way the game is left.
    bool AreStatsCommitted() const { return mStatsCommitted; }

    void ReleasePlayManagers();
    // Takes down everything the start built, the on-screen objects last; a second call finds
    // nothing left.
    void Shutdown();

    PlayManager* GetPlayManager() const { return mPlayManagers[0].get(); }
    Announcer* GetAnnouncer() const { return mAnnouncer.get(); }
    CameraDirector* GetCameraDirector() const { return mCameraDirector; }
    SkyController* GetSkyController() const { return mSky.get(); }
    // The side whose squad the computer plays lost while the other is a person's.
    bool HumanTeamLost() const;
    // The full name of the derby leader's batter; "" on equal runs.
    void GetLeaderName(char* buffer, size_t size) const;
    // The Home Run Derby's high scores, the install folder's "Greatest.db" read into and written from
    // the image the whole program shares (DerbyHighScores::Shared). False when there is no install
    // folder or the file could not be written.
    bool LoadHighScores();
    bool SaveHighScores();
    // Row 0-9 of table 0-2 (10, 15, 20 outs): texts of DerbyHighScores::TEXT_SIZE bytes.
    void GetHighScore(int table, int row, char* team, char* player, uint32_t* homeRuns) const;
    // Enters the results of the derby on screen into the file's tables and writes the file; false,
    // with the reason on standard error, when it could not be written or no derby is on screen.
    bool RecordDerbyScores();
    // The path of the high-score file in the install folder; empty without one.
    static std::string HighScoresPath();
    // A finished derby's two results, side 1's and side 0's: each squad's team, the short name of
    // its chosen batter and its runs of the first inning. False when the manager plays no derby.
    static bool DerbyResults(const PlayManager& manager, DerbyHighScores::Result& side1,
                             DerbyHighScores::Result& side0);
    // DerbyResults entered into the high-score file at path, as RecordDerbyScores does.
    static bool RecordDerbyScores(const PlayManager& manager, const std::string& path, std::string* error);

    // ---- saved games
    // The whole saved game: header, bracket, team slots (the teams of the game on screen with the
    // counters of its last snapshot) and the play block. False at the first failed write, in a
    // derby, or without a game on screen. Sets no saved flag.
    bool Save(std::ostream& out) const;
    // Save into the file at path through a temporary file and a rename, so that the old file or
    // the new one is whole whatever happens; only then is the game marked saved. False with *error.
    bool SaveToFile(const std::string& path, std::string* error);
    // Reads and checks the whole file, then starts its game on this new session and restores the
    // play. False with *error (and on standard error) for a damaged file or a failed start; nothing
    // of the file is taken unless all of it is sound, and a failed start is taken down.
    bool Load(std::istream& in, ProgressCallback progress = nullptr, void* data = nullptr,
              std::string* error = nullptr);
    // The path of a saved game's file (name and extension) in the saved-games folder, the install
    // folder; the bare file name without one.
    static std::string SavedGamePath(const std::string& fileName);
    // The names of the temporary files a save writes begin so.
    static constexpr const char* SAVE_TEMPORARY_PREFIX = "revaraza-save";

    // The picture over the scoreboard for this kind of game.
    const char* GetModeBitmap() const;

    bool IsSponsorSpotPlaying() override;
    void PlaySponsorSpot() override;
    void StopSponsorSpot();

    bool IsDerby() const { return mDerby != 0; }
    bool IsFixedStep() const { return mFixedStepFlag != 0; }
    uint32_t GetGameType() const { return mGameType; }
    int32_t GetLevelOrRound() const { return mLevelOrRound; }
    int32_t GetFieldChoice() const { return mFieldChoice; }
    int32_t GetTournamentPosition() const { return mTournamentPosition; }
    int32_t GetTournamentLevel() const { return mTournamentPosition >= 0 ? mTournamentPosition / 3 : 0; }
    int32_t GetTournamentRound() const { return mTournamentPosition >= 0 ? mTournamentPosition % 3 : 0; }
    TeamRecord* GetTeamSlot(int i) const { return i >= 0 && i < TEAM_SLOTS ? mTeamSlots[i].Get() : nullptr; }
    bool IsPaused() const { return mPaused; }

    // ---- the tournament
    static constexpr int OPPONENTS_PER_LEVEL = 7;
    // Every opponent of a tournament is a different team.
    static constexpr int TOURNAMENT_OPPONENTS = TOURNAMENT_LEVELS * OPPONENTS_PER_LEVEL;
    // The 32 team slots of a tournament for the player's team: slot 8L is the player's team at
    // level L, slots 8L + 1 .. 8L + 7 its opponents there, drawn with the game-wide generator from
    // the league's generic teams in team-list order, City first. False, with the slots untouched,
    // when the league holds fewer than 28 of them (a draw never meets an empty pool).
    static bool DrawTournamentField(const TeamList& teams, int32_t league, TeamRecord* player, RefPtr<TeamRecord>* slots);
    // The game on screen of the current round, and the off-screen games beside it; the round's
    // play managers replace the last round's. 0, or -1 at a position outside 0-11 or when a game
    // of the round cannot be built (what was built stays for Shutdown).
    int32_t StartTournamentGame(ProgressCallback progress = nullptr, void* data = nullptr);
    int32_t SetupFirstRound(int32_t level, ProgressCallback progress = nullptr, void* data = nullptr);
    int32_t SetupSecondRound(int32_t level, ProgressCallback progress = nullptr, void* data = nullptr);
    int32_t SetupFinal(int32_t level, ProgressCallback progress = nullptr, void* data = nullptr);
    // Takes the results of the round that just ended and pairs what follows; the position stays.
    // Answers the round of the position, which the level-or-round member takes.
    int32_t AdvanceTournament();
    void SeedBracketLevel(int32_t level);
    void PairSecondRound(int32_t level);
    void PairFinal(int32_t level);
    void GetRoundWinners(int32_t level, int32_t gameA, int32_t gameB, TeamRecord*& winnerA, TeamRecord*& winnerB) const;
    void RecordFirstRound(int32_t level);
    void RecordSecondRound(int32_t level);
    void RecordFinal(int32_t level);
    // The first slot holding that very record; -1 when none.
    int32_t FindTeamSlot(const TeamRecord* team) const;
    // p + 1, and -1 past the end; p - 1, not below 0.
    void NextTournamentPosition();
    void PrevTournamentPosition();
    // Every game of the tournament played by the computer on both sides (headless tournaments).
    void SetComputerOnly(bool on) { mComputerOnly = on; }
    // A file read back: the position as it was saved.
    void SetTournamentPosition(int32_t position) { mTournamentPosition = position; }
    // Record 0-27, level-major: 7 x level + game.
    BracketGame* GetBracketGame(int i) { return i >= 0 && i < BRACKET_GAMES ? &mBracket[i] : nullptr; }
    const BracketGame* GetBracketGame(int i) const { return i >= 0 && i < BRACKET_GAMES ? &mBracket[i] : nullptr; }
    void SetTeamSlot(int i, TeamRecord* team) {
        if (i >= 0 && i < TEAM_SLOTS) mTeamSlots[i] = team;
    }
    // Slots read back from a file hold one record each: slots whose team has the id of an earlier
    // slot's take that earlier record, so that the player's team is one record again.
    void TieSlotsByTeamId();
    // Gives every record whose two slots are set its two teams back from the slots.
    void RelinkBracket();
    // Game 0-6 of the current level, as the standings show it. Names are "" for an empty place.
    const char* GetBracketFirstName(int i) const;
    const char* GetBracketSecondName(int i) const;
    void GetBracketScores(int i, int32_t& first, int32_t& second) const;
    const char* GetBracketWinnerName(int i) const;
    bool IsUserBracketWinner(int i) const;
    bool IsUserFirstTeam(int i) const;

private:
    // Keeps the first reason of a failing start; answers -1.
    int32_t FailStart(const std::string& why);
    void ReleaseOnScreenObjects();
    std::string mStartError;
    // Game 0-6 of the current level (the last level once the tournament is over).
    const BracketGame* CurrentLevelGame(int i) const;
    // Builds play manager slot k for bracket record 'record'.
    int32_t SetupRoundGame(int k, int record, ProgressCallback progress, void* data, float amount);
    int32_t SetupRound(int32_t level, const int* games, int count, ProgressCallback progress, void* data);

    int32_t BuildGame(uint32_t type, RefPtr<TeamRecord>* slots, int32_t field, int32_t level,
                      ProgressCallback progress, void* data);
    int32_t BuildDerby(uint32_t type, RefPtr<TeamRecord>* teams, const int32_t* batters, int32_t k,
                       int32_t outsChoice, ProgressCallback progress, void* data);
    // The bracket's records into and out of a saved game.
    void SaveBracket(SavedGameFile& file) const;
    void LoadBracket(const SavedGameFile& file);
    // The parts both starts share: the sky, the announcer and the sponsor spots. False at the first
    // failure, with its reason.
    bool CreatePresentation(ProgressCallback progress, void* data);
    // The sky in the game scene, its weather drawn from the game-wide generator.
    bool CreateSkyController();
    void ReleaseSkyController();
    // The play manager of the game on screen hears the sky and the narrator; then every manager
    // begins (or only that one, for a tournament round whose other games are decided off screen), and
    // the camera director takes the game on screen. False, with the reason, when the director fails.
    bool BeginGame(bool onlyOnScreen = false);

    int32_t mTournamentPosition = -1;
    RefPtr<CameraDirector> mCameraDirector;
    std::unique_ptr<SkyController> mSky;
    std::unique_ptr<PlayManager> mPlayManagers[PLAY_MANAGERS];
    BracketGame mBracket[BRACKET_GAMES];
    RefPtr<TeamRecord> mTeamSlots[TEAM_SLOTS];
    uint8_t mDerby = 0;
    uint8_t mFixedStepFlag = 0;
    std::unique_ptr<Announcer> mAnnouncer;
    std::unique_ptr<SponsorSpotPlayer> mSponsorSpots;
    int32_t mLevelOrRound = 0;
    int32_t mFieldChoice = 0;
    uint32_t mGameType = 0;
    float mFixedStep = FIXED_STEP;
    float mMatchClock = 0.0f;
    // Made in this order and taken down in it, after everything that may still reach them.
    std::unique_ptr<ShadowManager> mShadows;
    std::unique_ptr<CrowdAmbience> mCrowd;
    std::unique_ptr<SoundEffectBank> mSoundEffects;
    bool mStatsCommitted = false;
    bool mPaused = false;
    bool mComputerOnly = false;
    PlayListener* mListener = nullptr;
    CameraDirectorWindow* mCameraWindow = nullptr;
    TeamDatabase* mTeamDatabase = nullptr;
};
