/*
 * Plays short effects by table row, each family on its own channel. Load must run first: it keeps
 * the table's sounds and makes the channels, and until then every play request falls silent at the
 * null channel. The PlayXxx methods check their index, add the family's first row and pass the
 * path to Play, which tests the volumes and starts the sound.
 */
#include "game/data/SoundEffectBank.h"

#include <new>

#include "game/data/GameSettings.h"
#include "game/data/InstallVolumes.h"

// The methods below address rows by position: bat 0-7, catch 8-11, pitch 12-15, umpire 16-22 and
// ground hits from 24. Inserting a row means changing those offsets.
const char SoundEffectBank::kTable[ROW_COUNT][64] = {
    "Data\\Sounds\\sfx\\bat\\whosh_miss1.wav",
    "Data\\Sounds\\sfx\\bat\\whosh__hit11.wav",
    "Data\\Sounds\\sfx\\bat\\whosh_hit15.wav",
    "Data\\Sounds\\sfx\\bat\\whosh_hit16.wav",
    "Data\\Sounds\\sfx\\bat\\whosh_hit17.wav",
    "Data\\Sounds\\sfx\\bat\\whosh__hit_foul.wav",
    "Data\\Sounds\\sfx\\bat\\homerun1b.wav",
    "Data\\Sounds\\sfx\\bat\\homerun2b.wav",
    "Data\\Sounds\\sfx\\catch\\catch01.wav",
    "Data\\Sounds\\sfx\\catch\\catch02.wav",
    "Data\\Sounds\\sfx\\catch\\catch03.wav",
    "Data\\Sounds\\sfx\\catch\\catch04.wav",
    "Data\\Sounds\\sfx\\pitch\\pitch04.wav",
    "Data\\Sounds\\sfx\\pitch\\pitch06.WAV",
    "Data\\Sounds\\sfx\\pitch\\pitch05.WAV",
    "Data\\Sounds\\sfx\\pitch\\pitch07.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_BALL_6032415.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_STRIKE_6032412.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_STRIKE_6032413.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_SAFE_6032418.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_SAFE_6032419.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_OUT_6032417.WAV",
    "Data\\Sounds\\sfx\\umpire\\VOICE_OUT_6032416.WAV",
    "Data\\Sounds\\sfx\\Environment\\thndr04.WAV",
    "Data\\Sounds\\sfx\\Environment\\ballhitgr16.wav",
    "Data\\Sounds\\sfx\\Environment\\ballhitgr02.wav",
    "Data\\Sounds\\sfx\\Environment\\ballhitgr10.wav",
};

bool SoundEffectBank::Load() {
    for (const char* path : kTable) mKept.Keep(path);
    for (auto& channel : mChannels) {
        channel = new (std::nothrow) nix3DSoundSet(1);
        if (!channel) return false;
        // The qualified name calls the base class's function directly, without virtual dispatch.
        channel->NiA3dSource::SetGain(1.0f);
    }
    return true;
}

// The install value Sound only takes part in the audible test; the gain follows from the FXVolume
// level alone. The path is added to the set before Play asks for it by name.
void SoundEffectBank::Play(int channel, const char* path) {
    nix3DSoundSet* set = GetChannel(channel);
    if (!set || !path) return;
    int32_t level = GameSettings().GetFXVolume();
    if (!nix3DSoundSet::IsAudible(level, ReadInstallSound())) return;
    set->AddSound(path, true);
    set->SetGain(nix3DSoundSet::VolumeGain(level));
    set->Play(path);
}

// The kind is the table row itself. Kinds 1, 2 and 5 share channel 1, so a new contact sound
// replaces the last one.
void SoundEffectBank::PlayBat(int kind) {
    switch (kind) {
    case 0: Play(0, kTable[0]); break;
    case 1:
    case 2:
    case 5: Play(1, kTable[kind]); break;
    case 6:
    case 7: Play(2, kTable[kind]); break;
    default: break;  // rows 3 and 4 are never played
    }
}

void SoundEffectBank::PlayCatch(int index) {
    if (index >= 0 && index < 4) Play(3, kTable[8 + index]);
}

void SoundEffectBank::PlayPitch(int index) {
    if (index >= 0 && index < 4) Play(4, kTable[12 + index]);
}

// Call 3, the first "safe", plays row 19.
void SoundEffectBank::PlayUmpire(int call) {
    if (call >= 0 && call < 7) Play(5, kTable[16 + call]);
}

void SoundEffectBank::PlayGroundHit(int index) {
    if (index >= 0 && index < 3) Play(7, kTable[24 + index]);
}
