/*
 * Holds one team and moves it to and from its fixed-size binary form. Read and Write must handle
 * the same fields in the same order, since the format has no tags, and the ten players follow the
 * head in slot order. The statistics methods pass the call on to each filled slot. Slots hold
 * references, so storing another player or destroying the team releases the one held before.
 */
#include "game/data/TeamRecord.h"

#include <cstring>
#include <istream>
#include <new>
#include <ostream>

#include "game/data/RecordStream.h"

NI_IMPLEMENT_RTTI(TeamRecord, NiObject)

using namespace RecordStream;

namespace {
constexpr uint32_t kLeagueCount = 3;
constexpr uint32_t kUniformCount = 31;
}  // namespace

TeamRecord::TeamRecord() { std::memset(mName, 0, sizeof mName); }

const char* TeamRecord::GetDefaultName() { return "Team Name"; }

void TeamRecord::SetName(const char* name) {
    // Clearing all 32 bytes first supplies the terminator, since at most 31 are copied, and keeps
    // remains of a longer old name out of the file.
    std::memset(mName, 0, sizeof mName);
    if (name) std::strncpy(mName, name, kNameSize - 1);
}

PlayerRecord* TeamRecord::GetPlayer(int slot) const {
    if (slot < 0 || slot >= kPlayerCount) return nullptr;
    return mPlayers[slot];
}

bool TeamRecord::SetPlayer(PlayerRecord* player, int slot) {
    if (slot < 0 || slot >= kPlayerCount) return false;
    mPlayers[slot] = player;
    return true;
}

void TeamRecord::ResetGameStats() {
    for (auto& player : mPlayers)
        if (player) player->ResetGameStats();
}

void TeamRecord::AddGameStatsToSeason() {
    for (auto& player : mPlayers)
        if (player) player->AddGameStatsToSeason();
}

void TeamRecord::CopyGameStats(const TeamRecord& other) {
    for (int slot = 0; slot < kPlayerCount; ++slot)
        if (mPlayers[slot] && other.mPlayers[slot]) mPlayers[slot]->CopyGameStats(*other.mPlayers[slot]);
}

TeamRecord* TeamRecord::Clone() const {
    TeamRecord* copy = new (std::nothrow) TeamRecord;
    if (!copy) return nullptr;
    copy->mBuiltIn = mBuiltIn;
    copy->mGeneric = mGeneric;
    copy->mLeague = mLeague;
    copy->mUniform = mUniform;
    copy->mId = mId;
    std::memcpy(copy->mName, mName, sizeof mName);
    for (int slot = 0; slot < kPlayerCount; ++slot) {
        if (!mPlayers[slot]) continue;
        PlayerRecord* player = mPlayers[slot]->Clone();
        if (!player) {
            delete copy;  // nobody holds it yet; its players are released with it
            return nullptr;
        }
        copy->mPlayers[slot] = player;
    }
    return copy;
}

bool TeamRecord::Read(std::istream& in, int* adjusted) {
    in.clear();
    // The head in file order: 1 + 4 + 4 + 32 + 4 + 1 = 46 bytes, which is kHeadSize. A change here
    // needs the same change in Write and in that constant.
    if (!ReadU8(in, &mBuiltIn) || !ReadU32(in, &mLeague) || !ReadU32(in, &mUniform) ||
        !ReadBytes(in, mName, kNameSize) || !ReadU32(in, &mId) || !ReadU8(in, &mGeneric))
        return false;
    // A name filling all 32 bytes loses its last character to the terminator; this is not counted
    // as an adjustment.
    if (!std::memchr(mName, '\0', kNameSize)) mName[kNameSize - 1] = '\0';
    int changed = 0;
    // Leagues 0 to 2 and uniforms 0 to 30 pass. A league of 3 becomes LEAGUE_MENS and a uniform of
    // 31 becomes 0, so one odd value does not cost the whole file.
    if (mLeague >= kLeagueCount) {
        mLeague = LEAGUE_MENS;
        ++changed;
    }
    if (mUniform >= kUniformCount) {
        mUniform = 0;
        ++changed;
    }
    for (auto& slot : mPlayers) {
        PlayerRecord* player = new (std::nothrow) PlayerRecord;
        if (!player) return false;
        // Stored before it is read, so the slot owns the player even when the read fails.
        slot = player;
        if (!player->Read(in, &changed)) return false;
    }
    // Reached only after all ten players were read; a failed read leaves the caller's total as it
    // was.
    if (adjusted) *adjusted += changed;
    return true;
}

bool TeamRecord::Write(std::ostream& out) const {
    out.clear();
    if (!WriteU8(out, mBuiltIn) || !WriteU32(out, mLeague) || !WriteU32(out, mUniform) ||
        !WriteBytes(out, mName, kNameSize) || !WriteU32(out, mId) || !WriteU8(out, mGeneric))
        return false;
    // Every record has the same length, so an empty slot cannot be skipped: it would shift all
    // that follows.
    for (const auto& player : mPlayers)
        if (!player || !player->Write(out)) return false;
    return true;
}
