/*
 * Sends each request for a file's bytes through one replaceable reader; the default one asks the
 * application's loaders. The bytes are unlocked before the call returns, so the callback must copy
 * what it keeps.
 */
#include "framework/nixDataFile.h"

#include "framework/nixBaseApp.h"
#include "framework/uDBFilePtr.h"

namespace {

// The application's loaders: the handle is locked while the bytes are used, then released.
bool ReadFromApplication(const char* name, uDBLoader* loader, const nixDataFileUse& use) {
    if (!theApp) return false;
    uint32_t size = 0;
    uDBFilePtr* file = theApp->GetDBFile(name, &size, loader);
    if (!file) return false;
    const uint8_t* bytes = file->Lock();
    if (bytes) use(bytes, size);
    file->Unlock();
    file->Release();
    return bytes != nullptr;
}

nixDataFileReader& Reader() {
    // A function-local static is built on first use, so it is ready even during another file's
    // static initialisation.
    static nixDataFileReader reader = ReadFromApplication;
    return reader;
}

}  // namespace

void nixSetDataFileReader(nixDataFileReader reader) {
    Reader() = reader ? std::move(reader) : nixDataFileReader(ReadFromApplication);
}

bool nixUseDataFile(const char* name, uDBLoader* loader, const nixDataFileUse& use) {
    if (!name || !Reader()) return false;
    return Reader()(name, loader, use);
}
