#pragma once
// Camera: looks along its local +x axis with local +y up (local +z to the right).

#include <vector>

#include "platform/NiAVObject.h"
#include "platform/NiScreenPolygon.h"

struct NiFrustum {
    float left = -0.5f, right = 0.5f, top = 0.375f, bottom = -0.375f;  // at distance 1
    float nearDist = 1.0f, farDist = 1000.0f;
};

// Viewport in fractions of the back buffer: left, right, top, bottom (top 1 is the top edge).
struct NiViewport {
    float left = 0.0f, right = 1.0f, top = 1.0f, bottom = 0.0f;
};

// A plane of the view volume: a point p is on the inner side when normal . p - constant >= 0.
struct NiPlane {
    Vec3 normal;
    float constant = 0.0f;
};

class NiCamera : public NiAVObject {
    NI_DECLARE_RTTI
public:
    const NiFrustum& GetFrustum() const { return mFrustum; }
    void SetFrustum(const NiFrustum& f) { mFrustum = f; }
    const NiViewport& GetViewport() const { return mViewport; }
    void SetViewport(const NiViewport& v) { mViewport = v; }
    RefPtr<NiAVObject> Clone() const override { return new NiCamera(*this); }

    // Sets the local rotation so that the camera at its local position looks at the point with world
    // up as near to 'up' as possible (assumes no rotated parent).
    void LookAt(const Vec3& target, const Vec3& up = Vec3::UNIT_Y);
    // The view volume's planes in world coordinates, normals inward: near, far, left, right, top, bottom.
    void GetWorldFrustumPlanes(std::vector<NiPlane>& out) const;
    Vec3 GetWorldDirection() const { return mWorld.rotate.GetColumn(0); }
    Vec3 GetWorldUpVector() const { return mWorld.rotate.GetColumn(1); }
    Vec3 GetWorldRightVector() const { return mWorld.rotate.GetColumn(2); }

    // Screen polygons drawn over this camera's picture after its scene, in list order. Adding takes the
    // first empty slot (else appends) and holds a reference; removing empties the polygon's slot.
    void AddScreenPolygon(NiScreenPolygon* polygon) {
        if (!polygon) return;
        for (auto& slot : mScreenPolygons)
            if (!slot) { slot = polygon; return; }
        mScreenPolygons.push_back(polygon);
    }
    void RemoveScreenPolygon(NiScreenPolygon* polygon) {
        for (auto& slot : mScreenPolygons)
            if (slot.Get() == polygon) slot = nullptr;
    }
    const std::vector<RefPtr<NiScreenPolygon>>& GetScreenPolygons() const { return mScreenPolygons; }

private:
    NiFrustum mFrustum;
    NiViewport mViewport;
    std::vector<RefPtr<NiScreenPolygon>> mScreenPolygons;
};
