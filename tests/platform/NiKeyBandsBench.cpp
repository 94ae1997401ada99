// The bands of the game's 640x480 keyed overlay after the head-up display redraws a part of it:
// worked out afresh over the whole picture (range 0) or again in the changed rows alone (range 1).
// The changed part is the line score's text (413x87) or one line of the due-up card (200x16); the
// whole-picture scan is what a change costs that does not say where it was.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/NiImage.h"
#include "platform/NiKeyBands.h"

namespace {

void BM_KeyBandsAfterARedraw(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    const int w = int(state.range(1)), h = int(state.range(2));
    // Where the line score's text lies, or a line of the due-up card.
    const NiImage::Area area = w > 300 ? NiImage::Area{11, 65, 11 + w, 65 + h} : NiImage::Area{440, 300, 440 + w, 300 + h};
    RefPtr<NiRawImageData> data = new NiRawImageData(640, 480, NiRawImageData::RGB24);
    // As the head-up display leaves it: text in the line score's and the card's places, the rest black.
    auto text = [&](int l, int t, int r, int b) {
        for (int y = t; y < b; ++y)
            for (int x = l + (y * 7) % 23; x < r; x += 23) data->GetPixels()[(size_t(y) * 640 + x) * 3] = 200;
    };
    text(11, 65, 424, 152);
    text(478, 140, 631, 471);
    NiKeyBands bands;
    bands.Rescan(*data);
    uint8_t value = 1;
    for (auto _ : state) {
        for (int y = area.top; y < area.bottom; y += 3)
            for (int x = area.left; x < area.right; x += 5) data->GetPixels()[(size_t(y) * 640 + x) * 3 + 1] = value;
        ++value;
        if (kept) bands.Update(*data, area);
        else bands.Rescan(*data);
        benchmark::DoNotOptimize(bands.GetBands().data());
    }
}
BENCHMARK(BM_KeyBandsAfterARedraw)->Args({0, 413, 87})->Args({1, 413, 87})->Args({0, 200, 16})->Args({1, 200, 16});

}  // namespace
