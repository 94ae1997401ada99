#include "game/field/PlayerModel.h"

NI_IMPLEMENT_RTTI(PlayerModel, nixKeyFramedModel)

bool PlayerModel::IdleUpdate(double t, double dt) {
    if (!mForceUpdate && (GetAppCulled() || mPaused)) return false;
    mForceUpdate = 0;
    return nixKeyFramedModel::OnIdle(t, dt);
}
