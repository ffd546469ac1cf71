#pragma once

// The places of fields of Bullet's bodies that Bullet gives by value only; included only by the
// kit's sources, which ask the memory for a field's line ahead of reading it.

#include <btBulletCollisionCommon.h>

namespace physics {

// Member pointers taken through a class of the kit's reach the protected fields of any body.
// Never made: it only names the fields.
struct BulletFields : btCollisionObject {
    BulletFields() = delete;
    static const int* islandTagOf(const btCollisionObject* o) {
        constexpr int btCollisionObject::*tag = &BulletFields::m_islandTag1;
        return &(o->*tag);
    }
    static const int* revisionOf(const btCollisionObject* o) {
        constexpr int btCollisionObject::*revision = &BulletFields::m_updateRevision;
        return &(o->*revision);
    }
    static void* const* userPointerOf(const btCollisionObject* o) {
        constexpr void* btCollisionObject::*user = &BulletFields::m_userObjectPointer;
        return &(o->*user);
    }
};

}  // namespace physics
