#pragma once
// Hands every triangle-geometry object of a subtree to the current game's shadow manager as a
// shadow receiver (the stadium runs it over its field). Made on the caller's stack for one walk.

#include "framework/nixGraphWalker.h"

class FieldShadows;

class GeometryCollectWalker : public nixGraphWalker {
public:
    // The shadow manager the objects go to; by default the current game's.
    explicit GeometryCollectWalker(FieldShadows* shadows = nullptr);
    bool Visit(NiObject* object) override;

private:
    FieldShadows* mShadows;
};
