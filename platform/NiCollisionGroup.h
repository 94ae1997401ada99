#pragma once
// The engine kit's collision group: moving members are spheres swept along their velocity, static
// members are the triangles of their subtree's geometry. A test over one step reports, for each pair of
// a moving and a static member that meet, the earliest contact of the step.

#include <cstdint>
#include <vector>

#include "platform/NiAVObject.h"

struct NiCollisionReport {
    NiAVObject* object0 = nullptr;  // the moving member
    NiAVObject* object1 = nullptr;  // the static member it met
    float time = 0.0f;              // seconds from the start of the step
    Vec3 point;                     // where the two touch, world coordinates
    Vec3 normal0;                   // the moving member's surface normal there (toward the static member)
    Vec3 normal1;                   // the static member's surface normal there (toward the moving member)
};

class NiCollisionGroup {
public:
    NiCollisionGroup();
    ~NiCollisionGroup();
    NiCollisionGroup(const NiCollisionGroup&) = delete;
    NiCollisionGroup& operator=(const NiCollisionGroup&) = delete;

    // A moving member: its world bound is the sphere, swept by velocity x dt. False for null or a member.
    bool AddCollider(NiAVObject* object);
    // A static member: every triangle of the NiTriBasedGeom shapes in its subtree, placed by their world
    // transforms as they stand now (update the subtree first). False for null or a member.
    bool AddCollidee(NiAVObject* object);
    bool Remove(NiAVObject* object);
    bool IsMember(const NiAVObject* object) const;
    size_t GetTriangleCount() const { return mTriangles.size(); }

    // Finds the contacts of the step dt and hands each to the moving member's collision callback (or the
    // static member's when the moving one has none). Answers how many contacts were found.
    int Test(float dt);

    // One sphere (centre, radius) moving by 'move' against one triangle. On a hit answers true with the
    // fraction of the move in [0, 1], the contact point and the triangle's normal at the contact turned
    // toward the sphere. A sphere that already overlaps the triangle hits at 0 while it moves closer and
    // not at all while it moves away.
    static bool SweepSphereTriangle(const Vec3& center, float radius, const Vec3& move, const Vec3& a,
                                    const Vec3& b, const Vec3& c, float& fraction, Vec3& point, Vec3& normal);

private:
    struct Triangle {
        Vec3 a, b, c;
        Vec3 lo, hi;  // bounding box
        uint32_t owner;
        uint32_t stamp;
    };
    struct Static {
        RefPtr<NiAVObject> object;
        uint32_t first, count;  // its triangles in mTriangles
    };

    void CollectTriangles(NiAVObject* object, uint32_t owner);
    void RebuildGrid();
    void Query(const Vec3& lo, const Vec3& hi, std::vector<uint32_t>& out);

    std::vector<RefPtr<NiAVObject>> mColliders;
    std::vector<Static> mStatics;
    std::vector<Triangle> mTriangles;

    // Uniform grid over the ground plane (x, z); triangles that cover many cells sit in mLarge instead.
    bool mGridDirty = true;
    float mOriginX = 0.0f, mOriginZ = 0.0f, mCellSize = 1.0f;
    int mCellsX = 0, mCellsZ = 0;
    std::vector<uint32_t> mCellStart;  // mCellsX * mCellsZ + 1 offsets into mCellItems
    std::vector<uint32_t> mCellItems;
    std::vector<uint32_t> mLarge;
    uint32_t mStamp = 0;
    std::vector<uint32_t> mCandidates;
};
