/*
 * Builds a four-vertex polygon with a blending property from a rectangle measured from the top
 * left, and releases both in Remove, which the destructor calls.
 */
#include "framework/nixScreenPolyRect.h"

nixScreenPolyRect::nixScreenPolyRect(float left, float top, float width, float height) {
    BuildPolygon(left, top, width, height);
}

nixScreenPolyRect::~nixScreenPolyRect() { Remove(); }

int nixScreenPolyRect::BuildPolygon(float left, float top, float width, float height) {
    // The polygon's space has y pointing up.
    float right = left + width;
    // Flips the vertical axis: top 0.1 and height 0.2 give an upper edge at 0.9 and a lower edge
    // at 0.7.
    float topY = 1.0f - top;
    float bottomY = 1.0f - top - height;
    const Vec3 vertices[4] = {{left, bottomY, 0}, {right, bottomY, 0}, {right, topY, 0}, {left, topY, 0}};
    const NiPoint2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const NiColorA colors[4] = {{0, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0.3f}};
    mPolygon = new NiScreenPolygon(4, vertices, uvs, colors);
    if (!mPolygon || mPolygon->GetVertexCount() != 4) return -1;
    mAlpha = new NiAlphaProperty;
    mAlpha->blending = true;
    mPolygon->AttachProperty(mAlpha);
    return 0;
}

void nixScreenPolyRect::Remove() {
    if (!mPolygon) return;
    // Detached before its reference is dropped, so a polygon still held elsewhere does not keep
    // the property.
    if (mAlpha) {
        mPolygon->DetachProperty(mAlpha);
        mAlpha = nullptr;
    }
    mPolygon = nullptr;
}
