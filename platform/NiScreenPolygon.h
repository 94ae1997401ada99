#pragma once
// A polygon drawn in screen space over the rendered scene: vertices are fractions of the screen with
// (0, 0) at the bottom left and y pointing up. Properties (alpha, texture) attach to it as to any object.

#include <vector>

#include "platform/NiAVObject.h"

class NiScreenPolygon : public NiAVObject {
    NI_DECLARE_RTTI
public:
    // A convex polygon of 'count' vertices (a triangle fan). uvs and colors may be null.
    NiScreenPolygon(int count, const Vec3* vertices, const NiPoint2* uvs, const NiColorA* colors);

    int GetVertexCount() const { return int(mVertices.size()); }
    const std::vector<Vec3>& GetVertices() const { return mVertices; }
    const std::vector<NiPoint2>& GetTextureCoords() const { return mUVs; }   // empty, or one per vertex
    const std::vector<NiColorA>& GetColors() const { return mColors; }       // empty, or one per vertex
    void SetVertex(int i, const Vec3& v) { if (i >= 0 && i < GetVertexCount()) { mVertices[i] = v; ++mRevision; } }
    void SetColor(int i, const NiColorA& c) { if (i >= 0 && i < int(mColors.size())) { mColors[i] = c; ++mRevision; } }
    // Moves whenever a vertex or colour changes, so renderers know when to upload again.
    uint32_t GetRevision() const { return mRevision; }
    RefPtr<NiAVObject> Clone() const override { return new NiScreenPolygon(*this); }

private:
    std::vector<Vec3> mVertices;
    std::vector<NiPoint2> mUVs;
    std::vector<NiColorA> mColors;
    uint32_t mRevision = 1;
};
