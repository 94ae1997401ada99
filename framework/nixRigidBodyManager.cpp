/*
 * Keeps a heap-allocated WALL_DATA record for each registered body and wall, and hangs its address
 * on the scene object as collision data. Update runs the collision group, whose reports reach the
 * static OnCollision; that finds the body through those records and stores one contact per body.
 * Update then lets each body answer its stored contact, or moves it freely. The group, the lists
 * and the objects' data pointers must change together, so adding and removing touch all three.
 */
#include "framework/nixRigidBodyManager.h"

nixRigidBodyManager::nixRigidBodyManager() = default;

nixRigidBodyManager::~nixRigidBodyManager() {
    // The objects may outlive the manager: leave none of them pointing at a freed record.
    for (auto& b : mBodies) {
        // The comparison leaves alone an object whose collision data has since been replaced by
        // someone else's.
        if (b.object->GetCollisionData() == b.record.get()) {
            b.object->SetCollisionData(nullptr);
            b.object->SetCollisionCallback(nullptr);
        }
    }
    for (auto& w : mWalls)
        if (w.object->GetCollisionData() == w.record.get()) w.object->SetCollisionData(nullptr);
}

// Bodies are colliders and carry the callback, while walls are collidees and get only a record.
// The record's body pointer is what tells the two apart in OnCollision.
bool nixRigidBodyManager::AddBody(nixRigidBody* body, float horizontal, float vertical, float spinFactor) {
    if (!body || !body->GetObject()) return false;
    for (auto& b : mBodies)
        if (b.body.Get() == body) return false;
    Body entry;
    entry.body = body;
    entry.object = body->GetObject();
    // Allocated separately so that its address stays valid when mBodies grows or an erase shifts
    // its entries; the object keeps that raw address.
    entry.record = std::make_unique<WALL_DATA>();
    *entry.record = WALL_DATA{horizontal, vertical, spinFactor, nullptr, body, 0, false};
    entry.object->SetCollisionCallback(&nixRigidBodyManager::OnCollision);
    entry.object->SetCollisionData(entry.record.get());
    mGroup.AddCollider(entry.object);
    mBodies.push_back(std::move(entry));
    return true;
}

bool nixRigidBodyManager::AddWall(NiAVObject* wall, float horizontal, float vertical, float spinFactor,
                                  bool lowPriority, decltype(WALL_DATA::callback) callback, uint32_t user) {
    if (!wall) return false;
    for (auto& w : mWalls)
        if (w.object.Get() == wall) return false;
    Wall entry;
    entry.object = wall;
    entry.record = std::make_unique<WALL_DATA>();
    *entry.record = WALL_DATA{horizontal, vertical, spinFactor, callback, nullptr, user, lowPriority};
    wall->SetCollisionData(entry.record.get());
    mGroup.AddCollidee(wall);
    mWalls.push_back(std::move(entry));
    return true;
}

void nixRigidBodyManager::RemoveBody(nixRigidBody* body) {
    for (auto it = mBodies.begin(); it != mBodies.end(); ++it) {
        if (it->body.Get() != body) continue;
        if (it->object->GetCollisionData() == it->record.get()) {
            it->object->SetCollisionData(nullptr);
            it->object->SetCollisionCallback(nullptr);
        }
        // Uses the object stored at registration, since the body may hold another one by now. The
        // erase comes last because it frees the record and drops the references.
        mGroup.Remove(it->object);
        mBodies.erase(it);
        return;
    }
}

void nixRigidBodyManager::RemoveWall(NiAVObject* wall) {
    for (auto it = mWalls.begin(); it != mWalls.end(); ++it) {
        if (it->object.Get() != wall) continue;
        if (wall->GetCollisionData() == it->record.get()) wall->SetCollisionData(nullptr);
        mGroup.Remove(wall);
        mWalls.erase(it);
        return;
    }
}

void nixRigidBodyManager::Update(float t, float dt) {
    mGroup.Test(dt);
    // A contact callback may remove bodies: step a copy of the list.
    std::vector<RefPtr<nixRigidBody>> bodies;
    bodies.reserve(mBodies.size());
    for (auto& b : mBodies) bodies.push_back(b.body);
    for (auto& body : bodies) {
        // A body moves freely when it had no contact, or when Collide answers false. The copied
        // references also keep a body alive here if a callback removes it during the loop.
        if (!body->HasContact() || !body->Collide(t, dt)) {
            body->Integrate(dt);
            body->ClampToFloor();
        }
        // Cleared after every step, so that an old contact is not answered again and the next
        // step's reports start afresh.
        body->ClearContact();
    }
}

void nixRigidBodyManager::OnCollision(const NiCollisionReport& report) {
    auto* first = static_cast<WALL_DATA*>(report.object0->GetCollisionData());
    if (!first) return;
    auto* second = static_cast<WALL_DATA*>(report.object1->GetCollisionData());
    // The body can be on either side of the report. The record, object and normal of each side are
    // swapped together, so the body's own normal is passed first to SetContact.
    bool bodyFirst = first->body != nullptr;
    WALL_DATA* own = bodyFirst ? first : second;
    WALL_DATA* other = bodyFirst ? second : first;
    if (!own || !own->body) return;
    NiAVObject* otherObject = bodyFirst ? report.object1 : report.object0;
    const Vec3& ownNormal = bodyFirst ? report.normal0 : report.normal1;
    const Vec3& otherNormal = bodyFirst ? report.normal1 : report.normal0;

    nixRigidBody* body = own->body;
    body->SetHasContact();
    // The earliest contact of the step counts, but a low-priority one (the ground) gives way to any
    // unflagged one (a fence), whichever order the group reports them in.
    bool newFlagged = other && other->lowPriority;
    bool record;
    // A contact time of FLT_MAX means that nothing has been recorded yet, so the first report is
    // taken whatever its priority.
    if (body->GetContactTime() == FLT_MAX) {
        record = true;
    } else {
        bool oldFlagged = body->GetContactCoefficients().lowPriority;
        // With differing flags the new contact wins exactly when the old one is low priority: a
        // fence at 0.010 replaces ground at 0.002, and ground at 0.002 does not replace a fence at
        // 0.010. With equal flags the earlier time wins, and a tie keeps the old contact.
        if (newFlagged != oldFlagged) record = oldFlagged;
        else record = report.time < body->GetContactTime();
    }
    if (!record) return;
    body->SetContact(report.time, report.point, ownNormal, otherNormal);
    // An object without a record still counts as a contact, with default coefficients.
    body->SetContactCoefficients(other ? *other : WALL_DATA{});
    body->SetContactName(otherObject->GetName().c_str());
}
