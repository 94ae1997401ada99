/*
 * Draws the text into a private pixel surface, copies that into a fresh image on each Render and
 * blits it with black left out. At rest the grey fill turns black in the copy, so only the text
 * covers the screen; while capturing, the white fill passes through unchanged and hides what lies
 * beneath.
 */
#include "shell/frontend/KeyEntryBox.h"

#include <algorithm>
#include <cstring>

#include "framework/nixTextButton.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"

KeyEntryBox::KeyEntryBox(const char* text) : nixControl(text) {}

int KeyEntryBox::Process(nixSimpleWindow*, float) { return nixTextButton::ButtonKeys(mKeyClaims); }

void KeyEntryBox::Render(float, float) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFont) return;
    int width = mRight - mLeft + 1, height = mBottom - mTop + 1;
    if (width <= 0 || height <= 0) return;
    // The surface is never resized afterwards, so the copy below is limited to the smaller of both
    // sizes.
    if (mSurface.empty()) {
        mSurfaceWidth = width;
        mSurfaceHeight = height;
        mSurface.assign(size_t(width) * height * 3, 0);
    }
    RefPtr<NiRawImageData> raw = new NiRawImageData(width, height, NiRawImageData::RGB24);

    const char* text = mHasText ? mText.c_str() : "";
    size_t length = std::strlen(text);
    PlatformDC dc(mSurface.data(), mSurfaceWidth, mSurfaceHeight);
    dc.SelectFont(mFont);
    int textWidth = 0, textHeight = 0;
    dc.GetTextExtent(text, length, textWidth, textHeight);
    dc.FillRect(PlatformRect{0, 0, width, height}, mCapturing ? PlatformRGB(255, 255, 255) : BACKGROUND_COLOR);
    int x = 0;
    // Centres with the odd pixel on the left: a width of 100 and a text of 41 give x = 30.
    if (mAlignment == 1) x = (width - textWidth + 1) / 2;
    else if (mAlignment == 2) x = width - textWidth - 1;
    dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
    dc.SetBkMode(PlatformDC::TRANSPARENT);
    dc.SetTextColor(mCapturing ? CAPTURE_TEXT_COLOR : TEXT_COLOR);
    dc.TextOut(x, mFont->GetAscent(), text, length);

    // The grey background becomes black, which the blit leaves out.
    const uint8_t key = BACKGROUND_COLOR & 0xFF;
    uint8_t* out = raw->GetPixels();
    int rows = std::min(height, mSurfaceHeight), columns = std::min(width, mSurfaceWidth);
    for (int r = 0; r < rows; ++r) {
        // Source rows advance by the surface's width and target rows by the image's, as the two
        // can differ.
        const uint8_t* in = &mSurface[size_t(r) * mSurfaceWidth * 3];
        uint8_t* to = out + size_t(r) * width * 3;
        for (int c = 0; c < columns; ++c, in += 3, to += 3) {
            bool grey = in[0] == key && in[1] == key && in[2] == key;
            to[0] = grey ? 0 : in[0];
            to[1] = grey ? 0 : in[1];
            to[2] = grey ? 0 : in[2];
        }
    }
    RefPtr<NiImage> image = NiImage::Create(raw, 2, 7);
    if (!image) return;
    renderer->Blit(image, 0, width, 0, height, mLeft, mTop, 1);
}
