#pragma once

#include "physics/Geometry.h"

namespace physics {

// A box given by its half extents along the local axes.
class BoxGeometry : public Geometry {
    RT_CLASS(BoxGeometry)
public:
    double halfX, halfY, halfZ;

    BoxGeometry(double halfX = 0.5, double halfY = 0.5, double halfZ = 0.5);

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    bool containsPoint(double x, double y, double z) const override;
    // Exactly, by the box's slabs: the voxel ground casts rays at many cubes a query.
    bool rayCast(Vec3* b, Vec3* e, Transform* transform, RayCastHit* hit) const override;
};

}  // namespace physics
