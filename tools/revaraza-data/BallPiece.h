#pragma once
// The ball's and the landing marker's data: the ball model and its eight dirt textures, the marker
// model and texture, and the trail's flip-book and home-run images. The tests build their fixtures
// from the same functions.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace BallData {

// Model units: the ball node scales by 0.00635, so this radius makes a softball of 0.097 m.
constexpr float BALL_RADIUS = 7.64f;
// The marker node scales by 0.02: a target 2 m across.
constexpr float TARGET_RADIUS = 50.0f;

std::vector<uint8_t> BallModel();
std::vector<uint8_t> TargetModel();
// Level 0 (clean) to 7 (dirtiest).
std::vector<uint8_t> DirtTexture(int level);
std::vector<uint8_t> TargetTexture();
// Frame 0-9 of the white trail glow.
std::vector<uint8_t> TrailImage(int frame);
std::vector<uint8_t> RocketImage();

// Every file of the piece: relative path (with '/') and content.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();

}  // namespace BallData
