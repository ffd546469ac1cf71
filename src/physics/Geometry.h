#pragma once

#include <memory>

#include "runtime/Class.h"

class btCollisionShape;

namespace physics {

// A shape's form, without place or material. One geometry may serve many shapes (every
// object made from one definition shares its definition's geometries), so each shape builds
// its own collision form from it.
class Geometry : public rt::RefObj {
    RT_CLASS(Geometry)
public:
    // The kit's numbering; the voxel ground is type 6.
    enum Type : int32_t { SPHERE = 0, BOX = 1, CYLINDER = 2, CONE = 3, CAPSULE = 4, CONVEX_HULL = 5, CUSTOM = 6 };
    static constexpr int32_t TYPE_COUNT = 7;

    virtual int32_t type() const = 0;
    // A new collision form in the geometry's own frame; null when the geometry is unusable.
    virtual std::unique_ptr<btCollisionShape> makeCollisionShape() const = 0;
    // The volume that with the shape's density gives the body its mass.
    virtual double volume() const = 0;
    // Finite and not negative sizes: anything else would poison the world.
    virtual bool isValid() const = 0;
};

}  // namespace physics
