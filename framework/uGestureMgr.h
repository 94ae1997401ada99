#pragma once
// Plays one sequence of clips in order while a second one waits in a queue, and decides each frame
// when the waiting sequence takes over. It knows no models: the subclass hears through two hooks
// when a clip starts and at which clip time to pose.
//
// Owners fill the queue (ClearQueue, QueueGesture, SetQueuedId), then either switch at once
// (SetFinishSequence(0), StartQueue) or let the running sequence end first (SetFinishSequence(1) and
// leave the switch to Update). An empty sequence plays nothing: the sequencer then stays idle until
// a sequence with clips is started.

#include <cstdint>
#include <vector>

#include "framework/uGesture.h"

class uGestureMgr {
public:
    uGestureMgr() = default;
    virtual ~uGestureMgr() = default;
    uGestureMgr(const uGestureMgr&) = delete;
    uGestureMgr& operator=(const uGestureMgr&) = delete;

    // A clip of the animation starts; previousId is the clip running before it, -1 for none.
    virtual bool OnGestureStart(int32_t animationId, int32_t previousId) = 0;
    // Never called by the sequencer.
    virtual void OnGestureHook(int32_t value) { (void)value; }
    // Advances the running clip's time for one frame.
    virtual void AdvanceTime(float start, float t, float dt);
    // Pose the model at clip time 'time' of the clip started at frame time 'start'.
    virtual void OnGestureUpdate(float t, float dt, float start, float time) = 0;
    // Plays the sequence for one frame.
    virtual void Update(float t, float dt);

    void ClearQueue();
    // Empties the running sequence; index, ids and times stay.
    void ClearSequence() { mSequence.clear(); }
    void QueueGesture(uGesture* gesture) { mQueue.push_back(gesture); }
    int32_t SetQueuedId(int32_t id) { return mQueuedId = id; }
    int32_t GetQueuedId() const { return mQueuedId; }
    void SetSequenceId(int32_t id) { mSequenceId = id; }
    int32_t GetSequenceId() const { return mSequenceId; }
    void SetFinishSequence(uint32_t flag) { mFinish = flag; }
    uint32_t GetFinishSequence() const { return mFinish; }

    // The clip at the current index; null while nothing runs.
    uGesture* GetCurrentGesture() const;
    int32_t GetCurrentIndex() const { return mCurrent; }
    void GetTimes(float& start, float& time) const { start = mClipStart; time = mClipTime; }
    const std::vector<uGesture*>& GetSequence() const { return mSequence; }
    const std::vector<uGesture*>& GetQueue() const { return mQueue; }
    bool IsRestartPending() const { return mRestart; }

    // Makes the queue the running sequence (null clips dropped); no hook is called.
    void TakeQueue();
    // TakeQueue, and the next Update starts clip 0 at its frame time without advancing first.
    void TakeQueueAndRestart();
    // Switches to the queued sequence at once and poses its first clip in the same call.
    void StartQueue(float t, float dt);

private:
    // Starts the clip at the current index at frame time t.
    void BeginClip(uGesture* clip, float t, int32_t previousId);
    void Pose(uGesture* clip, float t, float dt);

    std::vector<uGesture*> mSequence;
    int32_t mCurrent = -1;
    int32_t mSequenceId = -1;
    float mClipTime = 0.0f;
    bool mRestart = false;
    uint32_t mFinish = 0;
    std::vector<uGesture*> mQueue;
    int32_t mQueuedId = -1;
    float mClipStart = 0.0f;
};
