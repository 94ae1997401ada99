/*
 * Loads six volumes from two stores, shows each as a strip of eleven pictures and writes changes
 * back. mVolumes, indexed by row, is the working copy: Activated fills it, StepRow changes it, and
 * WriteVolume sends it to the install settings (master, interface, music) or the game settings
 * (narrator, sound FX, crowd). kRows ties a row to its label, position and test sound. Activated
 * creates the pictures and sounds and Deactivated releases them, so GetTestSound may return null.
 */
#include "shell/frontend/SoundOptionsWindow.h"

#include <algorithm>
#include <new>
#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nixInstallSettings.h"
#include "framework/nixTextureCache.h"
#include "game/data/GameSettings.h"
#include "game/field/GameServices.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ImageStrip.h"

namespace {

struct RowLayout {
    int row;
    const char* label;
    int top;
    int testSound;  // -1: none
};

const RowLayout kRows[] = {
    {SoundOptionsWindow::MASTER, "Master Volume", 150, -1},
    {SoundOptionsWindow::NARRATOR, "Narrative Volume", 178, SoundOptionsWindow::TEST_NARRATOR},
    {SoundOptionsWindow::SOUND_FX, "Sound FX Volume", 206, SoundOptionsWindow::TEST_FX},
    {SoundOptionsWindow::CROWD, "Crowd Volume", 234, SoundOptionsWindow::TEST_CROWD},
    {SoundOptionsWindow::INTERFACE, "Interface Volume", 262, -1},
    {SoundOptionsWindow::MUSIC, "Music Volume", 290, SoundOptionsWindow::TEST_MUSIC},
};

// In the order of the TestSound enum, not of the rows on screen: TEST_NARRATOR is 2 and so picks
// "nar_volume.wav", though the narrator is the second row.
const char* const kTestFiles[SoundOptionsWindow::TEST_SOUNDS] = {"whosh_hit16.wav", "crowd_volume2.wav",
                                                                 "nar_volume.wav", "music_vol.WAV"};

constexpr int kLeft = 100, kMeterLeft = 400, kBackTop = 332;

// Searches by row id, so the table may be reordered freely. BACK and other ids without an entry
// give null.
const RowLayout* Layout(int row) {
    for (const RowLayout& entry : kRows)
        if (entry.row == row) return &entry;
    return nullptr;
}

nixInstallSettings* Install() { return gGameServices.GetInstallSettings(); }

}  // namespace

ImageStrip* SoundOptionsWindow::Meter(int row) {
    // find leaves the map unchanged when the row has no meter, where operator[] would insert a
    // null control.
    auto it = mControls.find(METER_ID + row);
    return it != mControls.end() ? static_cast<ImageStrip*>(it->second) : nullptr;
}

void SoundOptionsWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    for (int i = 0; i < TEST_SOUNDS; ++i) {
        mTestSounds[i] = new (std::nothrow) nix3DSoundSet(1);
        if (mTestSounds[i]) mTestSounds[i]->AddSound(GameSettings::InterfaceSoundPath(kTestFiles[i]).c_str(), true);
    }
    uDBLoader* loader = gRevarazaApp ? gRevarazaApp->GetInterfaceLoader() : nullptr;
    for (int k = 0; k < LEVELS; ++k) {
        // The number in the file name is the level it shows, "measure0.bmp" to "measure10.bmp", so
        // a volume can serve directly as the picture index.
        const std::string name = "measure" + std::to_string(k) + ".bmp";
        mMeterPictures[k] = LoadImageFile(GameSettings::InterfacePath(name.c_str()).c_str(), 0, loader);
    }
    AddBackground();

    GameSettings* settings = gRevarazaApp ? gRevarazaApp->GetSettings() : nullptr;
    nixInstallSettings* install = Install();
    for (const RowLayout& entry : kRows) {
        int32_t& volume = mVolumes[entry.row];
        switch (entry.row) {
            // When a store is missing, its volumes fall back to a fixed level: 10 for those of the
            // install settings, 5 for those of the game settings.
            case MASTER: volume = install ? install->GetSound() : 10; break;
            case NARRATOR: volume = settings ? settings->GetNarratorVolume() : 5; break;
            case SOUND_FX: volume = settings ? settings->GetFXVolume() : 5; break;
            case CROWD: volume = settings ? settings->GetCrowdVolume() : 5; break;
            case INTERFACE: volume = install ? install->GetAmbientLevel() : 10; break;
            case MUSIC: volume = install ? install->GetMusicLevel() : 10; break;
            default: break;
        }
        // The stored number may lie outside the strip's pictures, so it is clamped before it
        // selects one: 14 becomes 10 and -3 becomes 0.
        volume = std::clamp(volume, 0, LEVELS - 1);
        AddMenuButton(entry.row, kLeft, entry.top, entry.label);
        auto* meter = new (std::nothrow) ImageStrip("");
        // The row keeps its label and its volume even without a meter.
        if (!meter) continue;
        meter->SetCount(LEVELS);
        for (int k = 0; k < LEVELS; ++k) meter->SetImage(mMeterPictures[k], k);
        meter->SetCurrent(volume);
        // The first picture sets the size for the whole strip; if it did not load, the meter has
        // an empty rectangle.
        const int width = mMeterPictures[0] ? mMeterPictures[0]->GetWidth() : 0;
        const int height = mMeterPictures[0] ? mMeterPictures[0]->GetHeight() : 0;
        meter->SetRect(kMeterLeft, entry.top, kMeterLeft + width, entry.top + height);
        AddControl(meter, METER_ID + entry.row);
    }
    AddMenuButton(BACK, kLeft, kBackTop, "Back");
}

void SoundOptionsWindow::Deactivated(int nextId) {
    // The base class finishes with the window first; then the references held here are dropped.
    MenuWindow::Deactivated(nextId);
    for (auto& picture : mMeterPictures) picture = nullptr;
    for (auto& sound : mTestSounds) sound = nullptr;
}

// The range test also protects the array, which has BACK = 7 elements with element 0 unused.
int32_t SoundOptionsWindow::GetVolume(int row) const { return row >= MASTER && row < BACK ? mVolumes[row] : -1; }

nix3DSoundSet* SoundOptionsWindow::GetTestSound(int row) const {
    const RowLayout* entry = Layout(row);
    // testSound is -1 for the master and interface rows and must be tested before it is used as an
    // index.
    return entry && entry->testSound >= 0 ? mTestSounds[entry->testSound].Get() : nullptr;
}

bool SoundOptionsWindow::WriteVolume(int row) {
    if (row < MASTER || row >= BACK) return false;
    GameSettings* settings = gRevarazaApp ? gRevarazaApp->GetSettings() : nullptr;
    nixInstallSettings* install = Install();
    const int32_t volume = mVolumes[row];
    switch (row) {
        case MASTER: if (install) install->SetSound(volume); break;
        case NARRATOR: if (settings) settings->SetNarratorVolume(volume); break;
        case SOUND_FX: if (settings) settings->SetFXVolume(volume); break;
        case CROWD: if (settings) settings->SetCrowdVolume(volume); break;
        case INTERFACE: if (install) install->SetAmbientLevel(volume); break;
        case MUSIC: if (install) install->SetMusicLevel(volume); break;
        default: break;
    }
    // True says that the row has a volume, not that its store was there to take it.
    return true;
}

void SoundOptionsWindow::StepRow(int row, int delta) {
    if (row < MASTER || row >= BACK) return;
    int32_t& volume = mVolumes[row];
    // Steps stop at the ends instead of wrapping round: at 10 a step to the right stays at 10.
    volume = std::clamp(volume + delta, 0, LEVELS - 1);
    // Without its meter the row shows nothing of the change, so nothing of it is written or heard.
    ImageStrip* meter = Meter(row);
    if (!meter) return;
    meter->SetCurrent(volume);
    // Written before the application is told to update, so the stored level is already the new one
    // by then.
    WriteVolume(row);
    if (row == MASTER && gRevarazaApp) gRevarazaApp->UpdateMasterVolume();
    if (row == INTERFACE && gRevarazaApp) gRevarazaApp->UpdateMusicVolume();
    // A step at either end still plays, so the player hears where the limit lies.
    if (nix3DSoundSet* test = GetTestSound(row)) {
        // The level becomes a gain in tenths: 7 plays at 0.7 and 10 at 1.0.
        test->SetGain(float(volume) * 0.1f);
        test->PlaySound(0);
    }
}

void SoundOptionsWindow::OnActivate(int id) {
    if (id != BACK) return;
    // Rows that were never stepped are written too, so a stored 14 that was clamped on entry is
    // now replaced by 10.
    for (int row : {int(MASTER), int(INTERFACE), int(MUSIC), int(CROWD), int(SOUND_FX), int(NARRATOR)}) WriteVolume(row);
    mNextWindow = SCREEN_OPTIONS;
}
