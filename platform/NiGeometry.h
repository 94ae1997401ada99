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
    // Renderers re-upload the vertex data when this counter moves (e.g. after editing vertex colours).
    uint32_t revision = 1;
    void MarkChanged() { ++revision; }
    size_t GetTriangleCount() const { return triangles.size() / 3; }
    NiBound ComputeBound() const;
};

// Every triangle-based geometry kind (shapes, strips, level-of-detail meshes) derives from this.
class NiTriBasedGeom : public NiAVObject {
    NI_DECLARE_RTTI
public:
    NiTriShapeData* GetData() const { return mData; }
    void SetData(NiTriShapeData* data) { mData = data; }
    NiBound GetModelBound() const override { return mData ? mData->ComputeBound() : NiBound{}; }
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
