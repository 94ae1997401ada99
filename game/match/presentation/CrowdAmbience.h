#pragma once
// The sound of the crowd during a game: a looping murmur on channel 0 and short reactions
// (applause, cheers, whistles, the surge at a home run) on channel 1, so that a reaction never
// interrupts the murmur and a new reaction cuts off the one before.

#include <cstdint>
#include <functional>

#include "framework/nix3DSoundSet.h"

class CrowdAmbience {
public:
    static constexpr int CHANNEL_COUNT = 2;
    static constexpr int ROW_COUNT = 8;
    enum Row { LOOP = 0, HOME_RUN_SURGE = 5 };
    // Crowd file names: 0 the loop, 5 the home-run surge, the others fair-ball reactions.
    static const char kCrowdSoundTable[ROW_COUNT][32];

    CrowdAmbience() = default;
    ~CrowdAmbience();
    CrowdAmbience(const CrowdAmbience&) = delete;
    CrowdAmbience& operator=(const CrowdAmbience&) = delete;

    // Makes both channels at source gain 1.0, reads every clip of the table (so that a reaction in
    // play reads no file), sets channel 0 to loop and starts the murmur; false when a channel cannot
    // be made.
    bool Init();
    // Plays the row on the channel at the CrowdVolume option's gain (taken when the clip starts),
    // unless CrowdVolume or the install value Sound is 0. A channel or row out of range, or a
    // channel not yet made, does nothing.
    void Play(int32_t channel, int32_t row);
    // Told of every clip Play starts, with its channel and row (a tally of the game's reactions).
    using PlayObserver = std::function<void(int32_t channel, int32_t row)>;
    void SetPlayObserver(PlayObserver observer) { mObserver = std::move(observer); }
    // Enables both channels and starts the murmur from its beginning, unless channel 0 is enabled.
    void Start();
    // Silences both channels.
    void Stop();

    nix3DSoundSet* GetChannel(int32_t channel) const {
        return channel >= 0 && channel < CHANNEL_COUNT ? mChannels[channel].Get() : nullptr;
    }

private:
    RefPtr<nix3DSoundSet> mChannels[CHANNEL_COUNT];
    PlayObserver mObserver;
    nixKeptSounds mKept;
};
