#pragma once
// The crowd's stand-in sounds, built from shaped noise and tones: the murmur loop, unison clapping,
// three cheers, the home-run surge and two whistles, each recognisable by ear.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CrowdData {

constexpr int RATE = 22050;
// The murmur loop's length: every part of it repeats a whole number of times in this span, so its
// last sample runs on into its first.
constexpr double LOOP_SECONDS = 4.0;

std::vector<int16_t> Murmur();
std::vector<int16_t> UnisonClap();
// Variant 0-2: crowd01-crowd03.
std::vector<int16_t> Cheer(int variant);
std::vector<int16_t> Surge();
std::vector<int16_t> Whistle(bool longOne);

// Every file of the piece: relative path (with '/') and its WAV bytes, in the crowd table's order.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();

}  // namespace CrowdData
