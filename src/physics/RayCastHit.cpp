/*
 * Builds a ray hit that owns a position and a normal from construction, and exposes them and the
 * fraction by name.
 */
#include "physics/RayCastHit.h"

#include "runtime/ClassBuilder.h"

namespace physics {

RayCastHit::RayCastHit() : position(rt::make<Vec3>()), normal(rt::make<Vec3>()) {}

void RayCastHit::reflect(rt::ClassBuilder<RayCastHit>& c) {
    c.name("physics.RayCastHit")
        .ctor<>()
        .field("position", &RayCastHit::position)
        .field("normal", &RayCastHit::normal)
        .field("fraction", &RayCastHit::fraction);
}

}  // namespace physics
