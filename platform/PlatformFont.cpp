/*
 * Turns a face name, height and weight into a sized FreeType face and serves glyph pictures and
 * widths for code page 1252 bytes from it. Create lets fontconfig choose the file, opens it, works
 * out the pixel size and the cell metrics, then measures the lower-case letters. The widths and
 * the pictures both come from GetGlyph, which renders a character on first use and keeps it for
 * the life of the font. Nothing here locks, and the fonts share one FreeType library.
 */
#include "platform/PlatformFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/PlatformCodePage.h"

namespace {

// Started on the first call and kept until the process ends. A failed start is kept too, so later
// calls answer null without another try.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

}  // namespace

// The glyphs' coverage pointers lead into 'bitmaps', so a bitmap must keep its size once its glyph
// has been handed out.
struct PlatformFont::Impl {
    FT_Face face = nullptr;
    bool loaded[256] = {};
    Glyph glyphs[256];
    std::vector<uint8_t> bitmaps[256];
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

std::unique_ptr<PlatformFont> PlatformFont::Create(const std::string& faceName, int height, int weight, bool italic) {
    FT_Library lib = Library();
    if (!lib || !FcInit()) {
        std::fprintf(stderr, "fonts: FreeType or fontconfig cannot start\n");
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    // Zero or less means normal weight. FcWeightFromOpenType below is needed because fontconfig
    // counts weights on a scale of its own.
    int w = weight <= 0 ? 400 : std::min(std::max(weight, 1), 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(w));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: they add the configured aliases and fill
    // in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        std::fprintf(stderr, "fonts: no face for \"%s\"\n", faceName.c_str());
        return nullptr;
    }
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    std::unique_ptr<PlatformFont> font(new PlatformFont);
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) font->mPath = reinterpret_cast<char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) font->mFamily = reinterpret_cast<char*>(family);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // 'file' and 'family' point into the match, so they are copied into the font before it goes.
    FcPatternDestroy(match);

    font->mImpl = std::make_unique<Impl>();
    // A reference, so the opened face belongs to Impl at once and the early returns below close
    // it.
    FT_Face& face = font->mImpl->face;
    if (font->mPath.empty() || FT_New_Face(lib, font->mPath.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
        std::fprintf(stderr, "fonts: cannot read the face for \"%s\" (%s)\n", faceName.c_str(), font->mPath.c_str());
        return nullptr;
    }
    // Cell metrics from the Windows ascent and descent, which is what the cell height of a font means.
    double upm = face->units_per_EM;
    double asc = face->ascender, desc = -face->descender;
    // FreeType marks an absent OS/2 table with version 0xFFFF; the face's own ascent and descent
    // then stay.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF &&
                                                                                 os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    if (asc + desc <= 0) asc = upm, desc = 0;
    // With 2048 units per em and ascent + descent of 2288, a height of 20 gives 17.9, so 18 pixels
    // per em; a height of -20 gives 20 directly.
    double em = height < 0 ? -double(height) : height > 0 ? height * upm / (asc + desc) : 16.0;
    int emPixels = std::max(1, int(std::lround(em)));
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(emPixels)) != 0) {
        std::fprintf(stderr, "fonts: cannot size \"%s\" to %d pixels\n", faceName.c_str(), emPixels);
        return nullptr;
    }
    double scale = emPixels / upm;
    // The ascent is what the descent leaves of the rounded cell, so the two add up to it exactly;
    // rounding each alone could be one pixel off.
    int cell = int(std::lround((asc + desc) * scale));
    font->mDescent = int(std::lround(desc * scale));
    font->mAscent = cell - font->mDescent;
    // Mean width as the weighted lower-case average the Windows tables use; "x" as a fallback.
    int sum = 0, n = 0;
    for (const char* p = "abcdefghijklmnopqrstuvwxyz "; *p; ++p, ++n) sum += font->CharWidth(static_cast<unsigned char>(*p));
    // Adding n / 2 rounds to the nearest pixel: a sum of 260 over 27 characters gives 273 / 27 =
    // 10.
    font->mAverageWidth = n ? std::max(1, (sum + n / 2) / n) : font->CharWidth('x');
    return font;
}

PlatformFont::~PlatformFont() = default;

const PlatformFont::Glyph& PlatformFont::GetGlyph(unsigned char c) {
    Impl& g = *mImpl;
    if (g.loaded[c]) return g.glyphs[c];
    // Set before the work, so a glyph that fails is kept as it stands and not tried again.
    g.loaded[c] = true;
    Glyph& out = g.glyphs[c];
    FT_UInt index = FT_Get_Char_Index(g.face, Cp1252ToUnicode(c));
    if (c < 0x20) return out;  // control characters have no picture and no width
    if (FT_Load_Glyph(g.face, index, FT_LOAD_DEFAULT) != 0) return out;
    FT_GlyphSlot slot = g.face->glyph;
    // FreeType counts in 64ths of a pixel; adding 32 rounds: 610 becomes 642 >> 6 = 10. Set before
    // rendering, so a failed picture still leaves the width.
    out.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = int(bm.width);
    out.rows = int(bm.rows);
    out.pitch = out.width;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Copied because the face's one glyph slot is overwritten by the next load. Rows are packed,
    // without FreeType's padding.
    g.bitmaps[c].resize(size_t(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x) g.bitmaps[c][size_t(y) * out.width + x] = bm.buffer[y * bm.pitch + x];
    out.coverage = g.bitmaps[c].data();
    return out;
}

int PlatformFont::CharWidth(unsigned char c) { return GetGlyph(c).advance; }

// Goes by 'length' alone, so a zero byte does not end the run.
int PlatformFont::TextWidth(const char* text, size_t length) {
    int w = 0;
    for (size_t i = 0; i < length; ++i) w += CharWidth(static_cast<unsigned char>(text[i]));
    return w;
}
