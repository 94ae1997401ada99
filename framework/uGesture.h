#pragma once
// One animation clip of a figure: which animation, how long, whether it repeats and how fast it runs.
// The figure's owner makes one per animation and keeps it; sequencers only point at clips.

#include <cstdint>

class uGesture {
public:
    uGesture(int32_t animationId, float duration, bool loop, uint32_t userValue)
        : mDuration(duration), mLoop(loop), mAnimationId(animationId), mUserValue(userValue) {}
    virtual ~uGesture() = default;

    // Clip time at which the clip begins when started; t (the frame time) is not used here.
    virtual float GetStartTime(float t) { (void)t; return mStartTime; }
    // Around each pose of the clip.
    virtual void PreUpdate(float t, float dt, float start, float time) { (void)t, (void)dt, (void)start, (void)time; }
    virtual void PostUpdate(float t, float dt, float start, float time) { (void)t, (void)dt, (void)start, (void)time; }
    // The clip's time has passed its duration. True asks the sequencer to take its queued sequence now,
    // false lets it go on with the next clip.
    virtual bool OnEnd(int32_t animationId) { (void)animationId; return false; }
    // A queued sequence replaced the clip before its end.
    virtual void OnInterrupt(int32_t animationId) { (void)animationId; }

    float GetDuration() const { return mDuration; }
    bool IsLooping() const { return mLoop; }
    int32_t GetId() const { return mAnimationId; }
    uint32_t GetUserValue() const { return mUserValue; }

    // Playback speed of a non-looping clip.
    float GetRate() const { return mRate; }
    void SetRate(float rate) { mRate = rate; }
    void SetStartTime(float time) { mStartTime = time; }

private:
    float mDuration;
    bool mLoop;
    int32_t mAnimationId;
    uint32_t mUserValue;
    float mRate = 1.0f;
    float mStartTime = 0.0f;
};
