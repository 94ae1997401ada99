#pragma once
// Lights: ambient, directional (shining along the light's local +x) and point.

#include "platform/NiAVObject.h"

class NiLight : public NiAVObject {
    NI_DECLARE_RTTI
public:
    enum Kind { AMBIENT, DIRECTIONAL, POINT };
    Kind kind = DIRECTIONAL;
    float dimmer = 1.0f;
    NiColor ambient{0, 0, 0};
    NiColor diffuse{1, 1, 1};
    NiColor specular{0, 0, 0};
    // Point-light attenuation: 1 / (constant + linear d + quadratic d^2).
    float constant = 1.0f, linear = 0.0f, quadratic = 0.0f;
    RefPtr<NiAVObject> Clone() const override { return new NiLight(*this); }
    Vec3 GetWorldDirection() const { return mWorld.rotate.GetColumn(0); }
};
