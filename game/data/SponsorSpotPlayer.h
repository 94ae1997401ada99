#pragma once
// The sponsor spots played between plays: one channel that plays one of the spot files of the
// music folder at the install value MusicLevel's gain. The game session owns one per game.

#include "framework/nix3DSoundSet.h"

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
    // Switches a disabled channel on again, then plays a spot drawn from the game-wide generator.
    void PlayRandom();
    // Switches the channel off, which stops the spot.
    void Stop();

    nix3DSoundSet* GetChannel() const { return mChannel; }

private:
    RefPtr<nix3DSoundSet> mChannel;
};
