#pragma once
// On-screen overlay that draws the debug lines of one registered source over the frame, in yellow.

#include <memory>
#include <vector>

#include "framework/nixDebugInfo.h"
#include "framework/nixFloatingText.h"

class nixDebugText {
public:
    // Makes the renderer the one for 2-D blits.
    explicit nixDebugText(NiRenderer* renderer);
    ~nixDebugText();
    nixDebugText(const nixDebugText&) = delete;
    nixDebugText& operator=(const nixDebugText&) = delete;

    // Appends the source (not owned; it may be added twice).
    void AddSource(nixDebugInfo* source);
    // Removes every entry of the source.
    void RemoveSource(nixDebugInfo* source);
    // Draws the lines of the current source at x 100, y 20 + 16 i, when on and a source is chosen.
    void Draw();

    int GetSourceCount() const { return int(mSources.size()); }
    nixDebugInfo* GetSource(int index) const {
        return index >= 0 && index < GetSourceCount() ? mSources[size_t(index)] : nullptr;
    }
    // Index of the source to draw; -1 (none) until chosen, e.g. from a debugger.
    int GetCurrentSource() const { return mCurrent; }
    void SetCurrentSource(int index) { mCurrent = index; }

    bool mOn = true;

private:
    NiRenderer* mRenderer;
    std::vector<nixDebugInfo*> mSources;
    int mCurrent = -1;
    std::unique_ptr<PlatformFont> mFont;
    std::unique_ptr<nixFloatingText> mText;
};
