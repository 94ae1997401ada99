/*
 * Answers the play manager's questions about the field by passing them to the stadium scene in
 * mPark, turning its out-parameter getters into returned values.
 */
#include "game/match/play/StadiumPlayField.h"

#include "framework/nix3DMaxModel.h"

bool StadiumPlayField::Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) {
    return mPark->Load(level, field, progress, context, amount, false, false);
}

Vec3 StadiumPlayField::GetPoint(int32_t point) const {
    Vec3 p;
    switch (point) {
    case FIRST_BASE: mPark->GetFirstBase(p); break;
    case SECOND_BASE: mPark->GetSecondBase(p); break;
    case THIRD_BASE: mPark->GetThirdBase(p); break;
    case PITCHER: mPark->GetPitcherPoint(p); break;
    // HOME_PLATE and any number outside the enumeration both end here, so an unknown point yields
    // home plate.
    default: mPark->GetHomePlate(p); break;
    }
    return p;
}

Vec3 StadiumPlayField::GetFencePoint() const {
    Vec3 p;
    mPark->GetFencePoint(p);
    return p;
}

NiAVObject* StadiumPlayField::GetEnvironment() const { return mPark->GetEnvironment(); }
