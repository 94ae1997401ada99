#include "platform/PlatformFolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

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

}  // namespace

void PlatformFolderIndex::Clear() {
    mListings.clear();
    mFolders.clear();
}

const PlatformFolderIndex::Listing* PlatformFolderIndex::List(const std::string& folder) {
    const std::string where = folder.empty() ? "." : folder;
    struct stat st;
    if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        mListings.erase(folder);
        return nullptr;
    }
    auto it = mListings.find(folder);
    if (it != mListings.end()) {
        const Listing& l = it->second;
        if (l.settled && l.device == st.st_dev && l.inode == st.st_ino && SameTime(l.modified, st.st_mtim)) return &l;
    }
    DIR* dir = ::opendir(where.c_str());
    if (!dir) {
        mListings.erase(folder);
        return nullptr;
    }
    Listing fresh;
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

bool PlatformFolderIndex::ResolveFolder(const std::string& folder, std::string* resolved) {
    std::string out;
    size_t pos = 0;
    if (!folder.empty() && folder[0] == '/') {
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
            continue;
        }
        if (part == "." || part == "..") {
            out += part + "/";
            continue;
        }
        const Listing* listing = List(out);
        if (!listing) return false;
        std::string match = Match(*listing, part);
        if (match.empty()) return false;
        out += match + "/";
    }
    *resolved = out;
    return true;
}

std::string PlatformFolderIndex::Find(const std::string& path) {
    const std::string slashed = PlatformPath::ToSlashes(path);
    size_t cut = slashed.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : slashed.substr(0, cut + 1);
    const std::string leaf = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return {};

    const Listing* listing = nullptr;
    std::string resolved;
    auto known = mFolders.find(folder);
    if (known != mFolders.end()) {
        resolved = known->second;
        listing = List(resolved);
        if (!listing) mFolders.erase(known);
    }
    if (!listing) {
        if (!ResolveFolder(folder, &resolved)) return {};
        listing = List(resolved);
        if (!listing) return {};
        mFolders[folder] = resolved;
    }
    std::string match = Match(*listing, leaf);
    return match.empty() ? std::string() : resolved + match;
}
