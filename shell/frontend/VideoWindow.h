#pragma once
// The two windows that play a video full screen: the intro before the loading screen and the
// credits before the program ends. A key that types a character skips to the next video of the
// list; the lists hold one video each, so a key ends the window's videos.

#include <cstdint>

#include "framework/nixSimpleWindow.h"

class nixAVIObject;

class VideoWindow : public nixSimpleWindow {
public:
    VideoWindow(const char* const* videos, int count);
    ~VideoWindow() override;

    void Enter(int) override {}
    void Leave(int) override {}
    void Deactivated(int nextId) override;
    void OnActivate(int) override {}
    void OnDown(int) override {}
    void OnLeft(int) override {}
    void OnRight(int) override {}
    void OnUp(int) override {}

    // Stops the current video, then starts entry 'index' of the list; false outside the list or
    // when the video cannot be started.
    bool PlayVideo(int32_t index);
    void StopVideo();
    bool IsPlaying() const;
    int32_t GetVideoIndex() const { return mVideoIndex; }

protected:
    // Shows the video's next frame; true while it still plays.
    bool ShowFrame(float t, float dt);
    bool SkipIntroSet() const;

    int32_t mVideoIndex = 0;
    nixAVIObject* mVideo = nullptr;
    int mNextWindow = 0;

private:
    const char* const* mVideos;
    int mCount;
};

class IntroVideoWindow : public VideoWindow {
public:
    IntroVideoWindow();
    void Activated(int previousId) override;
    int Update(float t, float dt) override;
    void OnChar(uint32_t character) override;
};

class CreditsWindow : public VideoWindow {
public:
    CreditsWindow();
    void Activated(int previousId) override;
    int Update(float t, float dt) override;
    void OnChar(uint32_t character) override;
};
