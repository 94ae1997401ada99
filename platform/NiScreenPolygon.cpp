/*
 * Builds a screen polygon by copying plain arrays; a count of zero or less, or null vertices,
 * leaves the polygon empty.
 */
#include "platform/NiScreenPolygon.h"

#include "platform/NiBillboardNode.h"

NI_IMPLEMENT_RTTI(NiScreenPolygon, NiAVObject)
NI_IMPLEMENT_RTTI(NiBillboardNode, NiNode)

NiScreenPolygon::NiScreenPolygon(int count, const Vec3* vertices, const NiPoint2* uvs, const NiColorA* colors) {
    if (count <= 0 || !vertices) return;
    mVertices.assign(vertices, vertices + count);
    if (uvs) mUVs.assign(uvs, uvs + count);
    if (colors) mColors.assign(colors, colors + count);
}
