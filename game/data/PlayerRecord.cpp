/*
 * Holds one player's data and moves it between memory, clones and a fixed binary record. Read and
 * Write list the fields by hand in the same order, so a new field has to be added to both and to
 * Clone. AddGameStatsToSeason folds the game counters into the season counters, from which the
 * batting average comes, but leaves them standing; ResetGameStats is a separate step. Read ends in
 * BringIntoRange, so the looks of a loaded record can index their tables.
 */
#include "game/data/PlayerRecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>

#include "framework/TextTrimming.h"
#include "framework/nixRandom.h"
#include "game/data/RecordStream.h"

NI_IMPLEMENT_RTTI(PlayerRecord, NiObject)

using namespace RecordStream;

namespace {

// The face and bat limits repeat the counts in GameDataTables.h and must grow with them, or Read
// would turn the new looks into 0.
constexpr uint32_t kFaceCount = 31;
constexpr uint32_t kBatCount = 5;
constexpr uint32_t kBuildCount = 4;

// Skill bases by build; any build past the table uses the last row.
constexpr float kSkillBases[kBuildCount][PlayerRecord::kSkillCount] = {
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0.5f, 0.4f, 0.7f, 0.5f, 0.7f, 0.7f, 0.5f},
    {0.7f, 0.7f, 0.7f, 0.4f, 0.4f, 0.4f, 0.6f},
    {0.6f, 0.7f, 0.5f, 0.7f, 0.2f, 0.2f, 0.7f},
};

// The order the skills take their draws in; the defaults of a generated league depend on it.
constexpr int kSkillDrawOrder[PlayerRecord::kSkillCount] = {0, 2, 1, 3, 4, 5, 6};

// The file keeps the game counters in this order; the season counters in memory order.
constexpr int kGameCounterFileOrder[COUNTER_COUNT] = {
    COUNTER_HITS, COUNTER_AT_BATS, COUNTER_WALKS, COUNTER_RUNS, COUNTER_RBI, COUNTER_HOME_RUNS,
};

}  // namespace

PlayerRecord::PlayerRecord() { std::memset(mName, 0, sizeof mName); }

// Copies member by member into a new object, so the NiObject part starts fresh from its own
// constructor.
PlayerRecord* PlayerRecord::Clone() const {
    PlayerRecord* copy = new (std::nothrow) PlayerRecord;
    if (!copy) return nullptr;
    std::memcpy(copy->mName, mName, sizeof mName);
    copy->mId = mId;
    copy->mSex = mSex;
    copy->mFace = mFace;
    copy->mBat = mBat;
    copy->mBuild = mBuild;
    std::memcpy(copy->mSkills, mSkills, sizeof mSkills);
    std::memcpy(copy->mGameCounters, mGameCounters, sizeof mGameCounters);
    std::memcpy(copy->mSeasonCounters, mSeasonCounters, sizeof mSeasonCounters);
    copy->mBatsLeft = mBatsLeft;
    std::memcpy(copy->mReserved, mReserved, sizeof mReserved);
    return copy;
}

// Clearing first guarantees the terminator, since strncpy writes at most 31 bytes. It also means
// that name must not point into mName.
void PlayerRecord::SetName(const char* name) {
    std::memset(mName, 0, sizeof mName);
    if (name) std::strncpy(mName, name, kNameSize - 1);
}

void PlayerRecord::ResetGameStats() {
    for (int32_t& c : mGameCounters) c = 0;
}

void PlayerRecord::AddGameStatsToSeason() {
    // The sum is taken in uint32_t, where overflow wraps; in int32_t it would be undefined. A
    // second call for the same game adds its counters again.
    for (int i = 0; i < COUNTER_COUNT; ++i)
        mSeasonCounters[i] = int32_t(uint32_t(mSeasonCounters[i]) + uint32_t(mGameCounters[i]));
}

void PlayerRecord::CopyGameStats(const PlayerRecord& other) {
    std::memcpy(mGameCounters, other.mGameCounters, sizeof mGameCounters);
}

// With build 1, skill 0 and a draw of 47 the result is 0.5 + 17 x 0.01 = 0.67. For draws that are
// not negative the highest possible skill is 0.7 + 0.29 = 0.99.
void PlayerRecord::RandomizeSkills() {
    const float* base = kSkillBases[mBuild < kBuildCount ? mBuild : kBuildCount - 1];
    for (int skill : kSkillDrawOrder) {
        int32_t r = gRandom.Next();
        mSkills[skill] = base[skill] + float(r % 30) * 0.01f;
    }
}

// Works on a copy because the tail is trimmed in place. Only the first word is shortened: "Ana
// Maria Lopez" gives "A. Maria Lopez", and a name of blanks gives an empty string.
std::string PlayerRecord::GetShortName() const {
    char copy[kNameSize];
    std::memcpy(copy, mName, kNameSize);
    copy[kNameSize - 1] = '\0';
    char* trimmed = TrimLeadingChar(copy, ' ');
    TrimTrailingChar(trimmed, ' ');
    const char* blank = std::strchr(trimmed, ' ');
    if (!blank) return trimmed;
    const char* rest = TrimLeadingChar(blank, ' ');
    if (*rest == '\0') return trimmed;
    char out[kNameSize + 4];
    std::snprintf(out, sizeof out, "%c. %s", trimmed[0], rest);
    return out;
}

double PlayerRecord::GetBattingAverage() const {
    int32_t atBats = mSeasonCounters[COUNTER_AT_BATS];
    if (atBats == 0) return 0.0;
    return double(mSeasonCounters[COUNTER_HITS]) / double(atBats);
}

// The fraction is cut off, not rounded: 7 hits in 24 at-bats make 291.67 and give 291.
int32_t PlayerRecord::GetBattingAverageX1000() const {
    double average = GetBattingAverage() * 1000.0;
    // A damaged record can hold any counters; keep the conversion defined.
    if (!(average > -2147483648.0 && average < 2147483648.0)) return 0;
    return int32_t(average);
}

// A bad index becomes 0 and a bad sex 1, as in a new record: face 31 turns into 0 while 30 stays.
// Counters and finite skills of any size are left alone.
int PlayerRecord::BringIntoRange() {
    int changed = 0;
    auto fix = [&changed](uint32_t& value, uint32_t count) {
        if (value >= count) {
            value = 0;
            ++changed;
        }
    };
    if (mSex > 1) {
        mSex = 1;
        ++changed;
    }
    fix(mFace, kFaceCount);
    fix(mBat, kBatCount);
    fix(mBuild, kBuildCount);
    for (float& skill : mSkills) {
        if (!std::isfinite(skill)) {
            skill = 0.5f;
            ++changed;
        }
    }
    return changed;
}

// The transfers add up to kBinarySize: 57 bytes up to the build, 28 of skills, 24 of game
// counters, 8 reserved and 24 of season counters make 141. On false, the fields already read stay
// overwritten and have not been brought into range.
bool PlayerRecord::Read(std::istream& in, int* adjusted) {
    in.clear();
    if (!ReadU32(in, &mBatsLeft) || !ReadU32(in, &mReserved[0]) || !ReadBytes(in, mName, kNameSize) ||
        !ReadU32(in, &mId) || !ReadU8(in, &mSex) || !ReadU32(in, &mFace) || !ReadU32(in, &mBat) ||
        !ReadU32(in, &mBuild))
        return false;
    // Bytes after the terminator carry no meaning but are kept, so that a file saved again stays
    // the same; only a name without a terminator is cut.
    if (!std::memchr(mName, '\0', kNameSize)) mName[kNameSize - 1] = '\0';
    for (float& skill : mSkills)
        if (!ReadF32(in, &skill)) return false;
    for (int counter : kGameCounterFileOrder)
        if (!ReadI32(in, &mGameCounters[counter])) return false;
    if (!ReadU32(in, &mReserved[1]) || !ReadU32(in, &mReserved[2])) return false;
    for (int32_t& counter : mSeasonCounters)
        if (!ReadI32(in, &counter)) return false;
    int changed = BringIntoRange();
    // Added, not assigned, so one count can run over many records; the caller sets it to 0 first.
    if (adjusted) *adjusted += changed;
    return true;
}

// Values go out as they stand, without range correction. A failure can leave part of the record in
// the stream.
bool PlayerRecord::Write(std::ostream& out) const {
    out.clear();
    if (!WriteU32(out, mBatsLeft) || !WriteU32(out, mReserved[0]) || !WriteBytes(out, mName, kNameSize) ||
        !WriteU32(out, mId) || !WriteU8(out, mSex) || !WriteU32(out, mFace) || !WriteU32(out, mBat) ||
        !WriteU32(out, mBuild))
        return false;
    for (float skill : mSkills)
        if (!WriteF32(out, skill)) return false;
    for (int counter : kGameCounterFileOrder)
        if (!WriteI32(out, mGameCounters[counter])) return false;
    if (!WriteU32(out, mReserved[1]) || !WriteU32(out, mReserved[2])) return false;
    for (int32_t counter : mSeasonCounters)
        if (!WriteI32(out, counter)) return false;
    return true;
}
