#pragma once
// The shadows of one game: the figures that cast them and the field geometry that receives them,
// and the shadow pass run before each frame of the match is drawn. The set-up reads the Shadows
// option but leaves shadows off whatever it says and never makes a shadow renderer, so casters and
// receivers handed in are not registered and the pass draws nothing; the squads, the stadium, the
// sky and the game window still make their calls, and each is answered as if shadows could exist.

#include <cstddef>
#include <cstdint>
#include <map>

#include "game/field/FieldShadows.h"

class nixShadowRenderer;

class ShadowManager : public FieldShadows {
public:
    ShadowManager() = default;
    ~ShadowManager() override;
    ShadowManager(const ShadowManager&) = delete;
    ShadowManager& operator=(const ShadowManager&) = delete;

    // Reads the Shadows option (which writes its default when missing) and stays disabled. Always true.
    bool Init();
    bool IsEnabled() const { return mEnabled != 0; }

    // When enabled: the node is kept under the next caster id of the program's run.
    void AddCaster(NiAVObject* node) override;
    // When enabled: the geometry goes to the shadow renderer. Always true.
    bool AddReceiver(NiTriBasedGeom* geometry) override;
    // The shadow pass; returns at once unless enabled and not hidden.
    void Render(float t);
    // Hiding hangs the renderer's node into the scene's first layer, showing takes it out again.
    void SetShadowsHidden(bool hidden);

    bool AreShadowsHidden() const { return mShadowsHidden != 0; }
    nixShadowRenderer* GetShadowRenderer() const { return mRenderer; }
    size_t GetCasterCount() const { return mCasters.size(); }
    // The id the next caster of any manager would get.
    static int32_t GetNextCasterId() { return sNextCasterId; }

private:
    nixShadowRenderer* mRenderer = nullptr;
    std::map<int32_t, NiAVObject*> mCasters;
    uint8_t mEnabled = 0;
    uint8_t mShadowsHidden = 0;

    static inline int32_t sNextCasterId = 0;
};
