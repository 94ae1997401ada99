#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/uDBFile.h"
#include "tests/framework/uDBTestArchive.h"
#include "tools/common/ArchiveWriter.h"

namespace {

// An archive of 2,000 entries named like the game's data files, written once per process.
struct BenchArchive {
    ScratchDir dir;
    std::string path;
    std::vector<std::string> names;
    BenchArchive() {
        std::vector<ArchiveInput> inputs;
        WriteText(dir.path() / "payload", std::string(512, 'x'));
        for (int i = 0; i < 2000; ++i) {
            std::string name = "Data\\Sounds\\nar\\clip" + std::to_string(i * 7919 % 100000) + ".wav";
            names.push_back(name);
            inputs.push_back({name, dir.path() / "payload"});
        }
        path = (dir.path() / "bench.db").string();
        std::string error;
        WriteArchive(path, inputs, &error);
    }
};

BenchArchive& Archive() {
    static BenchArchive archive;
    return archive;
}

void BM_OpenArchiveOf2000Entries(benchmark::State& state) {
    BenchArchive& a = Archive();
    for (auto _ : state) {
        uDBFile db;
        benchmark::DoNotOptimize(db.Open(a.path.c_str(), true));
    }
}
BENCHMARK(BM_OpenArchiveOf2000Entries);

// Opening, then finding every name once: what a start-up with one archive costs.
void BM_OpenAndFindEveryName(benchmark::State& state) {
    BenchArchive& a = Archive();
    for (auto _ : state) {
        uDBFile db;
        db.Open(a.path.c_str(), true);
        for (const std::string& n : a.names) benchmark::DoNotOptimize(db.Find(n.c_str()));
    }
}
BENCHMARK(BM_OpenAndFindEveryName);

// The index search alone, once per name.
void BM_FindEveryName(benchmark::State& state) {
    BenchArchive& a = Archive();
    uDBFile db;
    db.Open(a.path.c_str(), true);
    for (auto _ : state)
        for (const std::string& n : a.names) benchmark::DoNotOptimize(db.Find(n.c_str()));
    state.SetItemsProcessed(state.iterations() * int64_t(a.names.size()));
}
BENCHMARK(BM_FindEveryName);

// Every name got once a round, with the loose-file folder 'loose'.
void GetEveryName(benchmark::State& state, const ScratchDir& loose) {
    BenchArchive& a = Archive();
    uDBFile db;
    db.SetDirectory(loose.str().c_str());
    db.Open(a.path.c_str(), true);
    uint32_t size = 0;
    for (auto _ : state)
        for (const std::string& n : a.names) benchmark::DoNotOptimize(db.Get(n.c_str(), &size));
    state.SetItemsProcessed(state.iterations() * int64_t(a.names.size()));
}

// A whole Get, with the look for a loose copy (a data folder written long ago, holding the folders
// of the names but no loose copies): where folders are watched, one read of the watch a Get.
void BM_GetEveryName(benchmark::State& state) {
    ScratchDir loose;
    WriteText(loose.path() / "Data" / "Sounds" / "nar" / "other.wav", "x");
    for (auto folder : {loose.path() / "Data" / "Sounds" / "nar", loose.path() / "Data" / "Sounds",
                        loose.path() / "Data", loose.path()})
        AgeFolder(folder);
    GetEveryName(state, loose);
}
BENCHMARK(BM_GetEveryName);

// The same beside a data folder that holds none of the names' folders, as a packed install does.
void BM_GetEveryNameWithoutLooseFolders(benchmark::State& state) {
    ScratchDir loose;
    GetEveryName(state, loose);
}
BENCHMARK(BM_GetEveryNameWithoutLooseFolders);

}  // namespace
