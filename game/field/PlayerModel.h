#pragma once
// The key-framed model a player figure is made of, with a gate in front of its posing: a hidden or
// paused figure is not posed, unless a new clip has just started (the force flag).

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

private:
    uint8_t mPaused = 0;
    uint8_t mForceUpdate = 1;  // a new model is posed at its first update
};
