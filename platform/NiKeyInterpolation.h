#pragma once
// Evaluation of one key set at a time. Keys are sorted by time (as the modelling package writes
// them); before the first key the first holds, after the last the last holds. Null keys are skipped.

#include "platform/Ni3dsAnimationNode.h"

namespace NiKeyInterpolation {

// Rotation: spherical interpolation between the two keys around t. False without keys.
bool Rotation(NiRotKey* const* keys, int count, float t, NiQuaternion& out);
// Position: straight-line interpolation between the two keys around t. False without keys.
bool Position(NiPosKey* const* keys, int count, float t, Vec3& out);
// Visibility: stepped, the last key at or before t (the first key before it). False without keys.
bool Visibility(const NiVisKey* keys, int count, float t, bool& visible);

}  // namespace NiKeyInterpolation
