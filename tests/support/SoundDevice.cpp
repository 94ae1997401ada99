/*
 * Opens the sound system around each test and makes tone clips for it to play.
 */
#include "tests/support/SoundDevice.h"

#include <cstdlib>

#include "platform/NiA3dSoundSystem.h"
#include "tools/common/WavWriter.h"

void SoundDeviceTest::SetUp() {
    // Comes before Startup because OpenAL Soft reads the variable when it initialises.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(NiA3dSoundSystem::GetSoundSystem()->Startup());
}

void SoundDeviceTest::TearDown() {
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
    // Keeps one test's volume from carrying over to the next.
    NiA3dSoundSystem::GetSoundSystem()->SetMasterGain(1.0f);
}

std::vector<uint8_t> ToneWav(double seconds, double amplitude, double frequency, int rate) {
    return WavWriter::Pcm16(WavWriter::Tone(frequency, seconds, amplitude, rate), 1, rate);
}
