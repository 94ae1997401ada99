// libFuzzer target: any bytes as an archive. The reader must refuse it or answer bytes inside it.
// Seeds: the generator's archives.
#include <cstdint>
#include <string>

#include "framework/uDBLoader.h"
#include "tests/fuzz/FuzzSupport.h"

// Writes the input to a scratch archive and opens it twice, first through uDBLoader::Open and then
// through the base class's uDBFile::Open. Each listed entry is fetched by its own name and read to
// its reported length, so a wrong offset or size becomes a real memory access.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz::Scratch() / "archive.db").string();
    if (!fuzz::WriteFile(path, data, size)) return 0;
    for (bool map : {true, false}) {
        uDBLoader loader;
        loader.SetDirectory("/nonexistent-revaraza-fuzz/");
        if (map) loader.Open(path.c_str());
        else loader.uDBFile::Open(path.c_str(), false);
        // Volatile keeps the compiler from dropping the byte reads, since nothing else uses the
        // sum.
        volatile unsigned sum = 0;
        for (int32_t i = 0; i < loader.GetEntryCount(); ++i) {
            std::string name = loader.GetEntry(i)->name;
            uint32_t n = 0;
            if (uDBFilePtr* p = loader.Get(name.c_str(), &n)) {
                const uint8_t* bytes = p->Lock();
                for (uint32_t k = 0; k < n; ++k) sum = sum + bytes[k];
                p->Unlock();
                p->Release();
            }
        }
        uint32_t n = 0;
        loader.Get("Data\\Base\\Arrow.bmp", &n);
    }
    return 0;
}
