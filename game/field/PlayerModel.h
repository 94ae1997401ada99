#pragma once
// The key-framed model a player figure is made of, with a gate in front of its posing: a hidden or
// paused figure is not posed, unless a new clip has just started (the force flag).
//
// A figure nobody draws (the headless game) need not be posed every frame: with pose on demand the
// gate only notes the time of the pose it lets through, and the owner evaluates the last one noted
// (PosePendingNow) before anything reads or changes the posed nodes. Poses under the same keys
// overwrite the same fields, so the last one alone gives the nodes the values they would have had.

#include <cstdint>

#include "framework/nixKeyFramedModel.h"

class PlayerModel : public nixKeyFramedModel {
    NI_DECLARE_RTTI
public:
    PlayerModel() = default;

    void SetPaused(uint8_t flag) { mPaused = flag; }
    uint8_t IsPaused() const { return mPaused; }
    // The next idle update poses the model even when hidden or paused.
    void SetForceUpdate() { mForceUpdate = 1; }
    uint8_t GetForceUpdate() const { return mForceUpdate; }

    // Poses every collected animation node at t; false (nothing posed) while hidden or paused and
    // not forced. Figures call it with the running clip's time.
    bool IdleUpdate(double t, double dt);
    bool OnIdle(double t, double dt) override { return IdleUpdate(t, dt); }
    // IdleUpdate's gate without the posing: the pose it lets through is kept for PosePendingNow.
    bool DeferIdleUpdate(double t);
    // Evaluates the pose noted last, if any.
    void PosePendingNow();
    bool IsPosePending() const { return mPosePending; }
    float GetPendingTime() const { return mPendingTime; }

    // For every figure made from now on and those in play: poses wait until they are needed.
    static void SetPoseOnDemand(bool on) { sPoseOnDemand = on; }
    static bool GetPoseOnDemand() { return sPoseOnDemand; }

private:
    uint8_t mPaused = 0;
    uint8_t mForceUpdate = 1;  // a new model is posed at its first update
    bool mPosePending = false;
    float mPendingTime = 0.0f;
    static inline bool sPoseOnDemand = false;
};
