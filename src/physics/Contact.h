#pragma once

#include <vector>

#include "physics/Manifold.h"

namespace physics {

class RigidBody;
class Shape;

// The touching of two shapes of two bodies. The kit keeps one per touching shape pair and
// reuses it while the pair touches; callers copy what they keep.
class Contact : public rt::RefObj {
    RT_CLASS(Contact)
public:
    Contact(rt::Ref<Shape> shape1, rt::Ref<Shape> shape2);

    Shape* getShape1() const { return shape1_.get(); }
    Shape* getShape2() const { return shape2_.get(); }
    bool isTouching() const { return touching_; }
    // The contact normal, pointing from the second shape's body toward the first's.
    Vec3* getNormal() const { return normal_.get(); }
    // The bodies of the two shapes, the first's first (null for a shape no longer on a body).
    RigidBody* getBody1() const;
    RigidBody* getBody2() const;
    // The manifolds in use, one per set of points Bullet keeps for the pair.
    int32_t getNumManifolds() const { return numManifolds_; }
    Manifold* getManifold(int32_t index) const;

    void setTouching(bool touching) { touching_ = touching; }
    void setNormal(double x, double y, double z) { normal_->set(x, y, z); }
    // The kit's own: begin has reached the callbacks, so an end must follow.
    bool announced = false;
    // Starts this step's manifolds; addManifold fills the next one.
    void clearManifolds() { numManifolds_ = 0; }
    void addManifold(double nx, double ny, double nz, int32_t points);

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    rt::Ref<Shape> shape1_, shape2_;
    rt::Ref<Vec3> normal_;
    std::vector<rt::Ref<Manifold>> manifolds_;  // reused from step to step
    int32_t numManifolds_ = 0;
    bool touching_ = true;
};

}  // namespace physics
