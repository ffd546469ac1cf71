/*
 * Supplies the default callback, whose process ignores the shape; a subclass overrides it to act
 * on the shapes it is told of.
 */
#include "physics/AabbTestCallback.h"

#include "physics/RayCastHit.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"

namespace physics {

AabbTestCallback::AabbTestCallback() = default;
void AabbTestCallback::process(Shape*) {}

void AabbTestCallback::reflect(rt::ClassBuilder<AabbTestCallback>& c) {
    c.name("physics.AabbTestCallback").ctor<>().method("process", &AabbTestCallback::process);
}

}  // namespace physics
