/*
 * Gates casters, receivers and the render pass on mEnabled, which Init clears, while the hidden
 * flag is kept whether or not there is a renderer. Caster ids come from a static counter shared by
 * all managers.
 */
#include "game/match/presentation/ShadowManager.h"

#include "framework/nixShadowRenderer.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"

ShadowManager::~ShadowManager() {
    delete mRenderer;
    // Drops only the pointers; the caster nodes are not deleted here.
    mCasters.clear();
}

bool ShadowManager::Init() {
    (void)GameSettings().GetShadows();
    mEnabled = 0;
    return true;
}

void ShadowManager::AddCaster(NiAVObject* node) {
    if (!mEnabled) return;
    mCasters[sNextCasterId++] = node;
}

bool ShadowManager::AddReceiver(NiTriBasedGeom* geometry) {
    if (mEnabled && mRenderer && geometry) mRenderer->AddReceiver(geometry);
    return true;
}

void ShadowManager::Render(float t) {
    if (!mEnabled || mShadowsHidden || !mRenderer) return;
    mRenderer->Render(t);
}

void ShadowManager::SetShadowsHidden(bool hidden) {
    // A repeated call must not attach or detach the node a second time.
    if (uint8_t(hidden) == mShadowsHidden) return;
    qvtRevarazaScene* scene = gGameServices.scene;
    NiNode* node = mRenderer ? mRenderer->GetCasterRoot() : nullptr;
    if (scene && node) {
        if (hidden) scene->AttachToLayer0(node);
        else if (node->GetParent()) node->GetParent()->DetachChild(node);
    }
    mShadowsHidden = uint8_t(hidden);
}
