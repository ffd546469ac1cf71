#pragma once

#include "physics/ContactCallback.h"
#include "physics/Geometry.h"
#include "physics/Mat3.h"
#include "physics/Vec3.h"

namespace physics {

// What a shape is made from: its geometry, place on the body and collision settings.
class ShapeConfig : public rt::RefObj {
    RT_CLASS(ShapeConfig)
public:
    rt::Ref<Vec3> position;
    rt::Ref<Mat3> rotation;
    double friction = 0.2;
    double restitution = 0.2;
    double density = 1.0;
    rt::Ref<Geometry> geometry;
    int32_t collisionGroup = 1;
    int32_t collisionMask = 1;
    rt::Ref<ContactCallback> contactCallback;
    // False: contacts of the shape are reported but push nothing.
    bool allowCollide = true;

    ShapeConfig();
};

}  // namespace physics
