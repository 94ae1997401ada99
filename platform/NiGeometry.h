#pragma once
// Triangle geometry: shared vertex data and the shapes that place it in the scene.

#include <cstdint>
#include <vector>

#include "platform/NiAVObject.h"

class NiTriShapeData : public NiObject {
    NI_DECLARE_RTTI
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;       // empty, or one per vertex
    std::vector<NiColorA> colors;    // empty, or one per vertex
    std::vector<NiPoint2> uvs;       // empty, or one per vertex
    std::vector<uint16_t> triangles; // three indices a triangle
    // Texture-coordinate sets after the first (uvs): one entry per vertex each.
    std::vector<std::vector<NiPoint2>> extraUvSets;
    // Renderers re-upload the vertex data when this counter moves (e.g. after editing vertex colours).
    uint32_t revision = 1;
    void MarkChanged() { ++revision; }
    size_t GetTriangleCount() const { return triangles.size() / 3; }
    // The bound of the vertices, kept until the revision or the vertex array moves (every frame
    // asks it of every shape of every figure).
    NiBound ComputeBound() const;

private:
    mutable NiBound mBound;
    mutable uint32_t mBoundRevision = 0;
    mutable const Vec3* mBoundVertices = nullptr;
    mutable size_t mBoundCount = 0;
};

// Every triangle-based geometry kind (shapes, strips, level-of-detail meshes) derives from this.
class NiTriBasedGeom : public NiAVObject {
    NI_DECLARE_RTTI
public:
    NiTriShapeData* GetData() const { return mData; }
    void SetData(NiTriShapeData* data) { mData = data; }
    NiBound GetModelBound() const override { return mData ? mData->ComputeBound() : NiBound{}; }
    // Texture-coordinate sets: the first (uvs) when present, then the extra ones.
    size_t GetTextureSetCount() const;
    static constexpr size_t MAX_TEXTURE_SETS = 4;
    // Takes a copy of one more set (three floats a vertex, the third unused). False without data,
    // for a buffer of another length, or at MAX_TEXTURE_SETS.
    bool AddTextureSet(const float* uvw, size_t vertexCount);
    // Set index (0 = uvs); null when absent.
    std::vector<NiPoint2>* GetTextureSet(size_t index);
    // The vertices in world coordinates (world transform of the last update).
    std::vector<Vec3> GetWorldVertices() const;
    // Collision mode read by the rigid bodies (engine default 2; the game sets 1 on collision geometry).
    int GetCollisionMode() const { return mCollisionMode; }
    void SetCollisionMode(int mode) { mCollisionMode = mode; }
    // Per-shape flag the game sets on shapes it hands to the physics.
    int GetShapeFlag() const { return mShapeFlag; }
    void SetShapeFlag(int flag) { mShapeFlag = flag; }

protected:
    RefPtr<NiTriShapeData> mData;
    int mCollisionMode = 2;
    int mShapeFlag = 0;
};

class NiTriShape : public NiTriBasedGeom {
    NI_DECLARE_RTTI
public:
    NiTriShape() = default;
    explicit NiTriShape(NiTriShapeData* data) { SetData(data); }
    RefPtr<NiAVObject> Clone() const override { return new NiTriShape(*this); }
};
