/*
 * Plays sponsor spots on one channel, chosen by row or at random. Load makes the channel and seeds
 * a private generator with one draw of gRandom, so later choices do not disturb the game's own
 * sequence. Without a channel the other methods do nothing, and IsPlaying answers false.
 */
#include "game/data/SponsorSpotPlayer.h"

#include <new>

#include "framework/nixRandom.h"
#include "game/data/GameDataTables.h"
#include "game/data/GameSettings.h"
#include "game/data/InstallVolumes.h"

bool SponsorSpotPlayer::Load() {
    mChannel = new (std::nothrow) nix3DSoundSet(1);
    if (!mChannel) return false;
    mChannel->NiA3dSource::SetGain(1.0f);
    // One draw at the start of the game, so a seeded game still hears the same spots.
    mRandom.Seed(gRandom.Next());
    return true;
}

bool SponsorSpotPlayer::IsPlaying() const {
    if (!mChannel) return false;
    NiA3dSource::State state = mChannel->GetState();
    return state == NiA3dSource::PLAYING || state == NiA3dSource::PLAYING_LOOPED;
}

// MusicLevel sets the gain, while Sound only decides whether anything is heard.
void SponsorSpotPlayer::Play(int row) {
    if (!mChannel || row < 0 || row >= kSponsorSpotCount) return;
    int32_t level = ReadInstallMusicLevel();
    if (!nix3DSoundSet::IsAudible(level, ReadInstallSound())) return;
    std::string path = GameSettings::MusicPath(kSponsorSpotTable[row]);
    mChannel->AddSound(path.c_str(), true);
    mChannel->SetGain(nix3DSoundSet::VolumeGain(level));
    mChannel->Play(path.c_str());
}

// Enables the channel again after Stop. The draw comes before the volume test in Play, so a muted
// spot still uses one; a draw of 13 picks row 3.
void SponsorSpotPlayer::PlayRandom() {
    if (!mChannel) return;
    if (!mChannel->IsEnabled()) mChannel->SetEnabled(true, false);
    // The draw is never negative.
    Play(int(mRandom.Next() % kSponsorSpotCount));
}

void SponsorSpotPlayer::Stop() {
    if (mChannel) mChannel->SetEnabled(false, false);
}
