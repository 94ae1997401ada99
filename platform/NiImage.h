#pragma once
// Pictures: raw pixel data and the engine image made from it, which renderers turn into textures.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/NiObject.h"

// Raw pixels, top row first. Format 0: RGBA, 4 bytes a pixel; format 1: RGB, 3 bytes a pixel.
class NiRawImageData : public NiObject {
    NI_DECLARE_RTTI
public:
    enum Format { RGBA32 = 0, RGB24 = 1 };
    NiRawImageData(int width, int height, Format format);
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    Format GetFormat() const { return mFormat; }
    int GetBytesPerPixel() const { return mFormat == RGB24 ? 3 : 4; }
    uint8_t* GetPixels() { return mPixels.data(); }
    const uint8_t* GetPixels() const { return mPixels.data(); }
    size_t GetSize() const { return mPixels.size(); }

private:
    int mWidth, mHeight;
    Format mFormat;
    std::vector<uint8_t> mPixels;
};

// An engine image: raw data plus a change counter. Whoever changes the pixels calls MarkChanged,
// and renderers upload the picture again only when the counter has moved.
class NiImage : public NiObject {
    NI_DECLARE_RTTI
public:
    explicit NiImage(NiRawImageData* data) : mData(data) {}
    // The image factory: an image from raw data with the creation kind (how the renderer is to keep it,
    // 2 for interface bitmaps) and the creation flags. Null without data.
    static RefPtr<NiImage> Create(NiRawImageData* data, int kind, int flags);
    int GetKind() const { return mKind; }
    int GetFlags() const { return mFlags; }
    NiRawImageData* GetRawData() const { return mData; }
    int GetWidth() const { return mData ? mData->GetWidth() : 0; }
    int GetHeight() const { return mData ? mData->GetHeight() : 0; }
    uint32_t GetChangeCount() const { return mChangeCount; }
    void MarkChanged() { ++mChangeCount; }
    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& name) { mFileName = name; }

private:
    RefPtr<NiRawImageData> mData;
    uint32_t mChangeCount = 1;
    std::string mFileName;
    int mKind = 0;
    int mFlags = 0;
};
