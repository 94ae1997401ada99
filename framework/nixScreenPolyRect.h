#pragma once
// A translucent dark rectangle in screen space (black at 30 percent), as a screen polygon with alpha
// blending, for shading the area behind panels. Its owner puts the polygon into cameras' lists.

#include "platform/NiProperty.h"
#include "platform/NiScreenPolygon.h"

class nixScreenPolyRect {
public:
    // Fractions of the screen from its top-left corner.
    nixScreenPolyRect(float left, float top, float width, float height);
    virtual ~nixScreenPolyRect();
    nixScreenPolyRect(const nixScreenPolyRect&) = delete;
    nixScreenPolyRect& operator=(const nixScreenPolyRect&) = delete;

    // 0 on success, -1 when the polygon or its property could not be made.
    int BuildPolygon(float left, float top, float width, float height);
    // Releases the property and the polygon; a second call does nothing.
    void Remove();

    NiScreenPolygon* GetPolygon() const { return mPolygon; }
    NiAlphaProperty* GetAlphaProperty() const { return mAlpha; }

private:
    RefPtr<NiScreenPolygon> mPolygon;
    RefPtr<NiAlphaProperty> mAlpha;
};
