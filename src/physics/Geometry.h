#pragma once

#include <memory>

#include "runtime/Class.h"

class btCollisionShape;

namespace physics {

class Aabb;
class GeometryForm;
class RayCastHit;
class Transform;
class Vec3;

// A shape's form, without place or material. One geometry may serve many shapes (every
// object made from one definition shares its definition's geometries, every loose item the
// items' one), and they share its collision form. Sizes are fixed once a geometry is made; a
// hull that gains a point makes a new form for the shapes made after, while the shapes made
// before keep theirs.
class Geometry : public rt::RefObj {
    RT_CLASS(Geometry)
public:
    // The kit's numbering; custom geometries (the voxel ground) are type 6.
    enum Type : int32_t { SPHERE = 0, BOX = 1, CYLINDER = 2, CONE = 3, CAPSULE = 4, CONVEX_HULL = 5, CUSTOM = 6 };
    static constexpr int32_t TYPE_COUNT = 7;

    Geometry();
    ~Geometry() override;

    virtual int32_t type() const = 0;
    // A new collision form in the geometry's own frame; null when the geometry is unusable.
    virtual std::unique_ptr<btCollisionShape> makeCollisionShape() const = 0;
    // The volume that with the shape's density gives the body its mass.
    virtual double volume() const = 0;
    // Finite and not negative sizes: anything else would poison the world.
    virtual bool isValid() const = 0;

    // The box of the geometry placed by the transform.
    virtual void computeAabb(Aabb* out, Transform* transform) const;
    // The first hit of the segment from b to e on the geometry placed by the transform;
    // false, with the hit untouched, when it misses.
    virtual bool rayCast(Vec3* b, Vec3* e, Transform* transform, RayCastHit* hit) const;
    // Whether the point, in the geometry's own frame, lies inside it or on its surface. A
    // geometry without a volume of its own (the voxel ground) contains no point.
    virtual bool containsPoint(double x, double y, double z) const;

    // The kit's own: the collision form of the geometry as it is now, for queries, detectors
    // and the shapes made of it (null when the geometry is unusable).
    btCollisionShape* form() const;
    std::shared_ptr<GeometryForm> sharedForm() const;

protected:
    // Lets go of the collision form after a change of the geometry (its shapes keep theirs).
    void changed();

private:
    mutable std::shared_ptr<GeometryForm> form_;
};

}  // namespace physics
