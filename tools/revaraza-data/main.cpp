// revaraza-data: writes the stand-in data folder and installs it.
#include <cstdio>
#include <filesystem>

#include "tools/common/Install.h"

int main(int argc, char** argv) {
    std::filesystem::path folder = DataFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "revaraza-data: cannot create the data folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (!WriteInstallValues(folder)) return 1;
    std::printf("revaraza-data: data folder %s\n", folder.c_str());
    return 0;
}
