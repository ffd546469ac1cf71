#pragma once

// Bullet's view of a custom geometry; included only by the kit's sources.

#include <btBulletCollisionCommon.h>

#include "physics/Aabb.h"
#include "physics/Transform.h"

namespace physics {

class CustomGeometry;

// A concave form without triangles whose box comes from the custom geometry.
class CustomCollisionShape : public btConcaveShape {
public:
    explicit CustomCollisionShape(const CustomGeometry& geometry);

    const CustomGeometry& geometry() const { return geometry_; }

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void processAllTriangles(btTriangleCallback*, const btVector3&, const btVector3&) const override {}
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
    const btVector3& getLocalScaling() const override { return scaling_; }
    const char* getName() const override { return "CustomGeometry"; }

private:
    const CustomGeometry& geometry_;
    btVector3 scaling_{1, 1, 1};
    // The geometry's box is asked for in every step of every pair with it: the place and box
    // handed to it are kept, unless a call comes while one is under way.
    rt::Ref<Transform> place_;
    rt::Ref<Aabb> box_;
    mutable bool busy_ = false;
};

}  // namespace physics
