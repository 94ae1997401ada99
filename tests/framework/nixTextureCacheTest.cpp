/*
 * Checks how image files are loaded and how nixTextureCache shares the results. FakeDataFiles
 * supplies the file contents and records which names were asked for and read, so the tests can
 * tell a cached answer from a new load. The pictures are made in memory in one flat colour, whose
 * red value can show which copy of a texture was taken. A lookup goes through the reduced copies
 * that the level allows, then the full one, and what it finds is kept under the name of that file.
 */
#include "framework/nixTextureCache.h"

#include <gtest/gtest.h>

#include "tests/support/FakeDataFiles.h"
#include "tools/common/ImageWriter.h"

namespace {

// Fills four bytes per pixel with red, 10, 20 and an opaque 255. Widening w to size_t first keeps
// the size product out of int arithmetic.
std::vector<uint8_t> Picture(int w, int h, bool tga, uint8_t red = 200) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) { px[i] = red; px[i + 1] = 10; px[i + 2] = 20; px[i + 3] = 255; }
    return tga ? ImageWriter::EncodeTga(w, h, px.data()) : ImageWriter::EncodeBmp(w, h, px.data());
}

}  // namespace

TEST(LoadImageFileTest, ExtensionChoosesTheReaderWithoutRegardToCase) {
    FakeDataFiles files;
    std::vector<uint8_t> bmp = Picture(4, 2, false);
    std::vector<uint8_t> tga = Picture(4, 2, true);
    files.Add("Faces\\face01.BMP", bmp);
    files.Add("trail.Tga", tga);
    // The next three names hold valid BMP data, so a refusal can come from the name alone. The
    // last file is the reverse: a good extension on TGA bytes, which the BMP reader must refuse.
    files.Add("face.png", bmp);
    files.Add("bmp", bmp);
    files.Add(".bmp", bmp);
    files.Add("tga-as-bmp.bmp", tga);

    RefPtr<NiImage> a = LoadImageFile("Faces\\face01.BMP", 2, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetWidth(), 4);
    EXPECT_EQ(a->GetKind(), 2);
    EXPECT_EQ(a->GetFlags(), 7);
    EXPECT_EQ(a->GetRawData()->GetPixels()[0], 200);
    ASSERT_NE(LoadImageFile("trail.Tga", 0, nullptr), nullptr);
    // Other extensions, no extension, and a name whose only dot opens it go to the SGI reader: refused.
    for (const char* name : {"face.png", "bmp", ".bmp", "tga-as-bmp.bmp", "missing.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadImageFile(name, 2, nullptr), nullptr);
    }
    EXPECT_EQ(LoadImageFile(nullptr, 2, nullptr), nullptr);
}

TEST(nixTextureCacheTest, SameNameAnswersTheSameTextureAndDecodesOnce) {
    FakeDataFiles files;
    files.Add("Data\\ball.bmp", Picture(8, 8, false));
    nixTextureCache cache;
    RefPtr<NiTextureProperty> a = cache.GetTexture("Data\\ball.bmp", 2, nullptr);
    RefPtr<NiTextureProperty> b = cache.GetTexture("Data\\ball.bmp", 2, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(files.Reads("Data\\ball.bmp"), 1);
    ASSERT_NE(a->GetImage(), nullptr);
    EXPECT_EQ(a->GetImage()->GetWidth(), 8);
    int32_t count = 0;
    uint32_t bytes = 0;
    cache.GetMemoryUsage(&count, &bytes);
    EXPECT_EQ(count, 1);
    // Memory is counted at four bytes a pixel, here 256 bytes.
    EXPECT_EQ(bytes, 8u * 8u * 4u);
}

// The lookup by name is case-sensitive, unlike the extension test in LoadImageFile.
TEST(nixTextureCacheTest, NamesDifferingInCaseAreTwoEntries) {
    FakeDataFiles files;
    files.Add("ball.bmp", Picture(2, 2, false));
    files.Add("BALL.bmp", Picture(2, 2, false));
    nixTextureCache cache;
    RefPtr<NiTextureProperty> a = cache.GetTexture("ball.bmp", 2, nullptr);
    RefPtr<NiTextureProperty> b = cache.GetTexture("BALL.bmp", 2, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.Get(), b.Get());
}

TEST(nixTextureCacheTest, LevelsTryTheReducedCopiesInOrder) {
    struct Case {
        int level;
        std::vector<std::string> present;
        std::vector<std::string> wantAsked;
        uint8_t wantRed;  // tells which copy was taken
    };
    const std::string full = "Textures\\Fields\\grass.bmp";
    const std::string low = "Textures\\Fields\\LowRes\\grass.bmp";
    const std::string med = "Textures\\Fields\\MedRes\\grass.bmp";
    // Level 0 asks for the full file, 1 for medium then full, 2 for low, medium, then full,
    // stopping at the first one found. Level 5 asks for nothing and gives no texture, even though
    // the full file is there.
    std::vector<Case> cases = {
        {0, {full, low, med}, {full}, 1},
        {1, {full, low, med}, {med}, 2},
        {1, {full, low}, {med, full}, 1},  // level 1 never tries the low copy
        {2, {full, low, med}, {low}, 3},
        {2, {full, med}, {low, med}, 2},
        {2, {full}, {low, med, full}, 1},
        {2, {}, {low, med, full}, 0},
        {5, {full}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.present.size()) + " files");
        FakeDataFiles files;
        for (const std::string& p : c.present) files.Add(p, Picture(2, 2, false, p == full ? 1 : p == med ? 2 : 3));
        nixTextureCache cache;
        // One folder is given without its trailing backslash and one with it; both must lead to
        // the same form of path.
        cache.SetLowResDir("LowRes");
        cache.SetMedResDir("MedRes\\");
        cache.SetLevel(c.level);
        RefPtr<NiTextureProperty> t = cache.GetTexture(full.c_str(), 2, nullptr);
        EXPECT_EQ(files.Asked(), c.wantAsked);
        if (c.wantRed == 0) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->GetImage()->GetRawData()->GetPixels()[0], c.wantRed);
        }
    }
}

TEST(nixTextureCacheTest, MissingReducedCopiesAreLookedForAgainEachTime) {
    FakeDataFiles files;
    files.Add("sky.bmp", Picture(2, 2, false));
    nixTextureCache cache;
    cache.SetLowResDir("LowRes\\");
    cache.SetMedResDir("MedRes\\");
    cache.SetLevel(2);
    // The returned texture is dropped at once, so the single read of sky.bmp also shows that the
    // cache keeps its own reference.
    cache.GetTexture("sky.bmp", 2, nullptr);
    cache.GetTexture("sky.bmp", 2, nullptr);
    // The second request asks for both missing copies again, then finds sky.bmp in the cache and
    // asks no further.
    EXPECT_EQ(files.Asked(), (std::vector<std::string>{"LowRes\\sky.bmp", "MedRes\\sky.bmp", "sky.bmp",
                                                       "LowRes\\sky.bmp", "MedRes\\sky.bmp"}));
    EXPECT_EQ(files.Reads("sky.bmp"), 1);
}

TEST(nixTextureCacheTest, AFullTableGrowsInsteadOfAnsweringTheFirstTexture) {
    FakeDataFiles files;
    std::vector<uint8_t> pic = Picture(1, 1, false);
    for (int i = 0; i <= 1100; ++i) files.Add("t" + std::to_string(i) + ".bmp", pic);
    nixTextureCache cache;
    RefPtr<NiTextureProperty> first = cache.GetTexture("t0.bmp", 2, nullptr);
    // Textures 0 to 1099 are in the cache before t1100, which becomes entry 1101. It must be
    // decoded from its own file, not answered with the texture of t0.
    for (int i = 1; i < 1100; ++i) ASSERT_NE(cache.GetTexture(("t" + std::to_string(i) + ".bmp").c_str(), 2, nullptr), nullptr);
    RefPtr<NiTextureProperty> late = cache.GetTexture("t1100.bmp", 2, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_NE(late.Get(), first.Get());
    EXPECT_EQ(files.Reads("t1100.bmp"), 1);
    int32_t count = 0;
    cache.GetMemoryUsage(&count, nullptr);
    EXPECT_EQ(count, 1101);
}

TEST(nixTextureCacheTest, FolderNamesAndFailuresCacheNothing) {
    EXPECT_EQ(nixTextureCache::InsertFolder("folder\\file.bmp", "LowRes\\"), "folder\\LowRes\\file.bmp");
    EXPECT_EQ(nixTextureCache::InsertFolder("file.bmp", "LowRes\\"), "LowRes\\file.bmp");
    EXPECT_EQ(nixTextureCache::InsertFolder("C:\\a\\b\\c.tga", "MedRes\\"), "C:\\a\\b\\MedRes\\c.tga");
    nixTextureCache cache;
    cache.SetLowResDir(nullptr);
    EXPECT_EQ(cache.GetLowResDir(), "");
    cache.SetLowResDir("Low");
    EXPECT_EQ(cache.GetLowResDir(), "Low\\");

    FakeDataFiles files;
    // The signature is right, but the data ends after four bytes, so decoding fails.
    files.Add("bad.bmp", {'B', 'M', 0, 0});
    EXPECT_EQ(cache.GetTexture("bad.bmp", 2, nullptr), nullptr);
    EXPECT_EQ(cache.GetTexture("absent.bmp", 2, nullptr), nullptr);
    int32_t count = -1;
    cache.GetMemoryUsage(&count, nullptr);
    EXPECT_EQ(count, 0);
    // Clear empties the low-resolution folder name too, so it has to be set again before the cache
    // is reused with reduced copies.
    cache.Clear();
    EXPECT_EQ(cache.GetLowResDir(), "");
}
