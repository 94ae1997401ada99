#pragma once
// The narrator of a game: short recorded comments from six tables of clips, played at once or
// queued for a later time. Every comment goes through one channel, so a new clip cuts off the one
// playing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/nix3DSoundSet.h"

// One queued comment: the clip's file name and its start time on the time base of Update.
struct NarrationCue {
    std::string name;
    float start = 0.0f;
};

class Announcer {
public:
    static constexpr int BAT_ROWS = 21;
    static constexpr int FIELD_ROWS = 43;
    static constexpr int OVER_ROWS = 7;
    static constexpr int HIT_ROWS = 60;
    static constexpr int PITCH_ROWS = 4;
    static constexpr int STAND_ROWS = 4;
    static const char kBat[BAT_ROWS][32];
    static const char kField[FIELD_ROWS][32];
    static const char kOver[OVER_ROWS][32];
    static const char kHit[HIT_ROWS][32];
    static const char kPitch[PITCH_ROWS][32];
    static const char kStand[STAND_ROWS][32];

    // Every clip of the six tables, table by table in the order above.
    static std::vector<std::string> AllClips();

    Announcer() = default;
    // Lets go of the channel; cues still queued are dropped unplayed.
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Makes the channel at source gain 1.0 and reads every clip of the tables now, so that a comment
    // in play reads no file (a missing clip is left silent); false when the channel cannot be made.
    bool Init();

    // A row outside its table does nothing; a start time below 0 plays the row now, any other
    // queues it for that time.
    void CueBat(int32_t row, float start);
    void CueField(int32_t row, float start);
    void CueOver(int32_t row, float start);
    void CueHit(int32_t row, float start);
    void CuePitch(int32_t row, float start);
    void CueStand(int32_t row, float start);

    // Appends a cue at the end of the queue; a null name does nothing.
    void Queue(const char* name, float start);
    // Plays the clip now at the narrator's volume, unless NarratorVolume or the install value
    // Sound is 0. Both are read at every call.
    void PlayNow(const char* name);
    // Plays, in queue order, every cue whose start time lies before t; each cuts off the one
    // before. Cues due now or later stay queued in their order.
    void Update(float t, float dt);
    // Channel gain := NarratorVolume x 0.1.
    void ApplyVolume();
    // Stops the channel and drops every queued cue.
    void Clear();

    const std::vector<std::unique_ptr<NarrationCue>>& GetQueue() const { return mQueue; }
    nix3DSoundSet* GetChannel() const { return mChannel; }

    // Told of every cue the tables accept, queued or played at once, with its start time (below 0
    // for at once): the simulation's commentary count and the tests listen here.
    using CueObserver = std::function<void(const char* name, float start)>;
    void SetCueObserver(CueObserver observer) { mObserver = std::move(observer); }

private:
    void Cue(const char (*table)[32], int32_t rows, int32_t row, float start);

    std::vector<std::unique_ptr<NarrationCue>> mQueue;
    RefPtr<nix3DSoundSet> mChannel;
    CueObserver mObserver;
    nixKeptSounds mKept;
};
