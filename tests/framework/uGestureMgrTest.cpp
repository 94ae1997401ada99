#include "framework/uGestureMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every hook call as text, so a test reads the order of events.
struct Log {
    std::vector<std::string> events;
    void Add(const std::string& e) { events.push_back(e); }
};

class RecordingClip : public uGesture {
public:
    RecordingClip(Log& log, int id, float duration, bool loop) : uGesture(id, duration, loop, 0), mLog(log) {}
    bool OnEnd(int32_t id) override {
        mLog.Add("end " + std::to_string(id));
        return endAnswer;
    }
    void OnInterrupt(int32_t id) override { mLog.Add("interrupt " + std::to_string(id)); }
    bool endAnswer = false;

private:
    Log& mLog;
};

class RecordingMgr : public uGestureMgr {
public:
    explicit RecordingMgr(Log& log) : mLog(log) {}
    bool OnGestureStart(int32_t id, int32_t previous) override {
        mLog.Add("start " + std::to_string(id) + " after " + std::to_string(previous));
        return true;
    }
    void OnGestureUpdate(float t, float dt, float start, float time) override {
        (void)t, (void)dt;
        poses++;
        lastStart = start;
        lastTime = time;
        lastId = GetCurrentGesture() ? GetCurrentGesture()->GetId() : -1;
    }
    int poses = 0;
    int lastId = -1;
    float lastStart = 0, lastTime = 0;

private:
    Log& mLog;
};

class uGestureMgrTest : public ::testing::Test {
protected:
    void Start(std::initializer_list<uGesture*> clips, int id, float t = 0.0f) {
        mgr.SetFinishSequence(0);
        mgr.ClearQueue();
        for (uGesture* c : clips) mgr.QueueGesture(c);
        mgr.SetQueuedId(id);
        mgr.StartQueue(t, 0.0f);
    }
    void Queue(std::initializer_list<uGesture*> clips, int id, uint32_t finish) {
        mgr.SetFinishSequence(finish);
        mgr.ClearQueue();
        for (uGesture* c : clips) mgr.QueueGesture(c);
        mgr.SetQueuedId(id);
    }
    // Runs frames of dt from t0 up to and including tEnd.
    float Run(float t, float dt, int frames) {
        for (int i = 0; i < frames; ++i) {
            t += dt;
            mgr.Update(t, dt);
        }
        return t;
    }

    Log log;
    RecordingMgr mgr{log};
};

TEST_F(uGestureMgrTest, ANonLoopingClipEndsOnlyOnceItsTimeExceedsItsDuration) {
    RecordingClip a(log, 1, 1.0f, false), b(log, 2, 1.0f, false);
    Start({&a, &b}, 7);
    EXPECT_EQ(mgr.GetSequenceId(), 7);
    mgr.Update(0.5f, 0.5f);
    mgr.Update(1.0f, 0.5f);  // clip time exactly 1.0: still clip a
    EXPECT_EQ(mgr.lastId, 1);
    EXPECT_FLOAT_EQ(mgr.lastTime, 1.0f);
    mgr.Update(1.25f, 0.25f);  // 1.25 > 1.0: a ends, b starts and is posed at its start time this frame
    EXPECT_EQ(mgr.lastId, 2);
    EXPECT_FLOAT_EQ(mgr.lastTime, 0.0f);
    EXPECT_FLOAT_EQ(mgr.lastStart, 1.25f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1", "end 1", "start 2 after 1"}));
}

TEST_F(uGestureMgrTest, ASequenceWithoutQueueRepeatsFromItsFirstClip) {
    RecordingClip a(log, 10, 1.0f, false), b(log, 11, 1.0f, false), c(log, 12, 1.0f, false);
    Start({&a, &b, &c}, 1);
    Run(0.0f, 0.6f, 12);  // 7.2 s: each clip lasts two frames past its end test
    std::vector<std::string> starts;
    for (auto& e : log.events)
        if (e.rfind("start", 0) == 0) starts.push_back(e);
    ASSERT_GE(starts.size(), 5u);
    EXPECT_EQ(starts[0], "start 10 after -1");
    EXPECT_EQ(starts[1], "start 11 after 10");
    EXPECT_EQ(starts[2], "start 12 after 11");
    EXPECT_EQ(starts[3], "start 10 after 12");
    EXPECT_EQ(starts[4], "start 11 after 10");
}

TEST_F(uGestureMgrTest, RateScalesANonLoopingClipAndStartTimeShortensIt) {
    struct Case { float rate, startTime; int framesToEnd; };
    // 0.125 s frames (exact in binary); a clip of 1.0 s ends at the first frame whose clip time
    // exceeds 1.0.
    const Case cases[] = {
        {1.0f, 0.0f, 9},
        {10.0f, 0.0f, 1},   // the game's swing: ten times as fast
        {1.0f, 0.5f, 5},    // starts half-way in, ends 0.5 s early
        {0.5f, 0.0f, 17},
    };
    for (const Case& c : cases) {
        Log l;
        RecordingMgr m(l);
        RecordingClip clip(l, 3, 1.0f, false), next(l, 4, 5.0f, false);
        clip.SetRate(c.rate);
        clip.SetStartTime(c.startTime);
        m.QueueGesture(&clip);
        m.QueueGesture(&next);
        m.StartQueue(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(m.lastTime, c.startTime);
        int frames = 0;
        float t = 0.0f;
        while (m.lastId == 3 && frames < 100) {
            t += 0.125f;
            m.Update(t, 0.125f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToEnd) << "rate " << c.rate << " start " << c.startTime;
    }
}

TEST_F(uGestureMgrTest, ALoopingClipFollowsTheClockModuloItsDurationAndNeverEnds) {
    RecordingClip loop(log, 5, 0.8f, true);
    loop.SetRate(10.0f);  // rate does not apply to a looping clip
    Start({&loop}, 2, 3.0f);
    mgr.Update(3.5f, 0.5f);
    EXPECT_NEAR(mgr.lastTime, 0.5f, 1e-5);
    mgr.Update(4.0f, 0.5f);
    EXPECT_NEAR(mgr.lastTime, 0.2f, 1e-5);
    Run(4.0f, 0.3f, 30);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 5 after -1"}));
    EXPECT_FLOAT_EQ(mgr.lastStart, 3.0f);
}

TEST_F(uGestureMgrTest, WithTheFinishFlagTheQueueWaitsForTheLastClipToEnd) {
    RecordingClip a(log, 1, 1.0f, false), b(log, 2, 1.0f, false), q(log, 9, 1.0f, false);
    Start({&a, &b}, 1);
    Queue({&q}, 2, 1);
    // a ends at 1.25 s; b started then and is at exactly 1.0 (not ended) at 2.25 s.
    float t = Run(0.0f, 0.25f, 9);
    EXPECT_EQ(mgr.lastId, 2);
    EXPECT_EQ(mgr.GetSequenceId(), 1);
    mgr.Update(t + 0.25f, 0.25f);
    EXPECT_EQ(mgr.lastId, 9);
    EXPECT_EQ(mgr.GetSequenceId(), 2);
    EXPECT_EQ(mgr.GetQueuedId(), -1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1", "end 1", "start 2 after 1", "end 2",
                                                    "start 9 after 2"}));
}

TEST_F(uGestureMgrTest, AQueueReplacesALoopingClipAtOnceEvenWithTheFinishFlag) {
    RecordingClip idle(log, 1, 2.0f, true), q(log, 6, 1.0f, false);
    Start({&idle}, 0);
    Queue({&q}, 3, 1);
    mgr.Update(0.1f, 0.1f);
    EXPECT_EQ(mgr.lastId, 6);
    EXPECT_EQ(mgr.GetSequenceId(), 3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1", "interrupt 1", "start 6 after 1"}));
}

TEST_F(uGestureMgrTest, WithoutTheFinishFlagTheQueueInterruptsTheRunningClip) {
    RecordingClip a(log, 1, 5.0f, false), q(log, 2, 1.0f, false);
    Start({&a}, 0);
    Queue({&q}, 4, 0);
    mgr.Update(0.1f, 0.1f);
    EXPECT_EQ(mgr.lastId, 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1", "interrupt 1", "start 2 after 1"}));
}

TEST_F(uGestureMgrTest, AnEndAnsweringTrueTakesTheQueueAtOnce) {
    RecordingClip a(log, 1, 1.0f, false), b(log, 2, 1.0f, false), q(log, 3, 1.0f, false);
    a.endAnswer = true;
    Start({&a, &b}, 0);
    Queue({&q}, 5, 1);  // waits: a is not the last clip
    Run(0.0f, 0.5f, 3);
    EXPECT_EQ(mgr.lastId, 3);
    EXPECT_EQ(mgr.GetSequenceId(), 5);
}

TEST_F(uGestureMgrTest, NothingIsPosedBeforeASequenceOrFromAnEmptyQueue) {
    RecordingClip a(log, 1, 1.0f, false);
    mgr.Update(0.1f, 0.1f);
    mgr.StartQueue(0.2f, 0.1f);  // empty queue
    EXPECT_EQ(mgr.poses, 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(mgr.GetCurrentIndex(), -1);
    Start({&a}, 1, 0.3f);  // the very first start hands -1 as previous id
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1"}));
    EXPECT_EQ(mgr.poses, 1);
}

TEST_F(uGestureMgrTest, NullClipsAreDroppedAndAnEmptySequencePlaysNothing) {
    RecordingClip a(log, 1, 1.0f, false), b(log, 2, 1.0f, false);
    Start({nullptr, &a, nullptr}, 1);
    ASSERT_EQ(mgr.GetSequence().size(), 1u);
    EXPECT_EQ(mgr.lastId, 1);

    // A queue of nothing but null clips replaces the sequence with an empty one, in each way of taking it.
    const int before = mgr.poses;
    Start({nullptr}, 2, 0.5f);
    EXPECT_EQ(mgr.GetCurrentGesture(), nullptr);
    Run(0.5f, 0.5f, 4);
    Queue({nullptr, nullptr}, 3, 0);
    Run(2.5f, 0.5f, 2);
    Queue({nullptr}, 4, 0);
    mgr.TakeQueueAndRestart();
    Run(3.5f, 0.5f, 2);
    mgr.ClearSequence();
    Run(4.5f, 0.5f, 2);
    EXPECT_EQ(mgr.poses, before);

    // It comes back to life when a real clip is started.
    Start({&b}, 5, 6.0f);
    EXPECT_EQ(mgr.lastId, 2);
    EXPECT_EQ(mgr.poses, before + 1);
}

TEST_F(uGestureMgrTest, TakeQueueAndRestartStartsClipZeroAtTheFrameTimeWithoutAdvancing) {
    RecordingClip a(log, 1, 1.0f, false), idle(log, 8, 1.0f, false);
    idle.SetStartTime(0.25f);
    Start({&a}, 1);
    mgr.Update(0.4f, 0.4f);
    mgr.ClearQueue();
    mgr.QueueGesture(&idle);
    mgr.SetQueuedId(0);
    mgr.TakeQueueAndRestart();
    EXPECT_EQ(log.events.back(), "start 1 after -1");  // no hook yet, no interrupt
    mgr.Update(5.0f, 0.9f);  // dt would have ended the clip had time advanced
    EXPECT_EQ(mgr.lastId, 8);
    EXPECT_FLOAT_EQ(mgr.lastTime, 0.25f);
    EXPECT_FLOAT_EQ(mgr.lastStart, 5.0f);
    EXPECT_EQ(log.events.back(), "start 8 after -1");
    EXPECT_EQ(mgr.GetSequenceId(), 0);
}

TEST_F(uGestureMgrTest, StartQueueInterruptsTheRunningClipAndPosesTheNewOneInTheSameCall) {
    RecordingClip a(log, 1, 3.0f, false), b(log, 2, 3.0f, false);
    Start({&a}, 1);
    mgr.Update(0.5f, 0.5f);
    Start({&b}, 2, 0.7f);
    EXPECT_EQ(mgr.lastId, 2);
    EXPECT_FLOAT_EQ(mgr.lastStart, 0.7f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 1 after -1", "interrupt 1", "start 2 after 1"}));
}

}  // namespace
