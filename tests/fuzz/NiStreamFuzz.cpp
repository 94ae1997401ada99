// libFuzzer target: any bytes as a model file. The reader must refuse them or give objects, and
// never run out of stack. Seeds: the generator's models.
#include <cstdint>

#include "platform/NiStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NiStream stream;
    if (!stream.Load(data, size) && stream.GetObjectCount() != 0) __builtin_trap();
    return 0;
}
