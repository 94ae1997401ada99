#pragma once
// The sponsor spots played between plays: one channel that plays one of the spot files of the
// music folder at the install value MusicLevel's gain. The game session owns one per game.

#include "framework/nix3DSoundSet.h"
#include "framework/nixRandom.h"

class SponsorSpotPlayer {
public:
    SponsorSpotPlayer() = default;
    ~SponsorSpotPlayer() = default;
    SponsorSpotPlayer(const SponsorSpotPlayer&) = delete;
    SponsorSpotPlayer& operator=(const SponsorSpotPlayer&) = delete;

    // Makes the channel at source gain 1.0; false when it cannot be made.
    bool Load();
    // Whether the channel's source plays, once or looping; false without a channel.
    bool IsPlaying() const;
    // Plays spot 'row' (0-4) unless MusicLevel or the install value Sound is 0; other rows play nothing.
    void Play(int row);
    // Switches a disabled channel on again, then plays a spot drawn from the player's own generator.
    void PlayRandom();
    // Switches the channel off, which stops the spot.
    void Stop();

    nix3DSoundSet* GetChannel() const { return mChannel; }

    nixRandom& GetRandom() { return mRandom; }

private:
    RefPtr<nix3DSoundSet> mChannel;
    // Whether a spot is asked for depends on whether the last one still sounds, which is a matter of
    // the sound device's clock and the music volume: drawn from the game-wide generator, the spots
    // would make a seeded game play differently with the sound on or off, or on a slower machine.
    nixRandom mRandom{1};
};
