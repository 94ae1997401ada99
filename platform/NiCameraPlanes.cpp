#include <vector>

#include "platform/NiCamera.h"

void NiCamera::GetWorldFrustumPlanes(std::vector<NiPlane>& out) const {
    out.clear();
    Vec3 pos = mWorld.translate;
    Vec3 dir = GetWorldDirection().Normalized();
    Vec3 up = GetWorldUpVector().Normalized();
    Vec3 right = GetWorldRightVector().Normalized();
    const NiFrustum& f = mFrustum;
    Vec3 middle = dir + right * (0.5f * (f.left + f.right)) + up * (0.5f * (f.top + f.bottom));

    out.push_back({dir, dir.Dot(pos + dir * f.nearDist)});
    out.push_back({-dir, -dir.Dot(pos + dir * f.farDist)});
    // A side plane holds the eye, the edge ray through the frustum's edge and the axis along that edge.
    auto side = [&](const Vec3& edge, const Vec3& along) {
        Vec3 n = edge.Cross(along).Normalized();
        if (n.Dot(middle) < 0.0f) n = -n;
        out.push_back({n, n.Dot(pos)});
    };
    side(dir + right * f.left, up);
    side(dir + right * f.right, up);
    side(dir + up * f.top, right);
    side(dir + up * f.bottom, right);
}
