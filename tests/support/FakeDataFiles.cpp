#include "tests/support/FakeDataFiles.h"

#include "framework/nixDataFile.h"

FakeDataFiles::FakeDataFiles() {
    nixSetDataFileReader([this](const char* name, uDBLoader*, const nixDataFileUse& use) {
        mAsked.push_back(name);
        auto it = mFiles.find(name);
        if (it == mFiles.end()) return false;
        ++mReads[name];
        // A copy, as a loose file's buffer would be: the reader must not rely on bytes past the size.
        std::vector<uint8_t> copy = it->second;
        use(copy.data(), copy.size());
        return true;
    });
}

FakeDataFiles::~FakeDataFiles() { nixSetDataFileReader(nullptr); }
