#pragma once
// The game's short sound effects: eight channels, each kept for one family of effects (swing, bat
// contact, home-run crack, glove, pitch, umpire, a spare, ground hit), so that an effect cuts off
// only the previous effect of its own family. Made and loaded when a game starts, deleted when it ends.

#include <cstdint>

#include "framework/nix3DSoundSet.h"

class SoundEffectBank {
public:
    static constexpr int CHANNEL_COUNT = 8;
    static constexpr int ROW_COUNT = 27;
    // Sound file paths relative to the install folder.
    static const char kTable[ROW_COUNT][64];

    SoundEffectBank() = default;
    ~SoundEffectBank() = default;
    SoundEffectBank(const SoundEffectBank&) = delete;
    SoundEffectBank& operator=(const SoundEffectBank&) = delete;

    // Makes the eight channels in order, each at source gain 1.0; stops at the first that cannot be
    // made (those made stay). True only when all eight exist. Every sound of the table is read now
    // (a missing one is left silent), so that playing one reads nothing; the bank's end lets them go.
    bool Load();

    // Plays the path on the channel at the FXVolume option's gain, unless FXVolume or the install
    // value Sound is 0. Both levels are read at every call. A missing channel plays nothing.
    void Play(int channel, const char* path);

    // 0 swing whoosh; 1, 2 and 5 bat contact; 6 and 7 home-run crack. Other kinds are silent.
    void PlayBat(int kind);
    void PlayCatch(int index);    // 0-3
    void PlayPitch(int index);    // 0-3
    void PlayUmpire(int call);    // 0 ball, 1-2 strike, 3-4 safe, 5-6 out
    void PlayGroundHit(int index);  // 0-2

    nix3DSoundSet* GetChannel(int channel) const {
        return channel >= 0 && channel < CHANNEL_COUNT ? mChannels[channel].Get() : nullptr;
    }

private:
    RefPtr<nix3DSoundSet> mChannels[CHANNEL_COUNT];
    nixKeptSounds mKept;
};
