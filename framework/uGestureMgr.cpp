/*
 * Steps a sequence of clips frame by frame and swaps in the queued one. Update is the per-frame
 * path: it advances the clip time, decides between continuing, moving to the next clip and
 * switching, then starts a clip if mRestart is set and poses the current one. StartQueue does the
 * switch and the first pose at once, without advancing time. Both go through TakeQueue, BeginClip
 * and Pose.
 */
#include "framework/uGestureMgr.h"

#include <cmath>

uGesture* uGestureMgr::GetCurrentGesture() const {
    // Guarded: ClearSequence keeps the index, and a sequence may have been taken empty.
    if (mCurrent < 0 || size_t(mCurrent) >= mSequence.size()) return nullptr;
    return mSequence[size_t(mCurrent)];
}

void uGestureMgr::AdvanceTime(float start, float t, float dt) {
    (void)start;
    uGesture* clip = GetCurrentGesture();
    if (!clip) return;
    if (clip->IsLooping()) {
        // Looping clips follow the frame clock from their start; rate and dt do not apply.
        mClipTime = clip->GetDuration() > 0.0f ? std::fmod(t - mClipStart, clip->GetDuration()) : 0.0f;
    } else {
        mClipTime += clip->GetRate() * dt;
    }
}

void uGestureMgr::ClearQueue() {
    mQueue.clear();
    mQueuedId = -1;
}

void uGestureMgr::TakeQueue() {
    mSequence.clear();
    for (uGesture* g : mQueue)
        if (g) mSequence.push_back(g);
    // The id must be copied before ClearQueue, which sets mQueuedId back to -1.
    mSequenceId = mQueuedId;
    ClearQueue();
    // A sequence without clips has no clip to designate: the sequencer goes idle.
    mCurrent = mSequence.empty() ? -1 : 0;
}

void uGestureMgr::TakeQueueAndRestart() {
    TakeQueue();
    mRestart = !mSequence.empty();
}

void uGestureMgr::BeginClip(uGesture* clip, float t, int32_t previousId) {
    mClipStart = t;
    mClipTime = clip->GetStartTime(t);
    OnGestureStart(clip->GetId(), previousId);
}

void uGestureMgr::Pose(uGesture* clip, float t, float dt) {
    clip->PreUpdate(t, dt, mClipStart, mClipTime);
    OnGestureUpdate(t, dt, mClipStart, mClipTime);
    clip->PostUpdate(t, dt, mClipStart, mClipTime);
}

void uGestureMgr::Update(float t, float dt) {
    int32_t previousId = -1;
    // With a restart pending nothing is advanced or ended, so previousId stays -1 and the new clip
    // is posed at its own start time.
    if (!mRestart) {
        AdvanceTime(mClipStart, t, dt);
        uGesture* clip = GetCurrentGesture();
        if (!clip) return;
        previousId = clip->GetId();

        if (!mQueue.empty()) {
            if (mFinish == 0 || clip->IsLooping()) {
                clip->OnInterrupt(previousId);
                TakeQueueAndRestart();
            } else if (size_t(mCurrent) + 1 == mSequence.size() && clip->GetDuration() < mClipTime) {
                // The result of OnEnd does not matter here, because the queue is taken either way.
                clip->OnEnd(previousId);
                TakeQueueAndRestart();
            }
            if (mCurrent < 0) return;  // the queue held no clip
        }

        // After a switch, clip still points at the old clip; the mRestart test keeps it from being
        // ended too.
        if (!mRestart && clip->GetDuration() < mClipTime) {
            if (clip->OnEnd(previousId)) {
                TakeQueueAndRestart();
                if (mCurrent < 0) return;
            } else {
                // Past the last clip the index wraps to 0, so the sequence repeats until a queue
                // replaces it.
                ++mCurrent;
                if (size_t(mCurrent) >= mSequence.size()) mCurrent = 0;
                mRestart = true;
            }
        }
    }

    uGesture* clip = GetCurrentGesture();
    if (mRestart) {
        mRestart = false;
        if (!clip) return;  // nothing to start
        BeginClip(clip, t, previousId);
    }
    if (!clip) return;
    Pose(clip, t, dt);
}

void uGestureMgr::StartQueue(float t, float dt) {
    if (mQueue.empty()) return;
    int32_t previousId = -1;
    if (uGesture* running = GetCurrentGesture()) {
        previousId = running->GetId();
        running->OnInterrupt(previousId);
    }
    TakeQueue();
    uGesture* clip = GetCurrentGesture();
    if (!clip) return;
    BeginClip(clip, t, previousId);
    Pose(clip, t, dt);
}
