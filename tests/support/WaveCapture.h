#pragma once
// Runs a scenario of this test program in a child process whose OpenAL Soft writes what it plays
// to a WAV file, and reads that file back. The driver and output file are fixed when OpenAL first
// starts in a process, so every capture needs a fresh process.
//
// The child side: a scenario is a plain function registered as the test Suite.Name, which exists
// only in a process started for that suite. The parent side: WaveCapture::Run.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct CapturedRun {
    int exitCode = -1;  // 128 + the signal when the child was killed
    std::string stderrText;
    int rate = 0;             // 0 when no capture was written
    std::vector<float> mono;  // the capture, channels averaged

    // RMS between two times (seconds), clipped to what was written.
    double Rms(double from, double to) const;
    // The first time (seconds) at which the signal passes the threshold; -1 when it never does.
    double Onset(float threshold) const;
};

using CaptureScenario = std::pair<const char*, void (*)()>;

// Registers the scenarios as tests of 'suite' when this process was started to run that suite;
// returns whether it was. Call it from a namespace-scope initialiser.
bool RegisterCaptureScenarios(const char* suite, std::initializer_list<CaptureScenario> scenarios);

class WaveCapture {
public:
    // Makes a scratch folder named after 'prefix' and the running test; removed with the object.
    explicit WaveCapture(const std::string& prefix);
    ~WaveCapture();
    WaveCapture(const WaveCapture&) = delete;
    WaveCapture& operator=(const WaveCapture&) = delete;

    const std::filesystem::path& Dir() const { return mDir; }

    using Env = std::vector<std::pair<std::string, std::string>>;
    // Runs the scenario suite.name with the extra environment and waits for it. 'drivers' empty:
    // the wave writer; otherwise the value of ALSOFT_DRIVERS, which overrides it.
    CapturedRun Run(const std::string& suite, const std::string& name, const Env& env = {},
                    const std::string& drivers = "");

private:
    std::filesystem::path mDir;
    int mRuns = 0;
};
