/*
 * Runs detectImpl on a pair in the order it expects and passes the result to the contact as one
 * manifold or none.
 */
#include "physics/Detector.h"

#include "runtime/ClassBuilder.h"

namespace physics {

Detector::Detector(bool s) : swapped(s) {}

void Detector::detect(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2,
                      Contact* contact) {
    // Returning here leaves the contact's manifolds as they were.
    if (!result || !contact) return;
    result->clear();
    if (swapped) {
        // Transforms trade places along with their geometries; swap() then turns points and normal
        // back to the caller's order.
        detectImpl(result, g2, g1, t2, t1);
        result->swap();
    } else {
        detectImpl(result, g1, g2, t1, t2);
    }
    if (result->numPoints == 0) {
        contact->clearManifolds(0);
        return;
    }
    contact->prepareManifold(0);
    // A manifold already there is reused, not started again.
    if (contact->getNumManifolds() == 0) contact->initManifoldAt(0);
    contact->setResultAt(0, result);
    contact->clearManifolds(1);
}

void Detector::detectImpl(DetectorResult*, Geometry*, Geometry*, Transform*, Transform*) {}

void Detector::reflect(rt::ClassBuilder<Detector>& c) {
    c.name("physics.Detector")
        .ctor<bool>({false})
        .field("swapped", &Detector::swapped)
        .method("detect", &Detector::detect)
        .method("detectImpl", &Detector::detectImpl);
}

}  // namespace physics
