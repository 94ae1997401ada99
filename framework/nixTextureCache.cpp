/*
 * Finds a texture by trying file paths in order of the current level and remembering each success.
 * GetTexture builds the candidate paths, LoadTexture looks them up or loads them, and
 * LoadImageFile fetches the bytes and decodes them with the reader its extension selects.
 */
#include "framework/nixTextureCache.h"

#include <strings.h>

#include <cstring>

#include "framework/nixDataFile.h"
#include "platform/NiImageReader.h"

namespace {

// The file's extension picks the reader: the text from the last dot, unless that dot opens the name.
int ReaderFormatOf(const char* name) {
    // A leading dot counts as part of the name, so ".tga" alone goes to the SGI reader, like a
    // name without a dot.
    const char* dot = strrchr(name, '.');
    if (!dot || dot == name) return NiImageReader::SGI;
    if (strcasecmp(dot, ".bmp") == 0) return NiImageReader::BMP;
    if (strcasecmp(dot, ".tga") == 0) return NiImageReader::TGA;
    return NiImageReader::SGI;
}

}  // namespace

RefPtr<NiImage> LoadImageFile(const char* name, int kind, uDBLoader* loader) {
    if (!name) return nullptr;
    RefPtr<NiImage> image;
    int format = ReaderFormatOf(name);
    // The callback fills image by reference; it stays null if the callback does not run or
    // decoding fails.
    nixUseDataFile(name, loader, [&](const uint8_t* bytes, size_t size) {
        RefPtr<NiRawImageData> raw = NiImageReader::Read(bytes, size, format);
        if (raw) image = NiImage::Create(raw, kind, 7);
    });
    if (image) image->SetFileName(name);
    return image;
}

std::string nixTextureCache::FolderName(const char* folder) {
    // A null folder gives an empty prefix, with which InsertFolder returns the path unchanged.
    if (!folder) return std::string();
    std::string s = folder;
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

std::string nixTextureCache::InsertFolder(const std::string& path, const std::string& folder) {
    // With folder "LowRes\\", "tex\\wood.tga" becomes "tex\\LowRes\\wood.tga"; a bare file name
    // gets the folder in front.
    size_t cut = path.find_last_of("\\/:");
    size_t at = cut == std::string::npos ? 0 : cut + 1;
    return path.substr(0, at) + folder + path.substr(at);
}

RefPtr<NiTextureProperty> nixTextureCache::GetTexture(const char* name, int kind, uDBLoader* loader) {
    if (!name) return nullptr;
    std::string path = name;
    // Each level falls through to the next finer one, so a missing reduced copy ends at the
    // full-size file.
    switch (mLevel) {
        case 2:
            if (RefPtr<NiTextureProperty> t = LoadTexture(InsertFolder(path, mLowDir), kind, loader)) return t;
            [[fallthrough]];
        case 1:
            if (RefPtr<NiTextureProperty> t = LoadTexture(InsertFolder(path, mMedDir), kind, loader)) return t;
            [[fallthrough]];
        case 0:
            return LoadTexture(path, kind, loader);
        default:
            return nullptr;
    }
}

RefPtr<NiTextureProperty> nixTextureCache::LoadTexture(const std::string& path, int kind, uDBLoader* loader) {
    // Paths are compared exactly, letter case included.
    for (const Entry& e : mEntries)
        if (e.name == path) return e.texture;
    RefPtr<NiImage> image = LoadImageFile(path.c_str(), kind, loader);
    // Failures are not remembered, so a later request tries the file again.
    if (!image) return nullptr;
    RefPtr<NiTextureProperty> texture = new NiTextureProperty;
    texture->SetImageAt(0, image);
    texture->SetCurrentImage(0);
    texture->SetFileName(path);
    mEntries.push_back({path, texture, kind});
    return texture;
}

void nixTextureCache::GetMemoryUsage(int32_t* count, uint32_t* bytes) const {
    uint32_t sum = 0;
    // A 256 x 128 image counts as 131072 bytes, whatever its real pixel format.
    for (const Entry& e : mEntries)
        if (NiImage* image = e.texture->GetImageAt(0)) sum += uint32_t(image->GetWidth()) * uint32_t(image->GetHeight()) * 4u;
    if (count) *count = int32_t(mEntries.size());
    if (bytes) *bytes = sum;
}

void nixTextureCache::Clear() {
    // Textures still referenced elsewhere survive, since the cache drops just its own references.
    mEntries.clear();
    mLowDir.clear();
    mMedDir.clear();
}
