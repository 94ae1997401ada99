/*
 * Measures how long nixRigidBodyManager takes to carry one ball through a thousand steps against a
 * large ground mesh and a fence ring. The meshes, the manager and the body are built once, outside
 * the timed loop; each iteration only relaunches the ball and steps the manager.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "framework/nixRigidBodyManager.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

namespace {

RefPtr<NiNode> Shape(NiTriShapeData* data, const char* name) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName(name);
    node->AttachChild(new NiTriShape(data));
    node->Update(0);
    return node;
}

// A field of 40 x 40 tiles (3,200 triangles) ringed by a 600-panel fence (1,200 triangles).
void BM_BallAgainstStadiumWalls(benchmark::State& state) {
    RefPtr<NiTriShapeData> ground = new NiTriShapeData;
    const int n = 40;
    const float half = 100.0f, cell = 2 * half / n;
    // Forty tiles of 5 units need 41 vertices along each side, so the loops include n.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) ground->vertices.push_back({-half + x * cell, 0, -half + z * cell});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The corners of one tile: for x = 0, z = 0 they are 0, 1, 41 and 42. The highest
            // index is 1680, well within 16 bits.
            uint16_t a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
            ground->triangles.insert(ground->triangles.end(), {a, c, b, b, c, d});
        }
    RefPtr<NiTriShapeData> fence = new NiTriShapeData;
    const int panels = 600;
    // The last pair of vertices repeats the position of the first, which closes the ring without
    // wrapping the indices.
    for (int i = 0; i <= panels; ++i) {
        float a = 6.2831853f * i / panels;
        fence->vertices.push_back({89 * std::sin(a), 0, 89 * std::cos(a)});
        fence->vertices.push_back({89 * std::sin(a), 4, 89 * std::cos(a)});
    }
    for (int i = 0; i < panels; ++i) {
        uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        fence->triangles.insert(fence->triangles.end(), {a, c, b, b, c, d});
    }

    RefPtr<nixRigidBodyManager> manager = new nixRigidBodyManager;
    manager->AddWall(Shape(ground, "Ground"), 0.97f, 0.25f, 0.95f, true, nullptr, 0);
    manager->AddWall(Shape(fence, "Fence"), 0.25f, 0.25f, 0.25f, false, nullptr, 0);
    RefPtr<NiNode> ball = new NiNode;
    RefPtr<nixRigidBody> body = new nixRigidBody;
    body->SetObject(ball);
    body->SetAcceleration({0, -9.8f, 0});
    body->SetFloorHeight(0.05f);
    body->SetSpinLimit(1.0f);
    manager->AddBody(body, 0.95f, 0.95f, 0.95f);

    for (auto _ : state) {
        // A long fly ball that bounces, hits the fence and rolls out: a thousand steps of 1/60 s.
        body->Reset();
        body->SetDrag(0.001f);
        ball->SetTranslate({0, 1, 0});
        ball->Update(0);
        // Reset zeroes the velocity, so the launch speed has to be set after it.
        body->SetVelocity({8, 22, 38});
        float t = 0;
        for (int i = 0; i < 1000; ++i) manager->Update(t += 1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(ball->GetTranslate());
    }
    // Items are simulation steps, so the reported rate is steps per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BallAgainstStadiumWalls)->Unit(benchmark::kMillisecond);

}  // namespace
