/*
 * Builds meshes from hand-written or computed vertex and index lists. The single shapes come back
 * bare, while the stadium pieces and the ball come under a named node that has already been
 * updated. Winding matters throughout, because it decides which way a triangle's normal points.
 */
#include "tests/support/PhysicsFixtures.h"

#include <cmath>

namespace physics_fixtures {

RefPtr<NiTriShape> MakeGround(float half, float height, bool flipWinding) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{-half, height, -half}, {half, height, -half}, {half, height, half}, {-half, height, half}};
    // By the right-hand rule this order gives normals along -y; the default order below gives +y.
    if (flipWinding) data->triangles = {0, 1, 2, 0, 2, 3};
    else data->triangles = {0, 2, 1, 0, 3, 2};
    return new NiTriShape(data);
}

RefPtr<NiTriShape> MakeFence(float depth, float x0, float x1, float top) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{x0, 0, depth}, {x1, 0, depth}, {x1, top, depth}, {x0, top, depth}};
    data->triangles = {0, 1, 2, 0, 2, 3};
    return new NiTriShape(data);
}

RefPtr<NiNode> Wrap(NiAVObject* child, const char* name) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName(name);
    node->AttachChild(child);
    node->Update(0.0f);
    return node;
}

RefPtr<NiNode> MakeStadiumGround(int n, float half) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // With n = 2 and half = 10 a cell is 10 wide, and the 3 x 3 vertices lie at -10, 0 and 10.
    float cell = 2.0f * half / float(n);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) data->vertices.push_back({-half + x * cell, 0.0f, -half + z * cell});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Corners a and b share a row, c and d the next one: for n = 2, x = 1, z = 1 they are
            // 4, 5, 7, 8. Indices are 16-bit, so n can be at most 255 (256 x 256 vertices).
            uint16_t a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
            data->triangles.insert(data->triangles.end(), {a, c, b, b, c, d});
        }
    return Wrap(new NiTriShape(data), "Ground");
}

RefPtr<NiNode> MakeStadiumFence(int panels, float radius, float top) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // One pair more than there are panels: the last repeats the first position, so the ring closes
    // without wrapping indices. Four panels make 10 vertices, and the last panel uses 6 to 9.
    for (int i = 0; i <= panels; ++i) {
        float a = 2.0f * 3.14159265f * float(i) / float(panels);
        data->vertices.push_back({radius * std::sin(a), 0.0f, radius * std::cos(a)});
        data->vertices.push_back({radius * std::sin(a), top, radius * std::cos(a)});
    }
    for (int i = 0; i < panels; ++i) {
        uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        // This order points the normals outward, away from the ring's centre.
        data->triangles.insert(data->triangles.end(), {a, c, b, b, c, d});
    }
    return Wrap(new NiTriShape(data), "Fence");
}

}  // namespace physics_fixtures

namespace physics_fixtures {
RefPtr<NiNode> MakeBall(float r, const Vec3& at) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // Opposite pairs at distance r on each axis centre the bound on the node's origin.
    data->vertices = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    // Eight faces, one per octant, all wound to face outward.
    data->triangles = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    RefPtr<NiNode> ball = new NiNode;
    ball->SetName("Ball");
    ball->AttachChild(new NiTriShape(data));
    // Must come before Update, which carries the position into the world transforms.
    ball->SetTranslate(at);
    ball->Update(0.0f);
    return ball;
}
}  // namespace physics_fixtures
