// revaraza-data: writes the stand-in data set.
//   revaraza-data --out FOLDER   the data set into FOLDER, nothing else
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/revaraza-data/Generator.h"

int main(int argc, char** argv) {
    std::filesystem::path folder;
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0) {
        folder = argv[2];
    } else {
        std::fprintf(stderr, "usage: revaraza-data --out FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (ec || !GenerateDataSet(folder, DataPiece::Registry(), &error)) {
        std::fprintf(stderr, "revaraza-data: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    std::printf("revaraza-data: data set in %s\n", folder.c_str());
    return 0;
}
