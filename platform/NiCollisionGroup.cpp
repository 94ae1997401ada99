/*
 * Sweeps moving bounding spheres against static triangles and reports the earliest contact of each
 * pair within a time step. AddCollidee copies a subtree's triangles, in world space, into one flat
 * array; Test rebuilds a grid over x and z when that array has changed. For each collider, Test
 * boxes the path of its sphere, lets Query gather the triangles near it, runs SweepSphereTriangle
 * on them and keeps the lowest fraction for each static before calling back. A static that moves
 * after it was added keeps its old triangles until it is removed and added again.
 */
#include "platform/NiCollisionGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

namespace {

// The sweep works in double precision: at batted-ball speeds a step is metres long while the contact
// must be placed to a fraction of a millimetre.
struct D3 {
    double x, y, z;
    D3() : x(0), y(0), z(0) {}
    D3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    explicit D3(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
    D3 Cross(const D3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Len() const { return std::sqrt(Dot(*this)); }
    Vec3 ToVec3() const { return Vec3(float(x), float(y), float(z)); }
};

// Finds which part of the triangle is nearest by ruling out corners and edges before the interior.
// d1 to d6 measure p along ab and ac as seen from each corner; va, vb and vc are unscaled
// barycentric weights, and one at or below zero puts p on or beyond the opposite edge. The
// triangle must have area, or the final sum is zero.
D3 ClosestPointOnTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
    D3 ab = b - a, ac = c - a, ap = p - a;
    double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    D3 bp = p - b;
    double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    double vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared edge length, so the quotient is the position along ab: for an edge of
    // length 4 with p level with its first quarter, 4 / (4 + 12) = 0.25.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    D3 cp = p - c;
    double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Whether p, a point in the triangle's plane, lies inside it (edges included, with a little slack so
// that a path across the shared edge of two triangles meets one of them).
bool InsideTriangle(const D3& p, const D3& a, const D3& b, const D3& c, const D3& n) {
    // With a unit n each product is the distance from the edge times the edge's length, so scaling
    // the slack by that length makes it the same distance at every edge. n must follow the winding
    // a, b, c, or inside and outside swap.
    const double slack = -1e-9;
    return (b - a).Cross(p - a).Dot(n) >= slack * (b - a).Len() && (c - b).Cross(p - b).Dot(n) >= slack * (c - b).Len() &&
           (a - c).Cross(p - c).Dot(n) >= slack * (a - c).Len();
}

// Smallest root of q t^2 + l t + k = 0 within [0, limit].
bool LowestRoot(double q, double l, double k, double limit, double& root) {
    // q vanishes when the sphere stands still or, for an edge, moves parallel to it; in the
    // parallel case the corner tests find the contact.
    if (std::fabs(q) < 1e-18) return false;
    double disc = l * l - 4.0 * q * k;
    if (disc < 0.0) return false;
    double s = std::sqrt(disc);
    double r1 = (-l - s) / (2.0 * q), r2 = (-l + s) / (2.0 * q);
    // The edge equation has a negative q, which puts the later root in r1. The swap makes sure the
    // earlier contact is tried first.
    if (r1 > r2) std::swap(r1, r2);
    if (r1 >= 0.0 && r1 <= limit) { root = r1; return true; }
    if (r2 >= 0.0 && r2 <= limit) { root = r2; return true; }
    return false;
}

}  // namespace

// Gives the fraction of the move, 0 to 1, at which the sphere first meets the triangle from either
// side, the point on the triangle and a unit normal towards the sphere. The outputs are written
// only when the answer is true. It tries a touch at the start, then the face, then corners and
// edges.
bool NiCollisionGroup::SweepSphereTriangle(const Vec3& center, float radius, const Vec3& move, const Vec3& va,
                                           const Vec3& vb, const Vec3& vc, float& fraction, Vec3& point,
                                           Vec3& normal) {
    D3 C(center), d(move), a(va), b(vb), c(vc);
    double r = std::max(0.0f, radius);
    D3 n = (b - a).Cross(c - a);
    double nlen = n.Len();
    // The negated form also turns away NaN coordinates.
    if (!(nlen > 1e-12)) return false;  // degenerate triangle
    n = n * (1.0 / nlen);
    const D3 winding = n;  // the inside test needs the normal of the triangle's own winding
    double s0 = n.Dot(C - a);
    // Turn the normal toward the sphere's side; a centre on the plane faces against the motion.
    if (s0 < 0.0 || (s0 == 0.0 && n.Dot(d) > 0.0)) {
        n = n * -1.0;
        s0 = -s0;
    }

    // Already touching: a hit now while closing in, none while separating or sliding along.
    D3 q = ClosestPointOnTriangle(C, a, b, c);
    D3 gap = C - q;
    double dist = gap.Len();
    if (dist <= r) {
        // A centre lying on the triangle leaves no gap to take a direction from, so the face
        // normal is used.
        D3 away = dist > 1e-9 ? gap * (1.0 / dist) : n;
        if (away.Dot(d) >= 0.0) return false;
        fraction = 0.0f;
        point = q.ToVec3();
        normal = away.ToVec3();
        return true;
    }

    // The face: the sphere meets the plane at distance r from its centre.
    double nd = n.Dot(d);
    // A sphere that already cuts the plane beside the triangle (s0 < r) can only meet its rim, so
    // it goes on to the corners and edges.
    if (nd < 0.0 && s0 >= r) {
        // Clearance over approach: a centre 5 above the plane with radius 1, moving 8 straight
        // down, gives (5 - 1) / 8 = 0.5.
        double t = (s0 - r) / -nd;
        if (t <= 1.0) {
            D3 p = C + d * t - n * r;
            // Meeting the plane outside the triangle settles nothing, as the sphere may still
            // catch an edge or corner later in the move.
            if (InsideTriangle(p, a, b, c, winding)) {
                fraction = float(t);
                point = p.ToVec3();
                normal = n.ToVec3();
                return true;
            }
        } else {
            return false;  // the plane is out of reach, so are its edges and corners
        }
    } else if (nd >= 0.0 && s0 > r) {
        // Moving away from or along a plane it does not reach, the sphere cannot meet anything in
        // that plane.
        return false;
    }

    // Otherwise an edge or a corner is met first, if anything.
    double best = 2.0;
    D3 bestPoint;
    double dd = d.Dot(d);
    const D3* corners[3] = {&a, &b, &c};
    for (const D3* v : corners) {
        D3 w = C - *v;
        double t;
        // Solves for the centre being r away from the corner. From 5 away with radius 1, moving 8
        // straight at it, 64 t^2 - 80 t + 24 = 0 has the roots 0.5 and 0.75, and the lower one is
        // the first touch.
        if (LowestRoot(dd, 2.0 * d.Dot(w), w.Dot(w) - r * r, 1.0, t) && t < best) {
            best = t;
            bestPoint = *v;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const D3& p0 = *corners[i];
        const D3& p1 = *corners[(i + 1) % 3];
        D3 e = p1 - p0, base = p0 - C;
        double ee = e.Dot(e), ed = e.Dot(d), eb = e.Dot(base);
        double t;
        // The same condition for the endless line through the edge, multiplied through by ee so
        // that nothing is divided.
        if (LowestRoot(ee * -dd + ed * ed, ee * 2.0 * d.Dot(base) - 2.0 * ed * eb,
                       ee * (r * r - base.Dot(base)) + eb * eb, 1.0, t) &&
            t < best) {
            // Position of the contact along the edge. Outside 0 to 1 the line is met beyond its
            // ends, where the corner tests decide.
            double f = (ed * t - eb) / ee;
            if (f >= 0.0 && f <= 1.0) {
                best = t;
                bestPoint = p0 + e * f;
            }
        }
    }
    if (best > 1.0) return false;
    D3 at = C + d * best;
    D3 toward = at - bestPoint;
    double len = toward.Len();
    fraction = float(best);
    point = bestPoint.ToVec3();
    // With radius 0 the centre lands on the contact point itself and leaves no direction, hence
    // the face normal.
    normal = (len > 1e-12 ? toward * (1.0 / len) : n).ToVec3();
    return true;
}

NiCollisionGroup::NiCollisionGroup() = default;
NiCollisionGroup::~NiCollisionGroup() = default;

bool NiCollisionGroup::IsMember(const NiAVObject* object) const {
    for (auto& m : mColliders)
        if (m.Get() == object) return true;
    for (auto& s : mStatics)
        if (s.object.Get() == object) return true;
    return false;
}

bool NiCollisionGroup::AddCollider(NiAVObject* object) {
    // An object is listed once across both lists, which lets Remove stop at its first match.
    if (!object || IsMember(object)) return false;
    mColliders.emplace_back(object);
    return true;
}

bool NiCollisionGroup::AddCollidee(NiAVObject* object) {
    if (!object || IsMember(object)) return false;
    Static s;
    s.object = object;
    // Each static owns one unbroken run of mTriangles, and the runs follow the order of mStatics;
    // Remove relies on both.
    s.first = uint32_t(mTriangles.size());
    // World transforms are read here, so the subtree has to be updated beforehand. The owner is
    // the index that the push_back below will fill.
    CollectTriangles(object, uint32_t(mStatics.size()));
    s.count = uint32_t(mTriangles.size()) - s.first;
    mStatics.push_back(s);
    mGridDirty = true;
    return true;
}

bool NiCollisionGroup::Remove(NiAVObject* object) {
    for (auto it = mColliders.begin(); it != mColliders.end(); ++it) {
        if (it->Get() == object) {
            mColliders.erase(it);
            return true;
        }
    }
    for (size_t i = 0; i < mStatics.size(); ++i) {
        if (mStatics[i].object.Get() != object) continue;
        uint32_t first = mStatics[i].first, count = mStatics[i].count;
        mTriangles.erase(mTriangles.begin() + first, mTriangles.begin() + first + count);
        mStatics.erase(mStatics.begin() + i);
        // Closes the gap left by the erased run. If static 1 had 10 triangles, static 2 moves from
        // first 30 to 20, and the owner in its triangles drops from 2 to 1.
        for (size_t j = i; j < mStatics.size(); ++j) mStatics[j].first -= count;
        for (auto& t : mTriangles)
            if (t.owner > i) --t.owner;
        mGridDirty = true;
        return true;
    }
    return false;
}

// Children get the same owner as the root, so a contact on a child is reported for the object that
// was added. Hidden and culled objects are collected too.
void NiCollisionGroup::CollectTriangles(NiAVObject* object, uint32_t owner) {
    if (NiTriBasedGeom* geom = NiDynamicCast<NiTriBasedGeom>(object)) {
        NiTriShapeData* data = geom->GetData();
        if (data) {
            const NiTransform& xf = geom->GetWorldTransform();
            size_t nv = data->vertices.size();
            for (size_t i = 0; i + 2 < data->triangles.size(); i += 3) {
                uint16_t i0 = data->triangles[i], i1 = data->triangles[i + 1], i2 = data->triangles[i + 2];
                if (i0 >= nv || i1 >= nv || i2 >= nv) continue;  // damaged index: leave the triangle out
                Triangle t;
                t.a = xf * data->vertices[i0];
                t.b = xf * data->vertices[i1];
                t.c = xf * data->vertices[i2];
                // A triangle without area has no normal to sweep against.
                if ((t.b - t.a).Cross(t.c - t.a).SqrLength() <= 0.0f) continue;
                t.lo = {std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}), std::min({t.a.z, t.b.z, t.c.z})};
                t.hi = {std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}), std::max({t.a.z, t.b.z, t.c.z})};
                t.owner = owner;
                t.stamp = 0;
                mTriangles.push_back(t);
            }
        }
    }
    if (NiNode* node = NiDynamicCast<NiNode>(object))
        for (auto& child : node->GetChildren()) CollectTriangles(child, owner);
}

// Fills the cells with a counting sort: one pass counts the entries of each cell, a running sum
// turns counts into starts, and a second pass writes the triangle indices. Cell z * mCellsX + x
// then owns mCellItems from its start up to the start of the next cell. Height plays no part in
// the cells.
void NiCollisionGroup::RebuildGrid() {
    mGridDirty = false;
    mCellItems.clear();
    mLarge.clear();
    mCellStart.clear();
    mCellsX = mCellsZ = 0;
    if (mTriangles.empty()) return;

    float loX = mTriangles[0].lo.x, loZ = mTriangles[0].lo.z, hiX = mTriangles[0].hi.x, hiZ = mTriangles[0].hi.z;
    for (auto& t : mTriangles) {
        loX = std::min(loX, t.lo.x); loZ = std::min(loZ, t.lo.z);
        hiX = std::max(hiX, t.hi.x); hiZ = std::max(hiZ, t.hi.z);
    }
    float extent = std::max({hiX - loX, hiZ - loZ, 1e-3f});
    // About one triangle a cell on a side of sqrt(n) cells, within sane limits.
    int side = std::clamp(int(std::ceil(std::sqrt(double(mTriangles.size())))), 1, 256);
    // 100 triangles over 50 units give side 10 and cells of 5; over 1 unit the floor of 0.25
    // applies instead of 0.1, leaving 5 cells a side.
    mCellSize = std::max(extent / float(side), 0.25f);
    mOriginX = loX;
    mOriginZ = loZ;
    mCellsX = std::clamp(int((hiX - loX) / mCellSize) + 1, 1, 512);
    mCellsZ = std::clamp(int((hiZ - loZ) / mCellSize) + 1, 1, 512);

    auto cellRange = [&](const Triangle& t, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(int((t.lo.x - mOriginX) / mCellSize), 0, mCellsX - 1);
        x1 = std::clamp(int((t.hi.x - mOriginX) / mCellSize), 0, mCellsX - 1);
        z0 = std::clamp(int((t.lo.z - mOriginZ) / mCellSize), 0, mCellsZ - 1);
        z1 = std::clamp(int((t.hi.z - mOriginZ) / mCellSize), 0, mCellsZ - 1);
    };
    const int largeCells = 64;
    // The extra entry stays zero and becomes the end of the last cell.
    std::vector<uint32_t> counts(size_t(mCellsX) * mCellsZ + 1, 0);
    for (uint32_t i = 0; i < mTriangles.size(); ++i) {
        int x0, x1, z0, z1;
        cellRange(mTriangles[i], x0, x1, z0, z1);
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > largeCells) {
            // Kept in a list that each query goes through, instead of being entered in a great
            // many cells.
            mLarge.push_back(i);
            continue;
        }
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++counts[size_t(z) * mCellsX + x];
    }
    mCellStart.assign(counts.size(), 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        mCellStart[i] = sum;
        sum += counts[i];
    }
    mCellItems.assign(sum, 0);
    // Write positions that advance as cells fill; mCellStart itself has to stay intact for Query.
    std::vector<uint32_t> fill(mCellStart.begin(), mCellStart.end());
    for (uint32_t i = 0; i < mTriangles.size(); ++i) {
        int x0, x1, z0, z1;
        cellRange(mTriangles[i], x0, x1, z0, z1);
        // Has to match the test of the counting pass, or entries would spill into neighbouring
        // cells.
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > largeCells) continue;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) mCellItems[fill[size_t(z) * mCellsX + x]++] = i;
    }
}

// Collects the triangles whose boxes overlap the given box, height included. A triangle can lie in
// several cells; its stamp equals mStamp once this query has seen it, so it is listed once.
void NiCollisionGroup::Query(const Vec3& lo, const Vec3& hi, std::vector<uint32_t>& out) {
    out.clear();
    // When the counter wraps, old stamps could match again, so they are cleared and counting
    // restarts at 1; 0 stays free for triangles not seen yet.
    if (++mStamp == 0) {
        for (auto& t : mTriangles) t.stamp = 0;
        mStamp = 1;
    }
    auto consider = [&](uint32_t i) {
        Triangle& t = mTriangles[i];
        if (t.stamp == mStamp) return;
        t.stamp = mStamp;
        if (t.hi.x < lo.x || t.lo.x > hi.x || t.hi.y < lo.y || t.lo.y > hi.y || t.hi.z < lo.z || t.lo.z > hi.z) return;
        out.push_back(i);
    };
    for (uint32_t i : mLarge) consider(i);
    if (mCellsX == 0) return;
    float fx0 = (lo.x - mOriginX) / mCellSize, fx1 = (hi.x - mOriginX) / mCellSize;
    float fz0 = (lo.z - mOriginZ) / mCellSize, fz1 = (hi.z - mOriginZ) / mCellSize;
    // Turns away boxes wholly off the grid, and NaN coordinates before they are converted to int.
    if (!(fx1 >= 0.0f && fz1 >= 0.0f && fx0 < float(mCellsX) && fz0 < float(mCellsZ))) return;
    int x0 = std::max(0, int(fx0)), x1 = std::min(mCellsX - 1, int(fx1));
    int z0 = std::max(0, int(fz0)), z1 = std::min(mCellsZ - 1, int(fz1));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            size_t cell = size_t(z) * mCellsX + x;
            for (uint32_t k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k) consider(mCellItems[k]);
        }
}

// Answers the number of contacts found, whether or not a callback was there to take them.
int NiCollisionGroup::Test(float dt) {
    if (mGridDirty) RebuildGrid();
    if (!(dt > 0.0f) || mStatics.empty()) return 0;

    struct Best {
        float fraction;
        Vec3 point, normal;
    };
    std::vector<Best> best;
    int found = 0;
    // Copy the member list: a callback may change the group.
    std::vector<RefPtr<NiAVObject>> movers = mColliders;
    std::vector<RefPtr<NiAVObject>> statics;
    for (auto& mover : movers) {
        // The callbacks of the previous mover may have added or removed statics.
        if (mGridDirty) RebuildGrid();
        if (mStatics.empty()) break;
        const NiBound& bound = mover->GetWorldBound();
        Vec3 center = bound.center;
        float radius = bound.radius;
        Vec3 move = mover->GetVelocity() * dt;
        if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) continue;
        // The margin beyond the radius keeps float rounding of the box from losing a triangle that
        // is only just touched.
        Vec3 pad(radius + 1e-3f, radius + 1e-3f, radius + 1e-3f);
        Vec3 end = center + move;
        Vec3 lo(std::min(center.x, end.x), std::min(center.y, end.y), std::min(center.z, end.z));
        Vec3 hi(std::max(center.x, end.x), std::max(center.y, end.y), std::max(center.z, end.z));
        Query(lo - pad, hi + pad, mCandidates);

        // One entry for each static, indexed by triangle owner; 2 stands for no contact.
        best.assign(mStatics.size(), Best{2.0f, {}, {}});
        for (uint32_t i : mCandidates) {
            const Triangle& t = mTriangles[i];
            float f;
            Vec3 p, n;
            if (SweepSphereTriangle(center, radius, move, t.a, t.b, t.c, f, p, n) && f < best[t.owner].fraction)
                best[t.owner] = Best{f, p, n};
        }
        // Callbacks may change mStatics and shift its indices, while best still uses the ones from
        // before, so the objects are held in a list of their own.
        statics.clear();
        for (auto& s : mStatics) statics.push_back(s.object);
        for (size_t s = 0; s < statics.size(); ++s) {
            if (best[s].fraction > 1.0f) continue;
            NiCollisionReport report;
            report.object0 = mover;
            report.object1 = statics[s];
            // Counted from the start of the step: fraction 0.25 of a 0.02 s step is 0.005 s.
            report.time = best[s].fraction * dt;
            report.point = best[s].point;
            // Points from the static towards the mover; normal0 is its opposite.
            report.normal1 = best[s].normal;
            report.normal0 = -best[s].normal;
            ++found;
            NiCollisionCallback cb = mover->GetCollisionCallback();
            // The static's callback is used only when the mover has none, so a contact is reported
            // once.
            if (!cb) cb = statics[s]->GetCollisionCallback();
            if (cb) cb(report);
        }
    }
    return found;
}
