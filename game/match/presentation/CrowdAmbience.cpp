/*
 * Drives the crowd through two sound sets: Init makes them and keeps the table's clips, Start and
 * Stop switch them, and the murmur and the reactions both go through Play. Play reads the volume
 * option and the install's sound value on each call, so a changed option counts from the next
 * clip.
 */
#include "game/match/presentation/CrowdAmbience.h"

#include <new>
#include <string>

#include "game/data/GameSettings.h"
#include "game/data/InstallVolumes.h"

const char CrowdAmbience::kCrowdSoundTable[ROW_COUNT][32] = {
    "crowdloop.wav", "unisonclap.wav",   "crowd01.wav",          "crowd02.wav",
    "crowd03.wav",   "crwd_surge01.wav", "crwd_whistl_long.wav", "crwd_whistl_short.wav",
};

CrowdAmbience::~CrowdAmbience() {
    for (auto& channel : mChannels) channel = nullptr;
}

bool CrowdAmbience::Init() {
    for (auto& channel : mChannels) {
        channel = new (std::nothrow) nix3DSoundSet(1);
        if (!channel) return false;
    }
    // The qualified call sets the gain on the base source, while Play sets its volume through the
    // set's own SetGain.
    for (auto& channel : mChannels) channel->NiA3dSource::SetGain(1.0f);
    for (const char* name : kCrowdSoundTable) mKept.Keep(GameSettings::CrowdSoundPath(name));
    mChannels[0]->SetLoop(true);
    // Start returns at once on an enabled channel 0, so both are disabled first.
    Stop();
    Start();
    return true;
}

void CrowdAmbience::Play(int32_t channel, int32_t row) {
    nix3DSoundSet* set = GetChannel(channel);
    if (!set || row < 0 || row >= ROW_COUNT) return;
    int32_t level = GameSettings().GetCrowdVolume();
    if (!nix3DSoundSet::IsAudible(level, ReadInstallSound())) return;
    std::string path = GameSettings::CrowdSoundPath(kCrowdSoundTable[row]);
    set->AddSound(path.c_str(), true);
    set->SetGain(nix3DSoundSet::VolumeGain(level));
    set->Play(path.c_str());
    if (mObserver) mObserver(channel, row);
}

void CrowdAmbience::Start() {
    if (!mChannels[0] || mChannels[0]->IsEnabled()) return;
    mChannels[0]->SetEnabled(true, false);
    Play(0, LOOP);
    if (mChannels[1]) mChannels[1]->SetEnabled(true, false);
}

void CrowdAmbience::Stop() {
    for (auto& channel : mChannels)
        if (channel) channel->SetEnabled(false, false);
}
