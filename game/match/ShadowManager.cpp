/*
 * Counts the shadow casters and receivers offered to it only while enabled; Setup leaves it off,
 * so both counts stay at zero.
 */
#include "game/match/ShadowManager.h"

#include "game/data/GameSettings.h"

void ShadowManager::Setup() {
    (void)GameSettings().GetShadows();
    mEnabled = false;
}

void ShadowManager::AddCaster(NiAVObject* node) {
    if (!mEnabled || !node) return;
    ++mNextCasterId;
}

bool ShadowManager::AddReceiver(NiTriBasedGeom* geometry) {
    if (mEnabled && geometry) ++mReceiverCount;
    return true;
}
