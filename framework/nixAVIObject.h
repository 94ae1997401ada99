#pragma once
// A video played full speed onto the back buffer: each frame is decoded into the shared off-screen
// image and blitted opaque at the player's screen position, and the sound track plays through the
// 3D sound system. The owner drives it once a frame (OnIdle) and watches IsPlaying.
//
// Each update waits until the next frame is due by its time stamp, so a loop that drives a video
// runs at the video's frame rate; a frame whose time has already passed is skipped, which keeps the
// picture with the sound when the loop falls behind.

#include <cstdint>
#include <memory>

#include "framework/nixIdleObject.h"
#include "framework/nixScratchImage.h"

class NiVideoStream;

class nixAVIObject : public nixScratchImage, public nixIdleObject {
public:
    static constexpr int32_t RESULT_OK = 0;
    static constexpr int32_t RESULT_FAIL = int32_t(0x80004005u);

    using EndCallback = void (*)(uint32_t user);
    // Waits until the millisecond clock (PlatformMilliseconds) reads at least 'until'.
    using WaitFunction = void (*)(uint64_t until);

    nixAVIObject();
    ~nixAVIObject() override;
    nixAVIObject(const nixAVIObject&) = delete;
    nixAVIObject& operator=(const nixAVIObject&) = delete;

    // RESULT_OK when videos can be played on this machine at all, else RESULT_FAIL.
    static int32_t IsVideoAvailable();

    // Opens the file (a game path such as "Intro\\softb640.avi") and starts it with its frames'
    // top-left corner at (x, y). RESULT_FAIL, with the player not playing and nothing shown, for a
    // file that cannot be opened or decoded or when there is no shared image to decode into.
    int32_t Play(const char* fileName, int32_t x, int32_t y);
    // The next frame, then true.
    bool OnIdle(double t, double dt) override;
    // Calls the end callback (when one is set), stops the sound and lets the file go.
    void Stop();

    bool IsPlaying() const { return mPlaying; }
    // Called once when the end of the video is reached, and by every Stop.
    void SetEndCallback(EndCallback callback, uint32_t user) {
        mEndCallback = callback;
        mUserValue = user;
    }

    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetRight() const { return mRight; }
    int32_t GetBottom() const { return mBottom; }

    // Replaces how an update waits for its frame's time (tests move an injected clock instead);
    // null restores the real wait.
    static void SetWaitFunction(WaitFunction wait);

protected:
    int32_t OpenFile(const char* fileName);
    int32_t CreateSample();
    void UpdateFrame();

private:
    void EndOfStream(bool stopSound);
    static void WaitUntil(uint64_t until);
    static void WaitAtMostASecond(uint64_t until);

    bool mPlaying = false;
    std::unique_ptr<NiVideoStream> mStream;
    bool mHasSample = false;  // frames can be decoded into the shared image
    int32_t mX = 0, mY = 0, mRight = 0, mBottom = 0;
    EndCallback mEndCallback = nullptr;
    uint32_t mUserValue = 0;
    uint64_t mStartTime = 0;     // clock reading when the video started
    double mLastFrameTime = -1;  // time stamp of the last frame shown, seconds
};
