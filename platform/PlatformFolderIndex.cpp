#include "platform/PlatformFolderIndex.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformPath.h"

namespace {

std::string Fold(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    return out;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether a folder last changed at 'modified' can be trusted to show its next change in its time
// stamp: the change lies more than a second behind the clock the file system stamps with.
bool Settled(const timespec& modified) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec > 1;
}

// Whether 'path' lies in 'folder' (a path ending with '/'), and if 'name' is given, whether its
// first component below the folder is 'name' in any case.
bool Below(const std::string& path, const std::string& folder, const std::string& foldedName) {
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    if (foldedName.empty()) return true;
    size_t end = path.find('/', folder.size());
    if (end == std::string::npos) end = path.size();
    return Fold(path.substr(folder.size(), end - folder.size())) == foldedName;
}

constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

PlatformFolderIndex::~PlatformFolderIndex() {
    if (mNotify >= 0) ::close(mNotify);
}

void PlatformFolderIndex::Clear() {
    mListings.clear();
    mFolders.clear();
    mWatches.clear();
    if (mNotify >= 0) ::close(mNotify);
    mNotify = -1;
    mNotifyTried = !mWatchFolders;
    mWatchesFull = false;
    ++mGeneration;
}

int PlatformFolderIndex::Watch(const std::string& folder) {
    if (!mNotifyTried) {
        mNotifyTried = true;
        mNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (mNotify < 0 || mWatchesFull) return -1;
    int watch = ::inotify_add_watch(mNotify, folder.c_str(), kWatchedChanges);
    if (watch < 0) {
        // Out of watches: the folders from here on are checked by their time stamps.
        mWatchesFull = errno == ENOSPC || errno == ENOMEM;
        return -1;
    }
    auto known = mWatches.find(watch);
    // The same folder under another path (a link): a change would reach only one of the two.
    if (known != mWatches.end() && known->second != folder) return -1;
    mWatches[watch] = folder;
    return watch;
}

void PlatformFolderIndex::Forget(const std::string& folder, const std::string& name, bool whole) {
    const std::string folded = Fold(name);
    bool changed = false;
    if (!whole) {
        auto it = mListings.find(folder);
        if (it != mListings.end() && !it->second.stale) {
            it->second.stale = true;
            changed = true;
        }
    }
    // The folders below the entry (or below the folder itself) may now be other folders.
    for (auto it = mListings.begin(); it != mListings.end();) {
        bool drop = whole ? Below(it->first, folder, std::string()) : it->first != folder && Below(it->first, folder, folded);
        if (!drop) {
            ++it;
            continue;
        }
        if (it->second.watch >= 0) {
            ::inotify_rm_watch(mNotify, it->second.watch);
            mWatches.erase(it->second.watch);
        }
        it = mListings.erase(it);
        changed = true;
    }
    for (auto it = mFolders.begin(); it != mFolders.end();) {
        if (Below(it->second.resolved, folder, whole ? std::string() : folded) &&
            (whole || it->second.resolved != folder)) {
            it = mFolders.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) ++mGeneration;
}

uint64_t PlatformFolderIndex::Refresh() {
    if (mNotify < 0) return mGeneration;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool overflow = false;
    for (;;) {
        ssize_t n = ::read(mNotify, buffer, sizeof buffer);
        if (n <= 0) break;  // nothing waiting (or an interrupted read: the next call reads on)
        for (ssize_t at = 0; at < n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) overflow = true;
            // A watch no longer kept (its removal is reported too) bears on nothing.
            auto w = mWatches.find(e->wd);
            if (overflow || w == mWatches.end()) continue;
            // Any change may bear on an answer said to last, also one that found nothing.
            ++mGeneration;
            const std::string folder = w->second;
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                auto l = mListings.find(folder);
                if (l != mListings.end()) l->second.watch = -1;
                if (!(e->mask & IN_IGNORED)) ::inotify_rm_watch(mNotify, e->wd);
                mWatches.erase(w);
                Forget(folder, std::string(), true);
            } else {
                Forget(folder, e->len ? std::string(e->name) : std::string(), false);
            }
        }
        // A read that left room for another whole event emptied the queue.
        if (size_t(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) break;
    }
    // Changes were lost: nothing kept can be trusted.
    if (overflow) Clear();
    return mGeneration;
}

const PlatformFolderIndex::Listing* PlatformFolderIndex::List(const std::string& folder, bool byWatch) {
    auto it = mListings.find(folder);
    if (byWatch && it != mListings.end() && it->second.watch >= 0 && !it->second.stale) return &it->second;

    const std::string where = folder.empty() ? "." : folder;
    struct stat st;
    if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (it != mListings.end()) Forget(folder, std::string(), true);
        return nullptr;
    }
    if (it != mListings.end()) {
        const Listing& l = it->second;
        bool unchanged = l.device == st.st_dev && l.inode == st.st_ino && SameTime(l.modified, st.st_mtim);
        // A listing to be answered by its watch from now on is read again once the watch stands.
        if (unchanged && (l.watch >= 0 ? !l.stale : l.settled && !(byWatch && CanWatch()))) return &l;
    }
    Listing fresh;
    // The watch comes before the read, so that no change falls between the two.
    fresh.watch = it != mListings.end() && it->second.watch >= 0 ? it->second.watch : byWatch ? Watch(folder) : -1;
    DIR* dir = ::opendir(where.c_str());
    if (!dir) {
        if (fresh.watch >= 0 && (it == mListings.end() || it->second.watch != fresh.watch)) {
            ::inotify_rm_watch(mNotify, fresh.watch);
            mWatches.erase(fresh.watch);
        }
        if (it != mListings.end()) Forget(folder, std::string(), true);
        return nullptr;
    }
    fresh.device = st.st_dev;
    fresh.inode = st.st_ino;
    fresh.modified = st.st_mtim;
    fresh.settled = Settled(st.st_mtim);
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string key = Fold(name);
        auto f = fresh.folded.find(key);
        if (f == fresh.folded.end()) fresh.folded.emplace(key, name);
        else if (name < f->second) f->second = name;
        fresh.names.insert(std::move(name));
    }
    ::closedir(dir);
    Listing& slot = mListings[folder];
    slot = std::move(fresh);
    return &slot;
}

std::string PlatformFolderIndex::Match(const Listing& listing, const std::string& name) {
    if (listing.names.count(name)) return name;
    auto f = listing.folded.find(Fold(name));
    return f == listing.folded.end() ? std::string() : f->second;
}

bool PlatformFolderIndex::ResolveFolder(const std::string& folder, Folder* resolved) {
    std::string out;
    size_t pos = 0;
    // Only absolute paths of plain names are left to the watches: the working folder can change
    // under a relative one, and "." or ".." walk outside the folders watched on the way.
    bool watched = !folder.empty() && folder[0] == '/';
    if (watched) {
        out.assign(1, '/');
        pos = 1;
    }
    while (pos < folder.size()) {
        size_t end = folder.find('/', pos);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) {  // doubled separators are kept, as the resolver keeps them
            out += "/";
            watched = false;
            continue;
        }
        if (part == "." || part == "..") {
            out += part + "/";
            watched = false;
            continue;
        }
        // A component missing from a watched folder stays missing until that folder reports it.
        resolved->watched = watched;
        const Listing* listing = List(out, watched);
        if (!listing) return false;
        watched = watched && listing->watch >= 0;
        resolved->watched = watched;
        std::string match = Match(*listing, part);
        if (match.empty()) return false;
        out += match + "/";
    }
    resolved->resolved = out;
    resolved->watched = watched;
    return true;
}

std::string PlatformFolderIndex::Find(const std::string& path) {
    Refresh();
    bool lasting = false;
    return FindKept(path, &lasting);
}

std::string PlatformFolderIndex::FindKept(const std::string& path, bool* lasting) {
    *lasting = false;
    const std::string slashed = PlatformPath::ToSlashes(path);
    size_t cut = slashed.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : slashed.substr(0, cut + 1);
    const std::string leaf = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return {};

    const Listing* listing = nullptr;
    Folder where;
    auto known = mFolders.find(folder);
    if (known != mFolders.end()) {
        where = known->second;
        listing = List(where.resolved, where.watched);
        if (!listing) mFolders.erase(folder);
    }
    if (!listing) {
        if (!ResolveFolder(folder, &where)) {
            *lasting = where.watched;
            return {};
        }
        listing = List(where.resolved, where.watched);
        if (!listing) {
            *lasting = where.watched;
            return {};
        }
        mFolders[folder] = where;
    }
    *lasting = where.watched && listing->watch >= 0;
    std::string match = Match(*listing, leaf);
    return match.empty() ? std::string() : where.resolved + match;
}
