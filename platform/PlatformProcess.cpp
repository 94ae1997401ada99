#include "platform/PlatformProcess.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::string PlatformExecutablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool PlatformChangeDirectory(const char* path) {
    if (::chdir(path) == 0) return true;
    std::fprintf(stderr, "revaraza: cannot change to the folder %s: %s\n", path, std::strerror(errno));
    return false;
}
