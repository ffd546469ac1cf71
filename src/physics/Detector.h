#pragma once

#include "physics/Contact.h"
#include "physics/DetectorResult.h"
#include "physics/Geometry.h"
#include "physics/Transform.h"

namespace physics {

// Finds the contact points of an ordered pair of geometries. The collision matrix names one
// per pair of geometry types; a detector marked swapped serves pairs whose geometries come in
// the other order than its detectImpl expects.
class Detector : public rt::RefObj {
    RT_CLASS(Detector)
public:
    bool swapped = false;

    explicit Detector(bool swapped = false);

    // Fills the contact for this step: by default the result of detectImpl (exchanged back
    // when swapped) as the contact's one manifold, or no manifold when it finds no point.
    virtual void detect(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2,
                        Contact* contact);
    // Adds the points and normal of the pair, in the order given, to the result. This one
    // finds none: two custom geometries never touch.
    virtual void detectImpl(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2);
};

}  // namespace physics
