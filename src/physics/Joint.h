#pragma once

#include <memory>

#include "physics/RigidBody.h"

class btTypedConstraint;

namespace physics {

class World;

// A constraint between two bodies, solved once it is added to the world of both.
class Joint : public rt::RefObj {
    RT_CLASS(Joint)
public:
    Joint(rt::Ref<RigidBody> body1, rt::Ref<RigidBody> body2, bool allowCollision);
    ~Joint() override;

    RigidBody* getRigidBody1() const { return body1_.get(); }
    RigidBody* getRigidBody2() const { return body2_.get(); }
    World* getWorld() const { return world_; }

    // The kit's own.
    btTypedConstraint* constraint() const { return constraint_.get(); }
    bool allowCollision() const { return allowCollision_; }
    void attach(World* world) { world_ = world; }

    void traverse(rt::Tracer& tracer) override;

protected:
    std::unique_ptr<btTypedConstraint> constraint_;

private:
    rt::Ref<RigidBody> body1_, body2_;  // Bullet's constraint points into both
    bool allowCollision_;
    World* world_ = nullptr;
};

}  // namespace physics
