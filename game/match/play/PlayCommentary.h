#pragma once
// Which narration clip follows each event of a play, and when it starts. The play manager owns one
// and calls it at each event; the clips are rows of the announcer's tables. Every random draw is
// made whether or not there is an announcer to hear the cue, so a seeded game runs the same with
// sound, without it and headless. In the two derby modes only the throw is commented.

#include <cstdint>

#include "framework/nixRandom.h"
#include "game/match/play/PlayResult.h"
#include "platform/NiMath.h"

class Announcer;
class MatchState;

class PlayCommentary {
public:
    // The hit tables the choice picks from, by a random index modulo their length.
    struct HitTable {
        const int32_t* rows;
        int32_t count;
    };
    static constexpr int32_t HIT_TABLE_COUNT = 19;
    // T1-T19 at indices 0-18.
    static const HitTable kHitTables[HIT_TABLE_COUNT];
    // The pop-up home run with the bases loaded, and the hit of no type.
    static constexpr int32_t GRAND_SLAM_ROW = 59;
    static constexpr int32_t NO_TYPE_ROW = 1;
    static constexpr float NEAR_CHASE = 15.0f;

    PlayCommentary(int32_t playMode, MatchState* match, nixRandom* random = &gRandom);

    void SetAnnouncer(Announcer* announcer) { mAnnouncer = announcer; }
    Announcer* GetAnnouncer() const { return mAnnouncer; }
    void SetPlayMode(int32_t playMode) { mPlayMode = playMode; }
    void Bind(int32_t playMode, MatchState* match) { mPlayMode = playMode, mMatch = match; }
    bool IsDerby() const;

    // A delay uniformly distributed in [base, base + span).
    float RandomDelay(float base, float span);

    // An umpire's result: a pitch called (a courtesy foul aside) is commented by the count as it
    // now stands, a walk by its own cue; the other results are told elsewhere.
    void OnResult(const PlayResult& result);
    // The count: the ball cue for balls now 1-4, the walk, the strike cue for strikes now 1-3.
    void CommentBall(float t, int32_t balls);
    void CommentWalk(float t);
    void CommentStrike(float t, int32_t strikes);
    // A swing and a miss: one time in three its own clip (and now and then a second one later),
    // otherwise the strike cue.
    void CommentSwingAndMiss(float t, int32_t strikes);
    // The bat's comment at contact on a ball pulled far to either side.
    void CommentContact(float t, float sprayAngle);
    // The out cue for outs now 1-3.
    void CommentOut(float t);
    // A caught fly, heard at once; the catcher's field position may choose the shortstop's clip.
    void CommentFlyCaught(int32_t catcherPosition);
    // A runner safe at a held base: the clip is drawn every time, cued only once per base and play.
    int32_t PickSafeRow();
    void CueSafe(float t, int32_t row);
    // The pitch's release, heard at once three times in ten; true when a clip was chosen.
    bool CommentPitch(float t);
    // A fielder's throw to the base the match state names, cued only when the batting side's first
    // running runner is bound for that base. The first value is not read.
    void CommentThrow(float firstValue, float t);
    // The hit clip for the hit type, field zone, chase distance and play state the hit resolution
    // has just written.
    int32_t PickHitCommentary(float launchAngle, const Vec3& landing, float sprayAngle);
    // The hit cue of a resolved hit: the chosen clip half a second to a second later.
    void CommentHit(float t, float launchAngle, const Vec3& landing, float sprayAngle);

private:
    int32_t Draw(int32_t n) { return mRandom->Next() % n; }
    int32_t FromTable(int32_t table);
    void CueBat(int32_t row, float start);
    void CueField(int32_t row, float start);

    int32_t mPlayMode = 0;
    MatchState* mMatch = nullptr;
    nixRandom* mRandom = nullptr;
    Announcer* mAnnouncer = nullptr;
};
