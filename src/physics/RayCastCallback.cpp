/*
 * Supplies a base callback for ray hits that ignores what it is told, and exposes it by name with
 * process to override.
 */
#include "physics/RayCastCallback.h"

#include "physics/RayCastHit.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"

namespace physics {

RayCastCallback::RayCastCallback() = default;
void RayCastCallback::process(Shape*, RayCastHit*) {}

void RayCastCallback::reflect(rt::ClassBuilder<RayCastCallback>& c) {
    c.name("physics.RayCastCallback").ctor<>().method("process", &RayCastCallback::process);
}

}  // namespace physics
