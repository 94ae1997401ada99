/*
 * Draws the chosen source's lines with a text object built on an owned font. Sources are held as
 * plain pointers, so each must be removed before it is destroyed.
 */
#include "framework/nixDebugText.h"

#include <algorithm>
#include <string>

nixDebugText::nixDebugText(NiRenderer* renderer) : mRenderer(renderer) {
    mFont = PlatformFont::Create("Verdana", 15, 400);
    mText = std::make_unique<nixFloatingText>(mFont.get(), PlatformRGB(255, 255, 0));
    nixScratchImage::SetRenderer(renderer);
}

nixDebugText::~nixDebugText() {
    mSources.clear();
    nixScratchImage::ReleaseSurface();
    // The text object was built on the font's pointer, so it goes first.
    mText.reset();
    mFont.reset();
}

void nixDebugText::AddSource(nixDebugInfo* source) { mSources.push_back(source); }

void nixDebugText::RemoveSource(nixDebugInfo* source) {
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
}

void nixDebugText::Draw() {
    if (!mOn || mCurrent < 0 || mCurrent >= int(mSources.size())) return;
    nixDebugInfo* source = mSources[size_t(mCurrent)];
    std::string line;
    // The count is asked again before each line, so it may change while drawing.
    for (int i = 0; i < source->GetDebugLineCount(); ++i) {
        line.clear();
        source->GetDebugLine(line, i);
        mText->DrawText(100, 20 + 16 * i, line.c_str(), nullptr, 0);
    }
}
