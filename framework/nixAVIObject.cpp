#include "framework/nixAVIObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/NiVideoStream.h"
#include "platform/PlatformClock.h"

namespace {

nixAVIObject::WaitFunction gWait = nullptr;

uint64_t Milliseconds(double seconds) { return seconds > 0.0 ? uint64_t(std::llround(seconds * 1000.0)) : 0; }

}  // namespace

nixAVIObject::nixAVIObject() = default;

nixAVIObject::~nixAVIObject() {
    if (mPlaying) Stop();
}

int32_t nixAVIObject::IsVideoAvailable() { return NiVideoStream::IsAvailable() ? RESULT_OK : RESULT_FAIL; }

void nixAVIObject::SetWaitFunction(WaitFunction wait) { gWait = wait; }

void nixAVIObject::WaitUntil(uint64_t until) {
    if (gWait) {
        gWait(until);
        return;
    }
    for (uint64_t now = PlatformMilliseconds(); now < until; now = PlatformMilliseconds())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(until - now, 50)));
}

void nixAVIObject::WaitAtMostASecond(uint64_t until) {
    // A frame time comes from the file: a damaged frame rate must not hold the whole game (and the
    // key that skips the video) for hours. A frame due later is shown a second on instead.
    constexpr uint64_t kLongestWaitMs = 1000;
    WaitUntil(std::min(until, PlatformMilliseconds() + kLongestWaitMs));
}

int32_t nixAVIObject::Play(const char* fileName, int32_t x, int32_t y) {
    mX = x;
    mY = y;
    int32_t result = OpenFile(fileName);
    if (result == RESULT_OK) result = CreateSample();
    if (result != RESULT_OK) {
        // Nothing plays: the owner sees a player that has ended, not one that runs forever.
        mStream.reset();
        mHasSample = false;
        mPlaying = false;
        return result;
    }
    mPlaying = true;
    mLastFrameTime = -1.0;
    mStartTime = PlatformMilliseconds();
    mStream->StartSound();
    return RESULT_OK;
}

int32_t nixAVIObject::OpenFile(const char* fileName) {
    mStream.reset();
    mHasSample = false;
    if (!fileName || !*fileName) return RESULT_FAIL;
    auto stream = std::make_unique<NiVideoStream>();
    std::string error;
    if (!stream->Open(fileName, &error)) {
        std::fprintf(stderr, "Video: cannot play %s: %s\n", fileName, error.c_str());
        return RESULT_FAIL;
    }
    mStream = std::move(stream);
    return RESULT_OK;
}

int32_t nixAVIObject::CreateSample() {
    if (!mStream) return RESULT_FAIL;
    int width = mStream->GetWidth(), height = mStream->GetHeight();
    mRight = mX + width;
    mBottom = mY + height;
    if (!GetSurface(width, height)) return RESULT_FAIL;
    mHasSample = true;
    return RESULT_OK;
}

bool nixAVIObject::OnIdle(double t, double dt) {
    UpdateFrame();
    return true;
}

void nixAVIObject::UpdateFrame() {
    if (!mHasSample || !mStream) return;
    int width = mRight - mX, height = mBottom - mY;
    // Asked for every frame: other drawing may have made the shared image anew in the meantime.
    NiImage* image = GetSurface(width, height);
    NiRawImageData* raw = image ? image->GetRawData() : nullptr;
    if (!raw || raw->GetWidth() < width || raw->GetHeight() < height) {
        EndOfStream(true);
        return;
    }
    uint64_t period = Milliseconds(mStream->GetFrameDuration());
    for (;;) {
        double time = 0.0;
        if (!mStream->NextFrame(raw->GetPixels(), raw->GetWidth() * 3, &time)) {
            // The last frame keeps the screen for its whole time, and the sound plays out with it.
            if (mLastFrameTime >= 0.0) WaitAtMostASecond(mStartTime + Milliseconds(mLastFrameTime) + period);
            // The sound device starts the voice a little after the pictures' clock: what is still
            // queued is the end of the track, and it plays out rather than being cut.
            EndOfStream(false);
            return;
        }
        mLastFrameTime = time;
        uint64_t due = mStartTime + Milliseconds(time);
        uint64_t now = PlatformMilliseconds();
        if (now >= due + period) continue;  // its time is over: the loop fell behind
        if (now < due) WaitAtMostASecond(due);
        break;
    }
    image->MarkChanged();
    if (NiRenderer* renderer = GetRenderer()) renderer->Blit(image, 0, width, 0, height, mX, mY, 0);
}

void nixAVIObject::EndOfStream(bool stopSound) {
    mPlaying = false;
    mHasSample = false;  // ended: later updates show nothing and report nothing
    if (mStream && stopSound) mStream->StopSound();
    if (mEndCallback) mEndCallback(mUserValue);
}

void nixAVIObject::Stop() {
    if (mEndCallback) mEndCallback(mUserValue);
    mPlaying = false;
    mHasSample = false;
    mStream.reset();
}
