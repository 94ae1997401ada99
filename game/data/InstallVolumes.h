#pragma once
// The installer's volume values, read from the settings store at every call so that a change made
// in the options takes effect with the next sound. Clamped into 0-10.

#include <cstdint>

int32_t ReadInstallSound();
int32_t ReadInstallMusicLevel();
