#pragma once
// Test help for the 3D sound system: a started system on OpenAL Soft's silent null device, and
// short WAV clips.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class SoundDeviceTest : public ::testing::Test {
protected:
    // Chooses the null device unless the run names a driver itself, and starts the sound system.
    void SetUp() override;
    // Shuts the sound system down, so that every test starts from a closed device.
    void TearDown() override;
};

// A mono 16-bit WAV file of a sine tone.
std::vector<uint8_t> ToneWav(double seconds, double amplitude = 0.5, double frequency = 440.0, int rate = 22050);
