/*
 * Decides whether a key-framed figure is posed by an update, and either poses it at once or notes
 * the time for later.
 */
#include "game/field/PlayerModel.h"

NI_IMPLEMENT_RTTI(PlayerModel, nixKeyFramedModel)

bool PlayerModel::IdleUpdate(double t, double dt) {
    if (!mForceUpdate && (GetAppCulled() || mPaused)) return false;
    mForceUpdate = 0;
    return nixKeyFramedModel::OnIdle(t, dt);
}

bool PlayerModel::DeferIdleUpdate(double t) {
    if (!mForceUpdate && (GetAppCulled() || mPaused)) return false;
    // The force is used up by the update it lets through, even when no pose is noted below.
    mForceUpdate = 0;
    // The key-framed model's own gate, as OnIdle would run it.
    if (GetContinuousUpdate() || GetOneShotUpdate()) {
        mPendingTime = float(t);
        mPosePending = true;
        SetOneShotUpdate(false);
    }
    return true;
}

void PlayerModel::PosePendingNow() {
    if (!mPosePending) return;
    mPosePending = false;
    PoseAt(mPendingTime);
}
