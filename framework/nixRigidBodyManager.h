#pragma once
// Steps a set of rigid bodies against registered walls: finds each body's contacts of the step through
// the engine's collision group and lets the body answer the one that counts.

#include <memory>
#include <vector>

#include "framework/nixRigidBody.h"
#include "platform/NiCollisionGroup.h"

class nixRigidBodyManager : public NiObject {
public:
    nixRigidBodyManager();
    ~nixRigidBodyManager() override;

    // Registers a body (its object must be set) with the factors other bodies bounce off it with.
    // False for a body without an object or one already added.
    bool AddBody(nixRigidBody* body, float horizontal, float vertical, float spinFactor);
    // Registers a wall: the triangles of the object's subtree at their current world placement.
    bool AddWall(NiAVObject* wall, float horizontal, float vertical, float spinFactor, bool lowPriority,
                 decltype(WALL_DATA::callback) callback, uint32_t user);
    void RemoveBody(nixRigidBody* body);
    void RemoveWall(NiAVObject* wall);

    // One step of every body: t is the frame time at the end of the step, dt its length.
    void Update(float t, float dt);

    static void OnCollision(const NiCollisionReport& report);

    size_t GetBodyCount() const { return mBodies.size(); }
    NiCollisionGroup& GetCollisionGroup() { return mGroup; }

private:
    struct Wall {
        RefPtr<NiAVObject> object;
        std::unique_ptr<WALL_DATA> record;
    };
    struct Body {
        RefPtr<nixRigidBody> body;
        RefPtr<NiAVObject> object;  // as registered; the body may be given another object later
        std::unique_ptr<WALL_DATA> record;
    };

    std::vector<Body> mBodies;
    std::vector<Wall> mWalls;
    NiCollisionGroup mGroup;
};
