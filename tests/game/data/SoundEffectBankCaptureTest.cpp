// The bank's loudness, heard for real on OpenAL Soft's wave-file writer: the FXVolume option scales
// what is written. OpenAL fixes its driver and output file once per process, so each run is a fresh
// copy of this test program.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/nixRegistry.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/ScratchSettings.h"
#include "tools/common/WavWriter.h"

namespace fs = std::filesystem;

namespace {

// Child: a one-second pitch sound at the FXVolume of BANK_FX_VOLUME.
[[maybe_unused]] const bool gRegistered = [] {
    // Without this variable nothing is registered, so an ordinary run of the suite does not list
    // the scenario. The initializer runs before main, in time for the child's test filter to find
    // the name.
    if (!std::getenv("REVARAZA_BANK_SCENARIO")) return false;
    testing::RegisterTest("BankScenario", "Pitch", nullptr, nullptr, __FILE__, __LINE__, []() -> testing::Test* {
        struct Body : testing::Test {
            void TestBody() override {
                // _Exit runs no destructors: the scratch settings go before it.
                int code = [] {
                    // The lambda gives the scratch settings a scope that ends on every return,
                    // before the exit below. Codes 3 and 4 tell a failed startup from a failed
                    // load; the parent counts both as failure.
                    ScratchSettings settings;
                    GameSettings().SetFXVolume(std::atoi(std::getenv("BANK_FX_VOLUME")));
                    RegSetInt(GameSettings::GetRegistryKey(), "Sound", 10);
                    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) return 3;
                    // Static storage lets the captureless reader below use the samples.
                    static const std::vector<uint8_t> tone = WavWriter::Pcm16(WavWriter::Tone(440.0, 1.0, 0.5, 22050), 1, 22050);
                    nix3DSoundSet::SetFileReader([](const char* name, const nix3DSoundSet::Consumer& use) {
                        // Row 12 is what pitch 0 plays. The other rows are refused, and the run
                        // still needs Load to succeed, or it would end with code 4.
                        if (std::string(name) != SoundEffectBank::kTable[12]) return false;
                        use(tone.data(), uint32_t(tone.size()));
                        return true;
                    });
                    {
                        // The inner scope destroys the bank, and its channels with it, while the
                        // sound system is still up.
                        SoundEffectBank bank;
                        if (!bank.Load()) return 4;
                        bank.PlayPitch(0);
                        // 600 ms covers the 0.1-0.5 s that the parent measures and ends before the
                        // one-second tone does.
                        std::this_thread::sleep_for(std::chrono::milliseconds(600));
                    }
                    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
                    return 0;
                }();
                std::_Exit(code);
            }
        };
        return new Body;
    });
    return true;
}();

// Runs the child with the wave writer and answers the RMS of 0.1-0.5 s of what it wrote (-1 on failure).
double CapturedRms(int fxVolume, const fs::path& dir) {
    fs::path out = dir / ("fx" + std::to_string(fxVolume) + ".wav");
    fs::path conf = dir / ("alsoft" + std::to_string(fxVolume) + ".conf");
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the parent's own environment stays as it was.
        setenv("REVARAZA_BANK_SCENARIO", "1", 1);
        setenv("BANK_FX_VOLUME", std::to_string(fxVolume).c_str(), 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // This variable would take precedence over the drivers line of the configuration file and
        // could keep the wave writer from being chosen.
        unsetenv("ALSOFT_DRIVERS");
        if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(120);
        // The same binary is started anew, so OpenAL has not yet picked a driver there. The next
        // line is reached only if exec fails.
        execl("/proc/self/exe", "revaraza_tests", "--gtest_filter=BankScenario.Pitch", static_cast<char*>(nullptr));
        std::_Exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    SF_INFO info{};
    SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
    if (!f) return -1.0;
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    // At 44100 Hz the window is frames 4410 to 22050, cut to what was really read. A recording of
    // 0.1 s or less leaves it empty and counts as failure.
    size_t from = size_t(0.1 * info.samplerate), to = std::min(size_t(got), size_t(0.5 * info.samplerate));
    if (to <= from) return -1.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        double m = 0.0;
        for (int c = 0; c < info.channels; ++c) m += frames[i * info.channels + c];
        // The channels are averaged to one signal before squaring, so the channel count does not
        // scale the result.
        m /= info.channels;
        sum += m * m;
    }
    return std::sqrt(sum / double(to - from));
}

TEST(SoundEffectBankCapture, FxVolumeScalesWhatIsHeardAndZeroIsSilent) {
    fs::path dir = fs::temp_directory_path() / ("revaraza-bank-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    double full = CapturedRms(10, dir), half = CapturedRms(5, dir), none = CapturedRms(0, dir);
    fs::remove_all(dir);
    // Checked before the ratio: a failed run gives -1 and silence gives 0, and neither can serve
    // as the divisor.
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(half / full, 0.5, 0.05);
    // A failed run's -1 would pass the upper bound below as silence, so it is ruled out first.
    ASSERT_GE(none, 0.0);
    EXPECT_LT(none, 1e-4);
}

}  // namespace
