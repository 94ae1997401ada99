/*
 * Casts each visited object to NiTriBasedGeom and registers the matches with a shadow manager
 * fixed at construction; without one, nothing is registered.
 */
#include "game/field/GeometryCollectWalker.h"

#include "game/field/GameServices.h"
#include "game/field/FieldShadows.h"
#include "platform/NiGeometry.h"

GeometryCollectWalker::GeometryCollectWalker(FieldShadows* shadows)
    : mShadows(shadows ? shadows : gGameServices.shadows) {}

bool GeometryCollectWalker::Visit(NiObject* object) {
    if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object); geometry && mShadows)
        mShadows->AddReceiver(geometry);
    return true;
}
