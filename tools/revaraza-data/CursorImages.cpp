// The software pointer and the text caret the front end cannot start without.

#include <cstdint>
#include <vector>

#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

class CursorImages : public DataPiece {
public:
    const char* GetName() const override { return "cursor-images"; }

    bool Write(const DataContext& context) override {
        return context.WriteFile("Data/Base/Arrow.bmp", Arrow()) && context.WriteFile("Data/Base/Cursor.bmp", Caret());
    }

private:
    // A 16 x 20 arrow pointing up-left: white inside, a dark outline that is not pure black (pure
    // black is left out when the pointer is drawn), pure black around it.
    static std::vector<uint8_t> Arrow() {
        const int w = 16, h = 20;
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
        auto set = [&](int x, int y, uint8_t v) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        };
        for (int y = 0; y < 16; ++y) {
            int width = y < 12 ? y + 1 : 12 - (y - 12) * 3;
            for (int x = 0; x < width && x < w; ++x) set(x, y, (x == 0 || x == width - 1 || y == 15) ? 24 : 250);
        }
        for (int y = 12; y < h; ++y)  // the tail
            for (int x = 5 + (y - 12) / 2; x < 8 + (y - 12) / 2 && x < w; ++x) set(x, y, x == 5 + (y - 12) / 2 ? 24 : 250);
        return ImageWriter::EncodeBmp(w, h, rgba.data());
    }

    // A 2 x 16 bar, drawn opaque after the text.
    static std::vector<uint8_t> Caret() {
        const int w = 2, h = 16;
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 230);
        return ImageWriter::EncodeBmp(w, h, rgba.data());
    }
};

REVARAZA_DATA_PIECE(CursorImages);

}  // namespace
