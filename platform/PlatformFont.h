#pragma once
// Fonts by face name, height and weight, for text drawn into images. Faces are found by fontconfig
// ("Arial" resolves to Liberation Sans, which has the same metrics; unknown faces such as "Jade" to the
// packaged default, DejaVu Sans) and drawn with FreeType, anti-aliased. Text is single-byte Windows
// code page 1252, as the game's strings are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PlatformFont {
public:
    // Pixels per inch of the screen, for point sizes: height = -(points * LOGICAL_DPI / 72).
    static constexpr int LOGICAL_DPI = 96;

    // height < 0: the character (em) height in pixels; height > 0: the cell height (ascent + descent);
    // 0: 16-pixel characters. weight 100-900 (400 normal, 700 bold). Null when no face can be found or
    // read; the reason goes to standard error.
    static std::unique_ptr<PlatformFont> Create(const std::string& face, int height, int weight, bool italic = false);
    ~PlatformFont();
    PlatformFont(const PlatformFont&) = delete;
    PlatformFont& operator=(const PlatformFont&) = delete;

    // Cell metrics in pixels: ascent above the baseline, descent below, height = ascent + descent.
    int GetAscent() const { return mAscent; }
    int GetDescent() const { return mDescent; }
    int GetHeight() const { return mAscent + mDescent; }
    // Mean character width (tab stops are eight of these).
    int GetAverageCharWidth() const { return mAverageWidth; }
    // The file the face was read from and the family it holds.
    const std::string& GetFilePath() const { return mPath; }
    const std::string& GetFamily() const { return mFamily; }

    // Advance width of one character and of a run of characters (no kerning, no tab expansion);
    // the extent of a line is (TextWidth, GetHeight()).
    int CharWidth(unsigned char c);
    int TextWidth(const char* text, size_t length);

    // Coverage of one glyph: 8-bit alpha rows, placed 'left' right of the pen and 'top' above the baseline.
    struct Glyph {
        int width = 0, rows = 0, pitch = 0, left = 0, top = 0, advance = 0;
        const uint8_t* coverage = nullptr;
    };
    const Glyph& GetGlyph(unsigned char c);

    struct Impl;

private:
    PlatformFont() = default;
    std::unique_ptr<Impl> mImpl;
    int mAscent = 0, mDescent = 0, mAverageWidth = 0;
    std::string mPath, mFamily;
};
