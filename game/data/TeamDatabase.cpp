/*
 * Ties a TeamList to the file it is kept in. Open fills the list from that file or, failing that,
 * with three generated leagues which it writes out at once, so later runs find a file to load.
 * Save reuses the list and path Open stored, and after Close it answers false because the list is
 * gone. Messages go to standard error, and Open also words them for the player in mReport.
 */
#include "game/data/TeamDatabase.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "game/data/DefaultLeagues.h"
#include "platform/PlatformSafeFile.h"

NI_IMPLEMENT_RTTI(TeamDatabase, NiObject)

bool TeamDatabase::Open(const char* path) {
    mReport.clear();
    // Null and empty are tested first because length() needs a real string. A path of 259
    // characters passes, one of 260 is refused.
    if (!path || !*path || std::char_traits<char>::length(path) > kMaxPathLength) {
        std::fprintf(stderr, "revaraza: the team file path is empty or too long\n");
        mReport = "The team file's path is empty or too long.";
        return false;
    }
    mPath = path;
    mList = new (std::nothrow) TeamList;
    if (!mList) return false;

    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as present. So does
    // a path whose status cannot be read: only a clear "not found" skips the load and goes
    // straight to writing a new file.
    const bool present = std::filesystem::symlink_status(mPath, ec).type() != std::filesystem::file_type::not_found;
    if (present) {
        std::string reason;
        if (mList->Load(mPath.c_str(), &reason)) return true;
        // The player's teams may still be in there: keep the file for them.
        std::string keptAs, error;
        if (!PlatformSafeFile::MoveAside(mPath, ".damaged", &keptAs, &error)) {
            std::fprintf(stderr, "revaraza: the team file %s cannot be read (%s) and cannot be kept aside (%s)\n",
                         mPath.c_str(), reason.c_str(), error.c_str());
            mReport = "The team file " + mPath + " cannot be read (" + reason + ") and cannot be kept aside (" +
                      error + ").";
            // Without a list, a later Save answers false and cannot write over the file that could
            // not be moved.
            mList = nullptr;
            return false;
        }
        std::fprintf(stderr,
                     "revaraza: the team file %s cannot be read (%s); it is kept as %s and the default leagues "
                     "take its place\n",
                     mPath.c_str(), reason.c_str(), keptAs.c_str());
        mReport = "The team file " + mPath + " cannot be read (" + reason + "). It is kept as " + keptAs +
                  ", and the default leagues take its place.";
    }

    // A fresh file: ids start over, so none can repeat one from a damaged file's head.
    mList->Clear();
    // Clear keeps the next free id, and a failed Load may already have stored the one from the
    // damaged head, so it is set back here.
    mList->SetNextFreeId(1);
    if (!GenerateDefaultLeague(*mList, LEAGUE_MENS) || !GenerateDefaultLeague(*mList, LEAGUE_WOMENS) ||
        !GenerateDefaultLeague(*mList, LEAGUE_CO_REC)) {
        std::fprintf(stderr, "revaraza: the default leagues cannot be made\n");
        mReport = "The default leagues cannot be made.";
        return false;
    }
    std::string reason;
    if (SaveList(&reason)) return true;
    mReport = "The team file " + mPath + " cannot be written (" + reason + "), so the game cannot keep its teams.";
    return false;
}

bool TeamDatabase::Save() { return SaveList(nullptr); }

// Open passes 'why' to build its report; Save passes null and leaves the reason on standard error
// only.
bool TeamDatabase::SaveList(std::string* why) {
    if (!mList) return false;
    std::string reason;
    if (mList->Save(mPath.c_str(), &reason)) return true;
    std::fprintf(stderr, "revaraza: the team file %s cannot be saved: %s\n", mPath.c_str(), reason.c_str());
    if (why) *why = reason;
    return false;
}

bool TeamDatabase::Close() {
    mList = nullptr;
    mPath.clear();
    return true;
}
