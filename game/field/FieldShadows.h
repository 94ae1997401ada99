#pragma once
// What the field offers the game's shadows: the figures that cast them and the field geometry that
// receives them. The shadow manager implements it; GameServices::shadows holds the current game's.

class NiAVObject;
class NiTriBasedGeom;

class FieldShadows {
public:
    virtual ~FieldShadows() = default;
    virtual void AddCaster(NiAVObject* node) = 0;
    // False when the geometry is refused.
    virtual bool AddReceiver(NiTriBasedGeom* geometry) = 0;
};
