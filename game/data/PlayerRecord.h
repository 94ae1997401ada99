#pragma once
// One player: identity, looks, skills and batting statistics. Shared by reference between the team
// list, the team editor's clones, the squad on the field and the saved games.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/NiObject.h"

enum PlayerBuild : uint32_t {
    BUILD_PLAIN = 0,
    BUILD_SKINNY = 1,
    BUILD_BRUTE = 2,
    BUILD_LARGER = 3,
};

// Indices of the six game and season counters, in memory order.
enum PlayerCounter {
    COUNTER_HITS = 0,
    COUNTER_HOME_RUNS = 1,
    COUNTER_AT_BATS = 2,
    COUNTER_WALKS = 3,
    COUNTER_RUNS = 4,
    COUNTER_RBI = 5,
    COUNTER_COUNT = 6,
};

class PlayerRecord : public NiObject {
    NI_DECLARE_RTTI
public:
    static constexpr int kSkillCount = 7;
    // The skills the play reads, by index into mSkills; skills 3 and 4 are read by nothing.
    enum Skill {
        SKILL_THROW = 0,    // throw speed
        SKILL_POWER = 1,    // the power of a hit and the derby target
        SKILL_CONTACT = 2,  // timing at the plate and judging a pitch
        SKILL_SPEED = 5,    // run speed
        SKILL_CONTROL = 6,  // the pitcher's aim
    };
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kBinarySize = 141;

    PlayerRecord();
    ~PlayerRecord() override = default;

    // A copy of every field, the reserved words included; null when memory runs out.
    PlayerRecord* Clone() const;

    // Copies at most 31 characters and terminates the name.
    void SetName(const char* name);
    const char* GetName() const { return mName; }

    void ResetGameStats();
    void AddGameStatsToSeason();
    void CopyGameStats(const PlayerRecord& other);

    // Each skill becomes its build's base plus (r mod 30) x 0.01 for a fresh draw r of gRandom.
    void RandomizeSkills();

    // "F. Last" from "First Last"; the trimmed name when it is a single word.
    std::string GetShortName() const;

    // Season hits over season at-bats; 0 without at-bats.
    double GetBattingAverage() const;
    int32_t GetBattingAverageX1000() const;

    // The 141-byte little-endian form. Both clear the stream's error state first and answer false
    // at the first failed transfer. Read cuts an unterminated name to 31 characters and brings
    // looks outside their tables into range; 'adjusted' (if given) counts the fields it changed.
    bool Read(std::istream& in, int* adjusted = nullptr);
    bool Write(std::ostream& out) const;

    // Sex, face, bat, build and non-finite skills brought into range; answers how many changed.
    int BringIntoRange();

    char mName[kNameSize];
    uint32_t mId = 0;
    uint8_t mSex = 1;  // 1 male, 0 female
    uint32_t mFace = 0;
    uint32_t mBat = 0;
    uint32_t mBuild = BUILD_PLAIN;
    float mSkills[kSkillCount] = {};
    int32_t mGameCounters[COUNTER_COUNT] = {};
    int32_t mSeasonCounters[COUNTER_COUNT] = {};
    uint32_t mBatsLeft = 0;
    uint32_t mReserved[3] = {};  // carried through copies and files, never interpreted
};
