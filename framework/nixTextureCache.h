#pragma once
// Turns image file names into shared texture properties, decoding each file once per path, and
// prefers reduced-resolution copies ("LowRes\\", "MedRes\\" beside the file) at lower texture levels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/NiImage.h"
#include "platform/NiProperty.h"

class uDBLoader;

// One picture file (.bmp or .tga, chosen by the extension) as an engine image of the kind; null
// when no loader has the file or it cannot be decoded.
RefPtr<NiImage> LoadImageFile(const char* name, int kind, uDBLoader* loader);

class nixTextureCache {
public:
    nixTextureCache() = default;
    ~nixTextureCache() { Clear(); }
    nixTextureCache(const nixTextureCache&) = delete;
    nixTextureCache& operator=(const nixTextureCache&) = delete;

    // The texture of the name at the current level; null when no copy of it could be loaded.
    RefPtr<NiTextureProperty> GetTexture(const char* name, int kind, uDBLoader* loader);
    // 0 full resolution, 1 medium, 2 low.
    void SetLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }
    void SetLowResDir(const char* folder) { mLowDir = FolderName(folder); }
    void SetMedResDir(const char* folder) { mMedDir = FolderName(folder); }
    const std::string& GetLowResDir() const { return mLowDir; }
    const std::string& GetMedResDir() const { return mMedDir; }
    // Entries, and the sum of width x height x 4 over their images.
    void GetMemoryUsage(int32_t* count, uint32_t* bytes) const;
    void Clear();

    // The path tried for a reduced copy: the folder inserted before the file name.
    static std::string InsertFolder(const std::string& path, const std::string& folder);

private:
    struct Entry {
        std::string name;
        RefPtr<NiTextureProperty> texture;
        int kind;
    };
    static std::string FolderName(const char* folder);
    RefPtr<NiTextureProperty> LoadTexture(const std::string& path, int kind, uDBLoader* loader);

    // Grows as needed: a full fixed table would hand out the wrong texture.
    std::vector<Entry> mEntries;
    int mLevel = 0;
    std::string mLowDir;
    std::string mMedDir;
};
