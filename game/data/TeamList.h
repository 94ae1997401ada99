#pragma once
// Every team the game knows, in menu order, with the next free team id; read and written whole as
// the team file.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TeamRecord.h"
#include "platform/NiObject.h"

class TeamList : public NiObject {
    NI_DECLARE_RTTI
public:
    static constexpr size_t kHeadSize = 8;

    TeamList() = default;
    ~TeamList() override = default;

    int Count() const { return int(mTeams.size()); }
    // Null when i is negative or not below the count.
    TeamRecord* At(int i) const;
    // The first team whose name equals name exactly; -1 when none.
    int IndexOf(const char* name) const;

    // Appends the team, which already holds the next free id (its players that id + 1 to + 10),
    // and advances the next free id by 11. False for a null team or when the ids are used up.
    bool Add(TeamRecord* team);
    // Removes the entry holding that very team; nothing happens when it is not in the list.
    void Remove(TeamRecord* team);
    // Puts a team that was removed back at its index (0 to the count), its id unchanged; false for
    // a null team or an index outside that range.
    bool Insert(int index, TeamRecord* team);
    // Puts newTeam in the entry that holds oldTeam; false when oldTeam is not in the list.
    bool Replace(TeamRecord* oldTeam, TeamRecord* newTeam);
    // Stores the player in the team's slot; false for a null team or a bad slot.
    bool AddPlayer(TeamRecord* team, PlayerRecord* player, int slot);
    // Releases every team; the next free id stays.
    bool Clear();

    uint32_t GetNextFreeId() const { return mNextFreeId; }
    void SetNextFreeId(uint32_t id) { mNextFreeId = id; }

    // Reads the team file. False when it cannot be opened or read, when its count is not positive
    // or its length does not match the count (*reason says which). The next free id read stays
    // even then. After a good read, team ids are made unique and the next free id is moved past
    // every id in the file; what was repaired or brought into range is reported on standard error.
    bool Load(const char* path, std::string* reason = nullptr);
    // Writes the team file through a temporary file renamed over the old one, so that a failure
    // leaves the old file whole. False for an empty list, a team with an empty slot, or a failed
    // write (*reason says which); the file is then untouched.
    bool Save(const char* path, std::string* reason = nullptr) const;
    // The names of the temporary files a save to 'path' writes begin so.
    static std::string TemporaryPrefix(const char* path);

    // The file's bytes: the count, the next free id and every team; false as Save.
    bool Write(std::ostream& out, std::string* reason = nullptr) const;

private:
    std::vector<RefPtr<TeamRecord>> mTeams;
    uint32_t mNextFreeId = 1;
};
