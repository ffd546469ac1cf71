#include "physics/Geometry.h"

#include "runtime/ClassBuilder.h"

namespace physics {

void Geometry::reflect(rt::ClassBuilder<Geometry>& c) {
    c.name("physics.Geometry").noCtor().method("get_type", &Geometry::type);
}

}  // namespace physics
