#pragma once
// The team file the program makes on its first start, made beforehand from a fixed seed: the program
// draws the default players' skills from a generator seeded with the clock, so a test that plays a
// seeded game needs the same teams every run.

#include <cstdint>
#include <filesystem>

// Writes the default leagues to 'folder'/qvt.asa, drawn from 'seed'. False when it cannot be written.
bool WriteSeededTeamFile(const std::filesystem::path& folder, uint32_t seed);
