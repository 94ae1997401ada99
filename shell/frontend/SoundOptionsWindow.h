#pragma once
// The six volumes, each a level meter from 0 to 10. Every step is written and applied at once, and
// the volumes that have one play their test sound at the new level; "Back" writes them all again
// and returns to the options menu.

#include <cstdint>

#include "framework/nix3DSoundSet.h"
#include "platform/NiImage.h"
#include "shell/frontend/MenuWindow.h"

class ImageStrip;

class SoundOptionsWindow : public MenuWindow {
public:
    enum Row { MASTER = 1, NARRATOR, SOUND_FX, CROWD, INTERFACE, MUSIC, BACK };
    static constexpr int METER_ID = 100;
    static constexpr int LEVELS = 11;
    // The test sounds, by the volume they belong to.
    enum TestSound { TEST_FX, TEST_CROWD, TEST_NARRATOR, TEST_MUSIC, TEST_SOUNDS };

    SoundOptionsWindow() : MenuWindow(14, ROW_LABEL_NARROW) {}
    void Activated(int previousId) override;
    // Also lets go of the meter pictures and the test sounds.
    void Deactivated(int nextId) override;
    void OnActivate(int id) override;
    void OnLeft(int id) override { StepRow(id, -1); }
    void OnRight(int id) override { StepRow(id, +1); }
    int Update(float t, float dt) override { return OptionsWindowUpdate(t, dt); }

    // The row's volume as shown; -1 for other ids.
    int32_t GetVolume(int row) const;
    // The test sound of a row, null for rows without one or while the window is not shown.
    nix3DSoundSet* GetTestSound(int row) const;

private:
    void StepRow(int row, int delta);
    // Writes the row's volume where it is kept; true when the row has a volume.
    bool WriteVolume(int row);
    ImageStrip* Meter(int row);

    int32_t mVolumes[BACK] = {};  // by row, 1 .. 6
    RefPtr<NiImage> mMeterPictures[LEVELS];
    RefPtr<nix3DSoundSet> mTestSounds[TEST_SOUNDS];
};
