/*
 * Holds the teams in order and turns them into the bytes of the team file and back. Load takes the
 * whole file into memory, checks its length against the count in the head, lets each TeamRecord
 * read itself and then repairs repeated ids. Save goes the other way: Write builds all bytes in
 * memory, and only a complete result is handed on to replace the file. Ids are given out in blocks
 * of eleven from mNextFreeId, which Add and the repair after loading move forward.
 */
#include "game/data/TeamList.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <sstream>

#include "game/data/RecordStream.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSafeFile.h"

NI_IMPLEMENT_RTTI(TeamList, NiObject)

namespace {

constexpr uint64_t kIdsPerTeam = 11;  // the team and its ten players

void SetReason(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
}

// Gives every team a team id no earlier team holds, renumbering the later of two, and moves the
// next free id past every id in the list. Answers the number of teams renumbered.
int MakeIdsUnique(std::vector<RefPtr<TeamRecord>>& teams, uint32_t* nextFreeId) {
    // Counted in 64 bits so that an id near the top of the 32-bit range cannot wrap to a small
    // one. With a stored next id of 5 and teams 1, 12 and 12, next becomes 23; the second 12 turns
    // into 23, its players into 24 to 33, and next ends at 34.
    uint64_t next = *nextFreeId;
    for (const auto& team : teams) next = std::max<uint64_t>(next, uint64_t(team->mId) + kIdsPerTeam);
    std::set<uint32_t> used;
    int renumbered = 0;
    for (auto& team : teams) {
        // The insert fails only for an id already seen, so the first holder keeps its id and later
        // ones are changed.
        if (used.insert(team->mId).second) continue;
        if (next + kIdsPerTeam > 0xFFFFFFFFull) break;  // no ids left: keep what cannot be mended
        team->mId = uint32_t(next);
        // Players follow their team's new id: slot 0 gets id + 1, slot 9 gets id + 10.
        for (int slot = 0; slot < TeamRecord::kPlayerCount; ++slot)
            if (PlayerRecord* p = team->GetPlayer(slot)) p->mId = team->mId + uint32_t(slot) + 1;
        used.insert(team->mId);
        next += kIdsPerTeam;
        ++renumbered;
    }
    *nextFreeId = uint32_t(std::min<uint64_t>(next, 0xFFFFFFFFull));
    return renumbered;
}

}  // namespace

TeamRecord* TeamList::At(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return mTeams[size_t(i)];
}

// Compares byte by byte, so upper and lower case differ.
int TeamList::IndexOf(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < Count(); ++i)
        if (std::strcmp(mTeams[size_t(i)]->GetName(), name) == 0) return i;
    return -1;
}

bool TeamList::Add(TeamRecord* team) {
    if (!team) return false;
    // Refuses before anything changes, so the list and the counter stay in step. Starting from 1,
    // the first team uses 1 to 11 and the counter moves to 12.
    if (uint64_t(mNextFreeId) + kIdsPerTeam > 0xFFFFFFFFull) return false;
    mTeams.emplace_back(team);
    mNextFreeId += uint32_t(kIdsPerTeam);
    return true;
}

// Matches by address, not by id or name. The list's reference goes with the entry, so a caller
// that wants to Insert the team again must hold its own.
void TeamList::Remove(TeamRecord* team) {
    for (auto it = mTeams.begin(); it != mTeams.end(); ++it) {
        if (it->Get() == team) {
            mTeams.erase(it);
            return;
        }
    }
}

// An index equal to the count appends. The next free id is not moved, since the team's ids were
// taken when it was first added.
bool TeamList::Insert(int index, TeamRecord* team) {
    if (!team || index < 0 || index > Count()) return false;
    mTeams.insert(mTeams.begin() + index, RefPtr<TeamRecord>(team));
    return true;
}

// The new team takes over the position, and the list's reference to the old one is released. No
// ids are assigned or checked here.
bool TeamList::Replace(TeamRecord* oldTeam, TeamRecord* newTeam) {
    if (!newTeam) return false;
    for (auto& entry : mTeams) {
        if (entry.Get() == oldTeam) {
            entry = newTeam;
            return true;
        }
    }
    return false;
}

bool TeamList::AddPlayer(TeamRecord* team, PlayerRecord* player, int slot) {
    return team && team->SetPlayer(player, slot);
}

bool TeamList::Clear() {
    mTeams.clear();
    return true;
}

bool TeamList::Load(const char* path, std::string* reason) {
    std::string bytes, why;
    switch (PlatformFile::ReadWhole(path ? path : "", &bytes, &why)) {
        case PlatformFile::ReadResult::MISSING: SetReason(reason, "it cannot be opened"); return false;
        case PlatformFile::ReadResult::FAILED: SetReason(reason, why); return false;
        case PlatformFile::ReadResult::OK: break;
    }
    std::istringstream in(bytes);
    const uint64_t size = bytes.size();
    int32_t count = 0;
    uint32_t nextFreeId = 0;
    if (!RecordStream::ReadI32(in, &count) || !RecordStream::ReadU32(in, &nextFreeId)) {
        SetReason(reason, "it is too short to hold its head");
        return false;
    }
    mNextFreeId = nextFreeId;
    // Rejected before the length is worked out, where a negative count would turn into a huge
    // unsigned number.
    if (count <= 0) {
        SetReason(reason, "it holds no team");
        return false;
    }
    // For 30 teams this is 8 + 30 x 1,456 = 43,688 bytes. The exact match also keeps a false count
    // in the head from driving the loop below.
    const uint64_t expected = kHeadSize + uint64_t(count) * TeamRecord::kBinarySize;
    if (size != expected) {
        SetReason(reason, "its length is " + std::to_string(size) + " bytes where " + std::to_string(count) +
                              " teams take " + std::to_string(expected));
        return false;
    }
    int adjusted = 0;
    for (int32_t i = 0; i < count; ++i) {
        RefPtr<TeamRecord> team = new (std::nothrow) TeamRecord;
        if (!team || !team->Read(in, &adjusted)) {
            SetReason(reason, "team " + std::to_string(i) + " cannot be read");
            return false;
        }
        // Teams are appended to what the list already holds, and those read before a failure stay
        // in it; TeamDatabase::Open starts with a new list and clears it after a failed load.
        mTeams.push_back(team);
    }
    int renumbered = MakeIdsUnique(mTeams, &mNextFreeId);
    if (adjusted > 0)
        std::fprintf(stderr, "revaraza: team file %s: %d values outside their range were brought into range\n", path,
                     adjusted);
    if (renumbered > 0)
        std::fprintf(stderr, "revaraza: team file %s: %d teams with a repeated id were given new ids\n", path,
                     renumbered);
    return true;
}

bool TeamList::Write(std::ostream& out, std::string* reason) const {
    // The head goes out before the checks that can fail, so after false the stream may hold part
    // of a file. Save writes to memory first for that reason.
    if (!RecordStream::WriteI32(out, int32_t(mTeams.size())) || !RecordStream::WriteU32(out, mNextFreeId)) {
        SetReason(reason, "the head cannot be written");
        return false;
    }
    if (mTeams.empty()) {
        SetReason(reason, "the list holds no team");
        return false;
    }
    for (size_t i = 0; i < mTeams.size(); ++i) {
        if (!mTeams[i]->Write(out)) {
            SetReason(reason, "team " + std::to_string(i) + " has an empty player slot");
            return false;
        }
    }
    return true;
}

// The first three characters of the file name without its folder: "data/teams.dat" gives "tea". A
// shorter name is used whole.
std::string TeamList::TemporaryPrefix(const char* path) {
    return std::filesystem::path(path ? path : "").filename().string().substr(0, 3);
}

bool TeamList::Save(const char* path, std::string* reason) const {
    if (!path || !*path) {
        SetReason(reason, "no path");
        return false;
    }
    std::ostringstream out(std::ios::binary);
    if (!Write(out, reason)) return false;
    const std::string bytes = out.str();
    std::string error;
    if (!PlatformSafeFile::ReplaceFile(path, TemporaryPrefix(path), bytes.data(), bytes.size(), &error)) {
        SetReason(reason, error);
        return false;
    }
    return true;
}
