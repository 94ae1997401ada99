#pragma once
// Answers which file a game path names, as PlatformPath::Resolve does (backslashes are slashes, each
// component matched without regard to case, an exact spelling preferred), from listings of the
// folders kept between calls.
// Where the system can watch folders, each listed folder is watched, and a listing is read again
// only when its folder reports a change: a file or folder added, removed or renamed in it, or the
// folder itself moved or removed. An answer given from watched folders alone (an absolute path)
// holds until Refresh takes in a change, which costs one read of the watch a call.
// Elsewhere, a folder is listed again when it is no longer the same folder (device and inode) or
// its modification time moves; a folder changed within the last second is listed on every call,
// since a file system's time stamps can be too coarse to tell two changes apart. Only the folder
// that holds the file is checked on each call: a folder on the way to it that is renamed or
// removed makes that check fail and the path is resolved again.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

class PlatformFolderIndex {
public:
    // 'watch' false keeps to the time stamps even where folders can be watched.
    explicit PlatformFolderIndex(bool watch = true) : mWatchFolders(watch), mNotifyTried(!watch) {}
    ~PlatformFolderIndex();
    PlatformFolderIndex(const PlatformFolderIndex&) = delete;
    PlatformFolderIndex& operator=(const PlatformFolderIndex&) = delete;

    // The on-disk path of the file or folder 'path' names, or empty when none exists.
    std::string Find(const std::string& path);
    // Takes in the changes the watched folders report; answers the generation, which moves
    // whenever an answer that was said to last may no longer hold.
    uint64_t Refresh();
    // As Find, without taking in changes first (call Refresh before); 'lasting' tells whether the
    // answer holds for as long as the generation stays where it is.
    std::string FindKept(const std::string& path, bool* lasting);
    // Forgets every listing and watch (the next calls read the folders again).
    void Clear();

private:
    struct Listing {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        bool settled = false;  // changed long enough ago that its time stamp tells a later change
        int watch = -1;        // the folder's watch, -1 when it has none
        bool stale = false;    // its watch reported a change since it was read
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, std::string> folded;  // folded name -> first spelling in byte order
    };
    struct Folder {
        std::string resolved;  // the on-disk path, slashed, ending with '/'
        bool watched = false;  // every folder on the way was watched when it was resolved
    };

    // The current listing of the folder at 'folder' (empty for the current folder), or null when it
    // is not a folder. 'byWatch': a watched listing with no change reported is answered without
    // looking at the folder.
    const Listing* List(const std::string& folder, bool byWatch);
    // The on-disk spelling of 'name' in 'listing', empty when absent.
    static std::string Match(const Listing& listing, const std::string& name);
    // The on-disk path of the folder part 'folder' (slashed, ending with '/', or empty); false when
    // a component is missing.
    bool ResolveFolder(const std::string& folder, Folder* resolved);
    // A watch for the folder's listing; -1 when folders cannot be watched or this one cannot.
    int Watch(const std::string& folder);
    // Whether a new watch may still be had.
    bool CanWatch() const { return !mWatchesFull && (!mNotifyTried || mNotify >= 0); }
    // What a change reported by the watch of 'folder' makes stale: its listing, and the resolved
    // folders that went through the entry 'name' of it (every one below it when 'name' is empty).
    void Forget(const std::string& folder, const std::string& name, bool whole);

    std::unordered_map<std::string, Listing> mListings;  // by on-disk folder path
    std::unordered_map<std::string, Folder> mFolders;    // folder part as written -> where it is
    std::unordered_map<int, std::string> mWatches;       // watch -> on-disk folder path
    int mNotify = -1;                                    // the watches' descriptor
    bool mWatchFolders;
    bool mNotifyTried;
    bool mWatchesFull = false;
    uint64_t mGeneration = 1;
};
