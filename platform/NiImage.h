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
// and renderers upload the picture again only when the counter has moved. A change that says which
// area it touched lets a renderer look again at that area alone.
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
    // Pixel columns [left, right) of rows [top, bottom); empty when either span is.
    struct Area {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool IsEmpty() const { return right <= left || bottom <= top; }
    };
    // A change anywhere in the picture.
    void MarkChanged();
    // A change to no pixel outside the area.
    void MarkChanged(const Area& area);
    // The area that holds every change made since the counter stood at 'count' (empty when it stands
    // there still). False when one of those changes did not say where it was, or is too far back.
    bool GetChangedSince(uint32_t count, Area& out) const;
    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& name) { mFileName = name; }

private:
    RefPtr<NiRawImageData> mData;
    uint32_t mChangeCount = 1;
    // The areas of the last changes, change n at n % CHANGES_KEPT; known is false for a change
    // anywhere.
    static constexpr uint32_t CHANGES_KEPT = 8;
    struct Change {
        uint32_t count = 0;
        bool known = false;
        Area area;
    };
    Change mChanges[CHANGES_KEPT];
    std::string mFileName;
    int mKind = 0;
    int mFlags = 0;
};
