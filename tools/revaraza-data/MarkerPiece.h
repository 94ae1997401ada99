#pragma once
// The active player marker's data: a flat ring and its texture. The tests build their fixtures
// from the same functions.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace MarkerData {

// Model units: the marker node scales by 0.1, so the ring is 1.2 m across at the fielder's feet.
constexpr float OUTER_RADIUS = 6.0f;
constexpr float INNER_RADIUS = 4.2f;

std::vector<uint8_t> RingModel();
std::vector<uint8_t> RingTexture();

// Every file of the piece: relative path (with '/') and content.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();

}  // namespace MarkerData
