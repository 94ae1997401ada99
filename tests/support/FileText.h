#pragma once
// The whole content of a file (what a started program wrote to standard error); empty when it
// cannot be read.

#include <cstdio>
#include <string>

inline std::string ReadFileText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}
