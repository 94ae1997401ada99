#pragma once
// Small scenes for renderer tests and benchmarks.

#include <functional>
#include <vector>

#include "platform/NiCamera.h"
#include "platform/NiGeometry.h"
#include "platform/NiImage.h"
#include "platform/NiNode.h"

namespace scenefix {

// Camera at 'eye' looking at 'target', default frustum, full viewport, world transform current.
RefPtr<NiCamera> MakeCamera(const Vec3& eye, const Vec3& target);

// A square of side 2*half in the plane z = z, facing -z (toward a camera on the -z side), with normals,
// uvs 0..1 and optional vertex colours.
RefPtr<NiTriShape> MakeQuad(float half, float z, bool withColors = false, NiColorA color = {});

// A sphere-ish mesh with 'slices' x 'stacks' cells (2 triangles each), radius r, with normals and uvs.
RefPtr<NiTriShape> MakeSphere(float r, int slices, int stacks);

// The counts of the game's own frame in the park, for the frame benchmarks: 145 draws, 6.8k
// triangles, 21 mipmapped textures and about 1.7M fragments at 640x480 when nothing is culled. The
// camera is at the origin looking down -z with y up, so world and eye space are one: 135 spheres of
// 48 triangles in a wall 40-70 m away, and 10 ground tiles of 32 triangles below them.
struct GameFrameShape {
    RefPtr<NiTriShape> shape;
    Vec3 at;
    int texture;  // 0 .. GAME_FRAME_TEXTURES - 1
};
constexpr int GAME_FRAME_TEXTURES = 21;
std::vector<GameFrameShape> GameFrameShapes();
// The camera of those shapes: at the origin, looking down -z, frustum 1 m wide at 1 m, far 300 m.
RefPtr<NiCamera> GameFrameCamera();
// The i-th of the frame's textures: a 128x128 checkerboard of its own colours.
RefPtr<NiImage> GameFrameTexture(int i);

// An RGB image filled with one colour.
RefPtr<NiImage> MakeImage(int w, int h, uint8_t r, uint8_t g, uint8_t b);
// An RGB checkerboard of two colours in cells of 'cell' pixels.
RefPtr<NiImage> MakeChecker(int w, int h, int cell, const uint8_t a[3], const uint8_t b[3]);

// Pixel (x, y) of a 640x480 RGB back-buffer copy.
struct Rgb {
    int r, g, b;
};
Rgb Pixel(const std::vector<uint8_t>& rgb, int x, int y);
// How many pixels of the region [left, right) x [top, bottom) of such a copy pass the test.
int CountPixels(const std::vector<uint8_t>& rgb, int left, int top, int right, int bottom,
                const std::function<bool(Rgb)>& test);

}  // namespace scenefix
