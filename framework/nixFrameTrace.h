#pragma once
// Where a frame's time goes, for the frame-time benchmarks. The game window marks where each phase
// of its frame begins; the framework counts the data-file reads and the 2-D redraws (drawing into
// the shared off-screen image) as they happen. While tracing is off a mark costs one test.

#include <string>
#include <vector>

class nixFrameTrace {
public:
    enum Phase { SCENE, HUD, UPDATE, PRESENT, PHASES };
    struct Totals {
        double ms[PHASES] = {};
        int fileReads = 0;
        int redraws = 0;
        std::vector<std::string> filesRead;  // while tracing is on: the names, in the order read
    };

    static void SetOn(bool on);
    static bool IsOn() { return sOn; }
    // The phase that starts now; the running one ends.
    static void Mark(Phase phase);
    // The running phase ends.
    static void End();
    static void CountFileRead(const char* name);
    static void CountRedraw() { ++sTotals.redraws; }
    // What was counted since the last call; the counts start again from zero.
    static Totals Take();

private:
    static bool sOn;
    static int sRunning;  // the running phase, or -1
    static double sStartedAt;
    static Totals sTotals;
};
