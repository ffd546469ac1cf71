#pragma once

#include "physics/Geometry.h"

namespace physics {

// A geometry of type 6 whose box and ray cast its subclass answers (the voxel ground). Bullet
// sees it as a concave form without triangles: its ray test passes through it, so the world's
// ray query asks rayCast of the geometry instead, and it makes no contacts of its own.
class CustomGeometry : public Geometry {
    RT_CLASS(CustomGeometry)
public:
    CustomGeometry();

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    // A subclass answers its box; this one is a point at the transform's position.
    void computeAabb(Aabb* out, Transform* transform) const override;
    // A subclass answers its hits; this one reports none.
    bool rayCast(Vec3* b, Vec3* e, Transform* transform, RayCastHit* hit) const override;
};

}  // namespace physics
