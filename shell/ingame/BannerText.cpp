#include "shell/ingame/BannerText.h"

#include <cstring>

#include "platform/PlatformFont.h"

void BannerText::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    const int w = mRight - mLeft, h = mBottom - mTop;
    if (!renderer || w <= 0 || h <= 0) return;
    PlatformDC* dc = GetDC(w, h);
    if (!dc) return;
    dc->FillRect({0, 0, w, h}, 0);
    dc->FrameRect({0, 0, w, h}, 0xFFFFFF);
    if (const char* text = GetText(); text && mFont) {
        PlatformFont* old = dc->SelectFont(mFont);
        dc->SetBkMode(PlatformDC::TRANSPARENT);
        dc->SetTextColor(0xFFFFFF);
        dc->SetTextAlign(PlatformDC::ALIGN_CENTER);
        const size_t length = std::strlen(text);
        dc->TextOut(w / 2, (h - mFont->GetHeight()) / 2, text, length);
        dc->SelectFont(old);
    }
    ReleaseDC();
    renderer->Blit(GetImage(), 0, w, 0, h, mLeft, mTop, 1);
}
