/*
 * Input handlers here only flip the pressed flag or return a control code, and Render turns the
 * flags into one of three states. When that state has no cached image, Render calls DrawState,
 * which paints into a byte surface, copies the pixels into the state's raw image with the
 * background keyed out, and builds the engine image from it. SetText empties the cache, so each
 * state is painted again when it is next shown.
 */
#include "framework/nixTextButton.h"

#include <cstring>

#include "framework/nixKeyMapper.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"

nixTextButton::nixTextButton(const char* text) : nixControl(text) {}

nixTextButton::~nixTextButton() = default;

bool nixTextButton::OnMouseDown(int, int, float, float) {
    mPressed = true;
    return true;
}

int nixTextButton::OnMouseUp(int, int, float, float) {
    mPressed = false;
    return CONTROL_ACTIVATE;
}

void nixTextButton::SetText(const char* text) {
    // The raw images go too, which makes the next DrawState allocate all three at the control's
    // size of that moment.
    for (int i = 0; i < 3; ++i) {
        mImages[i] = nullptr;
        mRaw[i] = nullptr;
    }
    nixControl::SetText(text);
}

int nixTextButton::ButtonKeys(uint32_t claims) {
    // At most one code comes back per call, and Return wins over the arrows. An arrow nobody
    // claimed falls through to the next test.
    if (nixKeyMapper::KeyPressed(DIK_RETURN)) return CONTROL_ACTIVATE;
    if (nixKeyMapper::KeyPressed(DIK_RIGHT) && (claims & CLAIM_RIGHT)) return CONTROL_RIGHT;
    if (nixKeyMapper::KeyPressed(DIK_LEFT) && (claims & CLAIM_LEFT)) return CONTROL_LEFT;
    if (nixKeyMapper::KeyPressed(DIK_UP) && (claims & CLAIM_UP)) return CONTROL_UP;
    if (nixKeyMapper::KeyPressed(DIK_DOWN) && (claims & CLAIM_DOWN)) return CONTROL_DOWN;
    return CONTROL_NONE;
}

int nixTextButton::Process(nixSimpleWindow*, float) { return ButtonKeys(mKeyClaims); }

bool nixTextButton::DrawState(State state) {
    const char* text = mHasText ? mText.c_str() : "";
    size_t length = std::min(std::strlen(text), size_t(MAX_TEXT));
    // Both edges belong to the button: left 10 and right 109 give a width of 100.
    int width = mRight - mLeft + 1, height = mBottom - mTop + 1;
    if (width <= 0 || height <= 0) return false;

    // One missing raw image replaces all three, so they share one size; images built from the old
    // ones are dropped with them.
    if (!mRaw[NORMAL] || !mRaw[FOCUSED] || !mRaw[PRESSED]) {
        for (auto& raw : mRaw) raw = new NiRawImageData(width, height, NiRawImageData::RGB24);
        for (auto& image : mImages) image = nullptr;
    }
    if (mSurfaceWidth != width || mSurfaceHeight != height) {
        mSurface.assign(size_t(width) * height * 3, 0);
        mSurfaceWidth = width;
        mSurfaceHeight = height;
    }
    mWidth = width;
    mHeight = height;

    PlatformDC dc(mSurface.data(), width, height);
    dc.SelectFont(mFont);
    int textWidth = 0, textHeight = 0;
    dc.GetTextExtent(text, length, textWidth, textHeight);
    int ascent = mFont->GetAscent();

    PlatformRect all{0, 0, width, height};
    if (mBorder) {
        dc.SetPenColor(PlatformRGB(255, 255, 255));
        dc.Rectangle(all, mBackgroundColor);
    } else {
        dc.FillRect(all, mBackgroundColor);
    }

    int x = 0, y = ascent;
    // x is the text's left edge and y its baseline. Width 100 with text 41 wide centres at x = 30;
    // in case 4, height 30 with ascent 12 puts the baseline at 9 + 12 = 21.
    switch (mAlignment) {
        case 1: x = (width - textWidth + 1) / 2; break;
        case 2: x = width - textWidth - 1; break;
        case 4:
            x = (width - textWidth + 1) / 2;
            y = (height - ascent) / 2 + ascent;
            break;
        default: break;  // left, and the alignments without a position of their own
    }
    dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
    dc.SetBkMode(PlatformDC::TRANSPARENT);
    // The shadow goes first so that the text covers it where they overlap.
    if (mShadow) {
        dc.SetTextColor(SHADOW_COLOR);
        dc.TextOut(x + 1, y + 1, text, length);
    }
    const uint32_t colors[3] = {mNormalColor, mFocusedColor, mPressedColor};
    dc.SetTextColor(colors[state]);
    dc.TextOut(x, y, text, length);

    // The background colour is the key: it becomes black, which the blit leaves out.
    const uint8_t kr = mBackgroundColor & 0xFF, kg = (mBackgroundColor >> 8) & 0xFF, kb = (mBackgroundColor >> 16) & 0xFF;
    uint8_t* out = mRaw[state]->GetPixels();
    const uint8_t* in = mSurface.data();
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i, in += 3, out += 3) {
        // Only exact matches are keyed.
        bool key = in[0] == kr && in[1] == kg && in[2] == kb;
        out[0] = key ? 0 : in[0];
        out[1] = key ? 0 : in[1];
        out[2] = key ? 0 : in[2];
    }
    mImages[state] = NiImage::Create(mRaw[state], 2, 7);
    return mImages[state] != nullptr;
}

void nixTextButton::Render(float, float) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFont) return;
    // Pressed outranks focused.
    State state = mPressed ? PRESSED : mFocused ? FOCUSED : NORMAL;
    if (!mImages[state] && !DrawState(state)) return;
    NiImage* image = mImages[state];
    renderer->Blit(image, 0, image->GetWidth(), 0, image->GetHeight(), mLeft, mTop, 1);
}
