/*
 * Starts a manifold with its own normal vector and zero points, so it is not touching until
 * numPoints is raised.
 */
#include "physics/Manifold.h"

#include "runtime/ClassBuilder.h"

namespace physics {

Manifold::Manifold() : normal(rt::make<Vec3>()) {}

void Manifold::reflect(rt::ClassBuilder<Manifold>& c) {
    c.name("physics.Manifold")
        .ctor<>()
        .fieldReadOnly("normal", &Manifold::normal)
        .fieldReadOnly("numPoints", &Manifold::numPoints)
        .method("isTouching", &Manifold::isTouching);
}

}  // namespace physics
