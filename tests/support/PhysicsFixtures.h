#pragma once
// Small scenes for the collision and rigid-body tests: flat ground squares, fence panels and a stadium
// of a few thousand triangles.

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

namespace physics_fixtures {

// A square of two triangles in the plane y = height, from -half to +half in x and z.
RefPtr<NiTriShape> MakeGround(float half, float height = 0.0f, bool flipWinding = false);
// A vertical panel in the plane z = depth, from x0 to x1 and y 0 to top.
RefPtr<NiTriShape> MakeFence(float depth, float x0, float x1, float top);
// A node holding the shape, updated so its world transforms are current.
RefPtr<NiNode> Wrap(NiAVObject* child, const char* name);
// Ground tiled into many triangles and a ring of fence panels at the given radius: a stadium's walls.
RefPtr<NiNode> MakeStadiumGround(int tilesPerSide, float half);
RefPtr<NiNode> MakeStadiumFence(int panels, float radius, float top);

}  // namespace physics_fixtures

namespace physics_fixtures {
// A ball node whose world bound is a sphere of the given radius (an octahedron child), at the position.
RefPtr<NiNode> MakeBall(float radius, const Vec3& at);
}  // namespace physics_fixtures
