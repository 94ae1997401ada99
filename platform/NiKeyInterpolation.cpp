#include "platform/NiKeyInterpolation.h"

#include <cmath>

namespace {

// Index of the last key whose time is at or before t, -1 when t precedes every key; keys sorted.
template <typename GetTime>
int LastAtOrBefore(int count, float t, GetTime time) {
    int lo = 0, hi = count - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (time(mid) <= t) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// The two keys around t and the fraction between them; a and b are equal at or beyond the ends.
template <typename Key>
bool Bracket(Key* const* keys, int count, float t, Key*& a, Key*& b, float& u) {
    if (!keys || count <= 0) return false;
    // Null entries would break the search; they are rare enough (damaged data) to take the slow way.
    bool anyNull = false;
    for (int i = 0; i < count && !anyNull; ++i) anyNull = keys[i] == nullptr;
    if (anyNull) {
        a = b = nullptr;
        for (int i = 0; i < count; ++i) {
            if (!keys[i]) continue;
            if (keys[i]->GetTime() <= t) a = keys[i];
            else if (!b) b = keys[i];
        }
        if (!a && !b) return false;
        if (!a) a = b;
        if (!b) b = a;
    } else {
        int i = LastAtOrBefore(count, t, [&](int k) { return keys[k]->GetTime(); });
        if (i < 0) a = b = keys[0];
        else if (i == count - 1) a = b = keys[count - 1];
        else { a = keys[i]; b = keys[i + 1]; }
    }
    float span = b->GetTime() - a->GetTime();
    u = span > 0.0f ? (t - a->GetTime()) / span : 0.0f;
    if (u < 0.0f) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    return true;
}

}  // namespace

namespace NiKeyInterpolation {

bool Rotation(NiRotKey* const* keys, int count, float t, NiQuaternion& out) {
    NiRotKey *a, *b;
    float u;
    if (!Bracket(keys, count, t, a, b, u)) return false;
    out = a == b || u == 0.0f ? a->GetQuaternion() : NiQuaternion::Slerp(u, a->GetQuaternion(), b->GetQuaternion());
    return true;
}

bool Position(NiPosKey* const* keys, int count, float t, Vec3& out) {
    NiPosKey *a, *b;
    float u;
    if (!Bracket(keys, count, t, a, b, u)) return false;
    out = a == b ? a->GetPos() : a->GetPos() + (b->GetPos() - a->GetPos()) * u;
    return true;
}

bool Visibility(const NiVisKey* keys, int count, float t, bool& visible) {
    if (!keys || count <= 0) return false;
    int i = LastAtOrBefore(count, t, [&](int k) { return keys[k].time; });
    visible = keys[i < 0 ? 0 : i].visible != 0;
    return true;
}

}  // namespace NiKeyInterpolation
