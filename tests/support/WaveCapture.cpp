/*
 * Captures sound by running the test program a second time. WaveCapture::Run writes an OpenAL Soft
 * configuration that selects the wave writer, forks, and starts the same binary with a filter for
 * one scenario. An environment variable names the suite, and only where it matches does
 * RegisterCaptureScenarios add the scenarios as tests. The parent waits for the child, then fills
 * a CapturedRun with its exit code, error text and samples for Rms and Onset to measure.
 */
#include "tests/support/WaveCapture.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Names the suite a child process was started for.
const char* const SCENARIO_VARIABLE = "REVARAZA_CAPTURE_SCENARIO";

class ScenarioTest : public testing::Test {
public:
    explicit ScenarioTest(void (*body)()) : mBody(body) {}
    void TestBody() override { mBody(); }

private:
    void (*mBody)();
};

// A file that cannot be opened leaves the rate at 0 and the samples empty.
void ReadMono(const fs::path& path, CapturedRun& run) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return;
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    run.rate = info.samplerate;
    // Sized by the frames really read, which may be fewer than the header announces.
    run.mono.resize(size_t(got));
    for (sf_count_t i = 0; i < got; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < info.channels; ++c) sum += frames[size_t(i) * info.channels + c];
        run.mono[size_t(i)] = sum / float(info.channels);
    }
}

}  // namespace

double CapturedRun::Rms(double from, double to) const {
    // Seconds become sample indices, the end excluded: at 44100 Hz, 0.5 to 1 s covers samples
    // 22050 to 44099. Without a capture both ends are 0 and the result is 0.
    size_t a = size_t(std::max(0.0, from) * rate), b = std::min(mono.size(), size_t(std::max(0.0, to) * rate));
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
    return std::sqrt(sum / double(b - a));
}

double CapturedRun::Onset(float threshold) const {
    for (size_t i = 0; i < mono.size(); ++i)
        if (std::fabs(mono[i]) > threshold) return double(i) / rate;
    return -1.0;
}

bool RegisterCaptureScenarios(const char* suite, std::initializer_list<CaptureScenario> scenarios) {
    const char* wanted = std::getenv(SCENARIO_VARIABLE);
    if (!wanted || std::string(wanted) != suite) return false;
    // The factory is called later, when the test runs, so the lambda keeps its own copy of the
    // function pointer.
    for (auto [name, body] : scenarios)
        testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, __LINE__,
                              [body = body]() -> testing::Test* { return new ScenarioTest(body); });
    return true;
}

WaveCapture::WaveCapture(const std::string& prefix) {
    mDir = fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an earlier run may have this name.
    fs::remove_all(mDir);
    fs::create_directories(mDir);
}

WaveCapture::~WaveCapture() {
    std::error_code ec;
    fs::remove_all(mDir, ec);
}

CapturedRun WaveCapture::Run(const std::string& suite, const std::string& name, const Env& env,
                             const std::string& drivers) {
    ++mRuns;
    fs::path out = mDir / ("out" + std::to_string(mRuns) + ".wav");
    fs::path conf = mDir / ("alsoft" + std::to_string(mRuns) + ".conf");
    fs::path err = mDir / ("stderr" + std::to_string(mRuns) + ".txt");
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
    std::string filter = "--gtest_filter=" + suite + "." + name;
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the parent's own environment stays as it was.
        setenv(SCENARIO_VARIABLE, suite.c_str(), 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // An inherited ALSOFT_DRIVERS would override the wave driver chosen in the configuration
        // file.
        if (drivers.empty()) unsetenv("ALSOFT_DRIVERS");
        else setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
        for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        FILE* e = std::freopen(err.c_str(), "w", stderr);
        FILE* o = std::freopen("/dev/null", "w", stdout);
        // _Exit skips the exit handlers and stream buffers copied from the parent.
        if (!e || !o) std::_Exit(120);
        execl("/proc/self/exe", "revaraza_tests", filter.c_str(), static_cast<char*>(nullptr));
        std::_Exit(121);
    }
    CapturedRun run;
    if (pid < 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    run.stderrText = text.str();
    if (fs::exists(out)) ReadMono(out, run);
    return run;
}
