/*
 * Makes meshes, images and cameras in code, and reads pixels back from the rendered result. The
 * basic makers each return a new object and share no state. The game frame functions combine them:
 * GameFrameShapes places spheres and tiles and gives each a texture number, GameFrameTexture makes
 * the image for that number, and GameFrameCamera supplies the matching view.
 */
#include "tests/support/SceneFixtures.h"

#include <cmath>

namespace scenefix {

RefPtr<NiCamera> MakeCamera(const Vec3& eye, const Vec3& target) {
    RefPtr<NiCamera> cam = new NiCamera;
    cam->SetTranslate(eye);
    cam->LookAt(target);
    cam->Update(0.0f);
    return cam;
}

RefPtr<NiTriShape> MakeQuad(float half, float z, bool withColors, NiColorA color) {
    RefPtr<NiTriShapeData> d = new NiTriShapeData;
    d->vertices = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
    d->normals.assign(4, Vec3(0, 0, -1));
    d->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    if (withColors) d->colors.assign(4, color);
    // Counter-clockwise seen from -z, the side the normals point to.
    d->triangles = {0, 2, 1, 0, 3, 2};
    return new NiTriShape(d);
}

// Each ring repeats its first vertex at the end, so that u can reach 1 at the seam instead of
// jumping back to 0. With 6 slices and 4 stacks this gives 7 x 5 = 35 vertices and 48 triangles,
// counting the zero-area ones at the poles.
RefPtr<NiTriShape> MakeSphere(float r, int slices, int stacks) {
    RefPtr<NiTriShapeData> d = new NiTriShapeData;
    for (int j = 0; j <= stacks; ++j) {
        float v = float(j) / stacks, phi = v * 3.14159265f;
        for (int i = 0; i <= slices; ++i) {
            float u = float(i) / slices, th = u * 6.2831853f;
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            d->vertices.push_back(n * r);
            d->normals.push_back(n);
            d->uvs.push_back({u, v});
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // a is a corner of the cell and b the vertex one ring further on. With 6 slices, j = 1
            // and i = 2 give a = 9 and b = 16, hence triangles 9, 10, 16 and 10, 17, 16. Indices
            // are 16-bit, so the mesh may have at most 65536 vertices.
            uint16_t a = uint16_t(j * (slices + 1) + i), b = uint16_t(a + slices + 1);
            // Counter-clockwise seen from outside.
            d->triangles.insert(d->triangles.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
        }
    return new NiTriShape(d);
}

RefPtr<NiImage> MakeImage(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    RefPtr<NiRawImageData> raw = new NiRawImageData(w, h, NiRawImageData::RGB24);
    for (size_t i = 0; i < raw->GetSize(); i += 3) {
        raw->GetPixels()[i] = r;
        raw->GetPixels()[i + 1] = g;
        raw->GetPixels()[i + 2] = b;
    }
    return new NiImage(raw);
}

RefPtr<NiImage> MakeChecker(int w, int h, int cell, const uint8_t a[3], const uint8_t b[3]) {
    RefPtr<NiRawImageData> raw = new NiRawImageData(w, h, NiRawImageData::RGB24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The cell numbers are added and an odd sum picks b. With cells of 16, pixel (20, 5)
            // is in cell (1, 0) and gets b, while (20, 20) is in cell (1, 1) and gets a.
            const uint8_t* c = ((x / cell + y / cell) % 2) ? b : a;
            uint8_t* p = raw->GetPixels() + (size_t(y) * w + x) * 3;
            p[0] = c[0]; p[1] = c[1]; p[2] = c[2];
        }
    return new NiImage(raw);
}

Rgb Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    // The row length is fixed at 640, so a copy of another width would be read at the wrong place.
    // Pixel (10, 2) starts at byte (2 * 640 + 10) * 3 = 3870.
    const uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
    return {p[0], p[1], p[2]};
}

int CountPixels(const std::vector<uint8_t>& rgb, int left, int top, int right, int bottom,
                const std::function<bool(Rgb)>& test) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += test(Pixel(rgb, x, y));
    return n;
}

namespace {

// A flat grid of cells x cells squares (two triangles each) of side 'size', facing +y.
RefPtr<NiTriShape> MakeTile(float size, int cells) {
    RefPtr<NiTriShapeData> d = new NiTriShapeData;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float u = float(i) / cells, v = float(j) / cells;
            d->vertices.push_back({(u - 0.5f) * size, 0.0f, (v - 0.5f) * size});
            d->normals.push_back({0, 1, 0});
            // The uvs run to 4 whatever the cell count, so a wrapping texture repeats four times
            // along each side.
            d->uvs.push_back({u * 4.0f, v * 4.0f});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint16_t a = uint16_t(j * (cells + 1) + i), b = uint16_t(a + cells + 1);
            // Counter-clockwise seen from above.
            d->triangles.insert(d->triangles.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
    return new NiTriShape(d);
}

}  // namespace

std::vector<GameFrameShape> GameFrameShapes() {
    std::vector<GameFrameShape> out;
    // Counts on through both loops, so the tiles continue the texture cycle: the first tile is
    // shape 135 and takes texture 135 % 21 = 9.
    int n = 0;
    // Three ranks of 45 spheres (15 across, 3 high), each rank farther and higher than the last.
    for (int rank = 0; rank < 3; ++rank)
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 15; ++col, ++n) {
                const float z = -(40.0f + 15.0f * float(rank));
                // Spacing grows with distance, so every rank fills the same width of the view. It
                // is 2.5 at z = -40 and 4.375 at z = -70, and the outermost centres lie at 7/16 of
                // the distance to either side, inside the half-width of 1/2.
                const float across = -z / 16.0f;
                Vec3 at{(float(col) - 7.0f) * across, (float(row) - 1.0f) * across * 1.1f + float(rank) * 3.0f, z};
                out.push_back({MakeSphere(across * 1.1f, 6, 4), at, n % GAME_FRAME_TEXTURES});
            }
    for (int t = 0; t < 10; ++t, ++n) {
        // Two columns at x = -15 and 15, in five rows from z = -35 to -83. Rows are 12 apart but
        // tiles are 30 deep, so they overlap and the ground is drawn several times over.
        Vec3 at{(float(t % 2) - 0.5f) * 30.0f, -8.0f, -(35.0f + float(t / 2) * 12.0f)};
        RefPtr<NiTriShape> tile = MakeTile(30.0f, 4);
        out.push_back({tile, at, n % GAME_FRAME_TEXTURES});
    }
    return out;
}

RefPtr<NiCamera> GameFrameCamera() {
    RefPtr<NiCamera> cam = MakeCamera({0, 0, 0}, {0, 0, -1});
    // This is a copy, so the changed far distance has to be handed back with SetFrustum.
    NiFrustum fr = cam->GetFrustum();
    fr.farDist = 300.0f;
    cam->SetFrustum(fr);
    cam->Update(0.0f);
    return cam;
}

RefPtr<NiImage> GameFrameTexture(int i) {
    // The channels fit a byte for i from 0 to 20: the last texture has 40 + 180 = 220 and 20 * 12
    // = 240.
    const uint8_t a[3] = {uint8_t(40 + i * 9), 120, 200}, b[3] = {250, 250, uint8_t(i * 12)};
    return MakeChecker(128, 128, 16, a, b);
}

}  // namespace scenefix
