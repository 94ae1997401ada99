#pragma once
// One game of a tournament bracket: its two teams, whether its result was taken, the two scores
// and where each team stands in the game session's team slots.

#include <cstdint>
#include <iosfwd>

#include "game/data/TeamRecord.h"
#include "platform/NiObject.h"

class PlayManager;

class BracketGame : public NiObject {
    NI_DECLARE_RTTI
public:
    static constexpr size_t kBinarySize = 84;
    static constexpr int32_t kNoSlot = -1;
    static constexpr int32_t kSlotCount = 32;

    BracketGame() = default;
    ~BracketGame() override = default;

    // Pairs the game; the played flag and the scores stay as they are.
    void Set(TeamRecord* first, TeamRecord* second, int32_t firstSlot, int32_t secondSlot);
    // Back to a game with no teams, no result and no slots.
    void Clear();

    TeamRecord* GetFirstTeam() const { return mFirstTeam.Get(); }
    TeamRecord* GetSecondTeam() const { return mSecondTeam.Get(); }
    void GetScores(int32_t& first, int32_t& second) const { first = mFirstScore, second = mSecondScore; }
    int32_t GetFirstSlot() const { return mFirstSlot; }
    int32_t GetSecondSlot() const { return mSecondSlot; }
    bool IsPlayed() const { return mPlayed != 0; }
    // The first team when it scored more, else the second: a tie, or a game without a result,
    // names the second team.
    TeamRecord* GetWinner() const { return mFirstScore > mSecondScore ? GetFirstTeam() : GetSecondTeam(); }
    int32_t GetWinnerSlot() const { return mFirstScore > mSecondScore ? mFirstSlot : mSecondSlot; }

    // The manager's scores (its side 0 is the first team) and whether its game is over; without a
    // manager nothing changes.
    void TakeResult(PlayManager* manager);
    // For tests and a file read back: the result as it stands.
    void SetResult(bool played, int32_t first, int32_t second) {
        mPlayed = played ? 1 : 0, mFirstScore = first, mSecondScore = second;
    }

    // The 84-byte record of the saved game: the second team's slot and score come before the
    // first team's. Read takes the scores, slots and played flag (the low byte of the first word)
    // and no teams: the owner ties the slots back to its records. A slot outside 0-31 reads as
    // none; 'slotsInRange' tells the caller whether both were in range, so that it can refuse the
    // file. Both answer false at the first stream error.
    bool Write(std::ostream& out) const;
    bool Read(std::istream& in, bool* slotsInRange = nullptr);

private:
    RefPtr<TeamRecord> mFirstTeam;
    RefPtr<TeamRecord> mSecondTeam;
    uint8_t mPlayed = 0;
    int32_t mFirstScore = 0;
    int32_t mSecondScore = 0;
    int32_t mFirstSlot = kNoSlot;
    int32_t mSecondSlot = kNoSlot;
};
