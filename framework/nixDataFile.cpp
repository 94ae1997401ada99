#include "framework/nixDataFile.h"

namespace {
nixDataFileReader& Reader() {
    static nixDataFileReader reader;
    return reader;
}
}  // namespace

void nixSetDataFileReader(nixDataFileReader reader) { Reader() = std::move(reader); }

bool nixUseDataFile(const char* name, uDBLoader* loader, const nixDataFileUse& use) {
    if (!name || !Reader()) return false;
    return Reader()(name, loader, use);
}
