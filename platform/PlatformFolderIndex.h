#pragma once
// Answers which file a game path names, as PlatformPath::Resolve does (backslashes are slashes, each
// component matched without regard to case, an exact spelling preferred), from listings of the
// folders kept between calls. A folder is listed again when it is no longer the same folder (device
// and inode) or its modification time moves; a folder changed within the last second is listed on
// every call, since a file system's time stamps can be too coarse to tell two changes apart.
// Only the folder that holds the file is checked on each call: a folder on the way to it that is
// renamed or removed makes that check fail and the path is resolved again.

#include <sys/types.h>

#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

class PlatformFolderIndex {
public:
    // The on-disk path of the file or folder 'path' names, or empty when none exists.
    std::string Find(const std::string& path);
    // Forgets every listing (the next calls read the folders again).
    void Clear();

private:
    struct Listing {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool settled = false;  // changed long enough ago that its time stamp tells a later change
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, std::string> folded;  // folded name -> first spelling in byte order
    };

    // The current listing of the folder at 'folder' (empty for the current folder), or null when it
    // is not a folder.
    const Listing* List(const std::string& folder);
    // The on-disk spelling of 'name' in 'listing', empty when absent.
    static std::string Match(const Listing& listing, const std::string& name);
    // The on-disk path of the folder part 'folder' (slashed, ending with '/', or empty); false when
    // a component is missing.
    bool ResolveFolder(const std::string& folder, std::string* resolved);

    std::unordered_map<std::string, Listing> mListings;         // by on-disk folder path
    std::unordered_map<std::string, std::string> mFolders;      // folder part as written -> on-disk path
};
