#pragma once

#include "physics/Vec3.h"

namespace physics {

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

    void setTouching(bool touching) { touching_ = touching; }
    void setNormal(double x, double y, double z) { normal_->set(x, y, z); }
    // The kit's own: begin has reached the callbacks, so an end must follow.
    bool announced = false;

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    rt::Ref<Shape> shape1_, shape2_;
    rt::Ref<Vec3> normal_;
    bool touching_ = true;
};

}  // namespace physics
