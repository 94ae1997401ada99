// libFuzzer target: any bytes as the team file. Loading must refuse them or give teams that can
// be written again. Seed: the default leagues as the team database writes them.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "game/data/TeamDatabase.h"
#include "game/data/TeamList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::path seeds = fuzz::SeedFolder();
    if (seeds.empty()) return 0;
    std::filesystem::create_directories(seeds);
    RefPtr<TeamDatabase> database = new TeamDatabase;
    std::string path = (seeds / "qvt.asa").string();
    std::exit(database->Open(path.c_str()) ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = fuzz::Scratch() / "qvt.asa";
    if (!fuzz::WriteFile(path, data, size)) return 0;
    RefPtr<TeamList> list = new TeamList;
    std::string reason;
    if (list->Load(path.c_str(), &reason)) {
        std::ostringstream out;
        list->Write(out, &reason);
    }
    return 0;
}
