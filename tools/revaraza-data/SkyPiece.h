#pragma once
// The sky pictures (SupportData/*.bmp), for the generator and for the tests that draw the sky.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SkyData {

// Every file of the piece: relative path (with '/') and content.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();

}  // namespace SkyData
