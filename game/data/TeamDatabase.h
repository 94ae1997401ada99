#pragma once
// The team list and the team file it lives in. Opening loads the file or, when there is none or it
// is damaged, generates the default leagues and saves them; a damaged file is kept beside the new
// one under another name.

#include <string>

#include "game/data/TeamList.h"
#include "platform/NiObject.h"

class TeamDatabase : public NiObject {
    NI_DECLARE_RTTI
public:
    static constexpr size_t kMaxPathLength = 259;

    TeamDatabase() = default;
    ~TeamDatabase() override = default;

    // Loads the team file, or generates and saves the default leagues. False when the path is
    // longer than 259 characters, when a damaged file cannot be moved aside, or when the default
    // leagues cannot be made or saved, or when what stands at the path is no regular file (it is
    // then left as it is); the reason is on standard error.
    bool Open(const char* path);
    // What the player must be told of the last Open, naming the file: why it failed, or that a
    // damaged file was kept aside and the default leagues took its place. Empty when all went well.
    const std::string& GetReport() const { return mReport; }
    // Writes the list safely over the team file; false when nothing was written (the old file stays).
    bool Save();
    // Releases the list without saving and forgets the path.
    bool Close();

    TeamList* GetTeamList() const { return mList; }
    const std::string& GetPath() const { return mPath; }

private:
    bool SaveList(std::string* why);

    RefPtr<TeamList> mList;
    std::string mPath;
    std::string mReport;
};
