// revaraza-data: writes the stand-in data set.
//   revaraza-data               into the data folder unless this generator made what stands there,
//                               then writes the install values where they are missing or damaged
//   revaraza-data --out FOLDER  into FOLDER, and nothing else
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/common/Install.h"
#include "tools/revaraza-data/DataStamp.h"
#include "tools/revaraza-data/Generator.h"

// The exit code is 2 for wrong arguments, 1 when the folder, the data set or the install values
// could not be made, and 0 otherwise. With --out, the stamp and install steps are skipped.
int main(int argc, char** argv) {
    std::filesystem::path folder;
    bool install = true;
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0) {
        folder = argv[2];
        install = false;
    } else if (argc == 1) {
        folder = DataFolder();
    } else {
        std::fprintf(stderr, "usage: revaraza-data [--out FOLDER]\n");
        return 2;
    }
    // The error_code overload reports a failure instead of throwing, and a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "revaraza-data: cannot create the data folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::string identity = install ? GeneratorIdentity() : "", why;
    // DataSetCurrent gives its reason in 'why', which is printed below when the set is made again.
    if (install && DataSetCurrent(folder, identity, &why)) {
        std::printf("revaraza-data: the data set in %s is current\n", folder.c_str());
    } else {
        if (install) std::printf("revaraza-data: making the data set again: %s\n", why.c_str());
        std::string error;
        if (!GenerateDataSet(folder, DataPiece::Registry(), &error)) {
            std::fprintf(stderr, "revaraza-data: %s\n", error.c_str());
            return 1;
        }
        // The stamp comes after the generator has succeeded, so a failed run leaves no new stamp.
        // Failing to write it prints a message but does not change the exit code.
        if (install && !identity.empty() && !WriteDataStamp(folder, identity, &error))
            std::fprintf(stderr, "revaraza-data: cannot write %s in %s: %s\n", kDataStampName, folder.c_str(),
                         error.c_str());
        std::printf("revaraza-data: data set in %s\n", folder.c_str());
    }
    // Tested even when the data set was current.
    if (install && !InstallValuesCurrent(folder)) {
        if (!WriteInstallValues(folder)) return 1;
        std::printf("revaraza-data: install values written for %s\n", folder.c_str());
    }
    return 0;
}
