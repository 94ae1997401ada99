/*
 * Gives a data test its own folder under the system temporary directory and moves whole files in
 * and out as byte vectors. The folder lives as long as its DataScratchFolder object, so files in
 * it can be used only within that object's scope.
 */
#pragma once
// A scratch folder per test, removed afterwards, and whole-file reads and writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchSettings.h"

class DataScratchFolder {
public:
    DataScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "revaraza-data-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy of
        // the pattern.
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        mPath = made ? made : "";
    }
    ~DataScratchFolder() {
        // The error_code overload reports a failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& Path() const { return mPath; }
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
