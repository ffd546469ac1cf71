#pragma once

#include <memory>

class btCollisionShape;
class btCompoundShape;

namespace physics {

// A geometry's collision form, shared by every shape made of the geometry while its sizes
// hold, and the compound that holds that form alone at its own place: Bullet's view of every
// body whose only shape is made of the geometry and stands at the body's place. A step then
// reads one form and one compound for thousands of such bodies (loose items) instead of a set
// per body. A body takes a compound of its own once its shapes change.
class GeometryForm {
public:
    // A form whose box may change while it lives (a custom geometry's) gets no shared compound,
    // since a compound keeps the box its shapes had when they joined it.
    explicit GeometryForm(std::unique_ptr<btCollisionShape> shape);
    ~GeometryForm();
    GeometryForm(const GeometryForm&) = delete;
    GeometryForm& operator=(const GeometryForm&) = delete;

    btCollisionShape* shape() const { return shape_.get(); }
    // Null where the form is not shared by compound.
    btCompoundShape* alone() const { return alone_.get(); }

private:
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCompoundShape> alone_;
};

}  // namespace physics
