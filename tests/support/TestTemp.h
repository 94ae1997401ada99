#pragma once
// Scratch folders for tests: always under the temporary folder the run gives ($TMPDIR, which the
// CI run points into its own scratch folder), never a fixed path.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// Makes a fresh folder named prefix-TEST-XXXXXX (TEST the running test's name, when there is one,
// so that a folder a test leaves behind names it); empty when it cannot be made.
inline std::filesystem::path MakeTestTempFolder(const char* prefix) {
    std::string name = prefix;
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        // Cut short: sockets made inside it (a runtime folder) must stay within their path limit.
        std::string which = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : which) {
            if (c == '/') c = '_';
        }
        name += "-" + which.substr(0, 32);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

// A fresh scratch folder removed with everything in it when the test's scope ends.
class ScopedTestTempFolder {
public:
    explicit ScopedTestTempFolder(const char* prefix) : mPath(MakeTestTempFolder(prefix)) {}
    ~ScopedTestTempFolder() {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    ScopedTestTempFolder(const ScopedTestTempFolder&) = delete;
    ScopedTestTempFolder& operator=(const ScopedTestTempFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
