#pragma once
// The ballpark's data: for each of the four levels a field, a fence with its physics, stands (not at
// the City level) and the pieces (light towers, scoreboard); the shared surroundings and ground
// physics; the 30 backdrops that mark where the trees stand; and every texture these show, with the
// ten tree pictures. The tests build their fixtures from the same functions.
//
// Models are written Z up in metres (world x stays x, world height is model z, world z toward
// centre field is model -y), each under one top node named "Field".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace StadiumData {

// Where the park's walls stand, in world metres from home plate.
constexpr float FENCE_RADIUS = 89.0f;
// The outfield fence runs this far (degrees) each side of centre field, past the foul poles at 45.
constexpr float FENCE_HALF_ANGLE = 52.0f;
// The side fences run parallel to the foul lines this far out; the backstop is an arc of this radius.
constexpr float SIDE_OFFSET = 10.8f;
constexpr float FENCE_PHYSICS_HEIGHT = 3.0f;
// The ground physics: a flat square that reaches past the dead-ball distance on every side.
constexpr float GROUND_HALF_WIDTH = 160.0f;
constexpr float GROUND_NEAR_Z = -60.0f;
constexpr float GROUND_FAR_Z = 160.0f;

// The playing area's edge at a heading (radians from centre field, positive toward third base).
float BoundaryRadius(float heading);

// Level 0-3 (City, "Regional", "State", National: the rows of the stadium set table).
std::vector<uint8_t> FieldModel(int level);
std::vector<uint8_t> FenceModel(int level);
std::vector<uint8_t> FencePhysicsModel(int level);
std::vector<uint8_t> CrowdModel(int level);
std::vector<uint8_t> PiecesModel(int level);
std::vector<uint8_t> FieldPhysicsModel();
std::vector<uint8_t> EnvironmentModel();
// field 0-2, variant 0-9.
std::vector<uint8_t> BackdropModel(int field, int variant);

// Every file of the piece: relative path (with '/') and content.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();
// The textures alone (Data/Textures/Fields/...).
std::vector<std::pair<std::string, std::vector<uint8_t>>> TextureFiles();

}  // namespace StadiumData
