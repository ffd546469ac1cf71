/*
 * Holds what joints share: two distinct, non-null bodies, kept referenced for the joint's life.
 */
#include "physics/Joint.h"

#include "physics/BulletConvert.h"
#include "runtime/ClassBuilder.h"

namespace physics {

Joint::Joint(rt::Ref<RigidBody> b1, rt::Ref<RigidBody> b2, bool allowCollision)
    : body1_(std::move(b1)), body2_(std::move(b2)), allowCollision_(allowCollision) {
    // The parameters were moved from, so the members are tested; two nulls report a missing body,
    // not a repeated one.
    if (!body1_ || !body2_) rt::throwError("A joint needs two bodies");
    if (body1_ == body2_) rt::throwError("A joint needs two different bodies");
}

Joint::~Joint() = default;

void Joint::traverse(rt::Tracer& t) {
    t(body1_);
    t(body2_);
    RefObj::traverse(t);
}

void Joint::reflect(rt::ClassBuilder<Joint>& c) {
    c.name("physics.Joint")
        .noCtor()
        .method("getRigidBody1", &Joint::getRigidBody1)
        .method("getRigidBody2", &Joint::getRigidBody2);
}

}  // namespace physics
