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
    d->triangles = {0, 1, 2, 0, 2, 3};
    return new NiTriShape(d);
}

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
            uint16_t a = uint16_t(j * (slices + 1) + i), b = uint16_t(a + slices + 1);
            d->triangles.insert(d->triangles.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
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
            const uint8_t* c = ((x / cell + y / cell) % 2) ? b : a;
            uint8_t* p = raw->GetPixels() + (size_t(y) * w + x) * 3;
            p[0] = c[0]; p[1] = c[1]; p[2] = c[2];
        }
    return new NiImage(raw);
}

Rgb Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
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

}  // namespace scenefix
