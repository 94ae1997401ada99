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
