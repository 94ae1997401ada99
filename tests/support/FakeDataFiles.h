#pragma once
// Serves data files from memory through the framework's data-file road and counts the reads, for
// tests of the loaders and caches. Installs itself while it lives.

#include <map>
#include <string>
#include <vector>

class FakeDataFiles {
public:
    FakeDataFiles();
    ~FakeDataFiles();
    void Add(const std::string& name, std::vector<uint8_t> bytes) { mFiles[name] = std::move(bytes); }
    int Reads(const std::string& name) const {
        auto it = mReads.find(name);
        return it == mReads.end() ? 0 : it->second;
    }
    // Every name asked for, found or not, in order.
    const std::vector<std::string>& Asked() const { return mAsked; }

private:
    std::map<std::string, std::vector<uint8_t>> mFiles;
    std::map<std::string, int> mReads;
    std::vector<std::string> mAsked;
};
