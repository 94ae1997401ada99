// libFuzzer target: any bytes as a picture; the first byte picks the reader (BMP, TGA or SGI).
// Seeds: the generator's pictures, with their reader's byte in front.
#include <cstdint>

#include "platform/NiImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int format = data[0] % 3;
    RefPtr<NiRawImageData> image = NiImageReader::Read(data + 1, size - 1, format);
    if (image) {
        volatile unsigned sum = 0;
        const uint8_t* pixels = image->GetPixels();
        size_t bytes = size_t(image->GetWidth()) * size_t(image->GetHeight()) * 4;
        for (size_t i = 0; i < bytes; i += 61) sum = sum + pixels[i];
    }
    return 0;
}
