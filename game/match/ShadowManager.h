#pragma once
// The shadows of one game: the figures that cast them and the field geometry that receives them.
// The set-up reads the Shadows option but leaves shadows off whatever it says, so casters and
// receivers handed in are not registered; the field and the figures still offer theirs.

#include "game/field/FieldShadows.h"

class ShadowManager : public FieldShadows {
public:
    ~ShadowManager() override = default;
    // Reads the Shadows option (its value is not used) and clears the enabled flag.
    void Setup();
    bool IsEnabled() const { return mEnabled; }

    // With shadows off: nothing.
    void AddCaster(NiAVObject* node) override;
    // With shadows off: nothing. Always true.
    bool AddReceiver(NiTriBasedGeom* geometry) override;

    int GetCasterCount() const { return mNextCasterId; }
    int GetReceiverCount() const { return mReceiverCount; }

private:
    bool mEnabled = false;
    int mNextCasterId = 0;
    int mReceiverCount = 0;
};
